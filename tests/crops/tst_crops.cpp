// The Add Crop and Update Crop windows, driven with keys and clicks.
#include "crops/frmaddcrop.h"
#include "crops/frmupdatecrop.h"
#include "guifixture.h"
#include "profile/frmaddconfig.h"
#include "programfeatures.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/modmain.h"

#include <QApplication>
#include <QHeaderView>
#include <QTimer>
#include <QtTest>

namespace {

// Adds to the main-window fixture two openers that hand back the crop windows as their own types,
// and a seeder that writes tblCrops rows straight through the test folder without going through
// either window.
struct CropFixture : MainFixture {
    // qobject_cast yields null if nothing or a different window comes back, which is why callers
    // check the pointer with QVERIFY before using it.
    frmAddCrop* openAdd() { return qobject_cast<frmAddCrop*>(OpenAddCrop(&main)); }
    frmUpdateCrop* openUpdate() { return qobject_cast<frmUpdateCrop*>(OpenUpdateCrop(&main)); }
    // A crop row as the library stores it.
    void addCrop(const QString& key, const QVariantList& values = {}) {
        // Slot 0 is the key and slots 1 to 17 follow the column order of the INSERT below. Caller
        // values replace slot i+1, and an invalid QVariant keeps the default. For example,
        // {"Corn"} replaces only CropName, and thirteen invalid entries followed by "Celsius"
        // replace only TempType. values may hold at most 17 entries. Yield and YieldUnit default
        // to SQL NULL, as a crop with nothing harvested yet.
        QVariantList v{key,
                       "Corn",
                       "SN-1",
                       10,
                       "Pounds",
                       12.5,
                       3,
                       4,
                       5,
                       6,
                       "2026-04-01",
                       "Local Co-Op",
                       "Sunny",
                       70,
                       "Fahrenheit",
                       "note",
                       QVariant(),
                       QVariant()};
        // Going by isValid rather than isNull lets a caller skip a column without touching it, as
        // listColumns does with QVariantList(17).
        for (int i = 0; i < values.size(); ++i) {
            if (values[i].isValid()) {
                v[i + 1] = values[i];
            }
        }
        // The eighteen placeholders bind v in order, so the column list here and the layout of v
        // must change together.
        folder.exec("INSERT INTO tblCrops (CropID,CropName,SeedNumber,Qty,Units,SeedCost,FertCost,"
                    "ChemCost,Labor,Misc,PlantDate,Supplier,Weather,Temp,TempType,Notes,Yield,"
                    "YieldUnit) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                    v);
    }
};

// Fills an Add Crop window with a valid planting.
void fillValid(CropForm* w) {
    // Only the three fields that the missing-value checks reject when empty are filled. Every
    // other field keeps the value the window opened with, and addChecks relies on that to provoke
    // exactly one message per row.
    clearAndType(w->txtBox(0), "Sweet Corn");
    clearAndType(w->txtBox(1), "SC-77");
    clearAndType(w->txtBox(2), "12");
}

// Reads the 17 stored values of one crop, without its key, in the same order the expected lists in
// the tests use. A key with no row gives an empty list, which exitClosesWithoutSaving compares
// before and after for the Add window.
QVariantList storedCrop(const TempAppFolder& folder, const QString& key) {
    const auto rows = folder.rows(
        "SELECT CropName,SeedNumber,Qty,Units,SeedCost,FertCost,ChemCost,Labor,Misc,PlantDate,"
        "Supplier,Weather,Temp,TempType,Notes,Yield,YieldUnit FROM tblCrops WHERE CropID=?",
        {key});
    if (rows.isEmpty()) {
        return {};
    }
    QVariantList row = rows.first();
    // A SQL NULL arrives as a null QVariant carrying whatever type the driver gave it. Replacing
    // it with a plain QVariant() lets it compare equal to the QVariant() entries written in the
    // expected lists.
    for (QVariant& v : row) {
        if (v.isNull()) {
            v = QVariant();
        }
    }
    return row;
}

} // namespace

// Each slot builds its own CropFixture, so no rows, vendors or open windows carry over from one
// slot to the next; the slots marked _data feed the slot of the same name one row at a time.
class TestCrops : public QObject {
    Q_OBJECT

  private slots:
    // Slots that drive only the Add Crop window: defaults, the save checks, what is stored, the
    // Yes path, the Enter chain and failure handling.
    void addWindowOpensWithDefaults();
    void addChecks_data();
    void addChecks();
    void addSavesWhatWasTyped();
    void addTwiceWithYesUsesTheKeyRule();
    void addEnterChain();
    void notesTakeAtMost254();
    void addFailureKeepsEntries();

    // Slots that drive only the Update Crop window: taking a row, exact round trips under several
    // locales, conflicts and the yield check.
    void updateRefusesWithoutSelection();
    void updateTakesRowByEnterNotByArrows();
    void updateKeepsAmountsAndDatesExactly_data();
    void updateKeepsAmountsAndDatesExactly();
    void updateTemperatureScaleFromList();
    void updateLeavesUntouchedValuesAsStored_data();
    void updateLeavesUntouchedValuesAsStored();
    void updateOverAChangeMadeElsewhere();
    void updateChecksBeforeTrimming();
    void updateYieldCheckAndYesRefills();
    void endToEnd();

