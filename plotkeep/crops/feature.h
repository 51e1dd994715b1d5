#pragma once

#include "shell/feature.h"

class QWidget;

// The menu commands that open the crop windows.
QWidget* OpenAddCrop(frmMain* main);
QWidget* OpenUpdateCrop(frmMain* main);

// What this folder adds to the program.
Feature CropsFeature();
