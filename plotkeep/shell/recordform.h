#pragma once

#include "recordset.h"
#include "shell/listview.h"
#include "shell/textbox.h"

#include <QColor>
#include <QDateTime>
#include <QHash>
#include <QLabel>
#include <QVector>
#include <QWidget>

#include "plow.h"

#include <functional>

class QComboBox;
class QDateEdit;
class QGridLayout;
class QLayout;
class QPushButton;
class QRadioButton;

// The dark blue of a record window's heading and field captions.
inline const QColor CaptionBlue(0, 0, 192);

// Added to an update's failure message when its record was deleted meanwhile.
inline constexpr const char* RecordGoneText =
    "The record was deleted meanwhile, perhaps on another computer; nothing was changed.";
// Added to an update's failure message when its record was changed meanwhile.
inline constexpr const char* RecordChangedText =
    "Someone changed this record on another computer after you took it from the list, so "
    "nothing was saved. The list now shows the record as it is stored, and your entries "
    "are still in the fields: press Update again to save them over it.";

// What every record window shares: frame, busy pointer, Enter-key chain, selection step,
// field checks, supplier list, record list, column sort, Clear, eXit, the hidden key of
// an update window, the new key and the save outcome. A window is mostly tables handed
// to Build(); the behaviour lives here once.
class RecordForm : public QWidget {
    Q_OBJECT
  public:
    explicit RecordForm(QWidget* parent = nullptr);

    enum class Kind { Text, Number, Notes, Combo, Date, Option };
    enum class Case { AsTyped, Upper, Lower };

    // One entry field: the row of the window's field table that creates it, lays it out,
    // chains Enter from it, takes it from a list row or record, and fills the record
    // arrays from it.
    struct Field {
        QString name{}; // objectName, for instance "txtBox(3)"
        Kind kind = Kind::Text;
        QString caption{};    // its label (the accessible name, trimmed); empty: none
        QString tip{};        // the field's tooltip
        QString captionTip{}; // the label's tooltip
        int limit = 0;        // characters the user may type; 0: no limit
        Qt::Alignment align = Qt::AlignLeft;
        int width = 0;          // fixed width; 0: as wide as its column allows
        int minWidth = 0;       // least width when not fixed
        int panel = 0;          // the window column it sits in
        bool beside = false;    // on the row of the field before it
        QString next{};         // Enter moves the focus here; empty: Enter is the field's
        bool select = false;    // ... and selects the text there
        bool passEnter = false; // ... and Enter still reaches the field
        int text = -1;          // strText element filled from it
        int number = -1;        // sngValues element filled from it
        Case textCase = Case::AsTyped;
        int column = -1;     // record list column it is taken from
        QString source{};    // record set column it is loaded from
        QStringList items{}; // a combo box's list; the first is selected
        bool bold = false;   // its text in bold
        // Its accessible name where the caption alone does not tell it from another field
        // of the window (two " Address" lines); empty: the caption.
        QString accessible{};
        // On the first option button of a run: the name of the group the run sits in.
        QString group{};
    };

    // One of the window's buttons.
    struct Action {
        QString name{};
        QString caption{};
        QString tip{};
    };

    // One field check of a window's check table, run in order until the first failure.
    enum class Test { Missing, NotNumber, AfterToday };
    struct Check {
        Test test;
        QString field{};
        QString message{};
        bool select = false; // the selection step follows on the field
    };

    // One step of the Enter-key chain.
    struct EnterLink {
        QWidget* from;
        QWidget* to;
        bool select;  // the selection step follows on `to`
        bool consume; // Enter goes no further than the chain
    };

    // One field check given as code: when `fails` holds, `message` is shown and the focus
    // goes to `focus` (selected when `select`).
    struct FieldCheck {
        std::function<bool()> fails;
        QString message{};
        QWidget* focus;
        bool select;
    };

    // One column of a record list filled from a record set.
    enum class Show { Text, Number, Currency, Date };
    struct ListColumn {
        QString header;
        Qt::Alignment alignment;
        QString field{};
        Show show;
    };

    // What a window hands to the library.
    struct Record {
        QStringList strText;
        QVector<double> sngValues;
        QDateTime datDate;
    };

    // The new-key rule of one table: prefix, the highest-ID query and its column.
    struct KeyRule {
        QString prefix;
        QString field{};
        sowery::RecordsetPtr (sowery::Plow::*fetch)();
    };

    // The texts of a save's outcome. Without a question the confirmation is shown on its
    // own and the window closes.
    struct Outcome {
        QString failed{};
        QString confirmation{};
        QString question{};
    };

    QLabel* lblHeader;

    // A control of the window by object name; null when it has none.
    QWidget* Control(const QString& name) const;
    // The text box txtBox(i); null when that control is a notes box.
    TextBox* txtBox(int i) const;
    QComboBox* cboBox(int i) const;
    QRadioButton* optBox(int i) const;
    QDateEdit* datBox() const;
    // The window's multi-line notes box, whatever its index.
    NotesBox* Notes() const;
    QPushButton* Button(const QString& name) const;
    QPushButton* cmdSave() const { return Button(QStringLiteral("cmdSave")); }
    QPushButton* cmdUpdate() const { return Button(QStringLiteral("cmdUpdate")); }
    QPushButton* cmdClear() const { return Button(QStringLiteral("cmdClear")); }
    QPushButton* cmdExit() const { return Button(QStringLiteral("cmdExit")); }
    QPushButton* cmdHelp() const { return Button(QStringLiteral("cmdHelp")); }
    // An update window's record list and the hidden key of the row taken from it.
    ListView* RecordList() const { return list_; }
    QLabel* lblID() const { return lblID_; }

