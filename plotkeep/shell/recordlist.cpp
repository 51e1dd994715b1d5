// An update window's record list: filling it, its column sort, and taking a row.

#include "shell/recordform.h"

#include "shell/modglobal.h"
#include "shell/numbers.h"
#include "shell/toolkit.h"

#include <QComboBox>
#include <QDateEdit>
#include <QRadioButton>

#include <thread>
#include <vector>

// Fills, sorts and reads an update window's record list. ShowValue and SortValue turn one
// record-set value into a cell's text and its sort number, SetListColumns picks each column's sort
// kind, and FillRecordList loads the rows through a loader and formats them with those two
// functions. UseRecordList connects the list's ItemTaken and ColumnClick signals to TakeRow and
// SortOnHeader. TakeRow stores the row's key in the hidden lblID label and fills the fields from
// the stored record through the reader, or from the row's text when that fails. ShowStored
// refreshes a row from the stored record, and HasSelection checks that a key was taken.
QString ShowValue(const QVariant& value, RecordForm::Show show, const ListFormat& format) {
    if (value.isNull()) {
        return {};
    }
    switch (show) {
    case RecordForm::Show::Text:
        return value.toString();
    case RecordForm::Show::Number: {
        bool ok = false;
        // A value that does not convert to a number shows as an empty cell rather than as zero.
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
    // Reached only for a Show value outside the four listed kinds.
    return {};
}

double SortValue(const QVariant& value, RecordForm::Show show) {
    if (value.isNull()) {
        return ListModel::NoValue;
    }
    switch (show) {
    case RecordForm::Show::Text:
        // Text columns get no sort value; SetListColumns sorts them by key or by text instead.
        return ListModel::NoValue;
    case RecordForm::Show::Number:
    case RecordForm::Show::Currency: {
        bool ok = false;
        const double v = value.toDouble(&ok);
        return ok ? v : ListModel::NoValue;
    }
    case RecordForm::Show::Date: {
        const QDate d = value.toDate();
        // A date sorts by its Julian day number, which rises by one for each day, so later dates
        // always sort after earlier ones.
        return d.isValid() ? double(d.toJulianDay()) : ListModel::NoValue;
    }
    }
    return ListModel::NoValue;
}

void RecordForm::SetListColumns(ListView* list, const QVector<ListColumn>& columns) {
    QStringList headers;
    QVector<Qt::Alignment> alignments;
    QVector<ListModel::SortAs> sorting;
    // Any non-text column sorts by value, and a text column sorts by key when it is first and by
    // text otherwise: columns Text, Number, Text give Key, Value, Text.
    for (int i = 0; i < columns.size(); ++i) {
        headers << columns[i].header;
        alignments << columns[i].alignment;
        // The first column holds the record key.
        sorting << (columns[i].show != Show::Text ? ListModel::SortAs::Value
                    : i == 0                      ? ListModel::SortAs::Key
                                                  : ListModel::SortAs::Text);
    }
    list->SetColumns(headers, alignments, sorting);
}

void RecordForm::FillRecordList(ListView* list, const QVector<ListColumn>& columns,
                                const std::function<sowery::RecordsetPtr()>& load) {
    // The pointer shows busy for the whole load, and Busy(false) is reached even when the loader
    // gives no record set.
    Busy(true);
    list->Clear();
    // The loader's set is held in SharedRecordset while its rows are read, and
    // CloseSharedRecordset runs afterwards whether or not the set was null.
    SharedRecordset = load();
    if (SharedRecordset) {
        const sowery::Recordset& rs = *SharedRecordset;
        const int count = rs.RecordCount();
        const ListFormat format;
        QVector<int> fields;
        for (const ListColumn& c : columns) {
            // Field positions are looked up once per column rather than once per cell.
            fields << rs.FieldIndex(c.field);
        }
        // Keys, rows and values are sized up front, so each thread writes only its own indexes and
        // neither resizes a shared container.
        std::vector<QString> keys(count);
        std::vector<QStringList> rows(count);
        // Numbers, amounts and dates keep their values beside their texts for the sort.
        QVector<QVector<double>> values(columns.size());
        for (int i = 0; i < columns.size(); ++i) {
            if (columns[i].show != Show::Text) {
                values[i].resize(count);
            }
        }
        auto show = [&](int from, int to) {
            for (int r = from; r < to; ++r) {
                QStringList cells;
                cells.reserve(columns.size());
                for (int i = 0; i < columns.size(); ++i) {
                    const QVariant value = rs.Value(r, fields[i]);
                    cells << ShowValue(value, columns[i].show, format);
                    if (columns[i].show != Show::Text) {
                        values[i][r] = SortValue(value, columns[i].show);
                    }
                }
                // A row's key is the text of its first cell, and it is empty when there are no
                // columns.
                keys[r] = cells.value(0);
                rows[r] = std::move(cells);
            }
        };
        // A long list is formatted on two threads, each over its own half of the rows.
        if (count >= 5000) {
            // With 6001 rows the helper thread formats rows 0 to 2999 and this thread rows 3000 to
            // 6000; the join ensures both halves are complete before they are handed to the model.
            std::thread first(show, 0, count / 2);
            show(count / 2, count);
            first.join();
        } else {
            show(0, count);
        }
        // Keys, texts and sort values are moved into the model in a single call, after the list
        // was emptied above.
        list->Model()->appendRows(QVector<QString>(std::make_move_iterator(keys.begin()),
                                                   std::make_move_iterator(keys.end())),
                                  QVector<QStringList>(std::make_move_iterator(rows.begin()),
                                                       std::make_move_iterator(rows.end())),
                                  std::move(values));
    }
    CloseSharedRecordset();
    Busy(false);
}

void RecordForm::SortOnHeader(ListView* list, int position) {
    Busy(true);
    // Header positions count from 1 and SortKey from 0, so a click on position 2 sorts column 1.
    list->SortKey = position - 1;
    // The list has one direction for all columns, so a click on a new column can start with a
    // descending sort.
    list->SortOrder =
        list->SortOrder == Qt::AscendingOrder ? Qt::DescendingOrder : Qt::AscendingOrder;
    // Turning sorting on and straight off again sorts the rows once and leaves them in that order.
    list->SetSorted(true);
    list->SetSorted(false);
    Busy(false);
}

namespace {

// A cost taken from the list is shown as currency again; other texts stay as they are.
QString AsCurrency(const QString& text) {
    // Empty or non-numeric text is returned unchanged, so it is never turned into a zero amount.
    if (text.isEmpty() || !IsNumberText(text)) {
        return text;
    }
    return FormatCurrency(NumberValue(text));
}

} // namespace

void RecordForm::UseRecordList(ListView* list, const QVector<ListColumn>& columns,
                               const std::function<sowery::RecordsetPtr()>& load,
                               const QString& unreadable) {
    // The columns and loader are kept so that FillList, TakeRecord and ShowStored later work from
    // the same table.
    list_ = list;
    columns_ = columns;
    load_ = load;
    unreadable_ = unreadable;
    SetListColumns(list_, columns_);
    // The key of the row taken; the update writes to it and nothing else.
    lblID_ = new QLabel(this);
    lblID_->setObjectName(QStringLiteral("lblID"));
    // The key label is never shown; Clear empties it, and HasSelection and ShowStored read it as
    // the key of the taken row.
    lblID_->setVisible(false);
    connect(list_, &ListView::ItemTaken, this, &RecordForm::TakeRow);
    connect(list_, &ListView::ColumnClick, this,
            [this](int position) { SortOnHeader(list_, position); });
}

void RecordForm::FillList() {
    if (!list_) {
        return;
    }
    // FillRecordList treats a null set as having no rows, so this wrapper records whether the
    // loader gave a set at all.
    bool read = true;
    FillRecordList(list_, columns_, [this, &read] {
        sowery::RecordsetPtr rows = load_();
        read = rows != nullptr;
        return rows;
    });
    // A set that cannot be read is reported only when the window gave a text for it; a readable
    // but empty set shows nothing.
    if (!read && !unreadable_.isEmpty()) {
        tk().MsgBox(unreadable_, Buttons::Ok, Icon::None);
    }
}

void RecordForm::UseRecordReader(const std::function<sowery::RecordsetPtr(const QString&)>& read) {
    read_ = read;
}

void RecordForm::TakeRow() {
    // A negative row means nothing is selected: the key and the fields stay as they were, but the
    // focus still moves to the first field.
    const int row = list_->SelectedRow();
    if (row >= 0) {
        Busy(true);
        lblID_->setText(list_->Key(row));
        // The record and the exact amounts of an earlier row are dropped first, so a failed read
        // cannot leave them paired with the new key.
        shown_.reset();
        exact_.clear();
        sowery::RecordsetPtr record = read_ ? read_(list_->Key(row)) : nullptr;
        // With no reader, no set or no row, the fields are filled from the list's text and Shown()
        // stays null.
        if (record && TakeRecord(*record)) {
            shown_ = std::move(record);
        } else {
            TakeListText(row);
        }
        Busy(false);
    }
    FocusAndSelect(FirstField());
}

bool RecordForm::TakeRecord(const sowery::Recordset& record) {
    // A set at EOF fills nothing and returns false, which makes TakeRow fall back on the list's
    // text.
    if (record.IsEOF()) {
        return false;
    }
    const ListFormat format;
    for (const Field& f : fields_) {
        // Fields with no list column, or with a column beyond the table, are left as they are.
        if (f.column < 0 || f.column >= columns_.size()) {
            continue;
        }
        const ListColumn& column = columns_[f.column];
        const QVariant value = record.Fields(column.field);
        QWidget* widget = Control(f.name);
        switch (f.kind) {
        case Kind::Text:
            static_cast<QLineEdit*>(widget)->setText(value.toString());
            break;
        case Kind::Number: {
            const QString text = ShowValue(value, column.show, format);
            static_cast<QLineEdit*>(widget)->setText(text);
            if (!value.isNull()) {
                // If a stored 12.345 were shown as 12.35, the pair keeps both, so a field left
                // untouched can be written back as 12.345; null values are not recorded.
                exact_.insert(f.name, {text, value.toDouble()});
            }
            break;
        }
        case Kind::Notes:
            static_cast<NotesBox*>(widget)->setPlainText(value.toString());
            break;
        case Kind::Combo:
            static_cast<QComboBox*>(widget)->setEditText(value.toString());
            break;
        case Kind::Date: {
            // The date itself, never its regional text read back.
            const QDate date =
                value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
            // A null or invalid date leaves the picker unchanged.
            if (date.isValid()) {
                static_cast<QDateEdit*>(widget)->setDate(date);
            }
            break;
        }
        case Kind::Option:
            // An option button is checked only when the value equals its caption; any other value
            // leaves the group as it was.
            if (value.toString() == f.caption) {
                static_cast<QRadioButton*>(widget)->setChecked(true);
            }
            break;
        }
    }
    return true;
}

void RecordForm::TakeListText(int row) {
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
            // The short date text is parsed back into a date; text that does not parse leaves the
            // picker unchanged.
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
}

void RecordForm::ShowStored() {
    // Without a key or a reader, or when the record can no longer be read, both the row and
    // Shown() stay unchanged.
    const QString key = lblID_ ? lblID_->text() : QString();
    sowery::RecordsetPtr record = read_ && !key.isEmpty() ? read_(key) : nullptr;
    if (!record || record->IsEOF()) {
        return;
    }
    const ListFormat format;
    // Also when the row is hidden by a find: it shows the stored record once found again.
    for (int c = 1; c < columns_.size(); ++c) {
        const QVariant value = record->Fields(columns_[c].field);
        list_->Model()->setKeyCell(key, c, ShowValue(value, columns_[c].show, format),
                                   SortValue(value, columns_[c].show));
    }
    // The typing stays; only what it is checked against moves on.
    shown_ = std::move(record);
}

bool RecordForm::HasSelection() {
    // A taken row is known only by the hidden key's text, so a window without a record list has no
    // key and always fails here.
    if (lblID_ && !lblID_->text().isEmpty()) {
        return true;
    }
    tk().MsgBox(QStringLiteral("No record selected! "), Buttons::Ok, Icon::Exclamation);
    return false;
}
