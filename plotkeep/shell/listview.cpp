#include "shell/listview.h"

#include <QHeaderView>
#include <QKeyEvent>

#include <algorithm>
#include <numeric>
#include <vector>

void ListModel::setHeaders(const QStringList& headers, const QVector<Qt::Alignment>& alignments) {
    beginResetModel();
    headers_ = headers;
    alignments_ = alignments;
    endResetModel();
}

void ListModel::clear() {
    beginResetModel();
    keys_.clear();
    rows_.clear();
    endResetModel();
}

void ListModel::appendRows(QVector<QString>&& keys, QVector<QStringList>&& rows) {
    if (keys.isEmpty()) {
        return;
    }
    beginInsertRows(QModelIndex(), rows_.size(), rows_.size() + rows.size() - 1);
    keys_.append(std::move(keys));
    rows_.append(std::move(rows));
    endInsertRows();
}

int ListModel::addRow(const QString& key, const QString& text) {
    const int row = rows_.size();
    beginInsertRows(QModelIndex(), row, row);
    keys_.append(key);
    QStringList cells;
    cells.reserve(headers_.size());
    cells << text;
    for (int i = 1; i < headers_.size(); ++i) {
        cells << QString();
    }
    rows_.append(cells);
    endInsertRows();
    return row;
}

void ListModel::removeKey(const QString& key) {
    for (int row = rows_.size() - 1; row >= 0; --row) {
        if (keys_[row] == key) {
            beginRemoveRows(QModelIndex(), row, row);
            keys_.remove(row);
            rows_.remove(row);
            endRemoveRows();
        }
    }
}

void ListModel::setCell(int row, int column, const QString& text) {
    if (row < 0 || row >= rows_.size() || column < 0 || column >= headers_.size()) {
        return;
    }
    rows_[row][column] = text;
    emit dataChanged(index(row, column), index(row, column));
}

QString ListModel::cell(int row, int column) const {
    if (row < 0 || row >= rows_.size()) {
        return {};
    }
    return rows_[row].value(column);
}

void ListModel::sortBy(int column, Qt::SortOrder order) {
    emit layoutAboutToBeChanged();
    QVector<int> permutation(rows_.size());
    std::iota(permutation.begin(), permutation.end(), 0);
    // Plain text comparison, ignoring case: "C-10" comes before "C-2". The texts are
    // case-folded once into one contiguous buffer: the many comparisons then read memory
    // that sits together instead of chasing a hundred thousand separate strings.
    std::vector<char16_t> buffer;
    std::vector<std::pair<qsizetype, qsizetype>> span(rows_.size()); // offset, length
    for (qsizetype i = 0; i < rows_.size(); ++i) {
        const QString folded = rows_[i].value(column).toCaseFolded();
        span[i] = {static_cast<qsizetype>(buffer.size()), folded.size()};
        buffer.insert(buffer.end(), folded.utf16(), folded.utf16() + folded.size());
    }
    auto view = [&](int i) { return QStringView(buffer.data() + span[i].first, span[i].second); };
    auto less = [&](int a, int b) {
        const int c = view(a).compare(view(b), Qt::CaseSensitive);
        return order == Qt::AscendingOrder ? c < 0 : c > 0;
    };
    std::stable_sort(permutation.begin(), permutation.end(), less);
    QVector<QString> keys(rows_.size());
    QVector<QStringList> rows(rows_.size());
    for (int i = 0; i < permutation.size(); ++i) {
        keys[i] = std::move(keys_[permutation[i]]);
        rows[i] = std::move(rows_[permutation[i]]);
    }
    keys_ = std::move(keys);
    rows_ = std::move(rows);
    // Selection and current row follow their rows.
    QModelIndexList from = persistentIndexList();
    QModelIndexList to;
    QVector<int> position(permutation.size());
    for (int i = 0; i < permutation.size(); ++i) {
        position[permutation[i]] = i;
    }
    for (const QModelIndex& idx : from) {
        to << index(position[idx.row()], idx.column());
    }
    changePersistentIndexList(from, to);
    emit layoutChanged();
}

int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : rows_.size();
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : headers_.size();
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) {
        return {};
    }
    if (role == Qt::DisplayRole) {
        return rows_[index.row()].value(index.column());
    }
    if (role == Qt::TextAlignmentRole) {
        return QVariant::fromValue(alignments_.value(index.column(), Qt::AlignLeft) |
                                   Qt::AlignVCenter);
    }
    return {};
}

QVariant ListModel::headerData(int section, Qt::Orientation orientation, int role) const {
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

ListView::ListView(QWidget* parent) : QTreeView(parent), model_(new ListModel(this)) {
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
    connect(header(), &QHeaderView::sectionClicked, this,
            [this](int section) { emit ColumnClick(section + 1); });
    connect(this, &QAbstractItemView::clicked, this, [this] { emit ItemTaken(); });
}

void ListView::SetColumns(const QStringList& headers, const QVector<Qt::Alignment>& alignments) {
    model_->setHeaders(headers, alignments);
}

void ListView::Clear() {
    model_->clear();
}

int ListView::AddRow(const QString& key, const QString& text) {
    return model_->addRow(key, text);
}

void ListView::SetText(int row, int column, const QString& text) {
    model_->setCell(row, column, text);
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
    return rows.isEmpty() ? -1 : rows.first().row();
}

void ListView::SetSorted(bool sorted) {
    sorted_ = sorted;
    if (sorted) {
        model_->sortBy(SortKey, SortOrder);
    }
}

// Coming into the list by keyboard highlights a row, so that Enter has one to take.
void ListView::focusInEvent(QFocusEvent* event) {
    QTreeView::focusInEvent(event);
    if (Count() > 0 && selectionModel()->selectedRows().isEmpty()) {
        setCurrentIndex(currentIndex().isValid() ? currentIndex() : model_->index(0, 0));
    }
}

void ListView::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        emit ItemTaken();
        return;
    }
    QTreeView::keyPressEvent(event);
}
