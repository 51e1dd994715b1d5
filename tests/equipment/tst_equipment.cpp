// The Add Equipment and Update Equipment windows, driven with keys and clicks.
#include "equipment/frmaddequip.h"
#include "equipment/frmupdateequip.h"
#include "guifixture.h"
#include "programfeatures.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/numbers.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QtTest>

namespace {

struct EquipFixture : MainFixture {
    // Adds to the main-window fixture the helpers each test here uses: opening the two equipment
    // windows, and writing rows straight into tblEquip through folder without going through a
    // form.
    frmAddEquip* openAdd() { return qobject_cast<frmAddEquip*>(OpenAddEquip(&main)); }
    // The result is null when OpenUpdateEquip opens nothing (guardedOpenOnEmptyTable shows this on
    // an empty table) or when it returns another widget type, so callers QVERIFY it.
    frmUpdateEquip* openUpdate() { return qobject_cast<frmUpdateEquip*>(OpenUpdateEquip(&main)); }
    // An item as the library stores it; `values` replace the defaults from Type on.
    void addItem(const QString& key, const QVariantList& values = {}) {
        // Index 0 holds the key and the ten defaults follow in the INSERT's column order, so
        // values[i] lands at v[i + 1]. For example, addItem("E-1", {"Vehicle", "Truck"}) stores
        // Type Vehicle and Name Truck with every later column left at its default; values covers
        // at most the ten columns after the key.
        QVariantList v{key,   "Power Tool", "Drill", "Hill Supply", "2025-03-04", 129.5,
                       80.25, "cordless",   "SN-9",  "M-2",         "Barn"};
        for (int i = 0; i < values.size(); ++i) {
            // A default-constructed QVariant in values keeps that column's default, so a caller
            // can override a later column and leave earlier ones alone.
            if (values[i].isValid()) {
                v[i + 1] = values[i];
            }
        }
        // The values bind to the placeholders by position, so v must stay in the same order as the
        // column list.
        folder.exec(
            "INSERT INTO tblEquip (EquipID,EquipType,EquipName,Supplier,BuyDate,Cost,"
            "CurrentValue,Description,Serial,Model,Location) VALUES (?,?,?,?,?,?,?,?,?,?,?)",
            v);
    }
    // Opens Add Equipment, or Update Equipment with item E-1 taken from its list.
    EquipForm* open(bool update) {
        // The Add window needs no stored data.
        if (!update) {
            return openAdd();
        }
        // The Update window needs at least one stored row; on an empty table it refuses to open
        // and returns null.
        addItem("E-1");
        frmUpdateEquip* w = openUpdate();
        if (w) {
            // Taking row 0 fills the fields with E-1 and gives Update a selection. Without it,
            // pressing Update only reports "No record selected!".
            takeRow(w->lvEquip(), 0);
        }
        // Returns null when the window did not open, and the caller's QVERIFY then stops the test.
        return w;
    }
};

// The stored item, from Type to Location.
QVariantList storedItem(const TempAppFolder& folder, const QString& key) {
    // The columns come back in the same order as addItem's defaults after the key, so a whole row
    // can be compared to a QVariantList literal.
    const auto rows =
        folder.rows("SELECT EquipType,EquipName,Supplier,BuyDate,Cost,CurrentValue,Description,"
                    "Serial,Model,Location FROM tblEquip WHERE EquipID=?",
                    {key});
    // An unknown key gives an empty list. In add mode, exitClosesWithoutSaving compares two empty
    // lists because E-1 never exists there.
    return rows.isEmpty() ? QVariantList{} : rows.first();
}

// Returns the button that runs the checks and writes: Save in the Add window, Update in the Update
// window.
QPushButton* action(EquipForm* w, bool update) {
    return update ? w->cmdUpdate() : w->cmdSave();
}

} // namespace

// QTest::qExec runs each private slot in turn. A slot named with _data supplies the rows, and the
// matching test runs once per row.
class TestEquipment : public QObject {
    Q_OBJECT

  private slots:
    // Qt calls init before every test function. It puts the default locale back to en_US after
    // oneDecimalCostWrittenBackUnchanged changes it, because the currency and date texts expected
    // elsewhere assume en_US.
    void init() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }

    void windows_data();
    void opensWithDefaults();
    void fieldTable_data();
    void fieldTable();
    // Reusing windows_data runs the test once in the Add window and once in the Update window.
    void checksRunInOrder_data() { windows_data(); }
    void checksRunInOrder();
    void enterChain_data();
    void enterChain();
    void savesWhatWasTyped_data();
    void savesWhatWasTyped();
    void failedKeyQuerySavesNothing();
    void clearResetsEveryField_data() { windows_data(); }
    void clearResetsEveryField();
    void exitClosesWithoutSaving_data() { windows_data(); }
    void exitClosesWithoutSaving();
    void updateRefusesWithoutSelection();
    void guardedOpenOnEmptyTable();
    void listColumns_data();
    void listColumns();
    void arrowsThenUpdateWritesTheRowTaken();
    void oneDecimalCostWrittenBackUnchanged_data();
    void oneDecimalCostWrittenBackUnchanged();
    void failedCheckKeepsSelection();
    void endToEnd();
};

