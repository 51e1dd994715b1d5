// The Add Supplier and Update Supplier windows, driven with keys and clicks.
#include "crops/frmaddcrop.h"
#include "equipment/frmaddequip.h"
#include "guifixture.h"
#include "programfeatures.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "suppliers/frmaddvendor.h"
#include "suppliers/frmupdatevendor.h"

#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QtTest>

namespace {

// The twelve stored columns after VendorID, in the same order as boxes 0 to 11 (Supplier is box 0
// and Notes is box 11). Both the INSERT in addVendor and the SELECT in storedVendor use this list,
// so a value at position i in storedVendor lines up with box i.
const char* const Columns = "Supplier,Add1,Add2,City,State,Zip,Country,Phone1,Contact,Email,"
                            "WebURL,Notes";

// Adds supplier helpers to MainFixture. It uses the fixture's main window, its database folder and
// tk, which queues answers for message boxes and collects the boxes shown.
struct VendorFixture : MainFixture {
    // qobject_cast gives null when the opened window is not a frmAddVendor, so each test checks
    // the pointer before using it.
    frmAddVendor* openAdd() { return qobject_cast<frmAddVendor*>(OpenAddVendor(&main)); }
    frmUpdateVendor* openUpdate() {
        return qobject_cast<frmUpdateVendor*>(OpenUpdateVendor(&main));
    }
    // A supplier as the library stores it; `values` replace the defaults from Supplier on
    // (an invalid QVariant keeps the default, a null one stores no value).
    void addVendor(const QString& key, const QVariantList& values = {}) {
        // v[0] holds the key and v[1..12] hold defaults for the twelve Columns. values[i]
        // therefore lands at v[i + 1]: addVendor("S-3", {"After Bare"}) replaces only Supplier.
        QVariantList v{key,
                       "Hill Supply",
                       "4 Mill Rd",
                       "Unit 2",
                       "Mapleton",
                       "ON",
                       "K0A 1A0",
                       "CANADA",
                       "555-0100",
                       "Jo Hill",
                       "jo@hill.example",
                       "hill.example",
                       "Open Saturdays"};
        // An entry changes v only when one of the branches below matches it; any other entry
        // leaves that column's default in place.
        for (int i = 0; i < values.size(); ++i) {
            if (values[i].isValid()) {
                v[i + 1] = values[i];
            } else if (values[i].isNull() && values[i].typeId() != QMetaType::UnknownType) {
                v[i + 1] = QVariant();
            }
        }
        // The thirteen placeholders take v in order: the key for VendorID, then one value for each
        // name in Columns.
        folder.exec(QStringLiteral("INSERT INTO tblVendors (VendorID,%1) VALUES "
                                   "(?,?,?,?,?,?,?,?,?,?,?,?,?)")
                        .arg(QLatin1String(Columns)),
                    v);
    }
    // Opens Add Supplier, or Update Supplier with S-1 taken from its list.
    VendorForm* open(bool update) {
        // The Add window needs no stored row. When a test reads S-1 after saving in Add mode, it
        // relies on the first saved supplier getting that key, as
        // newSupplierReachesTheSupplierBoxes checks.
        if (!update) {
            return openAdd();
        }
        // The Update window does not open on an empty table (see guardedOpenOnEmptyTable), and
        // takeRow below needs a row 0.
        addVendor("S-1");
        frmUpdateVendor* w = openUpdate();
        // Taking row 0 fills the boxes and sets lblID to S-1, so Update has a record to write.
        if (w) {
            takeRow(w->lvVendors(), 0);
        }
        return w;
    }
};

// Returns the twelve Columns for the key, or an empty list when no row has it. In Add mode,
// clearAndExit compares two such empty lists.
QVariantList storedVendor(const TempAppFolder& folder, const QString& key) {
    const auto rows = folder.rows(
        QStringLiteral("SELECT %1 FROM tblVendors WHERE VendorID=?").arg(QLatin1String(Columns)),
        {key});
    return rows.isEmpty() ? QVariantList{} : rows.first();
}

// Both windows share the VendorForm boxes but name their write button differently.
QPushButton* action(VendorForm* w, bool update) {
    return update ? w->cmdUpdate() : w->cmdSave();
}

// The text of box i, whichever kind it is.
QString boxText(VendorForm* w, int i) {
    // Index 11 is the plain-text Notes editor, which txtBox does not return; indexes 0 to 10 are
    // single-line boxes.
    return i == 11 ? w->Notes()->toPlainText() : w->txtBox(i)->text();
}

} // namespace

