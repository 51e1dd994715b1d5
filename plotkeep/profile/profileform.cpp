#include "profileform.h"

#include "modglobal.h"
#include "toolkit.h"

#include <QGridLayout>
#include <QPushButton>

namespace {
struct Field {
    const char* caption;
    const char* missing; // nullptr: not required
};
const Field Fields[9] = {
    {" First Name", "First Name is missing! "},
    {" Last Name", "Last Name is missing! "},
    {" Address", "Main Address is missing! "},
    {" Address", nullptr},
    {" City", "City Name is missing! "},
    {" State / Province", "State / Province Name is missing! "},
    {" Postal Code", "Postal Code is missing! "},
    {" Country", "Country Name is missing! "},
    {" Email Address", nullptr},
};
} // namespace

ProfileForm::ProfileForm(int firstAddressLimit, const QString& firstButton,
                         const QString& firstCaption, const QString& secondButton,
                         const QString& secondCaption, const QString& thirdButton,
                         const QString& thirdCaption, QWidget* parent)
    : RecordForm(parent) {
    setFont(QFont(QStringLiteral("Arial"), 10));
    auto* grid = new QGridLayout(this);
    grid->addWidget(lblHeader, 0, 0, 1, 2);
    for (int i = 0; i < 9; ++i) {
        const int limit = i == 8 ? 75 : (i == 2 ? firstAddressLimit : 35);
        TextBox* box = NewTextBox(QStringLiteral("txtBox(%1)").arg(i), limit);
        box->setMinimumWidth(i == 8 ? 320 : 260);
        boxes_ << box;
        grid->addWidget(Caption(QString::fromLatin1(Fields[i].caption), box), i + 1, 0);
        grid->addWidget(box, i + 1, 1);
    }
    auto* row = new QHBoxLayout;
    for (const auto& [name, caption] :
         {std::pair{firstButton, firstCaption}, std::pair{secondButton, secondCaption},
          std::pair{thirdButton, thirdCaption}}) {
        QPushButton* button = NewButton(name, caption);
        buttons_ << button;
        row->addWidget(button);
    }
    grid->addLayout(row, 10, 0, 1, 2);
    QVector<EnterLink> chain;
    for (int i = 0; i < 8; ++i) {
        chain.append({boxes_[i], boxes_[i + 1], true, true});
    }
    chain.append({boxes_[8], buttons_[0], false, true});
    SetEnterChain(chain);
}

bool ProfileForm::TrimAndCheck() {
    Busy(true);
    TrimTextControls(this);
    QVector<FieldCheck> checks;
    for (int i : {0, 1, 2, 4, 5, 6, 7}) {
        TextBox* box = boxes_[i];
        checks.append({[box] { return box->text().isEmpty(); },
                       QString::fromLatin1(Fields[i].missing), box, false});
    }
    return RunChecks(checks);
}

QStringList ProfileForm::ProfileArray() const {
    QStringList values;
    for (int i = 0; i < 9; ++i) {
        QString text = boxes_[i]->text();
        if (i >= 5 && i <= 7) {
            text = text.toUpper();
        } else if (i == 8) {
            text = text.toLower();
        }
        values << text;
    }
    values << boxes_[0]->text() + QLatin1Char(' ') + boxes_[1]->text() << QString();
    return values;
}

void ProfileForm::ClearBoxes() {
    for (TextBox* box : boxes_) {
        box->clear();
    }
    tk().SetFocus(boxes_[0]);
}