// Supplies two rows, "add" and "update", whose flag is passed to EquipFixture::open and to action.
void TestEquipment::windows_data() {
    QTest::addColumn<bool>("update");
    QTest::newRow("add") << false;
    QTest::newRow("update") << true;
}

void TestEquipment::opensWithDefaults() {
    EquipFixture f;
    // The vendor row is inserted before the window opens, because the Supplier list is filled from
    // tblVendors at open time. That gives Local Co-Op first and Acme Tools second.
    f.folder.exec("INSERT INTO tblVendors (VendorID, Supplier) VALUES ('S-1','Acme Tools')");
    frmAddEquip* w = f.openAdd();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Version 2.2.1   Add Equipment"));
    QCOMPARE(w->lblHeader->text(), QStringLiteral("Add Equipment Record"));
    QCOMPARE(w->cboBox(0)->currentText(), QStringLiteral("Hand Tool"));
    // The Type list holds five fixed items, with Hand Tool shown and Vehicle last.
    QCOMPARE(w->cboBox(0)->count(), 5);
    QCOMPARE(w->cboBox(0)->itemText(4), QStringLiteral("Vehicle"));
    QCOMPARE(w->cboBox(1)->currentText(), QStringLiteral("Local Co-Op"));
    QCOMPARE(w->cboBox(1)->count(), 2);
    QCOMPARE(w->cboBox(1)->itemText(1), QStringLiteral("Acme Tools"));
    // The date defaults to the fixture's tk.today, not the system clock, so the comparison holds
    // on any day.
    QCOMPARE(w->datBox()->date(), f.tk.today);
    QCOMPARE(w->datBox()->displayFormat(), QStringLiteral("MM/dd/yyyy"));
    QCOMPARE(w->cmdClear()->toolTip(), QStringLiteral(" Clear all fields "));

    // A row is stored first because the Update window will not open on an empty table.
    f.addItem("E-1");
    frmUpdateEquip* u = f.openUpdate();
    QVERIFY(u);
    QCOMPARE(u->windowTitle(), QStringLiteral("Version 2.2.1   Update Equipment"));
    QCOMPARE(u->lblHeader->text(), QStringLiteral("Update Equipment"));
    // The ID label is empty and hidden until a row is taken.
    QVERIFY(u->lblID()->text().isEmpty() && !u->lblID()->isVisible());
    QCOMPARE(u->lvEquip()->Count(), 1);
    QCOMPARE(u->cboBox(1)->count(), 2);
    QCOMPARE(u->cmdUpdate()->text(), QStringLiteral("&Update"));
}

// Builds one row per field per window, 10 × 2 = 20 rows, and picks the tips for the window. Update
// rows always get an empty caption tip and the update tip.
void TestEquipment::fieldTable_data() {
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("captionTip");
    QTest::addColumn<QString>("tip");
    // The limit is -1 for the two combos and the date, which have no text limit. fieldTable then
    // requires the widget to be neither TextBox nor NotesBox.
    QTest::addColumn<int>("limit"); // -1: not a text field
    // Alignment is compared only for TextBox fields. The 0 entries belong to other widgets and are
    // never compared.
    QTest::addColumn<int>("align");
    const int L = Qt::AlignLeft, R = Qt::AlignRight;
    struct Row {
        const char* field;
        const char* caption;
        const char* addCaptionTip;
        const char* addTip;
        const char* updateTip;
        int limit;
        int align;
    };
    const Row rows[] = {
        {"cboBox(0)", " Type", "", " Type of tool or equipment ", " Type of tool or equipment ", -1,
         0},
        {"txtBox(0)", " Name", "", "", "", 75, L},
        {"cboBox(1)", " Supplier", "", " Name of supplier where this item was acquired ",
         " Name of vendor where this item was acquired ", -1, 0},
        {"datBox", " Date", " Date this item was acquired ", "", "", -1, 0},
        {"txtBox(1)", " Cost", "", " Original Cost ", " Original Cost ", 10, R},
        {"txtBox(2)", " Value", "", " Current Value ", " Current Value ", 10, R},
        {"txtBox(3)", " Description", "", " Description of this item.  250 characters max! ",
         " Description of this item.  250 characters max! ", 255, 0},
        {"txtBox(4)", " Serial No.", "", "", "", 75, L},
        {"txtBox(5)", " Model No.", "", "", "", 75, L},
        {"txtBox(6)", " Location", "", "", "", 75, L},
    };
    // Row names read like "update txtBox(1)", so a failure names both the window and the field.
    for (bool update : {false, true}) {
        for (const Row& r : rows) {
            QTest::addRow("%s %s", update ? "update" : "add", r.field)
                << update << r.field << r.caption << (update ? "" : r.addCaptionTip)
                << (update ? r.updateTip : r.addTip) << r.limit << r.align;
        }
    }
}