    // Table-driven slots run over both windows through openWindow, plus the list's columns and
    // header sorting.
    void fieldTable_data();
    void fieldTable();
    void checksRunInOrder_data();
    void checksRunInOrder();
    void enterChain_data();
    void enterChain();
    void clearResetsEveryField_data();
    void clearResetsEveryField();
    void exitClosesWithoutSaving_data();
    void exitClosesWithoutSaving();
    void listColumns_data();
    void listColumns();
    void headerClicksSort();
};

void TestCrops::addWindowOpensWithDefaults() {
    CropFixture f;
    // One vendor is seeded, so the Supplier list should hold the fixed first entry plus that
    // vendor, giving a count of 2 with the vendor at index 1.
    f.folder.exec("INSERT INTO tblVendors (VendorID, Supplier) VALUES ('S-1','Acme Seeds')");
    frmAddCrop* w = f.openAdd();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Version 2.2.1   Add New Crop Record"));
    QCOMPARE(w->lblHeader->text(), QStringLiteral("Add Crop"));
    QCOMPARE(w->cboBox(0)->currentText(), QStringLiteral("Pounds"));
    QCOMPARE(w->cboBox(1)->currentText(), QStringLiteral("Local Co-Op"));
    QCOMPARE(w->cboBox(1)->count(), 2);
    QCOMPARE(w->cboBox(1)->itemText(1), QStringLiteral("Acme Seeds"));
    QVERIFY(w->optBox(0)->isChecked());
    QCOMPARE(w->datBox()->date(), f.tk.today);
    QCOMPARE(w->txtBox(1)->toolTip(),
             QStringLiteral(" Manufacturer's or Supplier's seed number or name "));
    // Limits worked from the field table: quantity takes 6 characters, each cost takes 10 and the
    // temperature takes 3.
    QCOMPARE(w->txtBox(2)->limit(), 6);
    QCOMPARE(w->txtBox(3)->limit(), 10);
    QCOMPARE(w->txtBox(9)->limit(), 3);
}

void TestCrops::addChecks_data() {
    // The other columns are the exact text of the error box, the widget expected to hold the focus
    // afterwards, and whether that widget's whole text should be selected. Selection is expected
    // only for the numbers-only checks, not for the missing-value checks.
    QTest::addColumn<QString>("field"); // the field given a bad value
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("selected");
    QTest::newRow("crop name empty") << "txtBox(0)"
                                     << ""
                                     << "Crop Name / Type is missing! "
                                     << "txtBox(0)" << false;
    // Three blanks count as missing in the Add window. updateChecksBeforeTrimming shows that the
    // Update window accepts the same input.
    QTest::newRow("crop name blanks") << "txtBox(0)"
                                      << "   "
                                      << "Crop Name / Type is missing! "
                                      << "txtBox(0)" << false;
    QTest::newRow("seed number") << "txtBox(1)"
                                 << ""
                                 << "Seed Number / Name is missing! "
                                 << "txtBox(1)" << false;
    QTest::newRow("quantity empty") << "txtBox(2)"
                                    << ""
                                    << "Quantity planted is missing! "
                                    << "txtBox(2)" << false;
    // "12a" is not empty, so the missing check passes and the numbers-only check is the one that
    // fires.
    QTest::newRow("quantity 12a") << "txtBox(2)"
                                  << "12a"
                                  << "Quantity field must contain numbers only! "
                                  << "txtBox(2)" << true;
    // Clearing the editable Units combo to empty text triggers its own missing message.
    QTest::newRow("units emptied") << "cboBox(0)"
                                   << ""
                                   << "Quantity Units is missing! "
                                   << "cboBox(0)" << false;
    QTest::newRow("seed cost") << "txtBox(3)"
                               << "1x"
                               << "Seed Cost field must contain numbers only! "
                               << "txtBox(3)" << true;
    QTest::newRow("fertilizer") << "txtBox(4)"
                                << "?"
                                << "Fertilizer Cost field must contain numbers only! "
                                << "txtBox(4)" << true;
    QTest::newRow("chemicals") << "txtBox(5)"
                               << "a"
                               << "Chemicals Cost field must contain numbers only! "
                               << "txtBox(5)" << true;
    QTest::newRow("labor") << "txtBox(6)"
                           << "b"
                           << "Labor Cost field must contain numbers only! "
                           << "txtBox(6)" << true;
    QTest::newRow("misc") << "txtBox(7)"
                          << "c"
                          << "Misc. Expense field must contain numbers only! "
                          << "txtBox(7)" << true;
    QTest::newRow("temperature") << "txtBox(9)"
                                 << "hot"
                                 << "Temperature field must contain numbers only! "
                                 << "txtBox(9)" << true;
    // The value "+1" is never typed. addChecks sees the field name datBox and sets the date to one
    // day after the fixture's today instead.
    QTest::newRow("date tomorrow") << "datBox"
                                   << "+1"
                                   << "Date Planted can't be later than the "
                                      "current date! "
                                   << "datBox" << false;
}

// Starts from a valid window, spoils one field, presses Save with Ok queued for the box, and
// expects exactly one Critical box, the focus on the named field and no row in tblCrops.
void TestCrops::addChecks() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, selected);
    CropFixture f;
    frmAddCrop* w = f.openAdd();
    fillValid(w);
    // The date box takes no typed text here, so its date is set directly.
    if (field == "datBox") {
        w->datBox()->setDate(f.tk.today.addDays(1));
    } else {
        FIND_CHILD(QWidget, edited, w, field);
        clearAndType(edited, value);
    }
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, message);
    QCOMPARE(boxes[0].icon, Icon::Critical);
    FIND_CHILD(QWidget, target, w, focus);
    // The focus may sit on an inner editor whose parent is the named field, as with an editable
    // combo, so either widget is accepted.
    QVERIFY(QApplication::focusWidget() == target ||
            QApplication::focusWidget()->parentWidget() == target);
    if (selected) {
        auto* line = qobject_cast<QLineEdit*>(target);
        QCOMPARE(line->selectedText(), line->text());
    }
    // Every rejected save must leave tblCrops empty.
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), 0);
}

void TestCrops::addSavesWhatWasTyped() {
    CropFixture f;
    frmAddCrop* w = f.openAdd();
    fillValid(w);
    // Both combos are editable. The typed "Bushels" and the typed supplier "Hill Farm Supply" are
    // what get stored, even though neither comes from a list.
    clearAndType(w->cboBox(0), "Bushels");
    clearAndType(w->cboBox(1), "Hill Farm Supply");
    // The separators and the dollar sign are stripped on save. "1,234,567.89" is stored as
    // 1234567.89 and "$12.50" as 12.5, while the untouched costs are stored as 0.0.
    clearAndType(w->txtBox(3), "1,234,567.89");
    clearAndType(w->txtBox(4), "$12.50");
    // Weather is stored trimmed, with its comma and single quotes kept as typed: " Rain, 'light' "
    // becomes "Rain, 'light'".
    clearAndType(w->txtBox(8), " Rain, 'light' ");
    // The second option is the one stored as "Celsius". The first option is "Fahrenheit", as the
    // defaults in endToEnd show.
    QTest::mouseClick(w->optBox(1), Qt::LeftButton);
    w->Notes()->setFocus();
    QTest::keyClicks(w->Notes(), "row 1");
    QTest::keyClick(w->Notes(), Qt::Key_Return); // a new line, not a move
    QTest::keyClicks(w->Notes(), "row 2");
    // The date is stored as ISO text, so 4 May 1998 becomes "1998-05-04".
    w->datBox()->setDate(QDate(1998, 5, 4));
    // No is the reply to the "add another" question that follows a successful save.
    f.tk.answer(Answer::No);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text,
             QStringLiteral("Crop record saved! \r\n\r\nDo you want to add another crop record? "));
    QCOMPARE(boxes[0].icon, Icon::Question);
    QCOMPARE(boxes[0].defaultButton, Answer::No);
    // With tblCrops empty beforehand, the first saved crop gets the key C-1.
    const QVariantList row = storedCrop(f.folder, "C-1");
    const QVariantList expected{"Sweet Corn",
                                "SC-77",
                                12.0,
                                "Bushels",
                                1234567.89,
                                12.5,
                                0.0,
                                0.0,
                                0.0,
                                "1998-05-04",
                                "Hill Farm Supply",
                                "Rain, 'light'",
                                0.0,
                                "Celsius",
                                "row 1\nrow 2",
                                QVariant(),
                                QVariant()};
    QCOMPARE(row.size(), expected.size());
    for (int i = 0; i < expected.size(); ++i) {
        QCOMPARE(row[i], expected[i]);
    }
    QTRY_VERIFY(!f.main.FindChild("frmAddCrop")); // No closes the window
}

