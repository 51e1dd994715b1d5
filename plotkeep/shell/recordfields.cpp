// The field table: creating the fields, laying them out, and reading them into the
// record arrays.

#include "shell/recordform.h"

#include "shell/colours.h"
#include "shell/modglobal.h"
#include "shell/numbers.h"
#include "shell/toolkit.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

// Supplier names are added only when the Suppliers refresh returns a record set that has rows; EOF
// and BOF both set means no rows. A null set or an empty one leaves the box as it was. The shared
// record set is closed before it is reassigned.
void RecordForm::LoadSupplierList(QComboBox* box) {
    Busy(true);
    SharedRecordset = SharedPlow().RefreshFiles(sowery::RecordKind::Suppliers, QString());
    const bool any = SharedRecordset && !(SharedRecordset->IsEOF() && SharedRecordset->IsBOF());
    CloseSharedRecordset();
    if (any) {
        SharedRecordset = SharedPlow().LoadVendorNames();
        if (SharedRecordset) {
            QStringList names;
            // Names keep the record set's order and go into the box in one addItems call.
            for (SharedRecordset->MoveFirst(); !SharedRecordset->IsEOF();
                 SharedRecordset->MoveNext()) {
                names << SharedRecordset->Fields(QStringLiteral("Supplier")).toString();
            }
            box->addItems(names);
        }
        CloseSharedRecordset();
    }
    Busy(false);
}

// The trimmed caption becomes the buddy's accessible name; Panel later sets any explicit
// accessible name over it.
QLabel* RecordForm::Caption(const QString& text, QWidget* buddy, const QString& tip) {
    auto* label = new QLabel(text, this);
    label->setBuddy(buddy);
    label->setFont(NamedFont({"Arial", "Liberation Sans"}, 9.75, true));
    label->setPalette(FixedPalette(Qt::white, CaptionBlue));
    if (!tip.isEmpty()) {
        label->setToolTip(tip);
    }
    if (buddy) {
        buddy->setAccessibleName(text.trimmed());
    }
    return label;
}

TextBox* RecordForm::NewTextBox(const QString& name, int limit, Qt::Alignment alignment,
                                const QString& tip) {
    auto* box = new TextBox(this);
    box->setObjectName(name);
    box->setLimit(limit);
    // Vertical centring is always added, whatever horizontal alignment the field asks for.
    box->setAlignment(alignment | Qt::AlignVCenter);
    if (!tip.isEmpty()) {
        box->setToolTip(tip);
    }
    return box;
}

QPushButton* RecordForm::NewButton(const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    // Without autoDefault, a focused button does not become the default button, so Enter is left
    // to the enter chain.
    button->setAutoDefault(false);
    button->setFont(NamedFont({"Arial Black", "Liberation Sans"}, 12, true));
    return button;
}

QWidget* RecordForm::Control(const QString& name) const {
    // findChild returns the first child with that object name, so each field name must be unique
    // within a form.
    return name.isEmpty() ? nullptr : findChild<QWidget*>(name);
}

TextBox* RecordForm::txtBox(int i) const {
    // For example, txtBox(3) finds the child named "txtBox(3)"; it is null when there is none or
    // it is not a TextBox.
    return qobject_cast<TextBox*>(Control(QStringLiteral("txtBox(%1)").arg(i)));
}

QComboBox* RecordForm::cboBox(int i) const {
    return qobject_cast<QComboBox*>(Control(QStringLiteral("cboBox(%1)").arg(i)));
}

QRadioButton* RecordForm::optBox(int i) const {
    return qobject_cast<QRadioButton*>(Control(QStringLiteral("optBox(%1)").arg(i)));
}

QDateEdit* RecordForm::datBox() const {
    return qobject_cast<QDateEdit*>(Control(QStringLiteral("datBox")));
}

NotesBox* RecordForm::Notes() const {
    return findChild<NotesBox*>();
}

