#include "shell/recordform.h"

#include "shell/modglobal.h"
#include "shell/numbers.h"
#include "shell/toolkit.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDateEdit>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include <thread>
#include <vector>

RecordForm::RecordForm(QWidget* parent) : QWidget(parent), lblHeader(new QLabel(this)) {
    lblHeader->setObjectName(QStringLiteral("lblHeader"));
    lblHeader->setAlignment(Qt::AlignCenter);
    lblHeader->setFrameShape(QFrame::Box);
    lblHeader->setStyleSheet(
        QStringLiteral("font-family: 'Arial Black', 'Liberation Sans'; font-weight: bold; "
                       "font-size: 12pt; color: rgb(0,0,192); padding: 3px;"));
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, Qt::white);
    setPalette(p);
}

void RecordForm::Frame(const QString& captionSuffix, const QString& heading) {
    NewSharedPlow();
    const QIcon icon(app::AppPath(QStringLiteral("/images/quillfen.ico")));
    if (!icon.isNull()) {
        setWindowIcon(icon);
    }
    setWindowTitle(app::VersionCaption(captionSuffix));
    lblHeader->setText(heading);
}

void RecordForm::CloseWindow() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget())) {
        sub->close();
    } else {
        close();
    }
}

void RecordForm::Busy(bool on) {
    tk().SetWindowPointer(this, on ? Pointer::Hourglass : Pointer::Default);
}

void RecordForm::SetEnterChain(const QVector<EnterLink>& links) {
    chain_ = links;
    for (const EnterLink& link : chain_) {
        link.from->installEventFilter(this);
    }
}

void RecordForm::FocusAndSelect(QWidget* field, bool select) {
    tk().SetFocus(field);
    if (select && qobject_cast<QLineEdit*>(field)) {
        tk().SendSelectKeys(field);
    }
    // A drop-down that takes typed text shows an item ("Hand Tool", "Pounds"): given the
    // focus by the program, as when tabbed into, its text is selected so that typing
    // replaces the item instead of running on behind it.
    auto* combo = qobject_cast<QComboBox*>(field);
    if (combo && combo->lineEdit()) {
        combo->lineEdit()->selectAll();
    }
}

bool RecordForm::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            for (const EnterLink& link : chain_) {
                if (link.from == watched) {
                    FocusAndSelect(link.to, link.select);
                    return link.consume;
                }
            }
        }
    }
    return QWidget::eventFilter(watched, event);
}

bool RecordForm::RunChecks(const QVector<Check>& checks) {
    QVector<FieldCheck> run;
    run.reserve(checks.size());
    for (const Check& check : checks) {
        QWidget* field = Control(check.field);
        std::function<bool()> fails;
        switch (check.test) {
        case Test::Missing:
            fails = [field] {
                if (auto* combo = qobject_cast<QComboBox*>(field)) {
                    return combo->currentText().isEmpty();
                }
                if (auto* notes = qobject_cast<NotesBox*>(field)) {
                    return notes->toPlainText().isEmpty();
                }
                auto* line = qobject_cast<QLineEdit*>(field);
                return line && line->text().isEmpty();
            };
            break;
        case Test::NotNumber:
            fails = [field] {
                auto* line = qobject_cast<QLineEdit*>(field);
                return line && !line->text().isEmpty() && !IsNumberText(line->text());
            };
            break;
        case Test::AfterToday:
            fails = [field] {
                auto* date = qobject_cast<QDateEdit*>(field);
                return date && date->date() > tk().Today();
            };
            break;
        }
        run.append({fails, check.message, field, check.select});
    }
    return RunChecks(run);
}

bool RecordForm::RunChecks(const QVector<FieldCheck>& checks) {
    Busy(true);
    for (const FieldCheck& check : checks) {
        if (check.fails()) {
            Busy(false);
            tk().MsgBox(check.message, Buttons::Ok, Icon::Critical);
            FocusAndSelect(check.focus, check.select);
            return false;
        }
    }
    Busy(false);
    return true;
}