void TestCrops::addTwiceWithYesUsesTheKeyRule() {
    CropFixture f;
    // Seven rows exist before the window opens, so the two saves are expected to produce the keys
    // C-8 and then C-9.
    for (int i = 1; i <= 7; ++i) {
        f.addCrop(QString("C-%1").arg(i));
    }
    frmAddCrop* w = f.openAdd();
    for (const char* key : {"C-8", "C-9"}) {
        fillValid(w);
        // Each crop is named after the key it should get, so a single lookup by name below checks
        // that the row exists and also which key it received.
        clearAndType(w->txtBox(0), key);
        w->datBox()->setDate(f.tk.today.addDays(-3));
        QTest::mouseClick(w->optBox(1), Qt::LeftButton);
        // Both the typed supplier and the Celsius option are set, so the checks after Yes can show
        // that each was put back to its default.
        clearAndType(w->cboBox(1), "typed");
        // Yes to "add another" keeps the window open and clears it. The second pass then refills
        // the same window.
        f.tk.answer(Answer::Yes);
        QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
        QCOMPARE(f.folder.scalar("SELECT CropID FROM tblCrops WHERE CropName=?", {key}).toString(),
                 QString(key));
        // Yes clears the window for the next planting.
        QCOMPARE(w->cboBox(0)->currentText(), QStringLiteral("Pounds"));
        QCOMPARE(w->cboBox(1)->currentText(), QStringLiteral("Local Co-Op"));
        QVERIFY(w->optBox(0)->isChecked());
        QCOMPARE(w->datBox()->date(), f.tk.today);
        QVERIFY(w->txtBox(0)->text().isEmpty() && w->txtBox(3)->text().isEmpty());
        // After the reset the focus is back on Crop Name, ready for the next planting.
        QCOMPARE(QApplication::focusWidget(), w->txtBox(0));
    }
}

void TestCrops::addEnterChain() {
    CropFixture f;
    frmAddCrop* w = f.openAdd();
    // The check that follows shows the focus on Seed Number, so the true flag ends the typing with
    // Enter.
    typeInto(w->txtBox(0), "Corn", true);
    QCOMPARE(QApplication::focusWidget(), w->txtBox(1));
    QTest::keyClick(w->txtBox(1), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->txtBox(2));
    QTest::keyClick(w->txtBox(2), Qt::Key_Return);
    // From Quantity the chain moves to the Units combo, and Enter there moves on to Seed Cost.
    QCOMPARE(QApplication::focusWidget(), w->cboBox(0));
    QTest::keyClick(w->cboBox(0), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->txtBox(3));
    // The four cost boxes from Seed Cost to Labor Cost each pass the focus to the next cost box.
    for (int i = 3; i < 7; ++i) {
        QTest::keyClick(w->txtBox(i), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->txtBox(i + 1));
    }
    QTest::keyClick(w->txtBox(7), Qt::Key_Return);
    // Enter in Misc. Expense lands on the date box or on its inner editor.
    QVERIFY(w->datBox()->isAncestorOf(QApplication::focusWidget()) ||
            QApplication::focusWidget() == w->datBox());
    // The chain is not followed out of the date box here. Supplier is focused directly to test the
    // rest of the chain from there.
    w->cboBox(1)->setFocus();
    QTest::keyClick(w->cboBox(1), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->txtBox(8));
    QTest::keyClick(w->txtBox(8), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->txtBox(9));
    QTest::keyClick(w->txtBox(9), Qt::Key_Return);
    // Temperature leads to Notes, where Enter inserts a line break instead of moving on, as
    // addSavesWhatWasTyped shows.
    QCOMPARE(QApplication::focusWidget(), w->Notes());
    QCOMPARE(w->txtBox(0)->text(), QStringLiteral("Corn"));
    // The Enter presses left the typed name alone and left the Units list at its six entries.
    QCOMPARE(w->cboBox(0)->count(), 6);
}

void TestCrops::notesTakeAtMost254() {
    CropFixture f;
    frmAddCrop* w = f.openAdd();
    w->Notes()->setFocus();
    // One character more than the limit is typed; the last one must be refused, leaving 254.
    QTest::keyClicks(w->Notes(), QString(255, 'n'));
    QCOMPARE(w->Notes()->toPlainText().size(), 254);
}

void TestCrops::addFailureKeepsEntries() {
    CropFixture f;
    frmAddCrop* w = f.openAdd();
    fillValid(w);
    // Deleting the database file under the open window makes the save fail.
    QFile::remove(f.folder.databasePath());
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    // The failure box is the only box shown, and the typed entries remain so the user can try
    // again.
    QCOMPARE(boxes[0].text, QStringLiteral("Crop record was not saved! "));
    QCOMPARE(w->txtBox(0)->text(), QStringLiteral("Sweet Corn"));
    // The save attempt must not create a new database file in place of the deleted one.
    QVERIFY(!QFile::exists(f.folder.databasePath()));
}

void TestCrops::updateRefusesWithoutSelection() {
    CropFixture f;
    f.addCrop("C-1");
    frmUpdateCrop* w = f.openUpdate();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Version 2.2.1   Update Crops"));
    // The list holds the single seeded crop, but no row has been taken yet.
    QCOMPARE(w->lvCrop()->Count(), 1);
    f.tk.answer(Answer::Ok);
    // Pressing Update before any row is taken is refused with an Exclamation box.
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("No record selected! "));
    QCOMPARE(boxes[0].icon, Icon::Exclamation);
}

void TestCrops::updateTakesRowByEnterNotByArrows() {
    CropFixture f;
    f.addCrop("C-1", {"Corn"});
    f.addCrop("C-2", {"Beans"});
    frmUpdateCrop* w = f.openUpdate();
    w->lvCrop()->setFocus();
    // Setting the current index only highlights the row. The Enter below is what takes it into the
    // fields.
    w->lvCrop()->setCurrentIndex(w->lvCrop()->Model()->index(0, 0));
    QTest::keyClick(w->lvCrop(), Qt::Key_Return);
    QCOMPARE(w->lblID()->text(), QStringLiteral("C-1"));
    QCOMPARE(w->txtBox(0)->text(), QStringLiteral("Corn"));
    // Taking a row moves the focus to Crop Name with its text selected, so typing replaces it.
    QCOMPARE(QApplication::focusWidget(), w->txtBox(0));
    QCOMPARE(w->txtBox(0)->selectedText(), QStringLiteral("Corn"));
    w->lvCrop()->setFocus();
    // The arrow moves the highlight to row 1 (C-2), but the fields and the ID label still belong
    // to C-1.
    QTest::keyClick(w->lvCrop(), Qt::Key_Down);
    QCOMPARE(w->lvCrop()->SelectedRow(), 1);
    QCOMPARE(w->lblID()->text(), QStringLiteral("C-1")); // the highlight moved, nothing taken
    QCOMPARE(w->txtBox(0)->text(), QStringLiteral("Corn"));
    clearAndType(w->txtBox(0), "Corn 2");
    f.tk.answer(Answer::No);
    // The update goes to the crop named by the ID label, C-1, not to the highlighted C-2, and No
    // closes the question.
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    QCOMPARE(f.folder.scalar("SELECT CropName FROM tblCrops WHERE CropID='C-1'").toString(),
             QStringLiteral("Corn 2"));
    QCOMPARE(f.folder.scalar("SELECT CropName FROM tblCrops WHERE CropID='C-2'").toString(),
             QStringLiteral("Beans"));
}

void TestCrops::updateKeepsAmountsAndDatesExactly_data() {
    // en_US writes 1,234.5, de_DE writes 1.234,5 and en_GB writes dates as day/month, so a round
    // trip that relied on the display would break in at least one of them.
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_US") << "en_US";
    QTest::newRow("de_DE") << "de_DE";
    QTest::newRow("en_GB") << "en_GB";
}

