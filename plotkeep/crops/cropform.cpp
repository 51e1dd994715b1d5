#include "cropform.h"

#include "modglobal.h"
#include "numbers.h"
#include "toolkit.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPixmap>
#include <QVBoxLayout>

namespace {

struct FieldSpec {
    int index;
    const char* caption;
    int limit;
    Qt::Alignment alignment;
    const char* addTip;
    const char* updateTip;
    const char* captionTip;
};

const FieldSpec LeftFields[] = {
    {0, " Crop Name / Type", 35, Qt::AlignLeft, nullptr, nullptr, nullptr},
    {1, " Seed Number", 35, Qt::AlignLeft, " Manufacturer's or Supplier's seed number or name ",
     " Manufacturer's or Supplier's seed name or number ", nullptr},
    {2, " Quantity Planted", 6, Qt::AlignHCenter, " Quantity of seed planted ",
     " Quantity of seed planted ", " Quantity of seed planted "},
    {3, " Seed Cost", 10, Qt::AlignRight, " Total amount of seed cost at planting time ",
     " Total amount spent on seed to date ", nullptr},
    {4, " Fertilizer Cost", 10, Qt::AlignRight,
     " Total amount of fertilizer cost at planting time ",
     " Total amount spent on fertilizer to date ", nullptr},
    {5, " Chemicals Cost", 10, Qt::AlignRight, " Total amount of chemicals cost at planting time ",
     " Total amount spent on chemicals to date ", nullptr},
    {6, " Labor Cost", 10, Qt::AlignRight, " Total amount spent on labor at planting time ",
     " Total amount spent on labor to date ", nullptr},
    {7, " Misc. Expense", 10, Qt::AlignRight, " Total miscellaneous expenses at planting time ",
     " Total amount spent on miscellaneous expenses to date ", nullptr},
};

const QString CaptionStyle =
    QStringLiteral("font-family: Arial, 'Liberation Sans'; font-weight: bold; font-size: 9.75pt; "
                   "color: rgb(0,0,192);");

} // namespace

CropForm::CropForm(bool update, QWidget* parent) : RecordForm(parent) {
    setFont(QFont(QStringLiteral("Arial"), 10));
    boxes_.resize(update ? 12 : 10);
    for (const FieldSpec& f : LeftFields) {
        const char* tip = update ? f.updateTip : f.addTip;
        boxes_[f.index] = NewTextBox(QStringLiteral("txtBox(%1)").arg(f.index), f.limit,
                                     f.alignment, tip ? QString::fromLatin1(tip) : QString());
    }
    boxes_[8] = NewTextBox(QStringLiteral("txtBox(8)"), 35, Qt::AlignLeft,
                           QStringLiteral(" Weather conditions at planting time "));
    boxes_[9] = NewTextBox(QStringLiteral("txtBox(9)"), 3, Qt::AlignHCenter,
                           QStringLiteral(" Temperature at planting date "));

    for (int i = 0; i < 2; ++i) {
        combos_[i] = new QComboBox(this);
        combos_[i]->setObjectName(QStringLiteral("cboBox(%1)").arg(i));
        combos_[i]->setEditable(true);
        // Enter must not add a typed name to the list.
        combos_[i]->setInsertPolicy(QComboBox::NoInsert);
    }
    combos_[0]->addItems({QStringLiteral("Pounds"), QStringLiteral("Packets"),
                          QStringLiteral("Plants"), QStringLiteral("Bulbs"),
                          QStringLiteral("Ounces"), QStringLiteral("Sets")});
    combos_[0]->setToolTip(QStringLiteral(" Unit type of quantity planted "));
    combos_[1]->addItem(QStringLiteral("Local Co-Op"));
    if (!update) {
        combos_[1]->setToolTip(QStringLiteral(" Your main supplier "));
    }

    auto* group = new QButtonGroup(this);
    const char* scales[2] = {"Fahrenheit", "Celsius"};
    for (int i = 0; i < 2; ++i) {
        options_[i] = new QRadioButton(QString::fromLatin1(scales[i]), this);
        options_[i]->setObjectName(QStringLiteral("optBox(%1)").arg(i));
        group->addButton(options_[i], i);
    }
    options_[0]->setToolTip(QStringLiteral("Fahrenheit"));
    options_[0]->setChecked(true);

    datBox = new QDateEdit(this);
    datBox->setObjectName(QStringLiteral("datBox"));
    datBox->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
    datBox->setCalendarPopup(true);
    datBox->setAlignment(Qt::AlignHCenter);

    if (update) {
        yieldAmount_ = NewTextBox(QStringLiteral("txtBox(10)"), 4, Qt::AlignHCenter,
                                  QStringLiteral(" Amount of yield at harvest time "));
        yieldUnits_ = NewTextBox(QStringLiteral("txtBox(11)"), 35, Qt::AlignLeft,
                                 QStringLiteral(" Yield units "));
        boxes_[10] = yieldAmount_;
        boxes_[11] = yieldUnits_;
    }
    notes_ = new NotesBox(this);
    notes_->setObjectName(QStringLiteral("txtBox(%1)").arg(update ? 12 : 10));
    notes_->setLimit(254);
    notes_->setToolTip(QStringLiteral(" Notes limited to 250 characters max! "));
    QFont bold = notes_->font();
    bold.setBold(true);
    notes_->setFont(bold);
    notes_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);

    imgBox = new QLabel(this);
    imgBox->setObjectName(QStringLiteral("imgBox"));
    imgBox->setFrameShape(QFrame::Box);
    imgBox->setScaledContents(true);
    imgBox->setFixedSize(150, 190);

    cmdClear = NewButton(QStringLiteral("cmdClear"), QStringLiteral("&Clear"));
    cmdExit = NewButton(QStringLiteral("cmdExit"), QStringLiteral("e&Xit"));
    connect(cmdExit, &QPushButton::clicked, this, [this] { CloseWindow(); });

    // Enter runs down the left column to the date, and from the Supplier box down the right.
    QVector<EnterLink> chain{
        {boxes_[0], boxes_[1], true, true},   {boxes_[1], boxes_[2], true, true},
        {boxes_[2], combos_[0], false, true}, {combos_[0], boxes_[3], true, false},
        {boxes_[3], boxes_[4], true, true},   {boxes_[4], boxes_[5], true, true},
        {boxes_[5], boxes_[6], true, true},   {boxes_[6], boxes_[7], true, true},
        {boxes_[7], datBox, false, true},     {combos_[1], boxes_[8], true, false},
        {boxes_[8], boxes_[9], true, true},
    };
    if (update) {
        chain.append({boxes_[9], yieldAmount_, true, true});
        chain.append({yieldAmount_, yieldUnits_, true, true});
        chain.append({yieldUnits_, notes_, false, true});
    } else {
        chain.append({boxes_[9], notes_, true, true});
    }
    SetEnterChain(chain);
}

