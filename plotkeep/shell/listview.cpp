/*
 * Holds a flat list of keyed rows in ListModel and shows it in ListView, a tree view with no
 * branches that adds sorting by column and find-as-you-type. The model keeps parallel arrays
 * indexed by stored row: keys_, rows_ (the cell texts), folded_ (each row's case-folded text, for
 * finding) and values_ (for each column, numbers to sort by). keys_, rows_ and folded_ always have
 * the same length; a values_ column is either that long or empty, and a text column is emptied on
 * every change and rebuilt by placesOf at the next sort. While a filter is on, shown_ lists the
 * visible stored rows and a view row is a position in it; otherwise view row and stored row are
 * the same. ListView forwards typing to a floating find field, whose text becomes the model's
 * filter.
 */
#include "shell/listview.h"

#include "shell/numbers.h"

#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>

#include <algorithm>
#include <numeric>
#include <optional>
#include <thread>
#include <vector>

namespace {

// A row's key and cells case-folded into one text, so that a find looks once at each row.
QString FoldedRow(const QString& key, const QStringList& cells) {
    // The length is counted first (the key, then each cell with its newline) so the text is
    // allocated once.
    qsizetype size = key.size();
    for (const QString& cell : cells) {
        size += cell.size() + 1;
    }
    QString text;
    text.reserve(size);
    // The key is most often the first cell already.
    if (cells.value(0) != key) {
        text += key;
    }
    for (const QString& cell : cells) {
        text += QChar(u'\n');
        text += cell;
    }
    return std::move(text).toCaseFolded();
}

// Runs `work(from, to)` over [0, count); a long run is split over two threads.
template <typename Work> void OnTwoThreads(int count, Work&& work) {
    // Example: 8000 rows give a thread for [0, 4000) while the caller does [4000, 8000). work must
    // touch only its own range; std::thread copies the callable, so a lambda that captures by
    // reference still writes into the same data.
    if (count >= 5000) {
        std::thread first(work, 0, count / 2);
        work(count / 2, count);
        first.join();
    } else {
        work(0, count);
    }
}

} // namespace

void ListModel::setHeaders(const QStringList& headers, const QVector<Qt::Alignment>& alignments,
                           const QVector<SortAs>& sorting) {
    // A reset, since the number of columns and their meaning may change.
    beginResetModel();
    headers_ = headers;
    alignments_ = alignments;
    sortAs_ = sorting;
    // One values vector per header; only Value columns are filled from the rows already held, and
    // the others stay empty until a sort needs them.
    values_ = QVector<QVector<double>>(headers_.size());
    for (int c = 0; c < headers_.size(); ++c) {
        if (this->sortAs(c) == SortAs::Value) {
            values_[c].reserve(rows_.size());
            for (const QStringList& row : rows_) {
                values_[c].append(valueOf(row.value(c)));
            }
        }
    }
    endResetModel();
}

void ListModel::clear() {
    beginResetModel();
    folded_.clear();
    keys_.clear();
    rows_.clear();
    for (QVector<double>& v : values_) {
        v.clear();
    }
    shown_.clear();
    endResetModel();
}

// Empty text and text that is neither a date nor a number get NoValue. Dates become Julian day
// numbers, so they sort by time.
double ListModel::valueOf(const QString& text) const {
    if (text.isEmpty()) {
        return NoValue;
    }
    const QDate date = ParseShortDate(text);
    if (date.isValid()) {
        return double(date.toJulianDay());
    }
    return IsNumberText(text) ? NumberValue(text) : NoValue;
}