// Taking a row and updating it untouched writes back exactly what was stored.
void TestCrops::updateKeepsAmountsAndDatesExactly() {
    // The round trip uses amounts with separators (1234567.89), a negative value (-3.1), a single
    // cent (0.01), the largest value that fits the field (9999999.99), a date before 1970 and a
    // negative temperature.
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    CropFixture f;
    // Slot 13 is TempType. "Celsius" there must select the second option when the row is taken.
    f.addCrop("C-1", {"Corn", "SN", 2.5, "Pounds", 12.5, 1234567.89, -3.1, 0.01, 9999999.99,
                      "1926-03-04", "Co-Op", "Sun", -4, "Celsius", "n"});
    const QVariantList before = storedCrop(f.folder, "C-1");
    frmUpdateCrop* w = f.openUpdate();
    // This time the row is taken with a mouse click on the centre of its Crop cell, not with
    // Enter.
    QTest::mouseClick(w->lvCrop()->viewport(), Qt::LeftButton, {},
                      w->lvCrop()->visualRect(w->lvCrop()->Model()->index(0, 1)).center());
    QCOMPARE(w->lblID()->text(), QStringLiteral("C-1"));
    // The Seed Cost box shows the locale's own currency form with two decimals. QLocale supplies
    // the currency symbol when none is given, so en_US shows "$12.50".
    QCOMPARE(w->txtBox(3)->text(), QLocale().toCurrencyString(12.5, QString(), 2));
    QCOMPARE(w->datBox()->date(), QDate(1926, 3, 4));
    QVERIFY(w->optBox(1)->isChecked());
    f.tk.answer(Answer::No);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    QVariantList after = storedCrop(f.folder, "C-1");
    QCOMPARE(after[15], QVariant(0.0)); // an empty yield is stored as 0
    // Only the yield pair may differ: the NULL yield comes back as 0. Both entries are copied from
    // before so that the comparison covers the other fifteen values.
    after[15] = before[15];
    after[16] = before[16];
    QCOMPARE(after, before);
    // Puts back the en_US default that main sets for the other slots.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
}

void TestCrops::updateLeavesUntouchedValuesAsStored_data() {
    QTest::addColumn<QString>("locale");
    // en_US and de_DE cover the two common decimal separators.
    QTest::newRow("en_US") << "en_US";
    QTest::newRow("de_DE") << "de_DE";
    // Locales whose own short date does not read back as the same day.
    QTest::newRow("Chakma") << "ccp_BD";
    QTest::newRow("Fulah in Adlam script") << "ff_Adlm_GN";
}

// Only the notes are edited: every other value, fractions of a cent and the date included,
// is written back exactly as it is stored, whatever the list shows.
void TestCrops::updateLeavesUntouchedValuesAsStored() {
    QFETCH(QString, locale);
    // The window is built after the default is set, so it formats under the chosen locale.
    QLocale::setDefault(QLocale(locale));
    // Back to the other tests' locale however this one ends.
    const auto restore =
        qScopeGuard([] { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); });
    CropFixture f;
    f.addCrop("C-1",
              {"Corn", "SN", 2.5, "Pounds", 10.125, 0.005, 1.0 / 3, 7, 1234567.891, "2024-04-15"});
    QVariantList before = storedCrop(f.folder, "C-1");
    frmUpdateCrop* w = f.openUpdate();
    // takeRow takes row 0 of the list. The date check that follows shows that its fields were
    // filled.
    takeRow(w->lvCrop(), 0);
    QCOMPARE(w->datBox()->date(), QDate(2024, 4, 15));
    clearAndType(w->Notes(), "only this");
    f.tk.answer(Answer::No);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    // The single box is the "updated" question. No fault box may appear.
    QCOMPARE(f.tk.takeShown().size(), 1);
    QVariantList after = storedCrop(f.folder, "C-1");
    // Index 14 is Notes, the only value the user changed.
    QCOMPARE(after[14], QVariant("only this"));
    after[14] = before[14];
    after[15] = before[15]; // an empty yield is stored as 0, its unit as empty text
    after[16] = before[16];
    QCOMPARE(after, before);
}

// Another computer records the yield while this window shows the crop: the update is
// refused in one box, nothing is overwritten, the list shows what is stored and the typing
// stays; a second Update then writes it on purpose.
void TestCrops::updateOverAChangeMadeElsewhere() {
    CropFixture f;
    f.addCrop("C-5");
    frmUpdateCrop* w = f.openUpdate();
    takeRow(w->lvCrop(), 0);
    // The yield is written behind the window's back after the row was taken, standing in for a
    // change made on another computer.
    f.folder.exec("UPDATE tblCrops SET Yield = 80, YieldUnit = 'Bushels' WHERE CropID = 'C-5'");
    clearAndType(w->Notes(), "fixed note");
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Crop record was not updated! \r\n\r\n") +
                                QLatin1String(RecordChangedText));
    QVariantList stored = storedCrop(f.folder, "C-5");
    // The stored note is still the seeded "note", so the typed "fixed note" did not overwrite
    // anything.
    QCOMPARE(stored[14], QVariant("note"));
    QCOMPARE(stored[15].toDouble(), 80.0);
    // List columns 16 and 17 are Yield and its unit. They now show the 80 Bushels written
    // elsewhere.
    QCOMPARE(w->lvCrop()->Text(0, 16), QStringLiteral("80"));
    QCOMPARE(w->lvCrop()->Text(0, 17), QStringLiteral("Bushels"));
    QCOMPARE(w->Notes()->toPlainText(), QStringLiteral("fixed note"));
    // The row stays taken and the typed note stays in its box, so a second Update can write it.
    QCOMPARE(w->lblID()->text(), QStringLiteral("C-5"));
    f.tk.answer(Answer::No);
    // Answering No to the question that follows this second press closes it, and this time the
    // update is written.
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QVERIFY(boxes[0].text.startsWith(QStringLiteral("Crop record updated! ")));
    QCOMPARE(storedCrop(f.folder, "C-5")[14], QVariant("fixed note"));
}

void TestCrops::updateTemperatureScaleFromList() {
    CropFixture f;
    f.addCrop("C-1",
              {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
               QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), "Celsius"});
    f.addCrop("C-2", {QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                      QVariant(), QVariant(), QVariant(), QVariant(), QVariant(), QVariant(),
                      QVariant(), "fahrenheit"});
    frmUpdateCrop* w = f.openUpdate();
    // Takes a row the way a keyboard user does: highlight it, focus the list and press Enter.
    auto take = [&](int row) {
        w->lvCrop()->setCurrentIndex(w->lvCrop()->Model()->index(row, 0));
        w->lvCrop()->setFocus();
        QTest::keyClick(w->lvCrop(), Qt::Key_Return);
    };
    take(0);
    // Row 0 stores "Celsius", which selects the second option.
    QVERIFY(w->optBox(1)->isChecked());
    take(1); // lower-case text chooses nothing: Celsius stays
    QVERIFY(w->optBox(1)->isChecked());
}

void TestCrops::updateChecksBeforeTrimming() {
    CropFixture f;
    f.addCrop("C-1");
    frmUpdateCrop* w = f.openUpdate();
    w->lvCrop()->setCurrentIndex(w->lvCrop()->Model()->index(0, 0));
    w->lvCrop()->setFocus();
    QTest::keyClick(w->lvCrop(), Qt::Key_Return);
    // Three blanks in Crop Name pass the Update window's missing check. The value is trimmed only
    // afterwards, so an empty name is stored.
    clearAndType(w->txtBox(0), "   ");
    f.tk.answer(Answer::No);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text.left(20), QStringLiteral("Crop record updated!"));
    // The stored name is empty text, not the three blanks.
    QCOMPARE(f.folder.scalar("SELECT CropName FROM tblCrops").toString(), QString());
}