void CropForm::Arrange(QWidget* top, QPushButton* action) {
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(lblHeader);
    if (top) {
        outer->addWidget(top, 1);
    }
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);

    auto* left = new QGridLayout;
    const QString units = QStringLiteral(" Units");
    int row = 0;
    for (const FieldSpec& f : LeftFields) {
        QLabel* caption = Caption(QString::fromLatin1(f.caption), boxes_[f.index],
                                  f.captionTip ? QString::fromLatin1(f.captionTip) : QString());
        left->addWidget(caption, row, 0);
        left->addWidget(boxes_[f.index], row, 1);
        ++row;
        if (f.index == 2) {
            left->addWidget(Caption(units, combos_[0], QStringLiteral(" Units planted ")), row, 0);
            left->addWidget(combos_[0], row, 1);
            ++row;
        }
    }
    for (int i = 0; i < 8; ++i) {
        boxes_[i]->setFixedWidth(i < 2 ? 230 : 110);
    }
    combos_[0]->setFixedWidth(110);
    left->setRowStretch(row, 1);
    columns->addLayout(left);
    auto* picture = new QVBoxLayout;
    picture->addWidget(imgBox);
    picture->addStretch(1);
    columns->addLayout(picture);

    auto* right = new QGridLayout;
    row = 0;
    right->addWidget(Caption(QStringLiteral(" Date Planted"), datBox), row, 0);
    right->addWidget(datBox, row++, 1);
    right->addWidget(Caption(QStringLiteral(" Supplier"), combos_[1],
                             QStringLiteral(" Where seed was acquired ")),
                     row, 0);
    right->addWidget(combos_[1], row++, 1);
    right->addWidget(Caption(QStringLiteral(" Weather"), boxes_[8],
                             QStringLiteral(" Weather conditions at planting time ")),
                     row, 0);
    right->addWidget(boxes_[8], row++, 1);
    right->addWidget(Caption(QStringLiteral(" Temp at Planting"), boxes_[9],
                             QStringLiteral(" Temperature at planting date ")),
                     row, 0);
    auto* temp = new QHBoxLayout;
    boxes_[9]->setFixedWidth(50);
    temp->addWidget(boxes_[9]);
    temp->addWidget(options_[0]);
    temp->addWidget(options_[1]);
    temp->addStretch(1);
    right->addLayout(temp, row++, 1);
    if (yieldAmount_) {
        right->addWidget(Caption(QStringLiteral(" Yield Amount"), yieldAmount_), row, 0);
        auto* yield = new QHBoxLayout;
        yieldAmount_->setFixedWidth(60);
        yield->addWidget(yieldAmount_);
        yield->addWidget(Caption(QStringLiteral(" Units"), yieldUnits_));
        yield->addWidget(yieldUnits_, 1);
        right->addLayout(yield, row++, 1);
    }
    QLabel* notesCaption = Caption(QStringLiteral(" Notes"), notes_);
    notesCaption->setAlignment(Qt::AlignCenter);
    notesCaption->setFrameShape(QFrame::Box);
    right->addWidget(notesCaption, row++, 0, 1, 2);
    right->addWidget(notes_, row++, 0, 1, 2);
    datBox->setFixedWidth(130);
    combos_[1]->setMinimumWidth(230);
    boxes_[8]->setMinimumWidth(230);
    notes_->setMinimumSize(340, 90);
    columns->addLayout(right, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(action);
    buttons->addWidget(cmdClear);
    buttons->addWidget(cmdExit);
    buttons->addStretch(1);
    outer->addLayout(buttons);

    const QPixmap picture_(app::AppPath(QStringLiteral("/images/tl-04.svg")));
    if (!picture_.isNull()) {
        imgBox->setPixmap(picture_);
    }
}