QPushButton* RecordForm::Button(const QString& name) const {
    // Only buttons created by Build are searched, matched by object name.
    for (QPushButton* button : buttons_) {
        if (button->objectName() == name) {
            return button;
        }
    }
    return nullptr;
}

QWidget* RecordForm::CreateField(const Field& f) {
    QWidget* widget = nullptr;
    switch (f.kind) {
    case Kind::Text:
    case Kind::Number:
        // Text and Number fields share one TextBox kind, and a limit of 0 or less becomes 32767.
        widget = NewTextBox(f.name, f.limit > 0 ? f.limit : 32767, f.align, f.tip);
        break;
    case Kind::Notes: {
        auto* notes = new NotesBox(this);
        notes->setObjectName(f.name);
        if (f.limit > 0) {
            notes->setLimit(f.limit);
        }
        notes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        widget = notes;
        break;
    }
    case Kind::Combo: {
        auto* combo = new QComboBox(this);
        combo->setObjectName(f.name);
        combo->setEditable(true);
        // Enter must not add a typed name to the list.
        combo->setInsertPolicy(QComboBox::NoInsert);
        combo->addItems(f.items);
        // With no items the editable text stays empty, which a Missing check then reports.
        combo->setCurrentIndex(0);
        widget = combo;
        break;
    }
    case Kind::Date: {
        auto* date = new DateBox(this);
        date->setObjectName(f.name);
        date->setCalendarPopup(true);
        date->setAlignment(f.align);
        // A new date starts at today, so an AfterToday check passes until the date is moved
        // forward.
        date->setDate(tk().Today());
        widget = date;
        break;
    }
    case Kind::Option: {
        auto* option = new QRadioButton(f.caption, this);
        option->setObjectName(f.name);
        widget = option;
        break;
    }
    }
    if (!f.tip.isEmpty()) {
        widget->setToolTip(f.tip);
    }
    if (f.bold) {
        QFont bold = widget->font();
        bold.setBold(true);
        widget->setFont(bold);
    }
    // A fixed width wins over a minimum width when both are given.
    if (f.width > 0) {
        widget->setFixedWidth(f.width);
    } else if (f.minWidth > 0) {
        widget->setMinimumWidth(f.minWidth);
    }
    return widget;
}

// The fields are created first, then the buttons, then the enter chain built from field names.
// Clear and Exit are wired last, and only when the actions made those buttons. fields_ is kept for
// Panel, LoadFields and TakeFields.
void RecordForm::Build(const QVector<Field>& fields, const QVector<Action>& actions) {
    fields_ = fields;
    QButtonGroup* group = nullptr;
    for (const Field& f : fields_) {
        QWidget* widget = CreateField(f);
        // For example, fields Option, Option, Text, Option make two groups: the first two buttons
        // and the last. The first button of each group starts checked.
        if (f.kind == Kind::Option) {
            // A run of option buttons is one group; its first is chosen.
            auto* option = static_cast<QRadioButton*>(widget);
            if (!group) {
                group = new QButtonGroup(this);
                option->setChecked(true);
            }
            group->addButton(option);
        } else {
            group = nullptr;
        }
    }
    for (const Action& a : actions) {
        QPushButton* button = NewButton(a.name, a.caption);
        if (!a.tip.isEmpty()) {
            button->setToolTip(a.tip);
        }
        buttons_ << button;
    }
    QVector<EnterLink> chain;
    for (const Field& f : fields_) {
        if (!f.next.isEmpty()) {
            // Each link carries the field's select flag and the opposite of its passEnter flag.
            chain.append({Control(f.name), Control(f.next), f.select, !f.passEnter});
        }
    }
    SetEnterChain(chain);
    if (QPushButton* clear = cmdClear()) {
        connect(clear, &QPushButton::clicked, this, &RecordForm::Clear);
    }
    if (QPushButton* exit = cmdExit()) {
        connect(exit, &QPushButton::clicked, this, &RecordForm::CloseWindow);
    }
}

