/*
 * Builds the supplier boxes and buttons that the Add Supplier and Update Supplier windows share.
 * VendorFields turns a table of eleven one-line boxes, plus a Notes box, into RecordForm fields.
 * The constructor passes them to Build together with a Save or Update button, a Clear button and
 * an Exit button. ArrangeVendor places the three panels in a grid, and Checks lists the boxes that
 * must not be empty before a record is written.
 */
#include "suppliers/vendorform.h"

#include <QGridLayout>

namespace {

using C = RecordForm::Case;
using sowery::SlotOf;
using sowery::VendorText;

// The boxes in window order, each with its record slot. State, postal code and country go to
// the library in upper case, email and web address in lower case; the boxes keep what was
// typed. List columns 1 to 12 in the same order.
QVector<RecordForm::Field> VendorFields() {
    // A width of 0 gives the field a minimum width of 250 instead of a fixed width. For example,
    // Postal Code keeps its width of 130 and has no minimum, while City gets width 0 and a minimum
    // of 250.
    struct Box {
        const char* caption;
        const char* accessible; // where the caption is shared
        int width;
        // Panel 0 goes in the left column of the grid and panel 1 in the right; Notes alone uses
        // panel 2.
        int panel;
        C textCase;
        VendorText slot;
    };
    const Box boxes[11] = {
        {" Supplier Name", nullptr, 0, 0, C::AsTyped, VendorText::Supplier},
        {" Address", "Address line 1", 0, 0, C::AsTyped, VendorText::Add1},
        {" Address", "Address line 2", 0, 0, C::AsTyped, VendorText::Add2},
        {" City", nullptr, 0, 0, C::AsTyped, VendorText::City},
        {" State / Province", nullptr, 0, 0, C::Upper, VendorText::State},
        {" Postal Code", nullptr, 130, 0, C::Upper, VendorText::Zip},
        {" Country", nullptr, 0, 1, C::Upper, VendorText::Country},
        {" Telephone", nullptr, 160, 1, C::AsTyped, VendorText::Phone1},
        {" Contact Name", nullptr, 0, 1, C::AsTyped, VendorText::Contact},
        {" Email", nullptr, 0, 1, C::Lower, VendorText::Email},
        {" Web Site URL", nullptr, 0, 1, C::Lower, VendorText::WebURL},
    };
    QVector<RecordForm::Field> fields;
    for (int i = 0; i < 11; ++i) {
        // Each box's next field is the box after it, so txtBox(10) leads to txtBox(11), the Notes
        // box. Each one-line box takes at most 75 characters, and its list column is its index
        // plus one; for example, City is box 3 and column 4.
        fields.append({.name = QStringLiteral("txtBox(%1)").arg(i),
                       .caption = QString::fromLatin1(boxes[i].caption),
                       .limit = 75,
                       .width = boxes[i].width,
                       .minWidth = boxes[i].width ? 0 : 250,
                       .panel = boxes[i].panel,
                       .next = QStringLiteral("txtBox(%1)").arg(i + 1),
                       .select = true,
                       .text = SlotOf(boxes[i].slot),
                       .textCase = boxes[i].textCase,
                       .column = i + 1,
                       .accessible = QString::fromLatin1(boxes[i].accessible)});
    }
    // Enter in Notes starts a new line.
    fields.append({.name = "txtBox(11)",
                   .kind = RecordForm::Kind::Notes,
                   .caption = " Notes",
                   .limit = 254,
                   .minWidth = 600,
                   .panel = 2,
                   .text = SlotOf(VendorText::Notes),
                   .column = 12,
                   .bold = true});
    return fields;
}

} // namespace

// New supplier keys use the S- prefix. The rule also names NewVendorID and the Plow member that
// fetches a vendor ID.
const RecordForm::KeyRule VendorForm::Key{QStringLiteral("S-"), QStringLiteral("NewVendorID"),
                                          &sowery::Plow::FetchVendorID};

VendorForm::VendorForm(bool update, QWidget* parent) : RecordForm(parent) {
    setFont(QFont(QStringLiteral("Arial"), 10));
    // The first button is named cmdUpdate in the update window and cmdSave otherwise; the
    // ampersand in each caption marks its Alt key.
    Build(VendorFields(), {{update ? QStringLiteral("cmdUpdate") : QStringLiteral("cmdSave"),
                            update ? QStringLiteral("&Update") : QStringLiteral("&Save")},
                           {QStringLiteral("cmdClear"), QStringLiteral("&Clear")},
                           {QStringLiteral("cmdExit"), QStringLiteral("e&Xit")}});
    Notes()->setMinimumHeight(80);
}

void VendorForm::ArrangeVendor() {
    // Notes run under both columns of boxes.
    auto* grid = new QGridLayout;
    grid->addLayout(Panel(0), 0, 0);
    grid->addLayout(Panel(1), 0, 1);
    grid->addLayout(Panel(2), 1, 0, 1, 2);
    Arrange({grid});
}

const QVector<RecordForm::Check>& VendorForm::Checks() {
    using T = Test;
    // Built once and shared by both windows. Only the supplier name, the first address line, the
    // city, the state or province and the contact name are required, each named by the box it
    // tests; for example, txtBox(8) is Contact Name.
    static const QVector<Check> checks{
        {T::Missing, "txtBox(0)", "Enter Supplier Name before saving! "},
        {T::Missing, "txtBox(1)", "Enter main addresse before saving! "},
        {T::Missing, "txtBox(3)", "Enter City Name before saving! "},
        {T::Missing, "txtBox(4)", "Enter State / Province before saving! "},
        {T::Missing, "txtBox(8)", "Enter Contact Name before saving! "},
    };
    return checks;
}