void ListModel::appendRows(QVector<QString>&& keys, QVector<QStringList>&& rows,
                           QVector<QVector<double>>&& values) {
    // keys and rows must be the same length; values is optional, and a column of it is used only
    // when it holds exactly one entry per row.
    if (keys.isEmpty()) {
        return;
    }
    const int first = rows_.size();
    // Folded while the rows are filled, so that the first typed character finds at once.
    QVector<QString> folded(rows.size());
    // Each call writes only folded[i] for its own range, so the two halves never share a slot.
    OnTwoThreads(int(rows.size()), [&](int from, int to) {
        for (int i = from; i < to; ++i) {
            folded[i] = FoldedRow(keys[i], rows[i]);
        }
    });
    QVector<int> shown;
    // New rows are tested against the current filter; their stored rows follow the existing ones,
    // first + i.
    if (filtered_) {
        const QString needle = filter_.toCaseFolded();
        for (int i = 0; i < rows.size(); ++i) {
            if (folded[i].contains(needle)) {
                shown.append(first + i);
            }
        }
    }
    const int count = filtered_ ? shown.size() : rows.size();
    if (count > 0) {
        // The rows join the end of the view. Example: 100 stored rows with 10 shown, then a batch
        // of 50 in which 3 match, gives beginInsertRows(10, 12).
        beginInsertRows(QModelIndex(), rowCount(), rowCount() + count - 1);
    }
    for (int c = 0; c < values_.size(); ++c) {
        if (sortAs(c) != SortAs::Value) {
            // The text columns' places are worked out again when next sorted.
            values_[c].clear();
            continue;
        }
        if (c < values.size() && values[c].size() == rows.size()) {
            values_[c].append(std::move(values[c]));
        } else {
            for (const QStringList& row : rows) {
                values_[c].append(valueOf(row.value(c)));
            }
        }
    }
    keys_.append(std::move(keys));
    rows_.append(std::move(rows));
    // When no filter is on, shown is empty and shown_ is unchanged.
    shown_.append(shown);
    folded_.append(std::move(folded));
    if (count > 0) {
        endInsertRows();
    }
}

int ListModel::addRow(const QString& key, const QString& text) {
    // A row added one cell at a time is shown even while the rows are narrowed: what it
    // will hold is not known yet.
    const int row = rowCount();
    beginInsertRows(QModelIndex(), row, row);
    keys_.append(key);
    QStringList cells;
    cells.reserve(headers_.size());
    cells << text;
    // The row is padded with empty cells to one per header, so later setCell calls on any column
    // find a cell.
    for (int i = 1; i < headers_.size(); ++i) {
        cells << QString();
    }
    for (int c = 0; c < values_.size(); ++c) {
        if (sortAs(c) == SortAs::Value) {
            // Only the first column has a text yet, so the other Value columns get NoValue.
            values_[c].append(c == 0 ? valueOf(text) : NoValue);
        } else {
            values_[c].clear();
        }
    }
    folded_.append(FoldedRow(key, cells));
    rows_.append(cells);
    if (filtered_) {
        shown_.append(rows_.size() - 1);
    }
    endInsertRows();
    // The view row of the new row, which is always the last one.
    return row;
}

void ListModel::removeKey(const QString& key) {
    // Walking backwards keeps the indices still to visit valid while rows are removed; every row
    // with that key is removed, not just the first.
    for (int s = rows_.size() - 1; s >= 0; --s) {
        if (keys_[s] != key) {
            continue;
        }
        const int row = filtered_ ? int(shown_.indexOf(s)) : s;
        // A stored row the filter hides has no view row, so it is dropped without row signals.
        if (row >= 0) {
            beginRemoveRows(QModelIndex(), row, row);
        }
        keys_.remove(s);
        rows_.remove(s);
        folded_.remove(s);
        for (QVector<double>& v : values_) {
            if (!v.isEmpty()) {
                v.remove(s);
            }
        }
        if (filtered_) {
            if (row >= 0) {
                shown_.remove(row);
            }
            // Stored rows after the removed one move down by one. Example: shown_ {2, 5, 9} with s
            // = 5 gives row 1, then {2, 9}, then {2, 8}.
            for (int& shown : shown_) {
                if (shown > s) {
                    --shown;
                }
            }
        }
        if (row >= 0) {
            endRemoveRows();
        }
    }
}

// s is a stored row; callers check the bounds. The row is folded again so that finds see the new
// text.
void ListModel::changed(int s, int column, const QString& text, double value) {
    rows_[s][column] = text;
    folded_[s] = FoldedRow(keys_[s], rows_[s]);
    if (sortAs(column) == SortAs::Value) {
        values_[column][s] = value;
    } else {
        // A text column's places are no longer right, so the column is emptied and rebuilt at the
        // next sort.
        values_[column].clear();
    }
}

