#include "frmupdatecrop.h"

#include "frmmain.h"
#include "modglobal.h"
#include "numbers.h"
#include "toolkit.h"
#include "windows.h"

#include <QHeaderView>

QWidget* OpenUpdateCrop(frmMain* main) {
    return main->GuardedOpen(1, QStringLiteral("No Crop Records Were Found! "),
                             QStringLiteral("frmUpdateCrop"), [] { return new frmUpdateCrop(); });
}

namespace {

using Show = RecordForm::Show;
const Qt::Alignment L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;

const QVector<RecordForm::ListColumn>& Columns() {
    static const QVector<RecordForm::ListColumn> columns{
        {"ID", L, "CropID", Show::Text},
        {"Crop", L, "CropName", Show::Text},
        {"Seed Number", L, "SeedNumber", Show::Text},
        {"Qty", C, "Qty", Show::Number},
        {"Units", C, "Units", Show::Text},
        {"Seed Cost", R, "SeedCost", Show::Currency},
        {"Fert Cost", R, "FertCost", Show::Currency},
        {"Chem Cost", R, "ChemCost", Show::Currency},
        {"Labor Cost", R, "Labor", Show::Currency},
        {"Misc Expense", R, "Misc", Show::Currency},
        {"Plant Date", C, "PlantDate", Show::Date},
        {"Supplier", L, "Supplier", Show::Text},
        {"Weather", L, "Weather", Show::Text},
        {"Temp", C, "Temp", Show::Number},
        {"Type", C, "TempType", Show::Text},
        {"Notes", L, "Notes", Show::Text},
        {"Yield", C, "Yield", Show::Number},
        {"Units", C, "YieldUnit", Show::Text},
    };
    return columns;
}

// A cost taken from the list is shown as currency again; other texts stay as they are.
QString AsCurrency(const QString& text) {
    if (text.isEmpty() || !IsNumberText(text)) {
        return text;
    }
    return FormatCurrency(NumberValue(text));
}

} // namespace

frmUpdateCrop::frmUpdateCrop(QWidget* parent) : CropForm(true, parent) {
    setObjectName(QStringLiteral("frmUpdateCrop"));
    Frame(QStringLiteral(".1   Update Crops"), QStringLiteral("Update Crops"));
    Busy(true);
    lvCrop = new ListView(this);
    lvCrop->setObjectName(QStringLiteral("lvCrop"));
    lvCrop->setMinimumHeight(170);
    SetListColumns(lvCrop, Columns());
    const int widths[18] = {60, 140, 110, 50,  70, 90, 90,  90, 90,
                            95, 90,  120, 120, 50, 80, 200, 60, 70};
    for (int i = 0; i < 18; ++i) {
        lvCrop->header()->resizeSection(i, widths[i]);
    }
    lblID = new QLabel(this);
    lblID->setObjectName(QStringLiteral("lblID"));
    lblID->setVisible(false);
    cmdUpdate = NewButton(QStringLiteral("cmdUpdate"), QStringLiteral("&Update"));
    Arrange(lvCrop, cmdUpdate);
    cboBox(0)->setCurrentIndex(0);
    cboBox(1)->setCurrentIndex(0);
    datBox->setDate(tk().Today());
    LoadSupplierList(cboBox(1));
    FillList();
    Busy(false);

    connect(lvCrop, &ListView::ItemTaken, this, &frmUpdateCrop::TakeRecord);
    connect(lvCrop, &ListView::ColumnClick, this,
            [this](int position) { SortOnHeader(lvCrop, position); });
    connect(cmdUpdate, &QPushButton::clicked, this, &frmUpdateCrop::Update);
    connect(cmdClear, &QPushButton::clicked, this, [this] {
        ClearCrop(lvCrop);
        lblID->clear();
    });
}

void frmUpdateCrop::FillList() {
    FillRecordList(lvCrop, Columns(), [] { return SharedPlow().LoadCrops(); });
}

void frmUpdateCrop::TakeRecord() {
    const int row = lvCrop->SelectedRow();
    if (row >= 0) {
        Busy(true);
        auto col = [&](int c) { return lvCrop->Text(row, c); };
        lblID->setText(lvCrop->Key(row));
        txtBox(0)->setText(col(1));
        txtBox(1)->setText(col(2));
        txtBox(2)->setText(col(3));
        cboBox(0)->setEditText(col(4));
        for (int c = 5; c <= 9; ++c) {
            txtBox(c - 2)->setText(AsCurrency(col(c)));
        }
        const QDate planted = ParseShortDate(col(10));
        if (planted.isValid()) {
            datBox->setDate(planted);
        }
        cboBox(1)->setEditText(col(11));
        txtBox(8)->setText(col(12));
        txtBox(9)->setText(col(13));
        if (col(14) == QLatin1String("Fahrenheit")) {
            optBox(0)->setChecked(true);
        } else if (col(14) == QLatin1String("Celsius")) {
            optBox(1)->setChecked(true);
        }
        txtBox(10)->setText(col(16));
        txtBox(11)->setText(col(17));
        Notes()->setPlainText(col(15));
        Busy(false);
    }
    FocusAndSelect(txtBox(0));
}

void frmUpdateCrop::Update() {
    Busy(false);
    if (lblID->text().isEmpty()) {
        tk().MsgBox(QStringLiteral("No record selected! "), Buttons::Ok, Icon::Exclamation);
        return;
    }
    // The check sees the fields as typed; trimming follows it.
    if (!RunChecks(Checks(true))) {
        return;
    }
    Busy(true);
    TrimTextControls(this);
    QStringList strText(10);
    QVector<double> sngValues(9, 0.0);
    FillCommon(strText, sngValues);
    strText[7] = txtBox(11)->text();
    strText[8] = lblID->text();
    sngValues[7] = NumberValue(txtBox(10)->text());
    const QDateTime datDate(datBox->date(), QTime(0, 0));
    const bool updated =
        Written([&] { return SharedPlow().UpdateCrop(strText, sngValues, datDate); });
    Busy(false);
    if (!updated) {
        ShowFailure(QStringLiteral("Crop record was not updated! "));
        return;
    }
    if (AskAnother(QStringLiteral("Crop record updated! "),
                   QStringLiteral("Do you want to update another crop record? "))) {
        ClearCrop(lvCrop);
        lblID->clear();
        FillList();
    } else {
        CloseWindow();
    }
}
