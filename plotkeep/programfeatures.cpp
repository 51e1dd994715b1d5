/*
 * Lists the features in the order their steps run, import last.
 */
#include "programfeatures.h"

QVector<Feature> ProgramFeatures() {
    return {CropsFeature(),   EquipmentFeature(), SuppliersFeature(), RemovalFeature(),
            ReportsFeature(), ProfileFeature(),   BackupFeature(),    ImportFeature()};
}
