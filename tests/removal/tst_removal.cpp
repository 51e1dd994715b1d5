// The Remove Records window: three panels, one confirmation from the library, the outcome
// reported by the window.
#include "guifixture.h"
#include "programfeatures.h"
#include "removal/frmremoval.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"

#include <QApplication>
#include <QFile>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QtTest>

namespace {

// Adds two rows to each of the three tables. The second crop's 1999 date checks the four-digit
// year in the list, and the doubled quote in the SQL stores the supplier as "Dan's Seed Barn", so
// deletes are tried on a name with an apostrophe.
struct RemovalFixture : MainFixture {
    void seed() {
        folder.exec("INSERT INTO tblCrops (CropID,CropName,PlantDate) VALUES "
                    "('C-1','Corn','2026-04-01'),('C-2','Beans','1999-12-31')");
        folder.exec("INSERT INTO tblEquip (EquipID,EquipName) VALUES ('E-1','Truck'),"
                    "('E-2','Hoe')");
        folder.exec("INSERT INTO tblVendors (VendorID,Supplier) VALUES ('S-1','Acme'),"
                    "('S-2','Dan''s Seed Barn')");
    }
    // Opens the window through OpenRemoval on the fixture's main window; gives null if the result
    // is not a frmRemoval.
    frmRemoval* open() { return qobject_cast<frmRemoval*>(OpenRemoval(&main)); }
};

// What each panel is made of, by panel index.
struct PanelInfo {
    const char* table;
    const char* keyColumn;
    int firstLabel;
    int labels;
    const char* kind;
};
const PanelInfo Panels[3] = {
    {"tblCrops", "CropID", 0, 3, "Crop"},
    {"tblEquip", "EquipID", 3, 2, "Equipment"},
    {"tblVendors", "VendorID", 5, 2, "Supplier"},
};
// Object names of each panel's buttons, indexed like Panels.
const char* DeleteButtons[3] = {"cmdDeleteCrop", "cmdDeleteEquip", "cmdDeleteSupplier"};
const char* ClearButtons[3] = {"cmdClearCrop", "cmdClearEquip", "cmdClearSupplier"};

// The key is bound as a parameter, so keys with quotes need no escaping; for panel 2 and "S-2" the
// query is SELECT COUNT(*) FROM tblVendors WHERE VendorID=? with "S-2" bound.
int stored(const TempAppFolder& folder, int panel, const QString& key) {
    return folder
        .scalar(
            QStringLiteral("SELECT COUNT(*) FROM %1 WHERE %2=?")
                .arg(QLatin1String(Panels[panel].table), QLatin1String(Panels[panel].keyColumn)),
            {key})
        .toInt();
}

// Gives the row keys in the order the list shows them.
QStringList keys(ListView* list) {
    QStringList k;
    for (int r = 0; r < list->Count(); ++r) {
        k << list->Key(r);
    }
    return k;
}

void pick(ListView* list, int row) {
    takeRow(list, row);
}

QPushButton* button(frmRemoval* w, const char* name) {
    return w->findChild<QPushButton*>(QString::fromLatin1(name));
}

} // namespace

class TestRemoval : public QObject {
    Q_OBJECT

  private slots:
    void panels_data();
    void opensWithThreePanels();
    void deleteWithoutSelection_data() { panels_data(); }
    void deleteWithoutSelection();
    void noToTheLibraryKeepsTheRecord_data() { panels_data(); }
    void noToTheLibraryKeepsTheRecord();
    void yesThenYesRefills_data() { panels_data(); }
    void yesThenYesRefills();
    void yesThenNoStillRemovesFromThePanel_data() { panels_data(); }
    void yesThenNoStillRemovesFromThePanel();
    void recordGoneMeanwhileIsReportedAsAlreadyRemoved_data() { panels_data(); }
    void recordGoneMeanwhileIsReportedAsAlreadyRemoved();
    void lastCropLeavesAnEmptyList();
    void clearTouchesOnlyItsPanel();
    void emptyTableGivesEmptyListOnly();
    void unopenableDatabaseLosesNothing();
};

// Shared by five tests through their _data forwarders, so each runs once per panel.
void TestRemoval::panels_data() {
    QTest::addColumn<int>("panel");
    QTest::newRow("crops") << 0;
    QTest::newRow("equipment") << 1;
    QTest::newRow("suppliers") << 2;
}

