/*
 * Defines the crop record form used both to add a crop and to update one. CropFields gives the
 * fields, Checks gives the validation rules, and the constructor and ArrangeCrop build and lay out
 * the window. Each field ties a widget name to a record slot and a list column, and the checks
 * refer to fields by the same widget names, so renaming a field means renaming its checks too. The
 * update form adds a yield amount and its units, which moves Notes to a later widget name.
 */
#include "crops/cropform.h"

#include "shell/modglobal.h"

#include <QLabel>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

using K = RecordForm::Kind;
using sowery::CropNumber;
using sowery::CropText;
using sowery::SlotOf;
const Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;

// The crop fields, each with the record slot it fills (the yield and its units only when
// updating). List columns as the Update Crop list shows them.
QVector<RecordForm::Field> CropFields(bool update) {
    // Picks the adding or updating wording of a tooltip according to the form.
    auto tip = [update](const char* add, const char* upd) {
        return QString::fromLatin1(update ? upd : add);
    };
    // Each .next names the field focus moves to, e.g. txtBox(7) leads to datBox. Fields with
    // .panel = 1 go into Panel(1), which ArrangeCrop places after the picture.
    QVector<RecordForm::Field> f{
        {.name = "txtBox(0)",
         .caption = " Crop Name / Type",
         .limit = 35,
         .width = 230,
         .next = "txtBox(1)",
         .select = true,
         .text = SlotOf(CropText::Name),
         .column = 1},
        {.name = "txtBox(1)",
         .caption = " Seed Number",
         .tip = tip(" Manufacturer's or Supplier's seed number or name ",
                    " Manufacturer's or Supplier's seed name or number "),
         .limit = 35,
         .width = 230,
         .next = "txtBox(2)",
         .select = true,
         .text = SlotOf(CropText::SeedNumber),
         .column = 2},
        {.name = "txtBox(2)",
         .kind = K::Number,
         .caption = " Quantity Planted",
         .tip = " Quantity of seed planted ",
         .captionTip = " Quantity of seed planted ",
         .limit = 6,
         .align = C,
         .width = 110,
         .next = "cboBox(0)",
         .number = SlotOf(CropNumber::Qty),
         .column = 3},
        {.name = "cboBox(0)",
         .kind = K::Combo,
         .caption = " Units",
         .tip = " Unit type of quantity planted ",
         .captionTip = " Units planted ",
         .width = 110,
         .next = "txtBox(3)",
         .select = true,
         .passEnter = true,
         .text = SlotOf(CropText::Units),
         .column = 4,
         .items = {"Pounds", "Packets", "Plants", "Bulbs", "Ounces", "Sets"},
         // The Update window has a second " Units", of the yield.
         .accessible = "Units planted"},
        {.name = "txtBox(3)",
         .kind = K::Number,
         .caption = " Seed Cost",
         .tip = tip(" Total amount of seed cost at planting time ",
                    " Total amount spent on seed to date "),
         .limit = 10,
         .align = R,
         .width = 110,
         .next = "txtBox(4)",
         .select = true,
         .number = SlotOf(CropNumber::SeedCost),
         .column = 5},
        {.name = "txtBox(4)",
         .kind = K::Number,
         .caption = " Fertilizer Cost",
         .tip = tip(" Total amount of fertilizer cost at planting time ",
                    " Total amount spent on fertilizer to date "),
         .limit = 10,
         .align = R,
         .width = 110,
         .next = "txtBox(5)",
         .select = true,
         .number = SlotOf(CropNumber::FertCost),
         .column = 6},
        {.name = "txtBox(5)",
         .kind = K::Number,
         .caption = " Chemicals Cost",
         .tip = tip(" Total amount of chemicals cost at planting time ",
                    " Total amount spent on chemicals to date "),
         .limit = 10,
         .align = R,
         .width = 110,
         .next = "txtBox(6)",
         .select = true,
         .number = SlotOf(CropNumber::ChemCost),
         .column = 7},
        {.name = "txtBox(6)",
         .kind = K::Number,
         .caption = " Labor Cost",
         .tip = tip(" Total amount spent on labor at planting time ",
                    " Total amount spent on labor to date "),
         .limit = 10,
         .align = R,
         .width = 110,
         .next = "txtBox(7)",
         .select = true,
         .number = SlotOf(CropNumber::Labor),
         .column = 8},
        {.name = "txtBox(7)",
         .kind = K::Number,
         .caption = " Misc. Expense",
         .tip = tip(" Total miscellaneous expenses at planting time ",
                    " Total amount spent on miscellaneous expenses to date "),
         .limit = 10,
         .align = R,
         .width = 110,
         .next = "datBox",
         .number = SlotOf(CropNumber::Misc),
         .column = 9},
        {.name = "datBox",
         .kind = K::Date,
         .caption = " Date Planted",
         .align = C,
         .width = 130,
         .panel = 1,
         .column = 10},
        {.name = "cboBox(1)",
         .kind = K::Combo,
         .caption = " Supplier",
         .tip = update ? QString() : QStringLiteral(" Your main supplier "),
         .captionTip = " Where seed was acquired ",
         .minWidth = 230,
         .panel = 1,
         .next = "txtBox(8)",
         .select = true,
         .passEnter = true,
         .text = SlotOf(CropText::Supplier),
         .column = 11,
         .items = {"Local Co-Op"}},
        {.name = "txtBox(8)",
         .caption = " Weather",
         .tip = " Weather conditions at planting time ",
         .captionTip = " Weather conditions at planting time ",
         .limit = 35,
         .minWidth = 230,
         .panel = 1,
         .next = "txtBox(9)",
         .select = true,
         .text = SlotOf(CropText::Weather),
         .column = 12},
        {.name = "txtBox(9)",
         .kind = K::Number,
         .caption = " Temp at Planting",
         .tip = " Temperature at planting date ",
         .captionTip = " Temperature at planting date ",
         .limit = 3,
         .align = C,
         .width = 50,
         .panel = 1,
         .next = "txtBox(10)",
         .select = true,
         .number = SlotOf(CropNumber::Temp),
         .column = 13},
        {.name = "optBox(0)",
         .kind = K::Option,
         .caption = "Fahrenheit",
         .tip = "Fahrenheit",
         .panel = 1,
         .beside = true,
         .text = SlotOf(CropText::TempType),
         .column = 14,
         .group = "Temperature scale"},
        {.name = "optBox(1)",
         .kind = K::Option,
         .caption = "Celsius",
         .panel = 1,
         .beside = true,
         .text = SlotOf(CropText::TempType),
         .column = 14},
    };
    // Only the update form has yield fields, in columns 16 and 17, while Notes keeps column 15 in
    // both forms.
    if (update) {
        f.append({.name = "txtBox(10)",
                  .kind = K::Number,
                  .caption = " Yield Amount",
                  .tip = " Amount of yield at harvest time ",
                  .limit = 4,
                  .align = C,
                  .width = 60,
                  .panel = 1,
                  .next = "txtBox(11)",
                  .select = true,
                  .number = SlotOf(CropNumber::Yield),
                  .column = 16});
        // A second " Units" caption on the same window, so the accessible name tells it apart from
        // "Units planted".
        f.append({.name = "txtBox(11)",
                  .caption = " Units",
                  .tip = " Yield units ",
                  .limit = 35,
                  .panel = 1,
                  .beside = true,
                  .next = "txtBox(12)",
                  .text = SlotOf(CropText::YieldUnit),
                  .column = 17,
                  .accessible = "Yield units"});
    }
    // Notes is appended last in both forms: txtBox(10) when adding and txtBox(12) when updating,
    // so txtBox(10) is Notes in one form and the yield amount in the other.
    f.append({.name = update ? "txtBox(12)" : "txtBox(10)",
              .kind = K::Notes,
              .caption = " Notes",
              .tip = " Notes limited to 250 characters max! ",
              .limit = 254,
              .minWidth = 340,
              .panel = 1,
              .text = SlotOf(CropText::Notes),
              .column = 15,
              .bold = true});
    return f;
}

} // namespace