void TestEquipment::fieldTable() {
    QFETCH(bool, update);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QString, captionTip);
    QFETCH(QString, tip);
    QFETCH(int, limit);
    QFETCH(int, align);
    EquipFixture f;
    EquipForm* w = f.open(update);
    QVERIFY(w);
    // The field is found by the name given in the data row, such as "txtBox(1)". captionOf then
    // finds the label that captions it.
    FIND_CHILD(QWidget, widget, w, field);
    QLabel* label = captionOf(w, widget);
    QVERIFY2(label, "the field has no caption");
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->toolTip(), captionTip);
    // The accessible name is the caption without its outer blanks: " Serial No." becomes "Serial
    // No.".
    QCOMPARE(widget->accessibleName(), caption.trimmed());
    QCOMPARE(widget->toolTip(), tip);
    // Checks depend on the widget's class. Masking with AlignHorizontal_Mask drops vertical flags,
    // so AlignRight|AlignVCenter compares equal to AlignRight.
    if (auto* box = qobject_cast<TextBox*>(widget)) {
        QCOMPARE(box->limit(), limit);
        QCOMPARE(int(box->alignment() & Qt::AlignHorizontal_Mask), align);
    } else if (auto* notes = qobject_cast<NotesBox*>(widget)) {
        QCOMPARE(notes->limit(), limit);
        QCOMPARE(notes->font().bold(), !update); // bold only in the Add window
    } else {
        // Any other widget must come from a row marked -1, so a text field with the wrong class
        // cannot pass silently.
        QCOMPARE(limit, -1);
    }
}

// With every entry wrong at once, each press reports the next check in order, with the
// focus on its field; mending that field lets the next check speak.
void TestEquipment::checksRunInOrder() {
    // Every entry starts wrong, so each press can only reach the next failing check.
    QFETCH(bool, update);
    EquipFixture f;
    EquipForm* w = f.open(update);
    QVERIFY(w);
    struct Step {
        const char* message;
        const char* field;
        const char* mend;
    };
    // Cost appears twice: the first mend "1 500" still fails because of the inner blank, and
    // "1500" then passes. The Value mend "-20" passes, showing that negatives are accepted. The
    // date's empty mend is unused because the date branch sets today instead.
    const Step steps[] = {
        {"Enter Equipment Type before saving! ", "cboBox(0)", "Tractor"},
        {"Enter Name of this equipment before saving! ", "txtBox(0)", "Mower"},
        {"Date acquired can't be later than the current date! ", "datBox", ""},
        {"Cost field contains invalid characters! ", "txtBox(1)", "1 500"},
        {"Cost field contains invalid characters! ", "txtBox(1)", "1500"},
        {"Value field contains invalid characters! ", "txtBox(2)", "-20"},
    };
    clearAndType(w->cboBox(0), "");
    clearAndType(w->txtBox(0), "   "); // blanks are trimmed away before the check
    // Tomorrow fails the date check.
    w->datBox()->setDate(f.tk.today.addDays(1));
    clearAndType(w->txtBox(1), "12a");
    clearAndType(w->txtBox(2), "$");
    for (const Step& step : steps) {
        // An Ok answer is queued before each click because the error box waits for one. tk records
        // every box shown, and takeShown empties that record.
        f.tk.answer(Answer::Ok);
        QTest::mouseClick(action(w, update), Qt::LeftButton);
        const auto boxes = f.tk.takeShown();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString::fromLatin1(step.message));
        QCOMPARE(boxes[0].icon, Icon::Critical);
        QVERIFY(w->cursor().shape() != Qt::WaitCursor); // the pointer is back
        FIND_CHILD(QWidget, field, w, QString::fromLatin1(step.field));
        // The focus may sit on a child of the field, such as a combo's line edit, so being inside
        // the field also counts.
        QVERIFY(QApplication::focusWidget() == field ||
                field->isAncestorOf(QApplication::focusWidget()));
        if (field == w->datBox()) {
            w->datBox()->setDate(f.tk.today); // today passes
        } else {
            clearAndType(field, QString::fromLatin1(step.mend));
        }
    }
    QCOMPARE(w->txtBox(0)->text(), QStringLiteral("Mower"));
    // Six failed presses have written nothing yet.
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblEquip WHERE EquipName='Mower'").toInt(), 0);
    // This press passes every check. No answers the follow-up question, which gives exactly one
    // box.
    f.tk.answer(Answer::No);
    QTest::mouseClick(action(w, update), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 1);
    const auto rows = f.folder.rows(
        "SELECT EquipType,Cost,CurrentValue,BuyDate FROM tblEquip WHERE EquipName='Mower'");
    QCOMPARE(rows.size(), 1);
    // Cost and Value come back as numbers, and the date as ISO text. In update mode E-1 was
    // renamed Mower, which is why the single Mower row is found in both windows.
    QCOMPARE(rows[0], (QVariantList{"Tractor", 1500.0, -20.0, f.tk.today.toString(Qt::ISODate)}));
}

