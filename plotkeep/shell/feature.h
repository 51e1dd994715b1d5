#pragma once

#include <QKeySequence>
#include <QString>
#include <QVector>

#include <functional>

class frmMain;

// One command a feature puts on a menu of the main window.
struct MenuCommand {
    QString menu;    // the menu's object name, for instance "mnuFile"
    QString name;    // the command's object name
    QString caption; // with its access key
    QKeySequence key{};
    int order = 0; // place on its menu, low first; a separator falls between two commands
    std::function<void(frmMain*)> run{};
};

// What one feature adds to the program: its commands, and the steps it needs at start-up,
// when no owner profile is stored yet, at shutdown and before a restore replaces the
// records. The shell runs each kind of step over the features in their order.
struct Feature {
    QString name;
    QVector<MenuCommand> commands{};
    std::function<void()> startUp{};       // once the database is found
    std::function<void()> firstRun{};      // no owner profile yet: ask for one
    std::function<void()> shutDown{};      // before the program ends
    std::function<void()> beforeRestore{}; // let go of the records about to be replaced
};

// The program's features in their order, handed over before the main window is made.
void SetFeatures(const QVector<Feature>& features);
const QVector<Feature>& Features();

void RunStartUpSteps();
// False when no feature asks for a first profile.
bool RunFirstRun();
void RunShutDownSteps();
void RunBeforeRestoreSteps();