// Tests that have a _data slot reusing windows_data run twice, once in the Add window and once in
// the Update window.
class TestSuppliers : public QObject {
    Q_OBJECT

  private slots:
    void windows_data();
    void opensEmpty();
    void fieldTable_data();
    void fieldTable();
    void checksRunInOrder_data() { windows_data(); }
    void checksRunInOrder();
    void caseRulesApplyToTheStoredRowOnly_data() { windows_data(); }
    void caseRulesApplyToTheStoredRowOnly();
    void enterChain_data() { windows_data(); }
    void enterChain();
    void clearAndExit_data() { windows_data(); }
    void clearAndExit();
    void updateRefusesWithoutSelection();
    void guardedOpenOnEmptyTable();
    void listShowsEveryRowAndColumn();
    void unreadableListIsReported();
    void arrowsThenUpdateWritesTheRowTaken();
    void failedUpdateKeepsEverything();
    void renameLeavesCropsAndEquipment();
    void newSupplierReachesTheSupplierBoxes();
};

// One row per window; each test reads the row as `update` and passes it to VendorFixture::open.
void TestSuppliers::windows_data() {
    QTest::addColumn<bool>("update");
    QTest::newRow("add") << false;
    QTest::newRow("update") << true;
}

// Add opens with nothing stored, but Update needs a row first, so S-1 is added between the two
// halves.
void TestSuppliers::opensEmpty() {
    VendorFixture f;
    frmAddVendor* w = f.openAdd();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Version 2.2.1   Add Supplier"));
    QCOMPARE(w->lblHeader->text(), QStringLiteral("Add Supplier Record"));
    for (int i = 0; i < 12; ++i) {
        QVERIFY(boxText(w, i).isEmpty());
    }
    f.addVendor("S-1");
    frmUpdateVendor* u = f.openUpdate();
    QVERIFY(u);
    QCOMPARE(u->windowTitle(), QStringLiteral("Version 2.2.1   Update Suppliers"));
    QCOMPARE(u->lblHeader->text(), QStringLiteral("Update Supplier Records"));
    // Until a row is taken from the list, the ID label is both empty and hidden.
    QVERIFY(u->lblID()->text().isEmpty() && !u->lblID()->isVisible());
    QVERIFY(u->txtBox(0)->text().isEmpty());
    QCOMPARE(u->cmdUpdate()->text(), QStringLiteral("&Update"));
}

void TestSuppliers::fieldTable_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    // Each caption starts with a space, and the comparison below includes it.
    const char* captions[12] = {" Supplier Name",    " Address",     " Address",      " City",
                                " State / Province", " Postal Code", " Country",      " Telephone",
                                " Contact Name",     " Email",       " Web Site URL", " Notes"};
    for (int i = 0; i < 12; ++i) {
        QTest::addRow("%d", i) << i << captions[i];
    }
}

// Captions, accessible names and limits; no box has a tooltip.
void TestSuppliers::fieldTable() {
    QFETCH(int, index);
    QFETCH(QString, caption);
    VendorFixture f;
    // Both windows are opened from one fixture. open(true) is called once here, so exactly one S-1
    // row is added.
    for (bool update : {false, true}) {
        VendorForm* w = f.open(update);
        QVERIFY(w);
        // The box is looked up by its object name, and the "txtBox(N)" pattern is used for index
        // 11 as well as for 0 to 10.
        FIND_CHILD(QWidget, box, w, QStringLiteral("txtBox(%1)").arg(index));
        QLabel* label = captionOf(w, box);
        QVERIFY(label);
        QCOMPARE(label->text(), caption);
        // The two " Address" boxes are named by their line.
        const QString named = index == 1   ? QStringLiteral("Address line 1")
                              : index == 2 ? QStringLiteral("Address line 2")
                                           : caption.trimmed();
        QCOMPARE(box->accessibleName(), named);
        QVERIFY(box->toolTip().isEmpty());
        // Notes allows 254 characters and is bold; every other box allows 75.
        if (index == 11) {
            QCOMPARE(w->Notes()->limit(), 254);
            QVERIFY(w->Notes()->font().bold());
        } else {
            QCOMPARE(w->txtBox(index)->limit(), 75);
        }
    }
}

