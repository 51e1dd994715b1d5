/*
 * Opens and runs the Update Supplier window. OpenUpdateVendor goes through GuardedOpen with the
 * Suppliers record kind and a no-records message. The constructor builds a thirteen-column list
 * filled by LoadVendors and sets a reader that loads one supplier by its ID. It then sizes each
 * column, lays out the shared boxes and fills the list. Update writes the edited boxes back as the
 * selected supplier's record.
 */
#include "suppliers/frmupdatevendor.h"

#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "suppliers/feature.h"

#include <QHeaderView>
#include <QPushButton>

QWidget* OpenUpdateVendor(frmMain* main) {
    return main->GuardedOpen(
        sowery::RecordKind::Suppliers, QStringLiteral("No Supplier Records Were Found! "),
        QStringLiteral("frmUpdateVendor"), [] { return new frmUpdateVendor(); });
}

namespace {

using Show = RecordForm::Show;
const Qt::Alignment L = Qt::AlignLeft;

// The list's columns, every one left-aligned text: header, record column, width.
struct Column {
    RecordForm::ListColumn column;
    int width;
};
// Column 0 is the ID, and columns 1 to 12 follow the box order of the shared vendor form, whose
// fields carry column numbers 1 to 12, so a listed row lines up with the boxes. The constructor
// reads the widths by the same index, so the list's order and this table's must stay the same.
const Column Columns[] = {
    {{"ID", L, "VendorID", Show::Text}, 60},       {{"Vendor", L, "Supplier", Show::Text}, 150},
    {{"Address", L, "Add1", Show::Text}, 150},     {{"Address", L, "Add2", Show::Text}, 100},
    {{"City", L, "City", Show::Text}, 110},        {{"State", L, "State", Show::Text}, 60},
    {{"Zip Code", L, "Zip", Show::Text}, 80},      {{"Country", L, "Country", Show::Text}, 90},
    {{"Telephone", L, "Phone1", Show::Text}, 110}, {{"Contact", L, "Contact", Show::Text}, 120},
    {{"Email", L, "Email", Show::Text}, 160},      {{"Web URL", L, "WebURL", Show::Text}, 160},
    {{"Notes", L, "Notes", Show::Text}, 200},
};

} // namespace

frmUpdateVendor::frmUpdateVendor(QWidget* parent) : VendorForm(true, parent) {
    setObjectName(QStringLiteral("frmUpdateVendor"));
    Frame(QStringLiteral(".1   Update Suppliers"), QStringLiteral("Update Supplier Records"));
    auto* list = new ListView(this);
    list->setObjectName(QStringLiteral("lvVendors"));
    list->setMinimumSize(880, 170);
    QVector<ListColumn> columns;
    for (const Column& c : Columns) {
        columns << c.column;
    }
    // A supplier with an empty column is listed with an empty cell like any other; only a
    // list that cannot be read at all is reported.
    UseRecordList(
        list, columns, [] { return SharedPlow().LoadVendors(); },
        QString::number(sowery::ErrorNumber::ConnectionUnusable) +
            QStringLiteral("  -  The supplier records could not be read from the database."));
    UseRecordReader([](const QString& id) { return SharedPlow().LoadVendor(id); });
    // The list's columns were appended in Columns order, so one index serves both. For example,
    // section 1, Vendor, gets 150 and section 12, Notes, gets 200.
    for (int i = 0; i < columns.size(); ++i) {
        list->header()->resizeSection(i, Columns[i].width);
    }
    ArrangeVendor();
    FillList();
    connect(cmdUpdate(), &QPushButton::clicked, this, &frmUpdateVendor::Update);
}

void frmUpdateVendor::Update() {
    // Without a selected supplier, nothing is checked or written.
    if (!HasSelection()) {
        return;
    }
    Busy(true);
    TrimTextControls(this);
    if (!RunChecks(Checks())) {
        return;
    }
    Record record = TakeFields(sowery::SlotCount<sowery::VendorText>(), 0);
    // The key slot is taken from lblID, which shows the selected supplier's ID, so the record
    // written back keeps that ID.
    record.strText[sowery::SlotOf(sowery::VendorText::Key)] = lblID()->text();
    const bool updated =
        Updated([&] { return SharedPlow().UpdateVendors(record.strText, Shown()); });
    Finish(updated, {QStringLiteral("Supplier record was not Updated! "),
                     QStringLiteral("Supplier record updated! "),
                     QStringLiteral("Do you want to update another supplier record? ")});
}