// Key rule for crop records: the "C-" text, the "NewCropID" name and the Plow member that fetches
// crop IDs.
const RecordForm::KeyRule CropForm::Key{QStringLiteral("C-"), QStringLiteral("NewCropID"),
                                        &sowery::Plow::FetchCropID};

// Builds the fields and the three buttons; the action button's object name and label follow the
// update flag.
CropForm::CropForm(bool update, QWidget* parent) : RecordForm(parent) {
    setFont(QFont(QStringLiteral("Arial"), 10));
    const QString action = update ? QStringLiteral("cmdUpdate") : QStringLiteral("cmdSave");
    Build(CropFields(update),
          {{action, update ? QStringLiteral("&Update") : QStringLiteral("&Save")},
           {QStringLiteral("cmdClear"), QStringLiteral("&Clear")},
           {QStringLiteral("cmdExit"), QStringLiteral("e&Xit")}});
    // Notes() is available only after Build has created the fields, so its height is set here.
    Notes()->setMinimumHeight(90);
    imgBox = new QLabel(this);
    imgBox->setObjectName(QStringLiteral("imgBox"));
    imgBox->setFrameShape(QFrame::Box);
    imgBox->setScaledContents(true);
    // Scaled contents with a fixed 150 by 190 size means any picture is stretched to exactly that
    // box.
    imgBox->setFixedSize(150, 190);
}