    // Closes the window, and its frame when it sits in the main window.
    virtual void CloseWindow();
    // Clear: every field back to its first state, an update window's key emptied, and
    // the focus on the record list or, without one, the first field.
    void Clear();
    // Empties the record list and fills it again from the library.
    void FillList();

  protected:
    // Window frame: a fresh shared Plow, the icon, the caption and the heading.
    void Frame(const QString& captionSuffix, const QString& heading);
    // Creates the fields and buttons of the tables, their Enter chain, and connects Clear
    // and eXit. Call once, before Arrange.
    void Build(const QVector<Field>& fields, const QVector<Action>& actions);
    // Makes this an update window: the record list with its columns and loader, the
    // hidden key, taking a row by click or Enter, the column sort. With `unreadable`, a
    // loader that gives no record set at all shows that text in a plain box.
    void UseRecordList(ListView* list, const QVector<ListColumn>& columns,
                       const std::function<sowery::RecordsetPtr()>& load,
                       const QString& unreadable = QString());
    // Reads one record by its key, so that a row taken fills the fields from the record
    // as stored rather than from the list's formatted text, and an update can tell whether
    // someone changed the record since.
    void UseRecordReader(const std::function<sowery::RecordsetPtr(const QString&)>& read);
    // The record as the fields were filled from it, for the update's check; null when
    // the row was taken from the list's text alone.
    const sowery::Recordset* Shown() const { return shown_.get(); }
    // The grid of one window column: captions left of their fields.
    QGridLayout* Panel(int panel);
    // Lays the window out: heading, the record list, the given columns side by side,
    // then the buttons in a centred row.
    void Arrange(const QVector<QLayout*>& columns);

    void Busy(bool on);
    void SetEnterChain(const QVector<EnterLink>& links);
    // Focus to a field and, for a text field, select its whole text.
    void FocusAndSelect(QWidget* field, bool select = true);
    // Runs the window's check table in order; false after the first failure's message.
    bool RunChecks(const QVector<Check>& checks);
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
    // The record arrays filled from the fields, sized as the library's operation reads
    // them; the date from the date picker.
    Record TakeFields(int texts, int numbers) const;
    // ... sized by the named slots of a table's two arrays.
    template <typename Text, typename Number> Record TakeFields() const {
        return TakeFields(sowery::SlotCount<Text>(), sowery::SlotCount<Number>());
    }
    // Inserts a new record under a fresh key put into strText(`keyElement`). When another
    // copy of the program took that key meanwhile, a new key is made and the insert tried
    // again, a few times, without a word to the user.
    bool AddWithNewKey(Record& record, int keyElement, const KeyRule& rule,
                       const std::function<bool(const Record&)>& add);
    // False, with "No record selected! ", while no row has been taken from the list.
    bool HasSelection();
    // The fields loaded from the current row of a record set (their `source` columns).
    void LoadFields(const sowery::Recordset& rows);
    // The outcome of a save or update: the failure message and the entries kept, or the
    // confirmation with its question: Yes clears (and fills the list again), No closes.
    void Finish(bool written, const Outcome& texts);
    // Clear: text boxes empty, combo boxes on their first item, the first option of each
    // group chosen, the date picker on today.
    void ClearControls();
    // Runs a save or update of the library: its result, or false when the database could
    // not be opened or was held by another writer (the library shows nothing for that).
    static bool Written(const std::function<bool()>& write);
    // Runs an update of the record on show: false, as a failure, when the update found no
    // record to change because it was deleted meanwhile (from another window or another
    // computer); Finish then says so and takes it off the list.
    bool Updated(const std::function<bool()>& update);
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
    QWidget* CreateField(const Field& field);
    // The container of a run of option buttons, named `name` for assistive technology.
    QWidget* OptionGroup(const QString& name);
    void TakeRow();
    // Fills the fields from a record's values; false when it has none.
    bool TakeRecord(const sowery::Recordset& record);
    // Fills the fields from the list row's text, when the record cannot be read.
    void TakeListText(int row);
    // After an update refused because the record changed: the list row shows the record
    // as stored, and a second Update is checked against that.
    void ShowStored();
    QWidget* FirstField() const;

    QVector<EnterLink> chain_;
    QVector<Field> fields_;
    QVector<QPushButton*> buttons_;
    ListView* list_ = nullptr;
    QVector<ListColumn> columns_;
    std::function<sowery::RecordsetPtr()> load_;
    QString unreadable_;
    QLabel* lblID_ = nullptr;
    bool gone_ = false;    // the last update found its record deleted
    bool changed_ = false; // the last update found its record changed by someone else
    std::function<sowery::RecordsetPtr(const QString&)> read_;
    sowery::RecordsetPtr shown_;
    // For each number field filled from a record: the text put in it and the exact value,
    // so that an amount the user did not touch is written back as stored, not as shown.
    QHash<QString, QPair<QString, double>> exact_;
};

class ListFormat;
// A record set's value shown as list text.
QString ShowValue(const QVariant& value, RecordForm::Show show, const ListFormat& format);
// The value a record list sorts that cell by; ListModel::NoValue for none.
double SortValue(const QVariant& value, RecordForm::Show show);