void TestCrops::updateYieldCheckAndYesRefills() {
    CropFixture f;
    f.addCrop("C-2", {"Beans"});
    f.addCrop("C-10", {"Corn"});
    frmUpdateCrop* w = f.openUpdate();
    // Two clicks on column 1, the Crop column, sort by crop name descending, so Corn (C-10) comes
    // before Beans (C-2).
    emit w->lvCrop()->ColumnClick(1);
    emit w->lvCrop()->ColumnClick(1);
    QCOMPARE(w->lvCrop()->Key(0), QStringLiteral("C-10")); // keys descending: C-10 before C-2
    // Row 1 in that order is Beans, C-2, which the ID label then confirms.
    w->lvCrop()->setCurrentIndex(w->lvCrop()->Model()->index(1, 0));
    w->lvCrop()->setFocus();
    QTest::keyClick(w->lvCrop(), Qt::Key_Return);
    QCOMPARE(w->lblID()->text(), QStringLiteral("C-2"));
    // txtBox(10) is Yield in the Update window. Text there fails the numbers-only check, which
    // selects the text for retyping.
    clearAndType(w->txtBox(10), "lots");
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Yield field must contain numbers only! "));
    QCOMPARE(QApplication::focusWidget(), w->txtBox(10));
    QCOMPARE(w->txtBox(10)->selectedText(), QStringLiteral("lots"));
    clearAndType(w->txtBox(10), "40.5");
    // txtBox(11) holds the yield units.
    clearAndType(w->txtBox(11), "Bushels");
    // Yes to "update another" refills the list, clears the fields and forgets the taken row.
    f.tk.answer(Answer::Yes);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Crop record updated! \r\n\r\nDo you want to update "
                                           "another crop record? "));
    // Filled again in the library's order, cleared, nothing selected.
    QCOMPARE(w->lvCrop()->Key(0), QStringLiteral("C-2"));
    QCOMPARE(w->lvCrop()->Text(0, 16), QStringLiteral("40.5"));
    QCOMPARE(w->lvCrop()->Text(0, 17), QStringLiteral("Bushels"));
    QVERIFY(w->lblID()->text().isEmpty());
    QVERIFY(w->txtBox(0)->text().isEmpty());
    // After the refill the focus goes to the list, so the next row can be chosen.
    QCOMPARE(QApplication::focusWidget(), w->lvCrop());
    f.tk.answer(Answer::Ok);
    // With no row taken, the next Update is refused again.
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("No record selected! "));
}