// Puts the picture between the two field panels, with a stretch below so it stays at the top.
void CropForm::ArrangeCrop() {
    auto* picture = new QVBoxLayout;
    picture->addWidget(imgBox);
    picture->addStretch(1);
    Arrange({Panel(0), picture, Panel(1)});
    const QPixmap art(app::AppPath(QStringLiteral("/images/tl-04.svg")));
    // If the image cannot be loaded, the box keeps its frame and stays empty.
    if (!art.isNull()) {
        imgBox->setPixmap(art);
    }
}

// Each check pairs a test with a widget name and the message shown when it fails. Quantity has
// both a missing and a number check, while the cost fields have number checks only.
QVector<RecordForm::Check> CropForm::Checks(bool update) {
    using T = Test;
    QVector<Check> checks{
        {T::Missing, "txtBox(0)", "Crop Name / Type is missing! "},
        {T::Missing, "txtBox(1)", "Seed Number / Name is missing! "},
        {T::Missing, "txtBox(2)", "Quantity planted is missing! "},
        {T::NotNumber, "txtBox(2)", "Quantity field must contain numbers only! ", true},
        {T::Missing, "cboBox(0)", "Quantity Units is missing! "},
        {T::NotNumber, "txtBox(3)", "Seed Cost field must contain numbers only! ", true},
        {T::NotNumber, "txtBox(4)", "Fertilizer Cost field must contain numbers only! ", true},
        {T::NotNumber, "txtBox(5)", "Chemicals Cost field must contain numbers only! ", true},
        {T::NotNumber, "txtBox(6)", "Labor Cost field must contain numbers only! ", true},
        {T::NotNumber, "txtBox(7)", "Misc. Expense field must contain numbers only! ", true},
        {T::NotNumber, "txtBox(9)", "Temperature field must contain numbers only! ", true},
    };
    // Only the update form gets this check, because in the adding form txtBox(10) is the Notes
    // field.
    if (update) {
        checks.append(
            {T::NotNumber, "txtBox(10)", "Yield field must contain numbers only! ", true});
    }
    // The date check is appended last in both forms, after the yield check when updating.
    checks.append({T::AfterToday, "datBox", "Date Planted can't be later than the current date! "});
    return checks;
}