QVector<RecordForm::FieldCheck> CropForm::Checks(bool yield) {
    auto empty = [](TextBox* b) { return [b] { return b->text().isEmpty(); }; };
    auto notNumber = [](TextBox* b) {
        return [b] { return !b->text().isEmpty() && !IsNumberText(b->text()); };
    };
    QVector<FieldCheck> checks{
        {empty(boxes_[0]), QStringLiteral("Crop Name / Type is missing! "), boxes_[0], false},
        {empty(boxes_[1]), QStringLiteral("Seed Number / Name is missing! "), boxes_[1], false},
        {empty(boxes_[2]), QStringLiteral("Quantity planted is missing! "), boxes_[2], false},
        {notNumber(boxes_[2]), QStringLiteral("Quantity field must contain numbers only! "),
         boxes_[2], true},
        {[this] { return combos_[0]->currentText().isEmpty(); },
         QStringLiteral("Quantity Units is missing! "), combos_[0], false},
        {notNumber(boxes_[3]), QStringLiteral("Seed Cost field must contain numbers only! "),
         boxes_[3], true},
        {notNumber(boxes_[4]), QStringLiteral("Fertilizer Cost field must contain numbers only! "),
         boxes_[4], true},
        {notNumber(boxes_[5]), QStringLiteral("Chemicals Cost field must contain numbers only! "),
         boxes_[5], true},
        {notNumber(boxes_[6]), QStringLiteral("Labor Cost field must contain numbers only! "),
         boxes_[6], true},
        {notNumber(boxes_[7]), QStringLiteral("Misc. Expense field must contain numbers only! "),
         boxes_[7], true},
        {notNumber(boxes_[9]), QStringLiteral("Temperature field must contain numbers only! "),
         boxes_[9], true},
    };
    if (yield) {
        checks.append({notNumber(yieldAmount_),
                       QStringLiteral("Yield field must contain numbers only! "), yieldAmount_,
                       true});
    }
    checks.append({[this] { return datBox->date() > tk().Today(); },
                   QStringLiteral("Date Planted can't be later than the current date! "), datBox,
                   false});
    return checks;
}

QString CropForm::TempType() const {
    return options_[0]->isChecked() ? QStringLiteral("Fahrenheit") : QStringLiteral("Celsius");
}

void CropForm::FillCommon(QStringList& strText, QVector<double>& sngValues) const {
    strText[0] = boxes_[0]->text();
    strText[1] = boxes_[1]->text();
    strText[2] = combos_[0]->currentText();
    strText[3] = combos_[1]->currentText();
    strText[4] = boxes_[8]->text();
    strText[5] = TempType();
    strText[6] = notes_->toPlainText();
    const int numberFields[7] = {2, 3, 4, 5, 6, 7, 9};
    for (int i = 0; i < 7; ++i) {
        sngValues[i] = NumberValue(boxes_[numberFields[i]]->text());
    }
}

void CropForm::ClearCrop(QWidget* focus) {
    ClearControls();
    tk().SetFocus(focus);
}
