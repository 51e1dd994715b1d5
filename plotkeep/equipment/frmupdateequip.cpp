/*
 * Opens and runs the Update Equipment window, GuardedOpen getting the message for when no
 * equipment record is found. A list of all equipment records sits above the shared fields; Update
 * trims and checks the fields, writes them back under the chosen record's ID and reports through
 * Finish.
 */
#include "equipment/frmupdateequip.h"

#include "equipment/feature.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"

#include <QHeaderView>
#include <QPushButton>

QWidget* OpenUpdateEquip(frmMain* main) {
    return main->GuardedOpen(sowery::RecordKind::Equipment,
                             QStringLiteral("No Equipment Records Were Found! "),
                             QStringLiteral("frmUpdateEquip"), [] { return new frmUpdateEquip(); });
}

namespace {

using Show = RecordForm::Show;
const Qt::Alignment L = Qt::AlignLeft, R = Qt::AlignRight;

// The list's columns: header, alignment, record column, how it is shown, width.
struct Column {
    RecordForm::ListColumn column;
    int width;
};
// The constructor sizes header section i from Columns[i], so this order must stay the order of the
// columns given to UseRecordList; it is also the order EquipFields' .column numbers refer to.
const Column Columns[] = {
    {{"ID", L, "EquipID", Show::Text}, 60},
    {{"Type", L, "EquipType", Show::Text}, 100},
    {{"Item Name", L, "EquipName", Show::Text}, 150},
    {{"Vendor", L, "Supplier", Show::Text}, 130},
    {{"Date", L, "BuyDate", Show::Date}, 90},
    {{"Cost", R, "Cost", Show::Currency}, 100},
    {{"Value", R, "CurrentValue", Show::Currency}, 100},
    {{"Description", L, "Description", Show::Text}, 200},
    {{"Serial", L, "Serial", Show::Text}, 100},
    {{"Model", L, "Model", Show::Text}, 100},
    {{"Location", L, "Location", Show::Text}, 120},
};

} // namespace

frmUpdateEquip::frmUpdateEquip(QWidget* parent) : EquipForm(true, parent) {
    setObjectName(QStringLiteral("frmUpdateEquip"));
    Frame(QStringLiteral(".1   Update Equipment"), QStringLiteral("Update Equipment"));
    Busy(true);
    auto* list = new ListView(this);
    list->setObjectName(QStringLiteral("lvEquip"));
    // At least 880 pixels wide, while the widths below add up to 1,250.
    list->setMinimumSize(880, 170);
    QVector<ListColumn> columns;
    for (const Column& c : Columns) {
        columns << c.column;
    }
    // LoadEquip fills the list; LoadEquipment reads the one record chosen, by its ID.
    UseRecordList(list, columns, [] { return SharedPlow().LoadEquip(); });
    UseRecordReader([](const QString& id) { return SharedPlow().LoadEquipment(id); });
    for (int i = 0; i < columns.size(); ++i) {
        list->header()->resizeSection(i, Columns[i].width);
    }
    ArrangeEquip();
    FillList();
    LoadSupplierList(cboBox(1));
    Busy(false);
    connect(cmdUpdate(), &QPushButton::clicked, this, &frmUpdateEquip::Update);
}

void frmUpdateEquip::Update() {
    Busy(false);
    if (!HasSelection()) {
        return;
    }
    // Here the fields are trimmed before the checks run.
    TrimTextControls(this);
    if (!RunChecks(Checks())) {
        return;
    }
    Busy(true);
    Record record = TakeFields<sowery::EquipText, sowery::EquipNumber>();
    // The key slot comes from lblID, the chosen record's ID, not from any field.
    record.strText[sowery::SlotOf(sowery::EquipText::Key)] = lblID()->text();
    const bool updated = Updated([&] {
        return SharedPlow().UpdateEquipment(record.strText, record.sngValues, record.datDate,
                                            Shown());
    });
    Finish(updated, {QStringLiteral("Equipment record was not updated! "),
                     QStringLiteral("Equipment record updated! "),
                     QStringLiteral("Do you want to update another equipment record? ")});
}
