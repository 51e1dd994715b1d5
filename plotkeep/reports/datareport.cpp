#include "reports/datareport.h"

#include "connection.h"
#include "shell/modglobal.h"

namespace reports {

namespace {
std::unique_ptr<DataReport> instance;

// The columns a layout reads: its fields and its sums.
QStringList columnsOf(const Layout& layout) {
    QStringList names;
    for (const Band& band : layout.bands) {
        for (const Element& e : band.elements) {
            if ((e.kind == ElementKind::Field || e.kind == ElementKind::Sum) &&
                !names.contains(e.text, Qt::CaseInsensitive)) {
                names << e.text;
            }
        }
    }
    return names;
}
// A row per crop, season and yield unit. Names and units are grouped ignoring case and
// outer blanks, and each group shows the spelling of its first record entered. Plantings
// without a yield (none, 0 or less) make one line per crop and season, so no cost is lost.
// Written for SQLite and PostgreSQL alike: no engine's own functions, dates read as ISO
// text, and no reliance on where an engine sorts its nulls.
// Each planting's amount in whole cents, rounded half away from zero, as the crop cost
// report prints it: both reports then add the same cents and agree on every total, even for
// amounts stored with fractions of a cent. (A float cast to NUMERIC rounds alike on both
// engines; a float's own ROUND does not on PostgreSQL.)
#define CENTS(column) "ROUND(CAST(coalesce(" column ", 0) * 100 AS NUMERIC))"
#define SEED CENTS("SeedCost")
#define CHEM CENTS("ChemCost")
#define FERT CENTS("FertCost")
#define LABOR CENTS("Labor")
#define MISC CENTS("Misc")
const QString CostPerYieldCommand = QStringLiteral(
    "SELECT trim(coalesce(n.CropName, '')) AS CropName, g.Season, "
    "CASE WHEN g.UnitKey IS NULL THEN 'no yield recorded' "
    "ELSE trim(coalesce(u.YieldUnit, '')) END AS YieldUnit, "
    "g.Plantings, g.SeedCost, g.ChemCost, g.FertCost, g.Labor, g.Misc, g.AllCosts, "
    "g.TotalYield, g.AllCosts / g.TotalYield AS CostPerUnit "
    "FROM (SELECT lower(trim(coalesce(CropName, ''))) AS CropKey, "
    "substr(CAST(PlantDate AS TEXT), 1, 4) AS Season, "
    "CASE WHEN Yield > 0 THEN lower(trim(coalesce(YieldUnit, ''))) END AS UnitKey, "
    "COUNT(*) AS Plantings, SUM(" SEED ") / 100.0 AS SeedCost, "
    "SUM(" CHEM ") / 100.0 AS ChemCost, SUM(" FERT ") / 100.0 AS FertCost, "
    "SUM(" LABOR ") / 100.0 AS Labor, SUM(" MISC ") / 100.0 AS Misc, "
    "SUM(" SEED " + " CHEM " + " FERT " + " LABOR " + " MISC ") / 100.0 AS AllCosts, "
    "SUM(CASE WHEN Yield > 0 THEN Yield END) AS TotalYield "
    "FROM tblCrops "
    "GROUP BY lower(trim(coalesce(CropName, ''))), substr(CAST(PlantDate AS TEXT), 1, 4), "
    "CASE WHEN Yield > 0 THEN lower(trim(coalesce(YieldUnit, ''))) END) g "
    // The first record of each name and of each unit, found by grouping once, then read
    // by its key: matched row by row instead, the spellings cost seconds on 100,000 rows.
    "JOIN (SELECT lower(trim(coalesce(CropName, ''))) AS CropKey, MIN(ID) AS FirstID "
    "FROM tblCrops GROUP BY lower(trim(coalesce(CropName, '')))) fn ON fn.CropKey = g.CropKey "
    "JOIN tblCrops n ON n.ID = fn.FirstID "
    "LEFT JOIN (SELECT lower(trim(coalesce(YieldUnit, ''))) AS UnitKey, MIN(ID) AS FirstID "
    "FROM tblCrops WHERE Yield > 0 GROUP BY lower(trim(coalesce(YieldUnit, '')))) fu "
    "ON fu.UnitKey = g.UnitKey "
    "LEFT JOIN tblCrops u ON u.ID = fu.FirstID "
    "ORDER BY g.CropKey, CASE WHEN g.Season IS NULL THEN 1 ELSE 0 END, g.Season, "
    "CASE WHEN g.UnitKey IS NULL THEN 1 ELSE 0 END, g.UnitKey");
#undef CENTS
#undef SEED
#undef CHEM
#undef FERT
#undef LABOR
#undef MISC
} // namespace

DataReport::DataReport(QString connectionString)
    : connectionString_(std::move(connectionString)),
      comReport(std::make_unique<sowery::Connection>(connectionString_)) {}

DataReport::~DataReport() = default;

QString DataReport::Command(ReportId id) {
    switch (id) {
    case ReportId::CropCost:
        return QStringLiteral("SELECT CropName, Seed, SeedCost, ChemCost, FertCost, Labor, Misc, "
                              "Weather, Temp, TempType, Qty, Units, PlantDate, SeedNumber FROM "
                              "tblCrops");
    case ReportId::CropYield:
        return QStringLiteral("SELECT CropName, PlantDate, SeedNumber, Yield, YieldUnit FROM "
                              "tblCrops WHERE Yield > 0");
    case ReportId::Equip:
        return QStringLiteral("SELECT EquipType, EquipName, Model, Serial, Cost, CurrentValue, "
                              "BuyDate FROM tblEquip");
    case ReportId::Vendors:
        return QStringLiteral("SELECT Supplier, Add1, Add2, City, State, Zip, Phone1, Contact, "
                              "Email FROM tblVendors");
    case ReportId::CropCostPerYield:
        return CostPerYieldCommand;
    }
    return {};
}

bool DataReport::Run(ReportId id) {
    Close(id);
    error_.clear();
    auto rows = std::make_shared<ReportRows>(columnsOf(LayoutOf(id)));
    try {
        comReport->Begin(false);
        comReport->Each(Command(id), {},
                        {[&](const QStringList& names) { rows->Start(names); },
                         [&](const QVector<QVariant>& cells) { rows->Add(cells); }});
        comReport->CommitTrans();
    } catch (const sowery::ConnectionError& e) {
        error_ = e.error().description;
    } catch (const sowery::StatementError& e) {
        error_ = e.error().description;
        comReport->RollbackTrans();
    }
    if (!error_.isEmpty()) {
        // A connection that failed is opened afresh by the next request.
        comReport->Close();
        return false;
    }
    rows_[index(id)] = std::move(rows);
    return true;
}

DataReport& TheDataReport() {
    if (!instance) {
        instance = std::make_unique<DataReport>(SharedPlow().GetstrConnect());
    }
    return *instance;
}

void ReleaseDataReport() {
    instance.reset();
}

} // namespace reports