void TestCrops::endToEnd() {
    GuiFixture f;
    // fastClock is set before startup; the flow below never waits on a real clock.
    f.tk.fastClock = true;
    // The callback fills the nine boxes of the first-run configuration window in order, two of
    // them left empty, and saves with Ok queued so that StartUp can go on.
    OnFirstRun([&](frmAddConfig* window) {
        const QStringList texts{"Dee", "Planter", "3 Row", "", "Vale", "ON", "K1A", "CANADA", ""};
        for (int i = 0; i < texts.size(); ++i) {
            QTest::keyClicks(window->txtBox(i), texts[i]);
        }
        f.tk.answer(Answer::Ok);
        window->cmdSave()->click();
    });
    QVERIFY(StartUp());
    frmMain* main = MainWindow();
    QApplication::setActiveWindow(main);
    QVERIFY(QTest::qWaitForWindowActive(main));
    // Both windows are opened from the main window's menu actions, as a user would open them.
    main->findChild<QAction*>("mnuFileAddCrop")->trigger();
    auto* add = qobject_cast<frmAddCrop*>(main->FindChild("frmAddCrop"));
    // Everything from the keyboard: Enter runs down the chain.
    typeInto(add->txtBox(0), "Corn", true);
    // Each step types into whatever widget holds the focus, so the whole entry depends on the
    // Enter chain landing where expected.
    QTest::keyClicks(QApplication::focusWidget(), "YC-1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // to Units
    // Enter in Units keeps "Pounds", which the stored corn row confirms.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // to Seed Cost
    QTest::keyClicks(QApplication::focusWidget(), "19.99");
    // Yes keeps the Add window open and empty for the second crop.
    f.tk.answer(Answer::Yes);
    QTest::mouseClick(add->cmdSave(), Qt::LeftButton);
    // typeInto without the flag only types, so Save is pressed with the mouse.
    typeInto(add->txtBox(0), "Squash");
    typeInto(add->txtBox(1), "SQ-2");
    typeInto(add->txtBox(2), "8");
    f.tk.answer(Answer::No);
    QTest::mouseClick(add->cmdSave(), Qt::LeftButton);
    QCOMPARE(
        f.folder.scalar("SELECT group_concat(CropID || '=' || CropName) FROM tblCrops").toString(),
        QStringLiteral("C-1=Corn,C-2=Squash"));

    main->findChild<QAction*>("mnuUtilitiesUpdateCrop")->trigger();
    auto* update = qobject_cast<frmUpdateCrop*>(main->FindChild("frmUpdateCrop"));
    QVERIFY(update);
    update->lvCrop()->setFocus();
    QTest::keyClick(update->lvCrop(), Qt::Key_Down); // highlight the first row
    QTest::keyClick(update->lvCrop(), Qt::Key_Down); // and the second
    QTest::keyClick(update->lvCrop(), Qt::Key_Return);
    QCOMPARE(update->lblID()->text(), QStringLiteral("C-2"));
    // Enter after the yield moves the focus to the yield units box, where the lower-case "bushels"
    // is typed and stored as typed.
    typeInto(update->txtBox(10), "40.5", true);
    QTest::keyClicks(QApplication::focusWidget(), "bushels");
    f.tk.answer(Answer::No);
    QTest::mouseClick(update->cmdUpdate(), Qt::LeftButton);
    const QVariantList corn = storedCrop(f.folder, "C-1");
    // Fields left untouched fall back to their defaults: today's date, "Local Co-Op", empty
    // weather, a temperature of 0, "Fahrenheit" from the first option, empty notes and a NULL
    // yield.
    QCOMPARE(corn, (QVariantList{"Corn", "YC-1", 5.0, "Pounds", 19.99, 0.0, 0.0, 0.0, 0.0,
                                 f.tk.today.toString(Qt::ISODate), "Local Co-Op", "", 0.0,
                                 "Fahrenheit", "", QVariant(), QVariant()}));
    const QVariantList squash = storedCrop(f.folder, "C-2");
    QCOMPARE(squash, (QVariantList{"Squash", "SQ-2", 8.0, "Pounds", 0.0, 0.0, 0.0, 0.0, 0.0,
                                   f.tk.today.toString(Qt::ISODate), "Local Co-Op", "", 0.0,
                                   "Fahrenheit", "", 40.5, "bushels"}));
    // After the update, the set returned by RefreshFiles(4) must hold exactly one record, C-2, the
    // only crop with a stored yield.
    auto withYield = SharedPlow().RefreshFiles(4);
    QCOMPARE(withYield->RecordCount(), 1);
    QCOMPARE(withYield->Fields("CropID").toString(), QStringLiteral("C-2"));
}

namespace {

// Opens the Add Crop window, or Update Crop with one planting taken from its list.
CropForm* openWindow(CropFixture& f, bool update) {
    // The Add window opens empty, with nothing to seed.
    if (!update) {
        return f.openAdd();
    }
    // The Update window needs a taken row for its fields to be filled, so one crop is seeded and
    // taken with Enter.
    f.addCrop("C-1");
    frmUpdateCrop* w = f.openUpdate();
    if (w) {
        w->lvCrop()->setCurrentIndex(w->lvCrop()->Model()->index(0, 0));
        w->lvCrop()->setFocus();
        QTest::keyClick(w->lvCrop(), Qt::Key_Return);
    }
    // Null if the window failed to open. Every caller checks it with QVERIFY.
    return w;
}

} // namespace

void TestCrops::fieldTable_data() {
    // Each row names a field of one window and gives its label text, the label's tooltip, the
    // field's own tooltip, its character limit and its horizontal alignment.
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("field");
    QTest::addColumn<QString>("caption"); // as the label shows it
    QTest::addColumn<QString>("captionTip");
    QTest::addColumn<QString>("tip");
    QTest::addColumn<int>("limit"); // -1: not a text field
    QTest::addColumn<int>("align"); // horizontal alignment of a text box
    const int L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;
    // One entry describes the same field in both windows. Only the field tooltip differs, where
    // Add speaks of planting time and Update of amounts to date.
    struct Row {
        const char* field;
        const char* caption;
        const char* captionTip;
        const char* addTip;
        const char* updateTip;
        int limit;
        int align;
    };
    const Row rows[] = {
        {"txtBox(0)", " Crop Name / Type", "", "", "", 35, L},
        {"txtBox(1)", " Seed Number", "", " Manufacturer's or Supplier's seed number or name ",
         " Manufacturer's or Supplier's seed name or number ", 35, L},
        {"txtBox(2)", " Quantity Planted", " Quantity of seed planted ",
         " Quantity of seed planted ", " Quantity of seed planted ", 6, C},
        {"cboBox(0)", " Units", " Units planted ", " Unit type of quantity planted ",
         " Unit type of quantity planted ", -1, 0},
        {"txtBox(3)", " Seed Cost", "", " Total amount of seed cost at planting time ",
         " Total amount spent on seed to date ", 10, R},
        {"txtBox(4)", " Fertilizer Cost", "", " Total amount of fertilizer cost at planting time ",
         " Total amount spent on fertilizer to date ", 10, R},
        {"txtBox(5)", " Chemicals Cost", "", " Total amount of chemicals cost at planting time ",
         " Total amount spent on chemicals to date ", 10, R},
        {"txtBox(6)", " Labor Cost", "", " Total amount spent on labor at planting time ",
         " Total amount spent on labor to date ", 10, R},
        {"txtBox(7)", " Misc. Expense", "", " Total miscellaneous expenses at planting time ",
         " Total amount spent on miscellaneous expenses to date ", 10, R},
        {"datBox", " Date Planted", "", "", "", -1, 0},
        {"cboBox(1)", " Supplier", " Where seed was acquired ", " Your main supplier ", "", -1, 0},
        {"txtBox(8)", " Weather", " Weather conditions at planting time ",
         " Weather conditions at planting time ", " Weather conditions at planting time ", 35, L},
        {"txtBox(9)", " Temp at Planting", " Temperature at planting date ",
         " Temperature at planting date ", " Temperature at planting date ", 3, C},
    };
    // Each shared entry becomes two rows, for example "add txtBox(3)" and "update txtBox(3)".
    for (bool update : {false, true}) {
        const char* window = update ? "update" : "add";
        for (const Row& r : rows) {
            QTest::addRow("%s %s", window, r.field)
                << update << r.field << r.caption << r.captionTip
                << (update ? r.updateTip : r.addTip) << r.limit << r.align;
        }
    }
    // From index 10 the windows differ: Add has Notes there, while Update has Yield, yield units
    // and then Notes at 12.
    QTest::addRow("add notes") << false << "txtBox(10)"
                               << " Notes"
                               << ""
                               << " Notes limited to 250 characters max! " << 254 << 0;
    QTest::addRow("update yield") << true << "txtBox(10)"
                                  << " Yield Amount"
                                  << ""
                                  << " Amount of yield at harvest time " << 4 << C;
    QTest::addRow("update yield units") << true << "txtBox(11)"
                                        << " Units"
                                        << ""
                                        << " Yield units " << 35 << L;
    QTest::addRow("update notes") << true << "txtBox(12)"
                                  << " Notes"
                                  << ""
                                  << " Notes limited to 250 characters max! " << 254 << 0;
}

// Every field with its caption (and accessible name), tooltips, limit and alignment.
void TestCrops::fieldTable() {
    QFETCH(bool, update);
    QFETCH(QString, field);
    QFETCH(QString, caption);
    QFETCH(QString, captionTip);
    QFETCH(QString, tip);
    QFETCH(int, limit);
    QFETCH(int, align);
    CropFixture f;
    CropForm* w = openWindow(f, update);
    QVERIFY(w);
    FIND_CHILD(QWidget, widget, w, field);
    // captionOf returns the label that captions the field, or null, which fails with the message
    // below.
    QLabel* label = captionOf(w, widget);
    QVERIFY2(label, "the field has no caption");
    QCOMPARE(label->text(), caption);
    QCOMPARE(label->toolTip(), captionTip);
    // The Update window's two " Units" are named by what they count.
    const QString named = field == "cboBox(0)"              ? QStringLiteral("Units planted")
                          : update && field == "txtBox(11)" ? QStringLiteral("Yield units")
                                                            : caption.trimmed();
    QCOMPARE(widget->accessibleName(), named);
    QCOMPARE(widget->toolTip(), tip);
    // Text boxes are checked for their limit and their alignment with the vertical bits masked
    // off. The notes box is checked for its limit and bold font. Any other widget must be listed
    // with limit -1.
    if (auto* box = qobject_cast<TextBox*>(widget)) {
        QCOMPARE(box->limit(), limit);
        QCOMPARE(int(box->alignment() & Qt::AlignHorizontal_Mask), align);
    } else if (auto* notes = qobject_cast<NotesBox*>(widget)) {
        QCOMPARE(notes->limit(), limit);
        QVERIFY(notes->font().bold());
    } else {
        QCOMPARE(limit, -1);
    }
}

void TestCrops::checksRunInOrder_data() {
    QTest::addColumn<bool>("update");
    QTest::newRow("add") << false;
    QTest::newRow("update") << true;
}

// With every entry wrong at once, each press reports the next check in order, with the
// focus on its field; mending that field lets the next check speak.
void TestCrops::checksRunInOrder() {
    // The same set of bad entries is used for both windows. Update adds a Yield step, and the date
    // check always comes last.
    QFETCH(bool, update);
    CropFixture f;
    CropForm* w = openWindow(f, update);
    QVERIFY(w);
    struct Step {
        const char* message;
        const char* field;
        const char* mend;
        bool selected;
    };
    QVector<Step> steps{
        {"Crop Name / Type is missing! ", "txtBox(0)", "Maize", false},
        {"Seed Number / Name is missing! ", "txtBox(1)", "SN", false},
        {"Quantity planted is missing! ", "txtBox(2)", "x", false},
        {"Quantity field must contain numbers only! ", "txtBox(2)", "5", true},
        {"Quantity Units is missing! ", "cboBox(0)", "Pounds", false},
        {"Seed Cost field must contain numbers only! ", "txtBox(3)", "1", true},
        {"Fertilizer Cost field must contain numbers only! ", "txtBox(4)", "2", true},
        {"Chemicals Cost field must contain numbers only! ", "txtBox(5)", "3", true},
        {"Labor Cost field must contain numbers only! ", "txtBox(6)", "4", true},
        {"Misc. Expense field must contain numbers only! ", "txtBox(7)", "5", true},
        {"Temperature field must contain numbers only! ", "txtBox(9)", "60", true},
    };
    if (update) {
        steps.append({"Yield field must contain numbers only! ", "txtBox(10)", "7", true});
    }
    steps.append({"Date Planted can't be later than the current date! ", "datBox", "", false});
    // The four required fields are emptied, including any text the Update window took from the
    // seeded row.
    for (const char* name : {"txtBox(0)", "txtBox(1)", "txtBox(2)", "cboBox(0)"}) {
        FIND_CHILD(QWidget, field, w, QString::fromLatin1(name));
        clearAndType(field, "");
    }
    // Every cost box gets "1x", which is not empty but is not a number either.
    for (int i = 3; i <= 7; ++i) {
        clearAndType(w->txtBox(i), "1x");
    }
    clearAndType(w->txtBox(9), "hot");
    if (update) {
        clearAndType(w->txtBox(10), "lots");
    }
    w->datBox()->setDate(f.tk.today.addDays(1));
    // Add saves with cmdSave and Update with cmdUpdate. Both run the same checks.
    QPushButton* save = update ? w->cmdUpdate() : w->cmdSave();
    QStringList shown;
    // One press per step. Each press must show only that step's message, as a Critical box, with
    // the focus on its field, and the whole text selected for numbers-only checks.
    for (const Step& step : steps) {
        f.tk.answer(Answer::Ok);
        QTest::mouseClick(save, Qt::LeftButton);
        const auto boxes = f.tk.takeShown();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString::fromLatin1(step.message));
        QCOMPARE(boxes[0].icon, Icon::Critical);
        // The pointer must be back from any wait cursor once the box has been dismissed.
        QVERIFY(w->cursor().shape() != Qt::WaitCursor); // the pointer is back
        FIND_CHILD(QWidget, field, w, QString::fromLatin1(step.field));
        QVERIFY(QApplication::focusWidget() == field ||
                field->isAncestorOf(QApplication::focusWidget()));
        if (step.selected) {
            auto* line = qobject_cast<QLineEdit*>(field);
            QCOMPARE(line->selectedText(), line->text());
        }
        // The date box is mended by setting today, because it takes no typed text.
        if (field == w->datBox()) {
            w->datBox()->setDate(f.tk.today);
        } else {
            clearAndType(field, QString::fromLatin1(step.mend));
        }
    }
    // No press up to here may have stored anything.
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblCrops WHERE CropName='Maize'").toInt(), 0);
    f.tk.answer(Answer::No);
    QTest::mouseClick(save, Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 1);
    // Once all checks pass, one row is named Maize. For Update this is the seeded C-1, renamed.
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblCrops WHERE CropName='Maize'").toInt(), 1);
}

