#pragma once

#include "scriptedtoolkit.h"
#include "shell/frmmain.h"
#include "tempappfolder.h"

#include <QComboBox>
#include <QDateEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <QtTest>

#include <functional>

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

// A GuiFixture with the main window shown and active, for tests that open record windows
// in it.
struct MainFixture : GuiFixture {
    MainFixture();
    frmMain main;
};

class frmAddConfig;
// Runs `fill` on the first-run profile window as soon as start-up shows it and waits on
// it. Should `fill` fail or leave the window up, the window is hidden and the test fails,
// so that start-up's wait ends instead of hanging the test program.
void OnFirstRun(const std::function<void(frmAddConfig*)>& fill);

// Declares `var` as the child of `parent` named `name`; when there is none, the test
// fails and returns at once rather than going on with a null pointer.
#define FIND_CHILD(T, var, parent, name)                                                           \
    T* var = (parent) ? (parent)->findChild<T*>(name) : nullptr;                                   \
    QVERIFY2(var, qPrintable(QStringLiteral("no widget named ") + (name)))

// Empties a text box, notes box or combo box's text, then types `text` into it.
void clearAndType(QWidget* w, const QString& text);
// The label whose buddy is `field`, if any.
class QLabel;
QLabel* captionOf(QWidget* window, QWidget* field);
class ListView;
// Takes a list's row as the user would: highlight it, then Enter in the list.
void takeRow(ListView* list, int row);

// Types text into a widget as the user would, then presses Enter when asked.
void typeInto(QWidget* widget, const QString& text, bool enter = false);