void ListModel::setCell(int row, int column, const QString& text) {
    // value is worked out from the text only for Value columns; for the others it is ignored.
    setCell(row, column, text, sortAs(column) == SortAs::Value ? valueOf(text) : NoValue);
}

void ListModel::setCell(int row, int column, const QString& text, double value) {
    // row is a view row and is checked against what is shown.
    if (row < 0 || row >= rowCount() || column < 0 || column >= headers_.size()) {
        return;
    }
    const int s = stored(row);
    changed(s, column, text, value);
    emit dataChanged(index(row, column), index(row, column));
}

void ListModel::setKeyCell(const QString& key, int column, const QString& text, double value) {
    // The first stored row with that key; a row hidden by the filter still changes, but no signal
    // is sent for it.
    const int s = int(keys_.indexOf(key));
    if (s < 0 || column < 0 || column >= headers_.size()) {
        return;
    }
    changed(s, column, text, value);
    const int row = filtered_ ? int(shown_.indexOf(s)) : s;
    if (row >= 0) {
        emit dataChanged(index(row, column), index(row, column));
    }
}

QString ListModel::cell(int row, int column) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    return rows_[stored(row)].value(column);
}

QString ListModel::key(int row) const {
    if (row < 0 || row >= rowCount()) {
        return {};
    }
    return keys_[stored(row)];
}

QVector<double> ListModel::placesOf(int column) const {
    // The regional order, ignoring case; in record keys runs of digits compare as numbers,
    // so that C-2 comes before C-10. Each distinct text is turned into its sort key once
    // (most columns repeat a few names), and each row then keeps its text's place: equal
    // texts share one, so the sort stays stable among them.
    const int count = rows_.size();
    QHash<QString, int> distinct;
    QVector<QString> texts;
    std::vector<int> textOf(count);
    // Key columns compare runs of digits as numbers, and each row is given its own text.
    const bool numeric = sortAs(column) == SortAs::Key;
    // Record keys are each their own; looking for repeats among them only costs time.
    for (int s = 0; s < count; ++s) {
        const QString text = rows_[s].value(column);
        if (numeric) {
            textOf[s] = s;
            texts.append(text);
            continue;
        }
        const auto it = distinct.constFind(text);
        if (it != distinct.constEnd()) {
            textOf[s] = it.value();
        } else {
            textOf[s] = int(texts.size());
            distinct.insert(text, int(texts.size()));
            texts.append(text);
        }
    }
    distinct.clear();
    std::vector<std::optional<QCollatorSortKey>> keys(texts.size());
    OnTwoThreads(int(texts.size()), [&](int from, int to) {
        // Each thread makes its own collator for the current locale, and writes only the key slots
        // of its own range.
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(numeric);
        for (int t = from; t < to; ++t) {
            keys[t] = collator.sortKey(texts[t]);
        }
    });
    std::vector<int> order(texts.size());
    std::iota(order.begin(), order.end(), 0);
    // Sorts the distinct texts by their collation keys.
    std::sort(order.begin(), order.end(),
              [&](int a, int b) { return keys[a]->compare(*keys[b]) < 0; });
    std::vector<double> placeOf(texts.size());
    double place = 0;
    for (size_t i = 0; i < order.size(); ++i) {
        // Texts whose keys compare equal share a place. Example: "bean", "Apple" and "apple" in a
        // column that ignores case give places 1, 0 and 0.
        if (i > 0 && keys[order[i - 1]]->compare(*keys[order[i]]) != 0) {
            ++place;
        }
        placeOf[order[i]] = place;
    }
    QVector<double> places(count);
    for (int s = 0; s < count; ++s) {
        places[s] = placeOf[textOf[s]];
    }
    return places;
}