// Each row names where Enter moves from and to, and whether the target's text should end up fully
// selected. The flag is compared only when the target is a QLineEdit.
void TestEquipment::enterChain_data() {
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("selected");
    const struct {
        const char* from;
        const char* to;
        bool selected;
    } links[] = {
        {"cboBox(0)", "txtBox(0)", true}, {"txtBox(0)", "cboBox(1)", false},
        {"cboBox(1)", "datBox", false},   {"txtBox(1)", "txtBox(2)", true},
        {"txtBox(2)", "txtBox(3)", true}, {"txtBox(3)", "txtBox(4)", true},
        {"txtBox(4)", "txtBox(5)", true}, {"txtBox(5)", "txtBox(6)", true},
        {"txtBox(6)", "txtBox(6)", true},
    };
    // Builds nine links per window, eighteen rows in all.
    for (bool update : {false, true}) {
        for (const auto& l : links) {
            QTest::addRow("%s %s", update ? "update" : "add", l.from)
                << update << l.from << l.to << l.selected;
        }
    }
}

// Each Enter moves on and is swallowed: no new line in Description, nothing added to
// Location, which keeps the focus and selects its text.
void TestEquipment::enterChain() {
    QFETCH(bool, update);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, selected);
    EquipFixture f;
    EquipForm* w = f.open(update);
    QVERIFY(w);
    FIND_CHILD(QWidget, source, w, from);
    FIND_CHILD(QWidget, target, w, to);
    // "ab" goes into the source so that the test can later see the text unchanged after Enter.
    clearAndType(source, "ab");
    auto* line = qobject_cast<QLineEdit*>(target);
    // The target gets "12" so that a selection is visible. This is skipped when the target is the
    // source (Location), so the "ab" there must be what Enter selects.
    if (line && target != source) {
        line->setText("12");
    }
    if (line) {
        // Clearing any selection means a selection found afterwards can only come from the Enter
        // handling.
        line->deselect();
    }
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Return);
    QVERIFY2(QApplication::focusWidget() == target ||
                 target->isAncestorOf(QApplication::focusWidget()),
             qPrintable(QApplication::focusWidget()->objectName()));
    if (line) {
        QCOMPARE(line->selectedText(), selected ? line->text() : QString());
    }
    if (auto* notes = qobject_cast<NotesBox*>(source)) {
        QCOMPARE(notes->toPlainText(), QStringLiteral("ab"));
    } else if (auto* box = qobject_cast<QLineEdit*>(source)) {
        QCOMPARE(box->text(), QStringLiteral("ab"));
    } else if (auto* combo = qobject_cast<QComboBox*>(source)) {
        QCOMPARE(combo->currentText(), QStringLiteral("ab"));
        // The Type list keeps its five items. The Supplier list keeps only Local Co-Op, because no
        // vendors were inserted in this test.
        QCOMPARE(combo->count(), combo == w->cboBox(0) ? 5 : 1); // nothing added to the list
    }
}

void TestEquipment::savesWhatWasTyped_data() {
    QTest::addColumn<QString>("type");
    QTest::addColumn<QString>("supplier");
    QTest::addColumn<QString>("cost");
    // Cost "" stores 0.0. "$1,250.50" stores 1250.5, so the dollar sign and thousands comma are
    // accepted under en_US. Value is never typed and stores 0.0.
    QTest::addColumn<QVariantList>("stored"); // Type, Supplier, Cost, Value
    QTest::newRow("only type and name") << "Hand Tool"
                                        << "Local Co-Op"
                                        << "" << QVariantList{"Hand Tool", "Local Co-Op", 0.0, 0.0};
    QTest::newRow("typed by hand")
        << " Sprayer "
        << "  Barn Sale "
        << "$1,250.50" << QVariantList{"Sprayer", "Barn Sale", 1250.5, 0.0};
    // A Type of three blanks passes the checks and reaches the database as an empty string.
    QTest::newRow("type of blanks, cost of blanks")
        << "   "
        << "Local Co-Op"
        << "    " << QVariantList{"", "Local Co-Op", 0.0, 0.0};
}