void TestSuppliers::checksRunInOrder() {
    QFETCH(bool, update);
    VendorFixture f;
    VendorForm* w = f.open(update);
    QVERIFY(w);
    // The five required boxes, listed in the order the checks reach them. Boxes 2, 5, 6, 7, 9, 10
    // and 11 are never checked.
    const struct {
        int box;
        const char* message;
    } steps[] = {
        {0, "Enter Supplier Name before saving! "}, {1, "Enter main addresse before saving! "},
        {3, "Enter City Name before saving! "},     {4, "Enter State / Province before saving! "},
        {8, "Enter Contact Name before saving! "},
    };
    // All five boxes are blanked first, so each click stops at the earliest box still empty.
    // Filling that box then moves the next click to the next step: the first click reports box 0,
    // and once box 0 is filled the next reports box 1.
    for (const auto& step : steps) {
        clearAndType(w->txtBox(step.box), "   "); // blanks only: trimmed, then missing
    }
    for (const auto& step : steps) {
        // Each failed click shows exactly one box; the queued Ok answers it.
        f.tk.answer(Answer::Ok);
        QTest::mouseClick(action(w, update), Qt::LeftButton);
        const auto boxes = f.tk.takeShown();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString::fromLatin1(step.message));
        QCOMPARE(boxes[0].icon, Icon::Critical);
        QVERIFY(w->cursor().shape() != Qt::WaitCursor); // the pointer is back
        // Focus goes to the failing box, and its blanks are gone because the text is trimmed
        // before the check.
        QCOMPARE(QApplication::focusWidget(), w->txtBox(step.box));
        QVERIFY(w->txtBox(step.box)->text().isEmpty());
        clearAndType(w->txtBox(step.box), "Filled");
    }
    if (update) {
        QCOMPARE(w->lblID()->text(), QStringLiteral("S-1"));
    }
    // No failed click has stored anything.
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblVendors WHERE Supplier='Filled'").toInt(), 0);
    // With all five filled, the click saves and asks whether to continue; No answers that
    // question.
    f.tk.answer(Answer::No);
    QTest::mouseClick(action(w, update), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text,
             update ? QStringLiteral("Supplier record updated! \r\n\r\nDo you want to update "
                                     "another supplier record? ")
                    : QStringLiteral("Vendor record saved! \r\n\r\nDo you want to add another "
                                     "vendor record? "));
    QCOMPARE(boxes[0].defaultButton, Answer::No);
    // The one successful click stored exactly one row.
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblVendors WHERE Supplier='Filled'").toInt(), 1);
}

