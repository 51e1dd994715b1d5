#pragma once

#include "listview.h"
#include "recordset.h"
#include "textbox.h"

#include <QLabel>
#include <QVector>
#include <QWidget>

#include "plow.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QPushButton;
class QRadioButton;

// What every record window shares: frame, busy pointer, Enter-key chain, selection step,
// field checks, supplier list, record list, column sort, Clear and the another-record
// question. A window supplies its controls and tables; the behaviour lives here once.
class RecordForm : public QWidget {
    Q_OBJECT
  public:
    explicit RecordForm(QWidget* parent = nullptr);

    // One step of the Enter-key chain.
    struct EnterLink {
        QWidget* from;
        QWidget* to;
        bool select;  // the selection step follows on `to`
        bool consume; // Enter goes no further than the chain
    };

    // One field check: when `fails` holds, `message` is shown and the focus goes to
    // `focus` (selected when `select`).
    struct FieldCheck {
        std::function<bool()> fails;
        QString message;
        QWidget* focus;
        bool select;
    };

    // One column of a record list filled from a record set.
    enum class Show { Text, Number, Currency, Date };
    struct ListColumn {
        QString header;
        Qt::Alignment alignment;
        QString field;
        Show show;
    };

    QLabel* lblHeader;

    // Closes the window, and its frame when it sits in the main window.
    void CloseWindow();

  protected:
    // Window frame: a fresh shared Plow, the icon, the caption and the heading.
    void Frame(const QString& captionSuffix, const QString& heading);
    void Busy(bool on);
    void SetEnterChain(const QVector<EnterLink>& links);
    // Focus to a field and, for a text field, select its whole text.
    void FocusAndSelect(QWidget* field, bool select = true);
    // Runs the checks in order; false after the first failure's message.
    bool RunChecks(const QVector<FieldCheck>& checks);
    // Fills a Supplier box: "Local Co-Op" stays first and selected, the names follow.
    void LoadSupplierList(QComboBox* box);
    void SetListColumns(ListView* list, const QVector<ListColumn>& columns);
    // Empties the list and fills it from a record set (null: no rows), key in column 0.
    void FillRecordList(ListView* list, const QVector<ListColumn>& columns,
                        const std::function<sowery::RecordsetPtr()>& load);
    // A header click: reverse the list's one sort direction, then sort once.
    void SortOnHeader(ListView* list, int position);
    // The new-key rule: prefix and the table's highest ID plus one (1 for an empty table).
    // Empty when the highest ID cannot be read, so that no key is ever guessed.
    QString NewKey(const QString& prefix, const QString& field,
                   sowery::RecordsetPtr (sowery::Plow::*fetch)());
    // Clear: text boxes empty, combo boxes on their first item, the first option of each
    // group chosen, the date picker on today.
    void ClearControls();
    // Runs a save or update of the library: its result, or false when the database could
    // not be opened or was held by another writer (the library shows nothing for that).
    static bool Written(const std::function<bool()>& write);
    // The confirmation, two line breaks and the question; true for Yes.
    bool AskAnother(const QString& confirmation, const QString& question);
    void ShowFailure(const QString& message);

    bool eventFilter(QObject* watched, QEvent* event) override;

    // Common field styles.
    QLabel* Caption(const QString& text, QWidget* buddy, const QString& tip = QString());
    TextBox* NewTextBox(const QString& name, int limit, Qt::Alignment alignment = Qt::AlignLeft,
                        const QString& tip = QString());
    QPushButton* NewButton(const QString& name, const QString& caption);

  private:
    QVector<EnterLink> chain_;
};

class ListFormat;
// A record set's value shown as list text.
QString ShowValue(const QVariant& value, RecordForm::Show show, const ListFormat& format);