void TestRemoval::opensWithThreePanels() {
    RemovalFixture f;
    f.seed();
    // Opened through the Utilities menu action rather than OpenRemoval, so the menu wiring is
    // covered.
    f.main.findChild<QAction*>("mnuUtilitiesRemove")->trigger();
    auto* w = qobject_cast<frmRemoval*>(f.main.FindChild("frmRemoval"));
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Version 2.2.1   Remove Records"));
    QCOMPARE(w->lblHeader->text(), QStringLiteral("Remove  Records"));
    const QStringList titles{"[ Crop Records ]", "[ Equipment Records ]", "[ Supplier Records ]"};
    const QList<QStringList> headers{
        {"I D  #", "Crop Name", "Date"}, {"I D  #", "Equipment Name"}, {"I D  #", "Supplier Name"}};
    for (int p = 0; p < 3; ++p) {
        FIND_CHILD(QGroupBox, frame, w, QStringLiteral("Frame%1").arg(p + 1));
        QCOMPARE(frame->title(), titles[p]);
        ListView* list = w->List(p);
        QVERIFY(frame->isAncestorOf(list));
        QCOMPARE(list->Model()->columnCount(), headers[p].size());
        for (int c = 0; c < headers[p].size(); ++c) {
            QCOMPARE(list->Model()->headerData(c, Qt::Horizontal, Qt::DisplayRole).toString(),
                     headers[p][c]);
        }
        QCOMPARE(button(w, DeleteButtons[p])->text(), QStringLiteral("Delete"));
        QCOMPARE(button(w, ClearButtons[p])->text(), QStringLiteral("Clear"));
    }
    // The ampersand marks X as the button's mnemonic.
    QCOMPARE(button(w, "cmdExit")->text(), QStringLiteral("e&Xit"));
    QCOMPARE(w->lblData(2)->toolTip(), QStringLiteral(" Date of planting "));
    // The rows in the library's order; a planting date in the list's four-digit form.
    QCOMPARE(keys(w->List(0)), (QStringList{"C-1", "C-2"}));
    QCOMPARE(w->List(0)->Text(1, 1), QStringLiteral("Beans"));
    // The stored 1999-12-31 is shown month first with a four-digit year; main sets US English as
    // the default locale.
    QCOMPARE(w->List(0)->Text(1, 2), QStringLiteral("12/31/1999"));
    QCOMPARE(w->List(2)->Text(1, 1), QStringLiteral("Dan's Seed Barn"));
    // A click takes a row into the panel's labels.
    QTest::mouseClick(w->List(0)->viewport(), Qt::LeftButton, {},
                      w->List(0)->visualRect(w->List(0)->Model()->index(1, 1)).center());
    QCOMPARE(w->lblData(0)->text(), QStringLiteral("C-2"));
    QCOMPARE(w->lblData(1)->text(), QStringLiteral("Beans"));
    QCOMPARE(w->lblData(2)->text(), QStringLiteral("12/31/1999"));
    QTest::mouseClick(button(w, "cmdExit"), Qt::LeftButton);
    QTRY_VERIFY(!f.main.FindChild("frmRemoval"));
    QVERIFY(f.tk.takeShown().isEmpty());
}

void TestRemoval::deleteWithoutSelection() {
    QFETCH(int, panel);
    RemovalFixture f;
    f.seed();
    frmRemoval* w = f.open();
    QVERIFY(w);
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(button(w, DeleteButtons[panel]), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    // Only the window's notice appears, so no confirmation was asked without a selection.
    QCOMPARE(boxes.size(), 1); // the library asked nothing
    QCOMPARE(boxes[0].text,
             QStringLiteral("No %1 record selected! ").arg(QLatin1String(Panels[panel].kind)));
    QCOMPARE(boxes[0].icon, Icon::Critical);
    QCOMPARE(w->List(panel)->Count(), 2);
}

void TestRemoval::noToTheLibraryKeepsTheRecord() {
    QFETCH(int, panel);
    RemovalFixture f;
    f.seed();
    frmRemoval* w = f.open();
    QVERIFY(w);
    pick(w->List(panel), 1);
    const QString key = w->lblData(Panels[panel].firstLabel)->text();
    QVERIFY(!key.isEmpty());
    // No to the confirmation, then Ok to the window's "NOT deleted" notice.
    f.tk.answer(Answer::No); // the library's question
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(button(w, DeleteButtons[panel]), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].title, QStringLiteral("** WARNING **"));
    QVERIFY(boxes[0].text.startsWith(
        QStringLiteral("Delete this %1 Record?").arg(QLatin1String(Panels[panel].kind))));
    QCOMPARE(boxes[1].text,
             QStringLiteral("%1 record was NOT deleted! ").arg(QLatin1String(Panels[panel].kind)));
    QCOMPARE(boxes[1].icon, Icon::Exclamation);
    QCOMPARE(stored(f.folder, panel, key), 1);
    QCOMPARE(w->List(panel)->Count(), 2);
    // Declining keeps the row in the list and the selection in the labels.
    QCOMPARE(w->lblData(Panels[panel].firstLabel)->text(), key);
}

