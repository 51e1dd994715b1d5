#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTreeView>
#include <QVector>

class QLineEdit;

// Rows of strings: column 0 is the row's text, the key is kept beside it. A column that
// shows numbers, amounts or dates also keeps each row's value, so that it sorts by value
// rather than by its text. The rows may be narrowed to those holding a text; row numbers
// then count the rows shown.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    // How a column's rows are ordered: by text in the regional order ignoring case, by
    // record key (C-2 before C-10), or by the value kept beside the text.
    enum class SortAs { Text, Key, Value };
    // The value of a cell that has none; it sorts before every value.
    static constexpr double NoValue = -1e308;

    void setHeaders(const QStringList& headers, const QVector<Qt::Alignment>& alignments,
                    const QVector<SortAs>& sorting = {});
    void clear();
    // Appends rows directly (for filling a whole list at once). `values` holds, for each
    // column sorted by value, one value per row; other columns may be left empty.
    void appendRows(QVector<QString>&& keys, QVector<QStringList>&& rows,
                    QVector<QVector<double>>&& values = {});
    int addRow(const QString& key, const QString& text);
    // Removes the rows whose key is `key`.
    void removeKey(const QString& key);
    // A value column without a value reads it back from the text.
    void setCell(int row, int column, const QString& text);
    void setCell(int row, int column, const QString& text, double value);
    // Sets the cell of the first row whose key is `key`, shown or not.
    void setKeyCell(const QString& key, int column, const QString& text, double value);
    QString cell(int row, int column) const;
    QString key(int row) const;
    void sortBy(int column, Qt::SortOrder order);
    // Shows only the rows that hold `text` in one of their cells, ignoring case; an empty
    // text shows every row. The selection keeps to its row while that row is shown.
    void setFilter(const QString& text);
    const QString& filter() const { return filter_; }

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    // The stored row behind a shown row.
    int stored(int row) const { return filtered_ ? shown_[row] : row; }
    // Moves the shown rows to `shown` (stored rows), keeping the selection on its rows.
    void show(QVector<int>&& shown, bool filtered);
    SortAs sortAs(int column) const { return sortAs_.value(column, SortAs::Text); }
    double valueOf(const QString& text) const;

    QStringList headers_;
    QVector<Qt::Alignment> alignments_;
    QVector<SortAs> sortAs_;
    QVector<QString> keys_;
    QVector<QStringList> rows_;
    // Per column, each stored row's sort value: for a text column its text's place in the
    // regional order, worked out when first sorted and dropped when a text changes.
    QVector<QVector<double>> values_;
    QString filter_;
    bool filtered_ = false;
    QVector<int> shown_; // stored rows shown, in order, while filtered
    // Each stored row's key and cells case-folded into one text, made as the rows are
    // filled or changed: a find then looks once at each row.
    QVector<QString> folded_;
    // Sets a stored row's cell and keeps its folded text and sort value in step.
    void changed(int stored, int column, const QString& text, double value);
    // Each stored row's place in the regional order of `column`'s texts.
    QVector<double> placesOf(int column) const;
};

// A list in report form with the operations the record windows use. Typing while it has
// the focus opens a find field at its lower edge that narrows the rows to those holding
// the typed text in any column; Escape closes it and shows every row again.
class ListView : public QTreeView {
    Q_OBJECT
  public:
    explicit ListView(QWidget* parent = nullptr);

    void SetColumns(const QStringList& headers, const QVector<Qt::Alignment>& alignments,
                    const QVector<ListModel::SortAs>& sorting = {});
    void Clear(); // removes every row
    int AddRow(const QString& key, const QString& text);
    void SetText(int row, int column, const QString& text); // column 1 and up
    void SetText(int row, int column, const QString& text, double value);
    QString Text(int row, int column) const; // column 0 is the row's text
    QString Key(int row) const;
    int Count() const;       // the rows shown
    int SelectedRow() const; // -1 when no row is selected
    ListModel* Model() const { return model_; }
    // The find field; hidden while nothing is being looked for.
    QLineEdit* FindField() const { return find_; }
    // Closes the find field and shows every row again.
    void EndFind();

    // Sorting by the clicked column's values: sort column (0 first), order, and a sorted
    // switch that sorts at once when turned on and leaves the rows as they stand when
    // turned off.
    int SortKey = 0;
    // Every header click reverses the order before sorting; starting descending makes the
    // first click sort ascending.
    Qt::SortOrder SortOrder = Qt::DescendingOrder;
    void SetSorted(bool sorted);
    bool Sorted() const { return sorted_; }

  signals:
    // A header was clicked; position counted from 1.
    void ColumnClick(int position);
    // A click on a row, or Enter while the list (or its find field) has the focus.
    void ItemTaken();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    // Typing finds rows by any column instead of jumping on the first column.
    void keyboardSearch(const QString&) override {}

  private:
    void Find(const QString& text);
    void PlaceFindField();

    ListModel* model_;
    QLineEdit* find_;
    bool sorted_ = false;
};