// State, postal code and country are stored in upper case, email and web address in lower
// case; the boxes keep what was typed.
void TestSuppliers::caseRulesApplyToTheStoredRowOnly() {
    QFETCH(bool, update);
    VendorFixture f;
    VendorForm* w = f.open(update);
    QVERIFY(w);
    // Includes an apostrophe, an ampersand, a non-ASCII letter, an empty second address line and a
    // line break in Notes.
    const QStringList typed{"O'Brien & Sons",
                            "1 Quay St",
                            "",
                            "Cork",
                            "munster",
                            "t12 x7",
                            "ireland",
                            "+353 21 555",
                            "Máire",
                            "Sales@OBrien.IE",
                            "WWW.OBrien.IE/Seeds",
                            "Ships\nweekly"};
    for (int i = 0; i < 11; ++i) {
        w->txtBox(i)->setText(typed[i]); // QTest types ASCII only
    }
    w->Notes()->setPlainText(typed[11]);
    f.tk.answer(Answer::No);
    QTest::mouseClick(action(w, update), Qt::LeftButton);
    // The only box is the question after saving, answered No.
    QCOMPARE(f.tk.takeShown().size(), 1);
    QCOMPARE(storedVendor(f.folder, "S-1"),
             (QVariantList{"O'Brien & Sons", "1 Quay St", "", "Cork", "MUNSTER", "T12 X7",
                           "IRELAND", "+353 21 555", "Máire", "sales@obrien.ie",
                           "www.obrien.ie/seeds", "Ships\nweekly"}));
    if (!update) {
        // QTRY_VERIFY polls because the window closes after the click has returned.
        QTRY_VERIFY(!f.main.FindChild("frmAddVendor"));
        return;
    }
    // Closed by No; the list shows the stored case when the window opens again.
    QTRY_VERIFY(!f.main.FindChild("frmUpdateVendor"));
    frmUpdateVendor* again = f.openUpdate();
    // Column 5 is State, because column 0 of the list is the ID.
    QCOMPARE(again->lvVendors()->Text(0, 5), QStringLiteral("MUNSTER"));
}

// Enter moves through boxes 0 to 10 selecting the next box's text; from Web Site URL it
// reaches Notes, where Enter starts a new line.
void TestSuppliers::enterChain() {
    QFETCH(bool, update);
    VendorFixture f;
    VendorForm* w = f.open(update);
    QVERIFY(w);
    // Distinct values show which box got focus and selection, and that Enter leaves the previous
    // box's text as it was.
    for (int i = 0; i < 11; ++i) {
        w->txtBox(i)->setText(QStringLiteral("v%1").arg(i));
    }
    w->txtBox(0)->setFocus();
    // Ten presses move from box 0 to box 10.
    for (int i = 0; i < 10; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->txtBox(i + 1));
        QCOMPARE(w->txtBox(i + 1)->selectedText(), QStringLiteral("v%1").arg(i + 1));
        QCOMPARE(w->txtBox(i)->text(), QStringLiteral("v%1").arg(i));
    }
    // The eleventh press, from Web Site URL, lands on Notes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Notes()));
    w->Notes()->clear();
    // Inside Notes, Enter inserts a line break instead of moving focus, as the text and focus
    // checks below confirm.
    QTest::keyClicks(w->Notes(), "one");
    QTest::keyClick(w->Notes(), Qt::Key_Return);
    QTest::keyClicks(w->Notes(), "two");
    QCOMPARE(w->Notes()->toPlainText(), QStringLiteral("one\ntwo"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->Notes()));
}

void TestSuppliers::clearAndExit() {
    QFETCH(bool, update);
    VendorFixture f;
    VendorForm* w = f.open(update);
    QVERIFY(w);
    // Empty in Add mode because nothing is stored yet; the seeded S-1 row in Update.
    const QVariantList before = storedVendor(f.folder, "S-1");
    for (int i = 0; i < 11; ++i) {
        clearAndType(w->txtBox(i), "x");
    }
    w->Notes()->setPlainText("note");
    // Clear empties all twelve boxes. Update also clears the ID and puts focus on the list; Add
    // puts focus on box 0.
    QTest::mouseClick(w->cmdClear(), Qt::LeftButton);
    for (int i = 0; i < 12; ++i) {
        QVERIFY2(boxText(w, i).isEmpty(), qPrintable(QString::number(i)));
    }
    if (update) {
        QVERIFY(w->lblID()->text().isEmpty());
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->RecordList()));
    } else {
        QCOMPARE(QApplication::focusWidget(), w->txtBox(0));
    }
    // Text typed after Clear must not be stored when the window is closed with Exit.
    clearAndType(w->txtBox(0), "Typed");
    QTest::mouseClick(w->cmdExit(), Qt::LeftButton);
    QTRY_VERIFY(!f.main.FindChild(update ? "frmUpdateVendor" : "frmAddVendor"));
    // Exit closes without any prompt.
    QVERIFY(f.tk.takeShown().isEmpty());
    // Update keeps only its seeded row; Add stores nothing.
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblVendors").toInt(), update ? 1 : 0);
    QCOMPARE(storedVendor(f.folder, "S-1"), before);
}

