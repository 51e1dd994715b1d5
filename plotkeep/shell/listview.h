#pragma once

#include <QAbstractTableModel>
#include <QStringList>
#include <QTreeView>
#include <QVector>

// Rows of strings: column 0 is the row's text, the key is kept beside it.
class ListModel : public QAbstractTableModel {
    Q_OBJECT
  public:
    using QAbstractTableModel::QAbstractTableModel;

    void setHeaders(const QStringList& headers, const QVector<Qt::Alignment>& alignments);
    void clear();
    // Appends rows directly (for filling a whole list at once).
    void appendRows(QVector<QString>&& keys, QVector<QStringList>&& rows);
    int addRow(const QString& key, const QString& text);
    // Removes the rows whose key is `key`.
    void removeKey(const QString& key);
    void setCell(int row, int column, const QString& text);
    QString cell(int row, int column) const;
    QString key(int row) const { return keys_.value(row); }
    void sortBy(int column, Qt::SortOrder order);

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

  private:
    QStringList headers_;
    QVector<Qt::Alignment> alignments_;
    QVector<QString> keys_;
    QVector<QStringList> rows_;
};

// A list in report form with the operations the record windows use.
class ListView : public QTreeView {
    Q_OBJECT
  public:
    explicit ListView(QWidget* parent = nullptr);

    void SetColumns(const QStringList& headers, const QVector<Qt::Alignment>& alignments);
    void Clear(); // removes every row
    int AddRow(const QString& key, const QString& text);
    void SetText(int row, int column, const QString& text); // column 1 and up
    QString Text(int row, int column) const;                // column 0 is the row's text
    QString Key(int row) const;
    int Count() const;
    int SelectedRow() const; // -1 when no row is selected
    ListModel* Model() const { return model_; }

    // Sorting by the shown text: sort column (0 first), order, and a sorted switch that
    // sorts at once when turned on and leaves the rows as they stand when turned off.
    int SortKey = 0;
    // Every header click reverses the order before sorting; starting descending makes the
    // first click sort ascending.
    Qt::SortOrder SortOrder = Qt::DescendingOrder;
    void SetSorted(bool sorted);
    bool Sorted() const { return sorted_; }

  signals:
    // A header was clicked; position counted from 1.
    void ColumnClick(int position);
    // A click on a row, or Enter while the list has the focus.
    void ItemTaken();

  protected:
    void focusInEvent(QFocusEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

  private:
    ListModel* model_;
    bool sorted_ = false;
};