void TestCrops::enterChain_data() {
    QTest::addColumn<bool>("update");
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<bool>("selected");
    // selected says whether the target's text is selected on arrival. It is false where the target
    // is not a line edit, and false for the arrival in the Update window's Notes.
    struct Link {
        const char* from;
        const char* to;
        bool selected;
    };
    const Link shared[] = {
        {"txtBox(0)", "txtBox(1)", true},  {"txtBox(1)", "txtBox(2)", true},
        {"txtBox(2)", "cboBox(0)", false}, {"cboBox(0)", "txtBox(3)", true},
        {"txtBox(3)", "txtBox(4)", true},  {"txtBox(4)", "txtBox(5)", true},
        {"txtBox(5)", "txtBox(6)", true},  {"txtBox(6)", "txtBox(7)", true},
        {"txtBox(7)", "datBox", false},    {"cboBox(1)", "txtBox(8)", true},
        {"txtBox(8)", "txtBox(9)", true},
    };
    for (bool update : {false, true}) {
        for (const Link& l : shared) {
            QTest::addRow("%s %s", update ? "update" : "add", l.from)
                << update << l.from << l.to << l.selected;
        }
    }
    // The last link differs by window: Add goes from temperature to Notes, while Update goes
    // through Yield and its units before Notes.
    QTest::addRow("add temperature to notes") << false << "txtBox(9)"
                                              << "txtBox(10)" << false;
    QTest::addRow("update temperature to yield") << true << "txtBox(9)"
                                                 << "txtBox(10)" << true;
    QTest::addRow("update yield to units") << true << "txtBox(10)"
                                           << "txtBox(11)" << true;
    QTest::addRow("update units to notes") << true << "txtBox(11)"
                                           << "txtBox(12)" << false;
}

void TestCrops::enterChain() {
    QFETCH(bool, update);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(bool, selected);
    CropFixture f;
    CropForm* w = openWindow(f, update);
    QVERIFY(w);
    FIND_CHILD(QWidget, source, w, from);
    FIND_CHILD(QWidget, target, w, to);
    // A line-edit target is given unselected text beforehand, so any selection seen afterwards was
    // made by the move.
    auto* line = qobject_cast<QLineEdit*>(target);
    if (line) {
        line->setText("12");
        line->deselect();
    }
    source->setFocus();
    QTest::keyClick(source, Qt::Key_Return);
    // On failure the message names the widget that actually took the focus.
    QVERIFY2(QApplication::focusWidget() == target ||
                 target->isAncestorOf(QApplication::focusWidget()),
             qPrintable(QApplication::focusWidget()->objectName()));
    if (line) {
        QCOMPARE(line->selectedText(), selected ? QStringLiteral("12") : QString());
    }
}

void TestCrops::clearResetsEveryField_data() {
    // The same two rows, add and update.
    checksRunInOrder_data();
}