// No row is taken, so the ID label stays empty and Update is refused even with a name typed.
void TestSuppliers::updateRefusesWithoutSelection() {
    VendorFixture f;
    f.addVendor("S-1");
    frmUpdateVendor* w = f.openUpdate();
    QVERIFY(w);
    clearAndType(w->txtBox(0), "Nobody");
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("No record selected! "));
    QCOMPARE(boxes[0].icon, Icon::Exclamation);
    QCOMPARE(storedVendor(f.folder, "S-1")[0], QVariant("Hill Supply"));
}

// On an empty table, openUpdate returns null after showing one box. Add still opens from the menu,
// and once a row exists, the Update menu entry opens its window.
void TestSuppliers::guardedOpenOnEmptyTable() {
    VendorFixture f;
    f.tk.answer(Answer::Ok);
    QVERIFY(!f.openUpdate());
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("No Supplier Records Were Found! "));
    // Menu actions are found by object name and triggered the way a menu click would trigger them.
    f.main.findChild<QAction*>("mnuFileAddVendor")->trigger();
    QVERIFY(f.main.FindChild("frmAddVendor"));
    f.addVendor("S-1");
    f.main.findChild<QAction*>("mnuUtilitiesUpdateVendor")->trigger();
    QVERIFY(f.main.FindChild("frmUpdateVendor"));
}

// Thirteen left-aligned columns; a supplier with columns that hold no value is listed with
// empty cells, and so is every supplier after it. A pick by Enter fills all twelve boxes.
void TestSuppliers::listShowsEveryRowAndColumn() {
    VendorFixture f;
    f.addVendor("S-1");
    // Twelve entries for the twelve Columns. Entry 0 gets a name and the other eleven get a typed
    // QString value.
    QVariantList empty(12);
    for (int i = 1; i < 12; ++i) {
        empty[i] = QVariant(QMetaType::fromType<QString>()); // stored as no value
    }
    empty[0] = "Bare Farm";
    f.addVendor("S-2", empty);
    // S-3 is listed after S-2, the supplier whose other columns are empty.
    f.addVendor("S-3", {"After Bare"});
    // Confirms that only S-2 has a NULL Notes, so S-1 and S-3 kept their defaults.
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblVendors WHERE Notes IS NULL").toInt(), 1);
    frmUpdateVendor* w = f.openUpdate();
    QVERIFY(w);
    // Filling the list despite the NULL columns shows no message box.
    QVERIFY(f.tk.takeShown().isEmpty());
    ListModel* model = w->lvVendors()->Model();
    const QStringList headers{"ID",    "Vendor",   "Address", "Address",   "City",
                              "State", "Zip Code", "Country", "Telephone", "Contact",
                              "Email", "Web URL",  "Notes"};
    // Thirteen columns: the ID followed by one column per box.
    QCOMPARE(model->columnCount(), headers.size());
    for (int c = 0; c < headers.size(); ++c) {
        QCOMPARE(model->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(), headers[c]);
        // Only the horizontal bits are compared, so the vertical alignment may be anything.
        QCOMPARE(
            int(model->headerData(c, Qt::Horizontal, Qt::TextAlignmentRole).value<Qt::Alignment>() &
                Qt::AlignHorizontal_Mask),
            int(Qt::AlignLeft));
    }
    QCOMPARE(w->lvVendors()->Count(), 3);
    // Row 1 is S-2: column 1 holds its name, and column 12 (Notes, stored as NULL) reads as an
    // empty string.
    QCOMPARE(w->lvVendors()->Text(1, 1), QStringLiteral("Bare Farm"));
    QCOMPARE(w->lvVendors()->Text(1, 12), QString());
    QCOMPARE(w->lvVendors()->Key(2), QStringLiteral("S-3"));

    takeRow(w->lvVendors(), 0);
    QCOMPARE(w->lblID()->text(), QStringLiteral("S-1"));
    const QVariantList stored = storedVendor(f.folder, "S-1");
    // Box i must match stored column i and list column i + 1, the list being shifted by its ID
    // column.
    for (int i = 0; i < 12; ++i) {
        QCOMPARE(boxText(w, i), stored[i].toString());
        QCOMPARE(w->lvVendors()->Text(0, i + 1), stored[i].toString());
    }
    QCOMPARE(QApplication::focusWidget(), w->txtBox(0));
    // After a pick, box 0 has focus with its whole text selected.
    QCOMPARE(w->txtBox(0)->selectedText(), QStringLiteral("Hill Supply"));
}

