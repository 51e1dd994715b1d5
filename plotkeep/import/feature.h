#pragma once

#include "shell/feature.h"

#include <QStringList>

// What this folder adds to the program: File > Import Records...
Feature ImportFeature();

// True when the command line asks for an import ("--import KIND FILE"), which runs without
// a window.
bool IsImportCommand(const QStringList& arguments);