// Each panel is a two-column grid: captions go in column 0 and a row of widgets in column 1. A
// field marked beside joins the current row; any other field starts a new one. endLine adds a
// closing stretch only when every widget in the row had a fixed width, so fixed boxes keep to the
// left.
QGridLayout* RecordForm::Panel(int panel) {
    auto* grid = new QGridLayout;
    int row = -1;
    QHBoxLayout* line = nullptr;
    QHBoxLayout* options = nullptr; // the group of the run of option buttons being laid out
    bool fixedOnly = true;
    auto endLine = [&] {
        if (line && fixedOnly) {
            line->addStretch(1);
        }
        line = nullptr;
        options = nullptr;
        fixedOnly = true;
    };
    for (const Field& f : fields_) {
        if (f.panel != panel) {
            continue;
        }
        QWidget* widget = Control(f.name);
        // Any field that is not an option ends the current run of options, so the next option
        // opens a new group widget.
        if (f.kind != Kind::Option) {
            options = nullptr;
        }
        if (f.kind == Kind::Notes) {
            // A notes box runs across the column under its boxed caption.
            endLine();
            if (!f.caption.isEmpty()) {
                QLabel* caption = Caption(f.caption, widget, f.captionTip);
                caption->setAlignment(Qt::AlignCenter);
                caption->setFrameShape(QFrame::Box);
                grid->addWidget(caption, ++row, 0, 1, 2);
            }
            grid->addWidget(widget, ++row, 0, 1, 2);
            continue;
        }
        // The first field, and the first after a notes box, have no current row, so they start one
        // even when marked beside. Option fields get no caption label, because each radio button
        // shows its own text.
        if (!f.beside || !line) {
            endLine();
            ++row;
            if (!f.caption.isEmpty() && f.kind != Kind::Option) {
                grid->addWidget(Caption(f.caption, widget, f.captionTip), row, 0);
            }
            line = new QHBoxLayout;
            grid->addLayout(line, row, 1);
        } else if (!f.caption.isEmpty() && f.kind != Kind::Option) {
            line->addWidget(Caption(f.caption, widget, f.captionTip));
        }
        if (f.kind == Kind::Option) {
            // endLine also clears the run, so options split across two rows get two group widgets.
            if (!options) {
                QWidget* group = OptionGroup(f.group);
                options = new QHBoxLayout(group);
                options->setContentsMargins(0, 0, 0, 0);
                line->addWidget(group);
            }
            options->addWidget(widget);
            continue;
        }
        // A width of 0 means the widget stretches, with stretch 1. A box of fixed width 80 gets 0
        // and keeps the row counted as fixed.
        const bool stretches = f.width == 0;
        line->addWidget(widget, stretches ? 1 : 0);
        fixedOnly = fixedOnly && !stretches;
    }
    endLine();
    // Set last: Caption() names a field by its caption.
    for (const Field& f : fields_) {
        if (f.panel == panel && !f.accessible.isEmpty()) {
            Control(f.name)->setAccessibleName(f.accessible);
        }
    }
    // The stretch under the last row holds the rows to the top. With no fields in the panel, row
    // is -1 and the stretch goes on row 0.
    grid->setRowStretch(row + 1, 1);
    return grid;
}

// The static initialiser installs the accessibility factory once per process. The factory gives
// the Grouping role only to a plain QWidget carrying the optionGroup property; for every other
// object it returns null.
QWidget* RecordForm::OptionGroup(const QString& name) {
    // A screen reader announces the group's name on entering it, so "Fahrenheit" is heard
    // as a choice of temperature scale; the group draws nothing of its own.
    static const bool grouping = [] {
        QAccessible::installFactory([](const QString& className,
                                       QObject* object) -> QAccessibleInterface* {
            if (className == QLatin1String("QWidget") && object &&
                object->property("optionGroup").toBool()) {
                return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Grouping);
            }
            return nullptr;
        });
        return true;
    }();
    Q_UNUSED(grouping);
    auto* group = new QWidget(this);
    group->setProperty("optionGroup", true);
    group->setAccessibleName(name);
    return group;
}