void TestRemoval::yesThenYesRefills() {
    QFETCH(int, panel);
    RemovalFixture f;
    f.seed();
    frmRemoval* w = f.open();
    QVERIFY(w);
    pick(w->List(panel), 1); // the second row: for suppliers the name with an apostrophe
    const QString key = w->lblData(Panels[panel].firstLabel)->text();
    f.tk.answer(Answer::Yes);
    // The first Yes confirms the delete; the second answers "delete another".
    f.tk.answer(Answer::Yes);
    QTest::mouseClick(button(w, DeleteButtons[panel]), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 2);
    const QString kind = QLatin1String(Panels[panel].kind);
    QCOMPARE(
        boxes[1].text,
        QStringLiteral("%1 Record Deleted! Do you want to delete another %1 record? ").arg(kind));
    QCOMPARE(boxes[1].icon, Icon::Question);
    QCOMPARE(boxes[1].defaultButton, Answer::No);
    QCOMPARE(stored(f.folder, panel, key), 0);
    QCOMPARE(keys(w->List(panel)).size(), 1);
    QVERIFY(!keys(w->List(panel)).contains(key));
    for (int i = 0; i < Panels[panel].labels; ++i) {
        QVERIFY(w->lblData(Panels[panel].firstLabel + i)->text().isEmpty());
    }
    // After the delete, focus returns to the panel's list for the next pick.
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->List(panel)));
    // The other panels are untouched.
    for (int other = 0; other < 3; ++other) {
        if (other != panel) {
            QCOMPARE(w->List(other)->Count(), 2);
        }
    }
}

// Once deleted, a record leaves its list and its labels whatever the answer to "delete
// another", so a second Delete cannot report a deletion that did not happen.
void TestRemoval::yesThenNoStillRemovesFromThePanel() {
    QFETCH(int, panel);
    RemovalFixture f;
    f.seed();
    frmRemoval* w = f.open();
    QVERIFY(w);
    pick(w->List(panel), 0);
    const QString key = w->lblData(Panels[panel].firstLabel)->text();
    f.tk.answer(Answer::Yes);
    f.tk.answer(Answer::No);
    QTest::mouseClick(button(w, DeleteButtons[panel]), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 2);
    QCOMPARE(stored(f.folder, panel, key), 0);
    QVERIFY(!keys(w->List(panel)).contains(key));
    QVERIFY(w->lblData(Panels[panel].firstLabel)->text().isEmpty());
    // Nothing is selected now, so this press must stop at the no-selection check.
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(button(w, DeleteButtons[panel]), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text,
             QStringLiteral("No %1 record selected! ").arg(QLatin1String(Panels[panel].kind)));
}

// Another program deletes the record while the question is on screen: Yes deletes nothing
// here, so the window does not claim a deletion; it says the record was already removed
// and takes it off the panel.
void TestRemoval::recordGoneMeanwhileIsReportedAsAlreadyRemoved() {
    QFETCH(int, panel);
    RemovalFixture f;
    f.seed();
    frmRemoval* w = f.open();
    QVERIFY(w);
    pick(w->List(panel), 0);
    const QString key = w->lblData(Panels[panel].firstLabel)->text();
    // The callback runs when the confirmation is answered, deleting the row so the window's own
    // delete finds nothing.
    f.tk.answer(Answer::Yes, [&] {
        f.folder.exec(
            QStringLiteral("DELETE FROM %1 WHERE %2=?")
                .arg(QLatin1String(Panels[panel].table), QLatin1String(Panels[panel].keyColumn)),
            {key});
    });
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(button(w, DeleteButtons[panel]), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].title, QStringLiteral("** WARNING **"));
    const QString kind = QLatin1String(Panels[panel].kind);
    QCOMPARE(boxes[1].text,
             QStringLiteral("This %1 record had already been removed, perhaps on another "
                            "computer. ")
                 .arg(kind));
    QCOMPARE(boxes[1].icon, Icon::Information);
    // The notice offers Ok alone, since there is nothing left to decide.
    QCOMPARE(boxes[1].buttons, Buttons::Ok);
    QCOMPARE(stored(f.folder, panel, key), 0);
    QCOMPARE(keys(w->List(panel)).size(), 1);
    QVERIFY(!keys(w->List(panel)).contains(key));
    for (int i = 0; i < Panels[panel].labels; ++i) {
        QVERIFY(w->lblData(Panels[panel].firstLabel + i)->text().isEmpty());
    }
    // The remaining row is still stored, so nothing beyond the picked record was deleted.
    QCOMPARE(stored(f.folder, panel, keys(w->List(panel)).value(0)), 1);
}