// The item stored is what was typed: combo texts as typed (the library drops outer
// blanks), a cost of blanks as 0 without a word.
void TestEquipment::savesWhatWasTyped() {
    QFETCH(QString, type);
    QFETCH(QString, supplier);
    QFETCH(QString, cost);
    QFETCH(QVariantList, stored);
    // The table starts empty, so the first generated key is E-1.
    EquipFixture f;
    frmAddEquip* w = f.openAdd();
    QVERIFY(w);
    clearAndType(w->cboBox(0), type);
    clearAndType(w->txtBox(0), "Pruner");
    clearAndType(w->cboBox(1), supplier);
    clearAndType(w->txtBox(1), cost);
    // Answering No to "add another" closes the window, which the last line waits for.
    f.tk.answer(Answer::No);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Equipment record saved! \r\n\r\nDo you want to add "
                                           "another equipment record? "));
    QCOMPARE(boxes[0].icon, Icon::Question);
    QCOMPARE(boxes[0].buttons, Buttons::YesNo);
    QCOMPARE(boxes[0].defaultButton, Answer::No);
    const QVariantList row = storedItem(f.folder, "E-1");
    // The date was left at today, and the untouched text fields are stored as empty strings.
    QCOMPARE(row, (QVariantList{stored[0], "Pruner", stored[1], f.tk.today.toString(Qt::ISODate),
                                stored[2], stored[3], "", "", "", ""}));
    // QTRY_VERIFY polls because the window may close only after the event loop runs.
    QTRY_VERIFY(!f.main.FindChild("frmAddEquip"));
}

// A key is never guessed: when the highest ID cannot be read, nothing is inserted.
void TestEquipment::failedKeyQuerySavesNothing() {
    EquipFixture f;
    frmAddEquip* w = f.openAdd();
    QVERIFY(w);
    clearAndType(w->txtBox(0), "Rake");
    // Moving the database file away makes the query for the highest ID fail.
    QVERIFY(QFile::rename(f.folder.databasePath(), f.folder.databasePath() + ".away"));
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Equipment record was not saved! "));
    QCOMPARE(boxes[0].icon, Icon::Critical);
    // The typed name is kept, so the user can try again.
    QCOMPARE(w->txtBox(0)->text(), QStringLiteral("Rake"));
    // The file is moved back before counting, so the count query reads the real table and finds no
    // row.
    QVERIFY(QFile::rename(f.folder.databasePath() + ".away", f.folder.databasePath()));
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblEquip").toInt(), 0);
}

// Clear puts every field back to its first state; an update window forgets the row taken
// and gives the list the focus. Nothing is saved.
void TestEquipment::clearResetsEveryField() {
    QFETCH(bool, update);
    EquipFixture f;
    // The vendor gives the Supplier list a second item, so the change to index 1 can be seen to
    // reset.
    f.folder.exec("INSERT INTO tblVendors (VendorID, Supplier) VALUES ('S-1','Acme Tools')");
    EquipForm* w = f.open(update);
    QVERIFY(w);
    clearAndType(w->cboBox(0), "Crate");
    w->cboBox(1)->setCurrentIndex(1);
    w->datBox()->setDate(QDate(2001, 2, 3));
    // All seven text boxes get "9". txtBox(3) is the Description box, checked through Notes()
    // below, which is why the next loop skips index 3.
    for (int i = 0; i <= 6; ++i) {
        FIND_CHILD(QWidget, box, w, QStringLiteral("txtBox(%1)").arg(i));
        clearAndType(box, "9");
    }
    QTest::mouseClick(w->cmdClear(), Qt::LeftButton);
    QCOMPARE(w->cboBox(0)->currentText(), QStringLiteral("Hand Tool"));
    QCOMPARE(w->cboBox(1)->currentText(), QStringLiteral("Local Co-Op"));
    QCOMPARE(w->cboBox(1)->count(), 2);
    QCOMPARE(w->datBox()->date(), f.tk.today);
    for (int i : {0, 1, 2, 4, 5, 6}) {
        QVERIFY2(w->txtBox(i)->text().isEmpty(), qPrintable(QString::number(i)));
    }
    QVERIFY(w->Notes()->toPlainText().isEmpty());
    if (update) {
        QVERIFY(w->lblID()->text().isEmpty());
        // An update window also drops its selection and puts the focus on the list, ready for the
        // next pick.
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->RecordList()));
    } else {
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->cboBox(0)));
        // Typing replaces the item shown rather than running on behind it.
        QCOMPARE(w->cboBox(0)->lineEdit()->selectedText(), QStringLiteral("Hand Tool"));
    }
    QVERIFY(f.tk.takeShown().isEmpty());
    // In update mode E-1, stored by open, is still there. Clear deletes nothing.
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblEquip").toInt(), update ? 1 : 0);
}

