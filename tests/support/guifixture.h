#pragma once

#include "scriptedtoolkit.h"
#include "tempappfolder.h"

#include <QWidget>
#include <QtTest>

// A temporary application folder, the scripted toolkit and the program's shared state
// reset, for tests that drive the real windows.
struct GuiFixture {
    GuiFixture();
    ~GuiFixture();
    TempAppFolder folder;
    ScriptedToolkit tk;
    // Stores an owner profile row, so that start-up does not ask for one.
    void addProfile(const QString& fullName = QStringLiteral("Ann Grower"));
};

// A child of `parent` by object name, failing the test when absent.
template <typename T> T* child(QObject* parent, const QString& name) {
    T* found = parent->findChild<T*>(name);
    if (!found) {
        QTest::qFail(qPrintable("no widget named " + name), __FILE__, __LINE__);
    }
    return found;
}

// Types text into a widget as the user would, then presses Enter when asked.
void typeInto(QWidget* widget, const QString& text, bool enter = false);
