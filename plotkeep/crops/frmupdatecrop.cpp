/*
 * Opens and runs the Update Crop window, GuardedOpen getting the message for when no crop record
 * is found. A list of every crop record sits above the shared crop fields. Once one is chosen,
 * Update checks the fields as typed, trims them, writes them back under the chosen record's ID and
 * reports through Finish.
 */
#include "crops/frmupdatecrop.h"

#include "crops/feature.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"

#include <QHeaderView>
#include <QPushButton>

QWidget* OpenUpdateCrop(frmMain* main) {
    return main->GuardedOpen(sowery::RecordKind::Crops,
                             QStringLiteral("No Crop Records Were Found! "),
                             QStringLiteral("frmUpdateCrop"), [] { return new frmUpdateCrop(); });
}

namespace {

using Show = RecordForm::Show;
const Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;

// The list's columns: header, alignment, record column, how it is shown, width.
struct Column {
    RecordForm::ListColumn column;
    int width;
};
// Order matters: the constructor sizes header section i from Columns[i], so the i-th entry must
// stay the i-th column given to UseRecordList.
const Column Columns[] = {
    {{"ID", L, "CropID", Show::Text}, 60},
    {{"Crop", L, "CropName", Show::Text}, 140},
    {{"Seed Number", L, "SeedNumber", Show::Text}, 110},
    {{"Qty", C, "Qty", Show::Number}, 50},
    {{"Units", C, "Units", Show::Text}, 70},
    {{"Seed Cost", R, "SeedCost", Show::Currency}, 90},
    {{"Fert Cost", R, "FertCost", Show::Currency}, 90},
    {{"Chem Cost", R, "ChemCost", Show::Currency}, 90},
    {{"Labor Cost", R, "Labor", Show::Currency}, 90},
    {{"Misc Expense", R, "Misc", Show::Currency}, 95},
    {{"Plant Date", C, "PlantDate", Show::Date}, 90},
    {{"Supplier", L, "Supplier", Show::Text}, 120},
    {{"Weather", L, "Weather", Show::Text}, 120},
    {{"Temp", C, "Temp", Show::Number}, 50},
    {{"Type", C, "TempType", Show::Text}, 80},
    {{"Notes", L, "Notes", Show::Text}, 200},
    {{"Yield", C, "Yield", Show::Number}, 60},
    {{"Units", C, "YieldUnit", Show::Text}, 70},
};

} // namespace

frmUpdateCrop::frmUpdateCrop(QWidget* parent) : CropForm(true, parent) {
    setObjectName(QStringLiteral("frmUpdateCrop"));
    Frame(QStringLiteral(".1   Update Crops"), QStringLiteral("Update Crops"));
    Busy(true);
    auto* list = new ListView(this);
    list->setObjectName(QStringLiteral("lvCrop"));
    list->setMinimumHeight(170);
    QVector<ListColumn> columns;
    for (const Column& c : Columns) {
        columns << c.column;
    }
    // Both loaders go through the shared Plow: LoadCrops fills the list, and LoadCrop reads the
    // one record chosen, by its ID.
    UseRecordList(list, columns, [] { return SharedPlow().LoadCrops(); });
    UseRecordReader([](const QString& id) { return SharedPlow().LoadCrop(id); });
    for (int i = 0; i < columns.size(); ++i) {
        list->header()->resizeSection(i, Columns[i].width);
    }
    ArrangeCrop();
    LoadSupplierList(cboBox(1));
    FillList();
    Busy(false);
    connect(cmdUpdate(), &QPushButton::clicked, this, &frmUpdateCrop::Update);
}

void frmUpdateCrop::Update() {
    Busy(false);
    if (!HasSelection()) {
        return;
    }
    // The check sees the fields as typed; trimming follows it.
    if (!RunChecks(Checks(true))) {
        return;
    }
    Busy(true);
    TrimTextControls(this);
    Record record = TakeFields<sowery::CropText, sowery::CropNumber>();
    // The key slot is filled from lblID, the label holding the chosen record's ID, not from any
    // field.
    record.strText[sowery::SlotOf(sowery::CropText::Key)] = lblID()->text();
    // The write runs inside Updated, whose result decides which of Finish's messages is shown.
    const bool updated = Updated([&] {
        return SharedPlow().UpdateCrop(record.strText, record.sngValues, record.datDate, Shown());
    });
    // Finish is given the failure message, the success message and the question that follows it.
    Finish(updated, {QStringLiteral("Crop record was not updated! "),
                     QStringLiteral("Crop record updated! "),
                     QStringLiteral("Do you want to update another crop record? ")});
}
