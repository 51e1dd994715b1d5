#pragma once

#include "shell/feature.h"

class QWidget;

// The menu command that opens Remove Records.
QWidget* OpenRemoval(frmMain* main);

// What this folder adds to the program.
Feature RemovalFeature();