void TestEquipment::exitClosesWithoutSaving() {
    QFETCH(bool, update);
    EquipFixture f;
    EquipForm* w = f.open(update);
    QVERIFY(w);
    // In add mode both snapshots are empty. In update mode the stored row must survive the typed
    // change.
    const QVariantList before = storedItem(f.folder, "E-1");
    clearAndType(w->txtBox(0), "Changed");
    QTest::mouseClick(w->cmdExit(), Qt::LeftButton);
    QTRY_VERIFY(!f.main.FindChild(update ? "frmUpdateEquip" : "frmAddEquip"));
    // Exit closes without asking anything.
    QVERIFY(f.tk.takeShown().isEmpty());
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblEquip").toInt(), update ? 1 : 0);
    QCOMPARE(storedItem(f.folder, "E-1"), before);
}

void TestEquipment::updateRefusesWithoutSelection() {
    EquipFixture f;
    f.addItem("E-1");
    frmUpdateEquip* w = f.openUpdate();
    QVERIFY(w);
    // Text is typed while no row is taken, so the only thing stopping the write is the missing
    // selection.
    clearAndType(w->txtBox(0), "Typed before any pick");
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("No record selected! "));
    QCOMPARE(boxes[0].icon, Icon::Exclamation);
    // Index 1 is EquipName, still the "Drill" default.
    QCOMPARE(storedItem(f.folder, "E-1")[1], QVariant("Drill"));
}

void TestEquipment::guardedOpenOnEmptyTable() {
    EquipFixture f;
    // The Ok answer is queued first because the refusal is shown as a box while opening.
    f.tk.answer(Answer::Ok);
    QVERIFY(!f.openUpdate());
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("No Equipment Records Were Found! "));
    QVERIFY(!f.main.FindChild("frmUpdateEquip"));
    // The menu items open the windows.
    f.main.findChild<QAction*>("mnuFileAddEquip")->trigger();
    QVERIFY(f.main.FindChild("frmAddEquip"));
    f.addItem("E-1");
    f.main.findChild<QAction*>("mnuUtilitiesUpdateEquip")->trigger();
    QVERIFY(f.main.FindChild("frmUpdateEquip"));
}

// The shown texts are the addItem defaults as the list displays them under en_US. 2025-03-04 shows
// as 3/4/2025, 129.5 as $129.50, and 80.25 as $80.25. Only Cost and Value are right-aligned.
void TestEquipment::listColumns_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("align");
    QTest::addColumn<QString>("shown");
    const int L = Qt::AlignLeft, R = Qt::AlignRight;
    const struct {
        const char* header;
        int align;
        const char* shown;
    } columns[] = {
        {"ID", L, "E-1"},          {"Type", L, "Power Tool"},
        {"Item Name", L, "Drill"}, {"Vendor", L, "Hill Supply"},
        {"Date", L, "3/4/2025"},   {"Cost", R, "$129.50"},
        {"Value", R, "$80.25"},    {"Description", L, "cordless"},
        {"Serial", L, "SN-9"},     {"Model", L, "M-2"},
        {"Location", L, "Barn"},
    };
    // Row names read like "5 Cost".
    int i = 0;
    for (const auto& c : columns) {
        QTest::addRow("%d %s", i, c.header) << i << c.header << c.align << c.shown;
        ++i;
    }
}

void TestEquipment::listColumns() {
    QFETCH(int, column);
    QFETCH(QString, header);
    QFETCH(int, align);
    QFETCH(QString, shown);
    EquipFixture f;
    f.addItem("E-1");
    frmUpdateEquip* w = f.openUpdate();
    QVERIFY(w);
    ListModel* model = w->lvEquip()->Model();
    // There are eleven columns, the ID included.
    QCOMPARE(model->columnCount(), 11);
    QCOMPARE(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), header);
    // Keeps only the horizontal flags, so header and cell alignment compare to plain left or
    // right.
    const auto alignment = [](const QVariant& v) {
        return int(v.value<Qt::Alignment>() & Qt::AlignHorizontal_Mask);
    };
    QCOMPARE(alignment(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)), align);
    // The cell on row 0 must share its header's alignment.
    QCOMPARE(alignment(model->data(model->index(0, column), Qt::TextAlignmentRole)), align);
    QCOMPARE(w->lvEquip()->Text(0, column), shown);
}

