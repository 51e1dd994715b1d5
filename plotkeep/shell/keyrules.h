#pragma once

class QWidget;

// Who gets a key when a window and the main window's menus both want it:
// - Alt+letter goes to a button (or a label's buddy) of the active record window with that
//   access key, before the menu bar; with no such button the menu opens as usual (and F10
//   always reaches it).
// - Ctrl+X and Ctrl+A cut and select in an editable text field, and are the menu's eXit and
//   About everywhere else.
// - Enter on a focused button presses it, in every window.
// Installed once on the application; every window, present and future, follows the rules
// without code of its own.
void InstallKeyRules();

// Gives every button and list of a window an accessible name where it has none: a button
// its text without the '&', a list its window's heading (or its object name).
void NameForAccessibility(QWidget* window);
