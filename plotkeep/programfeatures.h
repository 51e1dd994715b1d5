#pragma once

#include "backup/feature.h"
#include "crops/feature.h"
#include "equipment/feature.h"
#include "import/feature.h"
#include "profile/feature.h"
#include "removal/feature.h"
#include "reports/feature.h"
#include "suppliers/feature.h"

// The program's features in their order: the order their steps run in.
QVector<Feature> ProgramFeatures();