// Arrow keys only move the highlight; Update writes to the row last taken.
void TestEquipment::arrowsThenUpdateWritesTheRowTaken() {
    EquipFixture f;
    f.addItem("E-1", {"Vehicle", "Truck"});
    f.addItem("E-2", {"Hand Tool", "Hoe"});
    frmUpdateEquip* w = f.openUpdate();
    QVERIFY(w);
    // Taking row 0 fills every field from E-1. The focus then goes to Type with its text selected,
    // so typing replaces it.
    takeRow(w->lvEquip(), 0);
    QCOMPARE(w->lblID()->text(), QStringLiteral("E-1"));
    QCOMPARE(w->txtBox(0)->text(), QStringLiteral("Truck"));
    QCOMPARE(w->txtBox(6)->text(), QStringLiteral("Barn"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->cboBox(0)));
    QCOMPARE(w->cboBox(0)->lineEdit()->selectedText(), QStringLiteral("Vehicle"));
    w->lvEquip()->setFocus();
    // Down only moves the highlight to row 1. The fields still hold E-1, as the next check shows.
    QTest::keyClick(w->lvEquip(), Qt::Key_Down);
    QCOMPARE(w->lvEquip()->SelectedRow(), 1);
    QCOMPARE(w->txtBox(0)->text(), QStringLiteral("Truck"));
    clearAndType(w->txtBox(0), "Old Truck");
    f.tk.answer(Answer::No);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    // The edit lands on E-1, the row taken, and E-2 keeps its own name.
    QCOMPARE(storedItem(f.folder, "E-1")[1], QVariant("Old Truck"));
    QCOMPARE(storedItem(f.folder, "E-2")[1], QVariant("Hoe"));
}

// The three locales differ in decimal and grouping separators: en_US uses a dot for decimals,
// while de_DE and fr_FR use a comma.
void TestEquipment::oneDecimalCostWrittenBackUnchanged_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_US") << "en_US";
    QTest::newRow("de_DE") << "de_DE";
    QTest::newRow("fr_FR") << "fr_FR";
}

// A row taken and updated untouched is stored exactly as it was, amounts to the cent and
// the date to the day.
void TestEquipment::oneDecimalCostWrittenBackUnchanged() {
    QFETCH(QString, locale);
    // The locale is set before the fixture builds the windows, so their formatting uses it. init
    // restores en_US for the next test.
    QLocale::setDefault(QLocale(locale));
    EquipFixture f;
    // The values are a seven-digit cost with one decimal, a negative fraction for Value, a
    // supplier with an apostrophe, and an old date. Each must survive being shown and read back.
    f.addItem("E-1", {"Loom", "Big Loom", "Weaver's", "1931-11-30", 1234567.5, -0.1});
    const QVariantList before = storedItem(f.folder, "E-1");
    frmUpdateEquip* w = f.openUpdate();
    QVERIFY(w);
    // The row is taken by clicking the centre of its Item Name cell, rather than through takeRow.
    QTest::mouseClick(w->lvEquip()->viewport(), Qt::LeftButton, {},
                      w->lvEquip()->visualRect(w->lvEquip()->Model()->index(0, 2)).center());
    QCOMPARE(w->lblID()->text(), QStringLiteral("E-1"));
    // Cost is shown as the locale's currency text with no symbol and two decimals, matching list
    // column 5. Update must parse that text back to 1234567.5 in the same locale.
    QCOMPARE(w->txtBox(1)->text(), QLocale().toCurrencyString(1234567.5, QString(), 2));
    QCOMPARE(w->txtBox(1)->text(), w->lvEquip()->Text(0, 5));
    QCOMPARE(w->datBox()->date(), QDate(1931, 11, 30));
    QCOMPARE(w->cboBox(0)->currentText(), QStringLiteral("Loom"));
    f.tk.answer(Answer::No);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 1);
    // Pressing Update with no edits leaves the stored row exactly as it was.
    QCOMPARE(storedItem(f.folder, "E-1"), before);
}