// Clear puts every field back to its first state; an update window forgets the row taken
// and gives the list the focus. Nothing is saved.
void TestCrops::clearResetsEveryField() {
    QFETCH(bool, update);
    CropFixture f;
    f.folder.exec("INSERT INTO tblVendors (VendorID, Supplier) VALUES ('S-1','Acme Seeds')");
    CropForm* w = openWindow(f, update);
    QVERIFY(w);
    // The Update window has two more text boxes than Add, Yield and its units, so it clears
    // indices 0 to 11 against 0 to 9.
    const int fields = update ? 12 : 10;
    for (int i = 0; i < fields; ++i) {
        clearAndType(w->txtBox(i), "9");
    }
    clearAndType(w->cboBox(0), "Crates");
    // Index 1 is the seeded vendor. After Clear the list is back at index 0 but still holds both
    // names.
    w->cboBox(1)->setCurrentIndex(1);
    QTest::mouseClick(w->optBox(1), Qt::LeftButton);
    w->datBox()->setDate(QDate(2001, 2, 3));
    w->Notes()->setPlainText("a note");
    QTest::mouseClick(w->cmdClear(), Qt::LeftButton);
    for (int i = 0; i < fields; ++i) {
        QVERIFY2(w->txtBox(i)->text().isEmpty(), qPrintable(w->txtBox(i)->objectName()));
    }
    QVERIFY(w->Notes()->toPlainText().isEmpty());
    QCOMPARE(w->cboBox(0)->currentText(), QStringLiteral("Pounds"));
    QCOMPARE(w->cboBox(1)->currentText(), QStringLiteral("Local Co-Op"));
    QCOMPARE(w->cboBox(1)->count(), 2); // the loaded names stay
    QVERIFY(w->optBox(0)->isChecked());
    QCOMPARE(w->datBox()->date(), f.tk.today);
    if (update) {
        QVERIFY(w->lblID()->text().isEmpty());
        // Clear in the Update window also empties the ID label, so a later Update would be refused
        // as "No record selected".
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->RecordList()));
    } else {
        QCOMPARE(QApplication::focusWidget(), w->txtBox(0));
    }
    QVERIFY(f.tk.takeShown().isEmpty());
    // Nothing is written. The one row in the Update case is the seeded C-1.
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), update ? 1 : 0);
}

void TestCrops::exitClosesWithoutSaving_data() {
    checksRunInOrder_data();
}

void TestCrops::exitClosesWithoutSaving() {
    QFETCH(bool, update);
    CropFixture f;
    CropForm* w = openWindow(f, update);
    QVERIFY(w);
    // For the Add window no C-1 exists, so before and after are both the empty list.
    const QVariantList before = storedCrop(f.folder, "C-1");
    fillValid(w);
    // Exit closes the window with no question box and without storing what fillValid typed.
    QTest::mouseClick(w->cmdExit(), Qt::LeftButton);
    QTRY_VERIFY(!f.main.FindChild(update ? "frmUpdateCrop" : "frmAddCrop"));
    QVERIFY(f.tk.takeShown().isEmpty());
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), update ? 1 : 0);
    QCOMPARE(storedCrop(f.folder, "C-1"), before);
}

void TestCrops::listColumns_data() {
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("header");
    QTest::addColumn<int>("align");
    // The list shows stored values formatted for display: costs as currency ($12.50) and the
    // stored ISO date "2026-04-01" as the en_US short date "4/1/2026".
    QTest::addColumn<QString>("shown"); // the seeded planting as the list shows it
    const int L = Qt::AlignLeft, C = Qt::AlignHCenter, R = Qt::AlignRight;
    const struct {
        const char* header;
        int align;
        const char* shown;
    } columns[] = {
        {"ID", L, "C-7"},
        {"Crop", L, "Corn"},
        {"Seed Number", L, "SN-1"},
        {"Qty", C, "10"},
        {"Units", C, "Pounds"},
        {"Seed Cost", R, "$12.50"},
        {"Fert Cost", R, "$3.00"},
        {"Chem Cost", R, "$4.00"},
        {"Labor Cost", R, "$5.00"},
        {"Misc Expense", R, "$6.00"},
        {"Plant Date", C, "4/1/2026"},
        {"Supplier", L, "Local Co-Op"},
        {"Weather", L, "Sunny"},
        {"Temp", C, "70"},
        {"Type", C, "Fahrenheit"},
        {"Notes", L, "note"},
        {"Yield", C, "40.5"},
        {"Units", C, "Bushels"},
    };
    int i = 0;
    for (const auto& c : columns) {
        // Row names such as "5 Seed Cost" carry the column index, because "Units" appears twice.
        QTest::addRow("%d %s", i, c.header) << i << c.header << c.align << c.shown;
        ++i;
    }
}

void TestCrops::listColumns() {
    QFETCH(int, column);
    QFETCH(QString, header);
    QFETCH(int, align);
    QFETCH(QString, shown);
    CropFixture f;
    // Seventeen invalid entries keep every default. Only slots 15 and 16, Yield and its unit, are
    // set, so every column has something to show.
    QVariantList values(17);
    values[15] = 40.5;
    values[16] = "Bushels";
    f.addCrop("C-7", values);
    frmUpdateCrop* w = f.openUpdate();
    QVERIFY(w);
    ListModel* model = w->lvCrop()->Model();
    // Eighteen columns: the key followed by the seventeen stored values.
    QCOMPARE(model->columnCount(), 18);
    QCOMPARE(model->headerData(column, Qt::Horizontal, Qt::DisplayRole).toString(), header);
    const auto alignment = [](const QVariant& v) {
        return int(v.value<Qt::Alignment>() & Qt::AlignHorizontal_Mask);
    };
    // The header and the cell of each column must share the same horizontal alignment.
    QCOMPARE(alignment(model->headerData(column, Qt::Horizontal, Qt::TextAlignmentRole)), align);
    QCOMPARE(alignment(model->data(model->index(0, column), Qt::TextAlignmentRole)), align);
    QCOMPARE(w->lvCrop()->Text(0, column), shown);
}

// Clicks on the real header: each click reverses the one direction, then sorts by the
// clicked column's values.
void TestCrops::headerClicksSort() {
    CropFixture f;
    // Slot 4 is SeedCost. 20, 3 and 100 sort differently as text than as amounts.
    f.addCrop("C-1", {"Beans", QVariant(), QVariant(), QVariant(), 20.0});
    f.addCrop("C-2", {"Apples", QVariant(), QVariant(), QVariant(), 3.0});
    f.addCrop("C-3", {"Corn", QVariant(), QVariant(), QVariant(), 100.0});
    frmUpdateCrop* w = f.openUpdate();
    QVERIFY(w);
    QHeaderView* header = w->lvCrop()->header();
    // Clicks at the centre of a header section in viewport coordinates, so the click goes through
    // the real header view, not a signal.
    auto click = [&](int section) {
        const QPoint at(header->sectionViewportPosition(section) + header->sectionSize(section) / 2,
                        header->height() / 2);
        QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
    };
    // Joins the keys of the rows in display order, for example "C-1,C-2,C-3".
    auto keys = [&] {
        QStringList k;
        for (int r = 0; r < w->lvCrop()->Count(); ++r) {
            k << w->lvCrop()->Key(r);
        }
        return k.join(',');
    };
    // Before any click the rows are in the order they were stored.
    QCOMPARE(keys(), QStringLiteral("C-1,C-2,C-3"));
    click(1); // Crop
    // Ascending by crop name: Apples (C-2), Beans (C-1), Corn (C-3).
    QCOMPARE(keys(), QStringLiteral("C-2,C-1,C-3"));
    click(1);
    // The second click on the same column sorts descending: Corn, Beans, Apples.
    QCOMPARE(keys(), QStringLiteral("C-3,C-1,C-2"));
    click(5); // Seed Cost by amount, not by its text: $3.00 < $20.00 < $100.00
    // The direction is reversed again on the new column, so Seed Cost sorts ascending.
    QCOMPARE(keys(), QStringLiteral("C-2,C-1,C-3"));
    click(5);
    QCOMPARE(keys(), QStringLiteral("C-3,C-1,C-2"));
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // The expected texts, "$12.50" and "4/1/2026", are written for en_US. The locale-driven slots
    // set their own default and put this one back.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestCrops test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_crops.moc"
