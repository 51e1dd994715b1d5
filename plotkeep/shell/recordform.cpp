#include "recordform.h"

#include "modglobal.h"
#include "numbers.h"
#include "toolkit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QHeaderView>
#include <QIcon>
#include <QKeyEvent>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>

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