void ListModel::sortBy(int column, Qt::SortOrder order) {
    const int count = rows_.size();
    std::vector<int> permutation(count);
    std::iota(permutation.begin(), permutation.end(), 0);
    // A column outside the range leaves the order as it is, but the layout is still reported as
    // changed.
    if (column >= 0 && column < values_.size()) {
        // An emptied text column, or one out of step with the rows, gets its places computed now.
        if (values_[column].size() != count) {
            values_[column] = placesOf(column);
        }
        const double* v = values_[column].constData();
        if (order == Qt::AscendingOrder) {
            // Both directions use a stable sort, so rows with equal values keep their current
            // relative order.
            std::stable_sort(permutation.begin(), permutation.end(),
                             [v](int a, int b) { return v[a] < v[b]; });
        } else {
            std::stable_sort(permutation.begin(), permutation.end(),
                             [v](int a, int b) { return v[a] > v[b]; });
        }
    }
    // position is the inverse of permutation: the new stored row of each old one. Example:
    // permutation {2, 0, 1} gives position {1, 2, 0}.
    std::vector<int> position(count);
    for (int i = 0; i < count; ++i) {
        position[permutation[i]] = i;
    }
    QVector<int> shown;
    // The rows shown stay the same, but they are listed in their new stored order, so the filtered
    // view follows the sort.
    if (filtered_) {
        std::vector<char> isShown(count, 0);
        for (int s : std::as_const(shown_)) {
            isShown[position[s]] = 1;
        }
        shown.reserve(shown_.size());
        for (int s = 0; s < count; ++s) {
            if (isShown[s]) {
                shown.append(s);
            }
        }
    }
    // Announced before storage changes, so that persistent indices are read with the old mapping.
    emit layoutAboutToBeChanged({}, QAbstractItemModel::VerticalSortHint);
    // The stored row of each persistent index (selection, current row), before moving.
    const QModelIndexList from = persistentIndexList();
    QVector<int> fromStored;
    for (const QModelIndex& idx : from) {
        // stored() is read here, while shown_ still holds the old order.
        fromStored << stored(idx.row());
    }
    QVector<QString> keys(count);
    QVector<QStringList> rows(count);
    for (int i = 0; i < count; ++i) {
        keys[i] = std::move(keys_[permutation[i]]);
        rows[i] = std::move(rows_[permutation[i]]);
    }
    keys_ = std::move(keys);
    rows_ = std::move(rows);
    QVector<QString> folded(count);
    for (int i = 0; i < count; ++i) {
        folded[i] = std::move(folded_[permutation[i]]);
    }
    folded_ = std::move(folded);
    // Every filled values column is permuted, including the one just built from places.
    for (QVector<double>& v : values_) {
        if (v.isEmpty()) {
            continue;
        }
        QVector<double> sorted(count);
        for (int i = 0; i < count; ++i) {
            sorted[i] = v[permutation[i]];
        }
        v = std::move(sorted);
    }
    if (filtered_) {
        shown_ = std::move(shown);
    }
    // Selection and current row follow their rows.
    std::vector<int> viewOf;
    if (filtered_ && !from.isEmpty()) {
        viewOf.assign(count, -1);
        for (int i = 0; i < shown_.size(); ++i) {
            viewOf[shown_[i]] = i;
        }
    }
    QModelIndexList to;
    for (int i = 0; i < from.size(); ++i) {
        const int s = position[fromStored[i]];
        // Rows stay shown through a sort, so viewOf always has an entry for them when a filter is
        // on.
        to << index(filtered_ ? viewOf[s] : s, from[i].column());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged({}, QAbstractItemModel::VerticalSortHint);
}

void ListModel::setFilter(const QString& text) {
    // An unchanged text does nothing; an empty text turns the filter off.
    if (text == filter_) {
        return;
    }
    QVector<int> shown;
    if (!text.isEmpty()) {
        const QString folded = text.toCaseFolded();
        // A longer text can only narrow the rows already shown.
        const bool narrower = filtered_ && folded.contains(filter_.toCaseFolded());
        const int candidates = narrower ? shown_.size() : rows_.size();
        // Each half of a long list is looked through on its own thread.
        QVector<int> found[2];
        OnTwoThreads(candidates, [&](int from, int to) {
            // The call that starts at 0 fills found[0] and the other fills found[1]; joining them
            // in that order keeps shown ascending in the order searched.
            QVector<int>& into = found[from == 0 ? 0 : 1];
            for (int i = from; i < to; ++i) {
                const int s = narrower ? shown_[i] : i;
                if (folded_[s].contains(folded)) {
                    into.append(s);
                }
            }
        });
        shown = std::move(found[0]);
        shown.append(found[1]);
    }
    filter_ = text;
    show(std::move(shown), !text.isEmpty());
}

void ListModel::show(QVector<int>&& shown, bool filtered) {
    // Persistent indices (selection, current row) are moved to their rows' new view rows; a row no
    // longer shown gets an invalid index.
    emit layoutAboutToBeChanged();
    const QModelIndexList from = persistentIndexList();
    QVector<int> fromStored;
    for (const QModelIndex& idx : from) {
        fromStored << stored(idx.row());
    }
    shown_ = std::move(shown);
    filtered_ = filtered;
    std::vector<int> viewOf;
    // The stored-to-view map is built only when a filter is on and there are indices to move.
    if (filtered_ && !from.isEmpty()) {
        viewOf.assign(rows_.size(), -1);
        for (int i = 0; i < shown_.size(); ++i) {
            viewOf[shown_[i]] = i;
        }
    }
    QModelIndexList to;
    for (int i = 0; i < from.size(); ++i) {
        const int row = filtered_ ? viewOf[fromStored[i]] : fromStored[i];
        // A row no longer shown leaves the selection.
        to << (row >= 0 ? index(row, from[i].column()) : QModelIndex());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged();
}

int ListModel::rowCount(const QModelIndex& parent) const {
    if (parent.isValid()) {
        return 0;
    }
    return filtered_ ? shown_.size() : rows_.size();
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : headers_.size();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return rows_[stored(index.row())].value(index.column());
    }
    if (role == Qt::TextAlignmentRole) {
        // Columns with no alignment given are left-aligned; every cell is centred vertically.
        return QVariant::fromValue(alignments_.value(index.column(), Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    }
    return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Only the column headers have text; rows have none.
    if (orientation != Qt::Horizontal) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return headers_.value(section);
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(alignments_.value(section, Qt::AlignLeft) | Qt::AlignVCenter);
    }
    return {};
}

ListView::ListView(QWidget* parent)
    : QTreeView(parent), model_(new ListModel(this)), find_(new QLineEdit(this)) {
    setModel(model_);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setSectionsClickable(true);
    header()->setSectionsMovable(false);
    header()->setStretchLastSection(false);
    // Columns are reported counting from 1: a click on the first header emits ColumnClick(1).
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit ColumnClick(section + 1); });
    // A click on a row takes it, just as Enter does.
    connect(this, &QAbstractItemView::clicked, this, [this] { emit ItemTaken(); });

    // The find field floats over the rows' lower right corner, so that the window's fields
    // stay where they are. The list keeps the focus while the user types: Enter, the arrow
    // keys and Tab work as before.
    find_->setObjectName(QStringLiteral("txtFind"));
    find_->setAccessibleName(QStringLiteral("Find in list"));
    find_->setAccessibleDescription(
        QStringLiteral("Shows only the rows that hold this text in any column. Escape shows "
                       "every row again."));
    find_->setToolTip(find_->accessibleDescription());
    // Tab goes from the list to the window's fields, never into the find field.
    find_->setFocusPolicy(Qt::ClickFocus);
    find_->hide();
    // The filter sends the find field's keys through eventFilter below.
    find_->installEventFilter(this);
    // Every change of the field's text filters again, including the clearing that EndFind does.
    connect(find_, &QLineEdit::textChanged, this, &ListView::Find);
}

