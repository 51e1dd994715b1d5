/*
 * Defines the fields, buttons, key rule and checks that the Add Equipment and Update Equipment
 * windows share. EquipFields describes each box once, with the record slot it fills and the box
 * Enter moves to. The constructor hands them to Build with the buttons, ArrangeEquip lays out the
 * two panels, and Checks gives the tests both windows run before writing.
 */
#include "equipment/equipform.h"

#include <QGridLayout>

namespace {

using K = RecordForm::Kind;
using sowery::EquipNumber;
using sowery::EquipText;
using sowery::SlotOf;

// The equipment fields, each with the record slot it fills. List columns as the Update
// Equipment list shows them.
QVector<RecordForm::Field> EquipFields(bool update) {
    // The update flag changes only wording and look: the supplier tip says vendor, the date's
    // caption tip is dropped and the description caption is not bold. Fields marked .panel = 1,
    // Description through Location, make up Panel(1). Each .column is the field's position in the
    // Update Equipment list, where column 0 is the ID; the date box fills no text or number slot.
    return {
        {.name = "cboBox(0)",
         .kind = K::Combo,
         .caption = " Type",
         .tip = " Type of tool or equipment ",
         .minWidth = 230,
         .next = "txtBox(0)",
         .select = true,
         .text = SlotOf(EquipText::Type),
         .column = 1,
         .items = {"Hand Tool", "Power Tool", "Electrical", "Mechanical", "Vehicle"}},
        {.name = "txtBox(0)",
         .caption = " Name",
         .limit = 75,
         .minWidth = 230,
         .next = "cboBox(1)",
         .text = SlotOf(EquipText::Name),
         .column = 2},
        {.name = "cboBox(1)",
         .kind = K::Combo,
         .caption = " Supplier",
         .tip = update ? " Name of vendor where this item was acquired "
                       : " Name of supplier where this item was acquired ",
         .minWidth = 230,
         .next = "datBox",
         .text = SlotOf(EquipText::Supplier),
         .column = 3,
         .items = {"Local Co-Op"}},
        {.name = "datBox",
         .kind = K::Date,
         .caption = " Date",
         .captionTip = update ? QString() : QStringLiteral(" Date this item was acquired "),
         .align = Qt::AlignHCenter,
         .width = 130,
         .column = 4},
        {.name = "txtBox(1)",
         .kind = K::Number,
         .caption = " Cost",
         .tip = " Original Cost ",
         .limit = 10,
         .align = Qt::AlignRight,
         .width = 130,
         .next = "txtBox(2)",
         .select = true,
         .number = SlotOf(EquipNumber::Cost),
         .column = 5},
        {.name = "txtBox(2)",
         .kind = K::Number,
         .caption = " Value",
         .tip = " Current Value ",
         .limit = 10,
         .align = Qt::AlignRight,
         .width = 130,
         .next = "txtBox(3)",
         .select = true,
         .number = SlotOf(EquipNumber::CurrentValue),
         .column = 6},
        {.name = "txtBox(3)",
         .kind = K::Notes,
         .caption = " Description",
         .tip = " Description of this item.  250 characters max! ",
         .limit = 255,
         .minWidth = 320,
         .panel = 1,
         .next = "txtBox(4)",
         .select = true,
         .text = SlotOf(EquipText::Description),
         .column = 7,
         .bold = !update},
        {.name = "txtBox(4)",
         .caption = " Serial No.",
         .limit = 75,
         .minWidth = 230,
         .panel = 1,
         .next = "txtBox(5)",
         .select = true,
         .text = SlotOf(EquipText::Serial),
         .column = 8},
        {.name = "txtBox(5)",
         .caption = " Model No.",
         .limit = 75,
         .minWidth = 230,
         .panel = 1,
         .next = "txtBox(6)",
         .select = true,
         .text = SlotOf(EquipText::Model),
         .column = 9},
        // Enter in Location stays there and selects its text.
        {.name = "txtBox(6)",
         .caption = " Location",
         .limit = 75,
         .minWidth = 230,
         .panel = 1,
         .next = "txtBox(6)",
         .select = true,
         .text = SlotOf(EquipText::Location),
         .column = 10},
    };
}

} // namespace

// Keys take the E- prefix, which frmAddEquip also passes to AddEquipment; "NewEquipID" and
// FetchEquipID complete the rule.
const RecordForm::KeyRule EquipForm::Key{QStringLiteral("E-"), QStringLiteral("NewEquipID"),
                                         &sowery::Plow::FetchEquipID};

EquipForm::EquipForm(bool update, QWidget* parent) : RecordForm(parent) {
    setFont(QFont(QStringLiteral("Arial"), 10));
    // The first button is Save or Update by variant, named cmdSave or cmdUpdate, the buttons the
    // subclasses connect through cmdSave() and cmdUpdate(); only Clear carries a tooltip.
    Build(EquipFields(update), {{update ? QStringLiteral("cmdUpdate") : QStringLiteral("cmdSave"),
                                 update ? QStringLiteral("&Update") : QStringLiteral("&Save")},
                                {QStringLiteral("cmdClear"), QStringLiteral("&Clear"),
                                 QStringLiteral(" Clear all fields ")},
                                {QStringLiteral("cmdExit"), QStringLiteral("e&Xit")}});
    // The box Notes() returns is kept at least 90 pixels high.
    Notes()->setMinimumHeight(90);
}

void EquipForm::ArrangeEquip() {
    Arrange({Panel(0), Panel(1)});
}

const QVector<RecordForm::Check>& EquipForm::Checks() {
    using T = Test;
    // Built on the first call and returned by reference, so both windows share one vector. Only
    // Type and Name must be filled; Description, Serial, Model and Location are not checked, and
    // the two amounts only for characters that do not make a number.
    static const QVector<Check> checks{
        {T::Missing, "cboBox(0)", "Enter Equipment Type before saving! "},
        {T::Missing, "txtBox(0)", "Enter Name of this equipment before saving! "},
        {T::AfterToday, "datBox", "Date acquired can't be later than the current date! "},
        {T::NotNumber, "txtBox(1)", "Cost field contains invalid characters! "},
        {T::NotNumber, "txtBox(2)", "Value field contains invalid characters! "},
    };
    return checks;
}
