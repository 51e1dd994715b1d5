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