void ListView::SetColumns(const QStringList& headers, const QVector<Qt::Alignment>& alignments,
                          const QVector<ListModel::SortAs>& sorting) {
    model_->setHeaders(headers, alignments, sorting);
}

void ListView::Clear() {
    model_->clear();
    // Rows filled afresh stand in the library's order, sorted by nothing.
    header()->setSortIndicatorShown(false);
}

int ListView::AddRow(const QString& key, const QString& text) {
    return model_->addRow(key, text);
}

void ListView::SetText(int row, int column, const QString& text) {
    model_->setCell(row, column, text);
}

void ListView::SetText(int row, int column, const QString& text, double value) {
    model_->setCell(row, column, text, value);
}

QString ListView::Text(int row, int column) const {
    return model_->cell(row, column);
}

QString ListView::Key(int row) const {
    return model_->key(row);
}

int ListView::Count() const {
    return model_->rowCount();
}

int ListView::SelectedRow() const {
    const QModelIndexList rows = selectionModel()->selectedRows();
    // Single selection, so at most one row is selected; -1 when none is.
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListView::SetSorted(bool sorted) {
    // Only true sorts, by SortKey and SortOrder, and shows the header's sort mark; false only
    // records the flag and leaves the rows as they are.
    sorted_ = sorted;
    if (sorted) {
        model_->sortBy(SortKey, SortOrder);
        header()->setSortIndicatorShown(true);
        header()->setSortIndicator(SortKey, SortOrder);
    }
}

void ListView::Find(const QString& text) {
    model_->setFilter(text);
    // The field shows only while it holds text.
    find_->setVisible(!text.isEmpty());
    if (find_->isVisible()) {
        PlaceFindField();
        find_->raise();
    }
    // The highlighted row stays while it is shown; otherwise the first row found is
    // highlighted, so that Enter has one to take. Nothing is taken until then.
    if (Count() > 0 && selectionModel()->selectedRows().isEmpty()) {
        setCurrentIndex(model_->index(0, 0));
    }
    if (currentIndex().isValid()) {
        scrollTo(currentIndex());
    }
}

void ListView::EndFind() {
    find_->clear();
}

void ListView::PlaceFindField() {
    const QRect rows = viewport()->geometry();
    // At most 220 wide and 8 less than the rows' width, set 3 pixels inside the lower right
    // corner. Example: rows 400 wide give a width of 220, starting 223 to the left of the right
    // edge.
    const int width = std::min(rows.width() - 8, 220);
    const int height = find_->sizeHint().height();
    find_->setGeometry(rows.right() - width - 3, rows.bottom() - height - 3, width, height);
}

void ListView::resizeEvent(QResizeEvent* event) {
    QTreeView::resizeEvent(event);
    // The field stays in the corner when the list is resized.
    PlaceFindField();
}

// Coming into the list by keyboard highlights a row, so that Enter has one to take.
void ListView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    if (Count() > 0 && selectionModel()->selectedRows().isEmpty()) {
        setCurrentIndex(currentIndex().isValid() ? currentIndex() : model_->index(0, 0));
    }
}

