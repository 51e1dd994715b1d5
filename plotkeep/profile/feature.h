#pragma once

#include "shell/feature.h"

class QWidget;

// The menu command that opens Update Owner Profile.
QWidget* OpenUpdateConfig(frmMain* main);

// What this folder adds to the program.
Feature ProfileFeature();