void TestRemoval::lastCropLeavesAnEmptyList() {
    RemovalFixture f;
    // The only crop has no PlantDate, so its date label starts empty as well.
    f.folder.exec("INSERT INTO tblCrops (CropID,CropName) VALUES ('C-1','Corn')");
    frmRemoval* w = f.open();
    QVERIFY(w);
    pick(w->List(0), 0);
    f.tk.answer(Answer::Yes);
    f.tk.answer(Answer::Yes);
    QTest::mouseClick(button(w, "cmdDeleteCrop"), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 2);
    // Deleting the last row leaves an empty list and all three crop labels empty.
    QCOMPARE(w->List(0)->Count(), 0);
    for (int i = 0; i < 3; ++i) {
        QVERIFY(w->lblData(i)->text().isEmpty());
    }
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), 0);
}

void TestRemoval::clearTouchesOnlyItsPanel() {
    RemovalFixture f;
    f.seed();
    frmRemoval* w = f.open();
    QVERIFY(w);
    for (int p = 0; p < 3; ++p) {
        // Each panel's first row is picked so Clear can be seen to touch one panel only.
        pick(w->List(p), 0);
    }
    QTest::mouseClick(button(w, "cmdClearEquip"), Qt::LeftButton);
    QVERIFY(w->lblData(3)->text().isEmpty() && w->lblData(4)->text().isEmpty());
    QCOMPARE(w->lblData(0)->text(), QStringLiteral("C-1"));
    // The stored 2026-04-01 is shown without leading zeros.
    QCOMPARE(w->lblData(2)->text(), QStringLiteral("4/1/2026"));
    QCOMPARE(w->lblData(5)->text(), QStringLiteral("S-1"));
    QCOMPARE(w->lblData(6)->text(), QStringLiteral("Acme"));
    QCOMPARE(QApplication::focusWidget(), static_cast<QWidget*>(w->List(1)));
    // Clear empties the labels but leaves the list's selection at row 0.
    QCOMPARE(w->List(1)->SelectedRow(), 0); // the list keeps its selection
    QVERIFY(f.tk.takeShown().isEmpty());
}

void TestRemoval::emptyTableGivesEmptyListOnly() {
    RemovalFixture f;
    f.folder.exec("INSERT INTO tblCrops (CropID,CropName) VALUES ('C-1','Corn')");
    f.folder.exec("INSERT INTO tblVendors (VendorID,Supplier) VALUES ('S-1','Acme')");
    frmRemoval* w = f.open();
    QVERIFY(w);
    QCOMPARE(w->List(0)->Count(), 1);
    // An empty equipment table gives an empty list and no message.
    QCOMPARE(w->List(1)->Count(), 0);
    QCOMPARE(w->List(2)->Count(), 1);
    QVERIFY(f.tk.takeShown().isEmpty());
}

void TestRemoval::unopenableDatabaseLosesNothing() {
    RemovalFixture f;
    f.seed();
    frmRemoval* w = f.open();
    QVERIFY(w);
    pick(w->List(1), 0);
    // Renaming the database file away makes the delete fail to open it.
    QVERIFY(QFile::rename(f.folder.databasePath(), f.folder.databasePath() + ".away"));
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(button(w, "cmdDeleteEquip"), Qt::LeftButton);
    // The file is renamed back before any check, so a failed check cannot leave it missing for
    // later tests.
    QVERIFY(QFile::rename(f.folder.databasePath() + ".away", f.folder.databasePath()));
    const auto boxes = f.tk.takeShown();
    // Only the window's notice appears; no confirmation was shown.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Equipment record was NOT deleted! "));
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblEquip").toInt(), 2);
    QCOMPARE(w->List(1)->Count(), 2);
    // The failure leaves the list and the selection as they were.
    QCOMPARE(w->lblData(3)->text(), QStringLiteral("E-1"));
}

// A hand-written main replaces QTEST_MAIN so the US English default locale, which the expected
// dates follow, is set before any test runs.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestRemoval test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_removal.moc"