// A list that cannot be read at all is still reported, in a plain box.
void TestSuppliers::unreadableListIsReported() {
    VendorFixture f;
    f.addVendor("S-1");
    frmUpdateVendor* w = f.openUpdate();
    QVERIFY(w);
    // Renaming the table makes the query in FillList fail while the window stays open.
    f.folder.exec("ALTER TABLE tblVendors RENAME TO tblVendorsAway");
    f.tk.answer(Answer::Ok);
    w->FillList();
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    // The message holds a "  -  " separator and is shown with no icon and a single Ok button; the
    // list is left empty.
    QVERIFY(boxes[0].text.contains(QStringLiteral("  -  ")));
    QCOMPARE(boxes[0].icon, Icon::None);
    QCOMPARE(boxes[0].buttons, Buttons::Ok);
    QCOMPARE(w->lvVendors()->Count(), 0);
}

// The arrow keys move the selection without taking the row: after Down the list is on row 1, yet
// the ID stays S-1. Update therefore writes S-1, not S-2.
void TestSuppliers::arrowsThenUpdateWritesTheRowTaken() {
    VendorFixture f;
    f.addVendor("S-1", {"First Co"});
    f.addVendor("S-2", {"Second Co"});
    frmUpdateVendor* w = f.openUpdate();
    QVERIFY(w);
    takeRow(w->lvVendors(), 0);
    w->lvVendors()->setFocus();
    QTest::keyClick(w->lvVendors(), Qt::Key_Down);
    QCOMPARE(w->lvVendors()->SelectedRow(), 1);
    QCOMPARE(w->lblID()->text(), QStringLiteral("S-1"));
    clearAndType(w->txtBox(0), "First Company");
    // Yes to the question after updating keeps the window open.
    f.tk.answer(Answer::Yes);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 1);
    QCOMPARE(storedVendor(f.folder, "S-1")[0], QVariant("First Company"));
    QCOMPARE(storedVendor(f.folder, "S-2")[0], QVariant("Second Co"));
    // Yes: the list filled again, the boxes cleared, nothing selected.
    QCOMPARE(w->lvVendors()->Text(0, 1), QStringLiteral("First Company"));
    QVERIFY(w->lblID()->text().isEmpty() && w->txtBox(0)->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->lvVendors()));
}

void TestSuppliers::failedUpdateKeepsEverything() {
    VendorFixture f;
    f.addVendor("S-1");
    frmUpdateVendor* w = f.openUpdate();
    QVERIFY(w);
    takeRow(w->lvVendors(), 0);
    clearAndType(w->txtBox(0), "Renamed");
    // With the database file renamed the write fails. The file is restored right after the click
    // so that storedVendor can read it.
    QVERIFY(QFile::rename(f.folder.databasePath(), f.folder.databasePath() + ".away"));
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    QVERIFY(QFile::rename(f.folder.databasePath() + ".away", f.folder.databasePath()));
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Supplier record was not Updated! "));
    QCOMPARE(boxes[0].icon, Icon::Critical);
    // A failed update keeps the ID and the typed text, and the stored row still holds the default
    // name.
    QCOMPARE(w->lblID()->text(), QStringLiteral("S-1"));
    QCOMPARE(w->txtBox(0)->text(), QStringLiteral("Renamed"));
    QCOMPARE(storedVendor(f.folder, "S-1")[0], QVariant("Hill Supply"));
}