void RecordForm::LoadSupplierList(QComboBox* box) {
    Busy(true);
    SharedRecordset = SharedPlow().RefreshFiles(3, QString());
    const bool any = SharedRecordset && !(SharedRecordset->IsEOF() && SharedRecordset->IsBOF());
    CloseSharedRecordset();
    if (any) {
        SharedRecordset = SharedPlow().LoadVendorNames();
        if (SharedRecordset) {
            QStringList names;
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

QString ShowValue(const QVariant& value, RecordForm::Show show, const ListFormat& format) {
    if (value.isNull()) {
        return {};
    }
    switch (show) {
    case RecordForm::Show::Text:
        return value.toString();
    case RecordForm::Show::Number: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok ? format.Number(v) : QString();
    }
    case RecordForm::Show::Currency: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok ? format.Currency(v) : QString();
    }
    case RecordForm::Show::Date: {
        const QDate d = value.toDate();
        return d.isValid() ? format.ShortDate(d) : QString();
    }
    }
    return {};
}

void RecordForm::SetListColumns(ListView* list, const QVector<ListColumn>& columns) {
    QStringList headers;
    QVector<Qt::Alignment> alignments;
    for (const ListColumn& c : columns) {
        headers << c.header;
        alignments << c.alignment;
    }
    list->SetColumns(headers, alignments);
}

void RecordForm::FillRecordList(ListView* list, const QVector<ListColumn>& columns,
                                const std::function<sowery::RecordsetPtr()>& load) {
    Busy(true);
    list->Clear();
    SharedRecordset = load();
    if (SharedRecordset) {
        const sowery::Recordset& rs = *SharedRecordset;
        const int count = rs.RecordCount();
        const ListFormat format;
        QVector<int> fields;
        for (const ListColumn& c : columns) {
            fields << rs.FieldIndex(c.field);
        }
        std::vector<QString> keys(count);
        std::vector<QStringList> rows(count);
        auto show = [&](int from, int to) {
            for (int r = from; r < to; ++r) {
                QStringList cells;
                cells.reserve(columns.size());
                for (int i = 0; i < columns.size(); ++i) {
                    cells << ShowValue(rs.Value(r, fields[i]), columns[i].show, format);
                }
                keys[r] = cells.value(0);
                rows[r] = std::move(cells);
            }
        };
        // A long list is formatted on two threads, each over its own half of the rows.
        if (count >= 5000) {
            std::thread first(show, 0, count / 2);
            show(count / 2, count);
            first.join();
        } else {
            show(0, count);
        }
        list->Model()->appendRows(QVector<QString>(std::make_move_iterator(keys.begin()),
                                                   std::make_move_iterator(keys.end())),
                                  QVector<QStringList>(std::make_move_iterator(rows.begin()),
                                                       std::make_move_iterator(rows.end())));
    }
    CloseSharedRecordset();
    Busy(false);
}

void RecordForm::SortOnHeader(ListView* list, int position) {
    Busy(true);
    list->SortKey = position - 1;
    list->SortOrder =
        list->SortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    list->SetSorted(true);
    list->SetSorted(false);
    Busy(false);
}

QString RecordForm::NewKey(const QString& prefix, const QString& field,
                           sowery::RecordsetPtr (sowery::Plow::*fetch)()) {
    Busy(true);
    QString key;
    try {
        SharedRecordset = (SharedPlow().*fetch)();
    } catch (const sowery::ConnectionError&) {
        SharedRecordset.reset();
    }
    if (SharedRecordset && !SharedRecordset->IsEOF()) {
        const QVariant highest = SharedRecordset->Fields(field);
        const qint64 number =
            highest.isNull() || highest.toLongLong() == 0 ? 1 : highest.toLongLong() + 1;
        key = prefix + QString::number(number);
    }
    CloseSharedRecordset();
    Busy(false);
    return key;
}

void RecordForm::ClearControls() {
    for (QComboBox* box : findChildren<QComboBox*>()) {
        box->setCurrentIndex(0);
        if (box->isEditable() && box->count() > 0) {
            box->setEditText(box->itemText(0));
        }
    }
    for (TextBox* box : findChildren<TextBox*>()) {
        box->clear();
    }
    for (NotesBox* box : findChildren<NotesBox*>()) {
        box->clear();
    }
    // The first option button of the window's group is the one chosen after Clear.
    const auto options = findChildren<QRadioButton*>(QRegularExpression(QStringLiteral("^optBox")));
    for (QRadioButton* option : options) {
        if (option->objectName() == QLatin1String("optBox(0)")) {
            option->setChecked(true);
        }
    }
    for (QDateEdit* date : findChildren<QDateEdit*>()) {
        date->setDate(tk().Today());
    }
}

bool RecordForm::Written(const std::function<bool()>& write) {
    try {
        return write();
    } catch (const sowery::ConnectionError&) {
        return false;
    }
}

bool RecordForm::Updated(const std::function<bool()>& update) {
    gone_ = false;
    if (!Written(update)) {
        return false;
    }
    gone_ = SharedPlow().Changed() == 0;
    return !gone_;
}

bool RecordForm::AskAnother(const QString& confirmation, const QString& question) {
    Busy(false);
    return tk().MsgBox(confirmation + QStringLiteral("\r\n\r\n") + question, Buttons::YesNo,
                       Icon::Question, QString(), Answer::No) == Answer::Yes;
}

void RecordForm::ShowFailure(const QString& message) {
    Busy(false);
    tk().MsgBox(message, Buttons::Ok, Icon::Critical);
}

QLabel* RecordForm::Caption(const QString& text, QWidget* buddy, const QString& tip) {
    auto* label = new QLabel(text, this);
    label->setBuddy(buddy);
    label->setStyleSheet(QStringLiteral("font-family: Arial, 'Liberation Sans'; font-weight: bold; "
                                        "font-size: 9.75pt; color: rgb(0,0,192);"));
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
    box->setAlignment(alignment | Qt::AlignVCenter);
    if (!tip.isEmpty()) {
        box->setToolTip(tip);
    }
    return box;
}

QPushButton* RecordForm::NewButton(const QString& name, const QString& caption) {
    auto* button = new QPushButton(caption, this);
    button->setObjectName(name);
    button->setAutoDefault(false);
    button->setStyleSheet(QStringLiteral(
        "font-family: 'Arial Black', 'Liberation Sans'; font-weight: bold; font-size: 12pt;"));
    return button;
}

// ---------------------------------------------------------------- the field table

namespace {

// A cost taken from the list is shown as currency again; other texts stay as they are.
QString AsCurrency(const QString& text) {
    if (text.isEmpty() || !IsNumberText(text)) {
        return text;
    }
    return FormatCurrency(NumberValue(text));
}

} // namespace

QWidget* RecordForm::Control(const QString& name) const {
    return name.isEmpty() ? nullptr : findChild<QWidget*>(name);
}

TextBox* RecordForm::txtBox(int i) const {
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
        combo->setCurrentIndex(0);
        widget = combo;
        break;
    }
    case Kind::Date: {
        auto* date = new QDateEdit(this);
        date->setObjectName(f.name);
        date->setDisplayFormat(QStringLiteral("MM/dd/yyyy"));
        date->setCalendarPopup(true);
        date->setAlignment(f.align);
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
    if (f.width > 0) {
        widget->setFixedWidth(f.width);
    } else if (f.minWidth > 0) {
        widget->setMinimumWidth(f.minWidth);
    }
    return widget;
}

void RecordForm::Build(const QVector<Field>& fields, const QVector<Action>& actions) {
    fields_ = fields;
    QButtonGroup* group = nullptr;
    for (const Field& f : fields_) {
        QWidget* widget = CreateField(f);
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

QGridLayout* RecordForm::Panel(int panel) {
    auto* grid = new QGridLayout;
    int row = -1;
    QHBoxLayout* line = nullptr;
    bool fixedOnly = true;
    auto endLine = [&] {
        if (line && fixedOnly) {
            line->addStretch(1);
        }
        line = nullptr;
        fixedOnly = true;
    };
    for (const Field& f : fields_) {
        if (f.panel != panel) {
            continue;
        }
        QWidget* widget = Control(f.name);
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
        const bool stretches = f.width == 0 && f.kind != Kind::Option;
        line->addWidget(widget, stretches ? 1 : 0);
        fixedOnly = fixedOnly && !stretches;
    }
    endLine();
    grid->setRowStretch(row + 1, 1);
    return grid;
}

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

// ---------------------------------------------------------------- update windows

void RecordForm::UseRecordList(ListView* list, const QVector<ListColumn>& columns,
                               const std::function<sowery::RecordsetPtr()>& load,
                               const QString& unreadable) {
    list_ = list;
    columns_ = columns;
    load_ = load;
    unreadable_ = unreadable;
    SetListColumns(list_, columns_);
    // The key of the row taken; the update writes to it and nothing else.
    lblID_ = new QLabel(this);
    lblID_->setObjectName(QStringLiteral("lblID"));
    lblID_->setVisible(false);
    connect(list_, &ListView::ItemTaken, this, &RecordForm::TakeRow);
    connect(list_, &ListView::ColumnClick, this,
            [this](int position) { SortOnHeader(list_, position); });
}

void RecordForm::FillList() {
    if (!list_) {
        return;
    }
    bool read = true;
    FillRecordList(list_, columns_, [this, &read] {
        sowery::RecordsetPtr rows = load_();
        read = rows != nullptr;
        return rows;
    });
    if (!read && !unreadable_.isEmpty()) {
        tk().MsgBox(unreadable_, Buttons::Ok, Icon::None);
    }
}

void RecordForm::TakeRow() {
    const int row = list_->SelectedRow();
    if (row >= 0) {
        Busy(true);
        lblID_->setText(list_->Key(row));
        for (const Field& f : fields_) {
            if (f.column < 0) {
                continue;
            }
            const QString text = list_->Text(row, f.column);
            QWidget* widget = Control(f.name);
            switch (f.kind) {
            case Kind::Text:
                static_cast<QLineEdit*>(widget)->setText(text);
                break;
            case Kind::Number:
                static_cast<QLineEdit*>(widget)->setText(
                    columns_.value(f.column).show == Show::Currency ? AsCurrency(text) : text);
                break;
            case Kind::Notes:
                static_cast<NotesBox*>(widget)->setPlainText(text);
                break;
            case Kind::Combo:
                static_cast<QComboBox*>(widget)->setEditText(text);
                break;
            case Kind::Date: {
                const QDate date = ParseShortDate(text);
                if (date.isValid()) {
                    static_cast<QDateEdit*>(widget)->setDate(date);
                }
                break;
            }
            case Kind::Option:
                if (text == f.caption) {
                    static_cast<QRadioButton*>(widget)->setChecked(true);
                }
                break;
            }
        }
        Busy(false);
    }
    FocusAndSelect(FirstField());
}

bool RecordForm::HasSelection() {
    if (lblID_ && !lblID_->text().isEmpty()) {
        return true;
    }
    tk().MsgBox(QStringLiteral("No record selected! "), Buttons::Ok, Icon::Exclamation);
    return false;
}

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

// ---------------------------------------------------------------- saving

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
        if (f.number >= 0 && f.number < numbers) {
            record.sngValues[f.number] = NumberValue(text);
        }
    }
    return record;
}

bool RecordForm::AddWithNewKey(Record& record, int keyElement, const KeyRule& rule,
                               const std::function<bool(const Record&)>& add) {
    // Two copies of the program saving at once can both read the same highest ID; the
    // one that loses takes the next number rather than telling the user to try again.
    constexpr int Attempts = 5;
    qint64 taken = 0; // the number of the key found taken last
    for (int attempt = 0; attempt < Attempts; ++attempt) {
        QString key = NewKey(rule.prefix, rule.field, rule.fetch);
        if (key.isEmpty()) {
            return false;
        }
        // Never offer the same taken number twice, even if the highest ID has not moved.
        const qint64 number = key.mid(rule.prefix.size()).toLongLong();
        if (taken > 0 && number <= taken) {
            key = rule.prefix + QString::number(taken + 1);
        }
        record.strText[keyElement] = key;
        Busy(true);
        if (Written([&] { return add(record); })) {
            return true;
        }
        if (!SharedPlow().KeyTaken()) {
            return false;
        }
        taken = key.mid(rule.prefix.size()).toLongLong();
    }
    return false;
}

void RecordForm::Finish(bool written, const Outcome& texts) {
    Busy(false);
    if (!written && gone_) {
        gone_ = false;
        ShowFailure(texts.failed + QStringLiteral("\r\n\r\n") + QLatin1String(RecordGoneText));
        Clear();
        FillList();
        return;
    }
    if (!written) {
        ShowFailure(texts.failed);
        return;
    }
    if (texts.question.isEmpty()) {
        tk().MsgBox(texts.confirmation, Buttons::Ok, Icon::Information);
        CloseWindow();
        return;
    }
    if (AskAnother(texts.confirmation, texts.question)) {
        Clear();
        FillList();
    } else {
        CloseWindow();
    }
}

void RecordForm::Clear() {
    ClearControls();
    if (lblID_) {
        lblID_->clear();
    }
    if (list_) {
        tk().SetFocus(list_);
    } else {
        FocusAndSelect(FirstField(), false);
    }
}