void ListView::keyPressEvent(QKeyEvent* event) {
    // Enter always emits ItemTaken, even when no row is highlighted.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit ItemTaken();
        return;
    }
    const bool finding = !find_->text().isEmpty();
    // Escape ends a find only when there is one; otherwise the tree view gets the key.
    if (event->key() == Qt::Key_Escape && finding) {
        event->accept();
        EndFind();
        return;
    }
    const QString text = event->text();
    const bool plain =
        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    // Printable text with no Control, Alt or Meta held starts or continues a find. A space only
    // continues one, so before a find it keeps its meaning in the tree view: "a" starts a find,
    // and " " does so only after it.
    const bool types =
        plain && !text.isEmpty() && text.at(0).isPrint() && (finding || !text.at(0).isSpace());
    if (types || (finding && event->key() == Qt::Key_Backspace)) {
        // The typing goes to the find field as if it had the focus.
        QKeyEvent copy(event->type(), event->key(), event->modifiers(), text, event->isAutoRepeat(),
                       ushort(event->count()));
        QCoreApplication::sendEvent(find_, &copy);
        event->accept();
        return;
    }
    QTreeView::keyPressEvent(event);
}

// When the user clicks into the find field, it behaves as the list does for the keys
// that pick a row.
bool ListView::eventFilter(QObject* watched, QEvent* event) {
    if (watched == find_ && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        switch (key->key()) {
        // Escape clears the find, which shows every row again, and puts the focus back in the
        // list.
        case Qt::Key_Escape:
            EndFind();
            setFocus();
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The focus goes back to the list before ItemTaken, so the list has it when the row is
            // taken.
            setFocus();
            emit ItemTaken();
            return true;
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            // The row keys move the highlighted row in the list while the typing stays in the
            // field; all other keys reach the field as usual.
            QTreeView::keyPressEvent(key);
            return true;
        default:
            break;
        }
    }
    return QTreeView::eventFilter(watched, event);
}
