#pragma once

#include "shell/feature.h"

class QWidget;

// What this folder adds to the program.
Feature BackupFeature();