void TestEquipment::failedCheckKeepsSelection() {
    EquipFixture f;
    f.addItem("E-1");
    frmUpdateEquip* w = f.openUpdate();
    QVERIFY(w);
    takeRow(w->lvEquip(), 0);
    // "lots" fails the Value check.
    clearAndType(w->txtBox(2), "lots");
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 1);
    // After the failed check the row stays taken and the typed text stays in place, so mending the
    // field and pressing again updates E-1.
    QCOMPARE(w->lblID()->text(), QStringLiteral("E-1"));
    QCOMPARE(w->txtBox(2)->text(), QStringLiteral("lots"));
    clearAndType(w->txtBox(2), "75");
    f.tk.answer(Answer::No);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Equipment record updated! \r\n\r\nDo you want to "
                                           "update another equipment record? "));
    // Index 5 is CurrentValue.
    QCOMPARE(storedItem(f.folder, "E-1")[5], QVariant(75.0));
}

// Two items added with Yes between them, the second taken by Enter, given a negative
// value and updated with Yes: the database holds exactly what was typed.
void TestEquipment::endToEnd() {
    EquipFixture f;
    frmAddEquip* add = f.openAdd();
    QVERIFY(add);
    // After this call the focus sits on Name: the stored row shows Type Hand Tool and Name
    // Chainsaw.
    typeInto(add->cboBox(0), "", true);
    QTest::keyClicks(QApplication::focusWidget(), "Chainsaw");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // to Supplier
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // to the date
    // Cost becomes 349.99. The focus then moves on, so "300" lands in Value.
    typeInto(add->txtBox(1), "$349.99", true);
    QTest::keyClicks(QApplication::focusWidget(), "300");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // to Description
    QTest::keyClicks(QApplication::focusWidget(), "18 inch bar");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // to Serial
    QTest::keyClicks(QApplication::focusWidget(), "CS-18");
    // Yes to "add another" keeps the window open with its fields reset and the focus on Type.
    f.tk.answer(Answer::Yes);
    QTest::mouseClick(add->cmdSave(), Qt::LeftButton);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(add->cboBox(0)));
    clearAndType(add->cboBox(0), "Vehicle");
    typeInto(add->txtBox(0), "Quad");
    // The date is set directly to 2019-06-01, while Supplier keeps Local Co-Op.
    add->datBox()->setDate(QDate(2019, 6, 1));
    typeInto(add->txtBox(1), "5200");
    typeInto(add->txtBox(6), "Shed 2");
    f.tk.answer(Answer::No);
    QTest::mouseClick(add->cmdSave(), Qt::LeftButton);
    // Keys follow each other as E-1 then E-2.
    QCOMPARE(f.folder.scalar("SELECT group_concat(EquipID || '=' || EquipName) FROM tblEquip")
                 .toString(),
             QStringLiteral("E-1=Chainsaw,E-2=Quad"));
    // One question box was shown per save.
    QCOMPARE(f.tk.takeShown().size(), 2);

    frmUpdateEquip* update = f.openUpdate();
    QVERIFY(update);
    update->lvEquip()->setFocus();
    QTest::keyClick(update->lvEquip(), Qt::Key_Down);
    QTest::keyClick(update->lvEquip(), Qt::Key_Down);
    // Arrows alone take nothing. Return takes the highlighted row, here E-2.
    QTest::keyClick(update->lvEquip(), Qt::Key_Return);
    QCOMPARE(update->lblID()->text(), QStringLiteral("E-2"));
    QCOMPARE(update->txtBox(6)->text(), QStringLiteral("Shed 2"));
    clearAndType(update->txtBox(2), "-150.75");
    // Yes to "update another" refills the list, clears the fields and drops the selection.
    f.tk.answer(Answer::Yes);
    QTest::mouseClick(update->cmdUpdate(), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 1);
    // Filled again, cleared, nothing selected.
    QCOMPARE(update->lvEquip()->Text(1, 6), FormatCurrency(-150.75));
    QVERIFY(update->lblID()->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(update->lvEquip()));

    // E-1 keeps everything typed through the Enter chain: Value 300, Description, Serial, and an
    // empty Model and Location.
    QCOMPARE(storedItem(f.folder, "E-1"),
             (QVariantList{"Hand Tool", "Chainsaw", "Local Co-Op", f.tk.today.toString(Qt::ISODate),
                           349.99, 300.0, "18 inch bar", "CS-18", "", ""}));
    QCOMPARE(storedItem(f.folder, "E-2"),
             (QVariantList{"Vehicle", "Quad", "Local Co-Op", "2019-06-01", 5200.0, -150.75, "", "",
                           "", "Shed 2"}));
}

int main(int argc, char** argv) {
    // QApplication must exist before any widget is created.
    QApplication application(argc, argv);
    // The locale is set before the first test. init repeats this before each one.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestEquipment test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_equipment.moc"