// Crop and equipment rows refer to the supplier by its name text. After the rename they still hold
// the old name.
void TestSuppliers::renameLeavesCropsAndEquipment() {
    VendorFixture f;
    f.addVendor("S-1");
    f.folder.exec("INSERT INTO tblCrops (CropID,CropName,Supplier) VALUES ('C-1','Corn',"
                  "'Hill Supply')");
    f.folder.exec("INSERT INTO tblEquip (EquipID,EquipName,Supplier) VALUES ('E-1','Hoe',"
                  "'Hill Supply')");
    frmUpdateVendor* w = f.openUpdate();
    QVERIFY(w);
    takeRow(w->lvVendors(), 0);
    clearAndType(w->txtBox(0), "Hill Farm Supply");
    f.tk.answer(Answer::No);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 1);
    QCOMPARE(storedVendor(f.folder, "S-1")[0], QVariant("Hill Farm Supply"));
    QCOMPARE(f.folder.scalar("SELECT Supplier FROM tblCrops").toString(),
             QStringLiteral("Hill Supply"));
    QCOMPARE(f.folder.scalar("SELECT Supplier FROM tblEquip").toString(),
             QStringLiteral("Hill Supply"));
}

// A supplier saved here is offered after "Local Co-Op" by the crop and equipment windows
// opened afterwards, not by one already open; an apostrophe survives the whole way.
void TestSuppliers::newSupplierReachesTheSupplierBoxes() {
    VendorFixture f;
    // Opened before the save; its supplier combo box, cboBox(1), starts with one entry.
    auto* cropBefore = qobject_cast<frmAddCrop*>(OpenAddCrop(&f.main));
    QVERIFY(cropBefore);
    frmAddVendor* w = f.openAdd();
    QVERIFY(w);
    // Nine values fill boxes 0 to 8, which covers all five required boxes (0, 1, 3, 4, 8); the
    // rest stay empty.
    const QStringList typed{"Dan's Seed Barn", "2 Elm", "", "Vale", "ON", "", "", "", "Dan"};
    for (int i = 0; i < typed.size(); ++i) {
        clearAndType(w->txtBox(i), typed[i]);
    }
    f.tk.answer(Answer::No);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 1);
    // On an empty table the first saved supplier gets the key S-1.
    QCOMPARE(f.folder.scalar("SELECT VendorID FROM tblVendors").toString(), QStringLiteral("S-1"));
    // The crop window that was already open still lists its single entry.
    QCOMPARE(cropBefore->cboBox(1)->count(), 1);
    cropBefore->CloseWindow();
    QTRY_VERIFY(!f.main.FindChild("frmAddCrop"));
    auto* crop = qobject_cast<frmAddCrop*>(OpenAddCrop(&f.main));
    QVERIFY(crop);
    // A crop window opened after the save lists "Local Co-Op" first, then the new supplier.
    QCOMPARE(crop->cboBox(1)->count(), 2);
    QCOMPARE(crop->cboBox(1)->itemText(0), QStringLiteral("Local Co-Op"));
    QCOMPARE(crop->cboBox(1)->itemText(1), QStringLiteral("Dan's Seed Barn"));
    auto* equip = qobject_cast<frmAddEquip*>(OpenAddEquip(&f.main));
    QVERIFY(equip);
    QCOMPARE(equip->cboBox(1)->itemText(1), QStringLiteral("Dan's Seed Barn"));
    // Picked in the crop window, it is stored as it was entered.
    crop->cboBox(1)->setCurrentIndex(1);
    clearAndType(crop->txtBox(0), "Kale");
    clearAndType(crop->txtBox(1), "K-1");
    clearAndType(crop->txtBox(2), "3");
    f.tk.answer(Answer::No);
    QTest::mouseClick(crop->cmdSave(), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 1);
    // The apostrophe is still in the name stored with the crop.
    QCOMPARE(f.folder.scalar("SELECT Supplier FROM tblCrops").toString(),
             QStringLiteral("Dan's Seed Barn"));
}

// QTEST_MAIN builds the application object and runs the private slots. The moc include is needed
// because the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestSuppliers)
#include "tst_suppliers.moc"