// The header comes first, then the list, which takes extra height. The field columns follow side
// by side, with the last column taking extra width, and then the buttons, centred between two
// stretches.
void RecordForm::Arrange(const QVector<QLayout*>& columns) {
    auto* outer = new QVBoxLayout(this);
    outer->addWidget(lblHeader);
    if (list_) {
        outer->addWidget(list_, 1);
    }
    auto* side = new QHBoxLayout;
    for (int i = 0; i < columns.size(); ++i) {
        side->addLayout(columns[i], i == columns.size() - 1 ? 1 : 0);
    }
    outer->addLayout(side);
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* button : buttons_) {
        row->addWidget(button);
    }
    row->addStretch(1);
    outer->addLayout(row);
    if (list_) {
        // An update window starts at its list: a record is picked before anything else.
        if (QWidget* first = FirstField()) {
            QWidget::setTabOrder(list_, first);
        }
        list_->setFocus();
    }
}

QWidget* RecordForm::FirstField() const {
    return fields_.isEmpty() ? nullptr : Control(fields_.first().name);
}

// Only fields with a source column are filled, and only line edits and notes boxes. A null value
// leaves the widget's current text as it was.
void RecordForm::LoadFields(const sowery::Recordset& rows) {
    for (const Field& f : fields_) {
        if (f.source.isEmpty()) {
            continue;
        }
        const QVariant value = rows.Fields(f.source);
        if (value.isNull()) {
            continue;
        }
        if (auto* line = qobject_cast<QLineEdit*>(Control(f.name))) {
            line->setText(value.toString());
        } else if (auto* notes = qobject_cast<NotesBox*>(Control(f.name))) {
            notes->setPlainText(value.toString());
        }
    }
}

// The record starts with the given number of empty strings and zeros. A field whose index is
// negative or out of range writes nothing. Several option fields can share one text index, and
// only the checked one writes its caption there.
RecordForm::Record RecordForm::TakeFields(int texts, int numbers) const {
    Record record{QStringList(texts), QVector<double>(numbers, 0.0), {}};
    for (const Field& f : fields_) {
        QWidget* widget = Control(f.name);
        QString text;
        bool has = true;
        switch (f.kind) {
        case Kind::Text:
        case Kind::Number:
            text = static_cast<QLineEdit*>(widget)->text();
            break;
        case Kind::Notes:
            text = static_cast<NotesBox*>(widget)->toPlainText();
            break;
        case Kind::Combo:
            text = static_cast<QComboBox*>(widget)->currentText();
            break;
        case Kind::Date:
            // The date field sets datDate at midnight and writes nothing to the arrays.
            record.datDate = QDateTime(static_cast<QDateEdit*>(widget)->date(), QTime(0, 0));
            has = false;
            break;
        case Kind::Option:
            // The group's chosen button gives the element its caption.
            has = static_cast<QRadioButton*>(widget)->isChecked();
            text = f.caption;
            break;
        }
        if (!has) {
            continue;
        }
        if (f.text >= 0 && f.text < texts) {
            record.strText[f.text] = f.textCase == Case::Upper   ? text.toUpper()
                                     : f.textCase == Case::Lower ? text.toLower()
                                                                 : text;
        }
        // An entry in exact_ pairs a field's text with a value. For example, with the pair "12.35"
        // and 12.345, unchanged text gives back 12.345, while "12.36" reads as 12.36. Empty or
        // unreadable text gives 0.
        if (f.number >= 0 && f.number < numbers) {
            // An amount left as it was filled keeps its stored value, cents and all.
            const auto exact = exact_.constFind(f.name);
            record.sngValues[f.number] =
                exact != exact_.cend() && exact->first == text ? exact->second : NumberValue(text);
        }
    }
    return record;
}
