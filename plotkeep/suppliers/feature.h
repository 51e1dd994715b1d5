#pragma once

#include "shell/feature.h"

class QWidget;

// The menu commands that open the supplier windows.
QWidget* OpenAddVendor(frmMain* main);
QWidget* OpenUpdateVendor(frmMain* main);

// What this folder adds to the program.
Feature SuppliersFeature();
