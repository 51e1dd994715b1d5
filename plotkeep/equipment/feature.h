#pragma once

#include "shell/feature.h"

class QWidget;

// The menu commands that open the equipment windows.
QWidget* OpenAddEquip(frmMain* main);
QWidget* OpenUpdateEquip(frmMain* main);

// What this folder adds to the program.
Feature EquipmentFeature();
