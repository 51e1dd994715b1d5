// The record lists as a grower uses them on a long table: the column sort by value,
// finding rows by typing, and dates typed into the date field.
#include "crops/frmaddcrop.h"
#include "crops/frmupdatecrop.h"
#include "equipment/frmupdateequip.h"
#include "guifixture.h"
#include "programfeatures.h"
#include "removal/frmremoval.h"
#include "shell/listview.h"
#include "shell/modglobal.h"
#include "suppliers/frmupdatevendor.h"

#include <QAccessible>
#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

namespace {

class DefaultLocale {
  public:
    explicit DefaultLocale(const QString& name) { QLocale::setDefault(QLocale(name)); }
    ~DefaultLocale() { QLocale::setDefault(saved_); }
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

  private:
    QLocale saved_;
};

struct ListFixture : MainFixture {
    ListFixture() { addProfile(); }
    void crop(const QString& key, const QString& name, double seedCost = 1,
              const QString& planted = QStringLiteral("2024-04-01")) {
        folder.exec("INSERT INTO tblCrops (CropID,CropName,SeedNumber,Qty,Units,SeedCost,"
                    "PlantDate,Supplier,TempType) VALUES (?,?,'SN-1',5,'Pounds',?,?,"
                    "'Local Co-Op','Fahrenheit')",
                    {key, name, seedCost, planted});
    }
    // Three records in each table whose names share words, and a planting year to find.
    void seed() {
        crop("C-1", "Potatoes", 500, "2023-05-02");
        crop("C-2", "Corn", 100, "2024-06-01");
        crop("C-3", "Sweet Potatoes", 20, "2025-04-20");
        folder.exec("INSERT INTO tblEquip (EquipID,EquipType,EquipName,Location) VALUES "
                    "('E-1','Vehicle','Truck','barn'),('E-2','Hand Tool','Hoe','shed'),"
                    "('E-3','Hand Tool','Rake','barn')");
        folder.exec("INSERT INTO tblVendors (VendorID,Supplier,City) VALUES "
                    "('S-1','Acme Seeds','Ottawa'),('S-2','Barn Supply','Guelph'),"
                    "('S-3','Seed Barn','Ottawa')");
    }
    frmUpdateCrop* openUpdateCrop() { return qobject_cast<frmUpdateCrop*>(OpenUpdateCrop(&main)); }
};

QString keys(const ListView* list) {
    QStringList k;
    for (int r = 0; r < list->Count(); ++r) {
        k << list->Key(r);
    }
    return k.join(',');
}

// Clicks a header section of the real header, as the user does.
void clickHeader(ListView* list, int column) {
    QHeaderView* header = list->header();
    const QPoint at(header->sectionViewportPosition(column) + header->sectionSize(column) / 2,
                    header->height() / 2);
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, at);
}

// One of the six record lists, its window opened: an update window's list, or with
// `removal` a panel's list of Remove Records.
ListView* openList(ListFixture& f, const QString& name, bool removal) {
    if (removal) {
        auto* w = qobject_cast<frmRemoval*>(OpenRemoval(&f.main));
        return w ? w->findChild<ListView*>(name) : nullptr;
    }
    if (name == "lvCrop") {
        return f.openUpdateCrop()->lvCrop();
    }
    if (name == "lvEquip") {
        return qobject_cast<frmUpdateEquip*>(OpenUpdateEquip(&f.main))->lvEquip();
    }
    return qobject_cast<frmUpdateVendor*>(OpenUpdateVendor(&f.main))->lvVendors();
}

// Moves the focus to `field` as a user does: Tab from the field before it.
bool tabInto(QWidget* field) {
    QWidget* before = field->previousInFocusChain();
    while (before && before != field &&
           (!(before->focusPolicy() & Qt::TabFocus) || !before->isVisible() ||
            field->isAncestorOf(before))) {
        before = before->previousInFocusChain();
    }
    if (!before || before == field) {
        return false;
    }
    before->setFocus();
    QTest::keyClick(before, Qt::Key_Tab);
    return QApplication::focusWidget() == field || field->isAncestorOf(QApplication::focusWidget());
}

} // namespace

class TestLists : public QObject {
    Q_OBJECT

  private slots:
    void sortByValue_data();
    void sortByValue();
    void sortKeepsTheTakenRowAndTheLibraryOrderAfterARefill();

    void findOnAnyColumn_data();
    void findOnAnyColumn();
    void findKeepsTheSelectionSound();
    void findThenTakeUpdateAndRefill();
    void findThenClearKeepsTheFoundRows();
    void sortAFoundList();
    void removeFromAFoundList();

    void typedDates_data();
    void typedDates();
};

// Columns whose values sort one way and whose shown texts another.
void TestLists::sortByValue_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("field"); // tblCrops column set for C-1, C-2, ...
    QTest::addColumn<int>("column");    // list column clicked
    QTest::addColumn<QVariantList>("values");
    QTest::addColumn<QString>("ascending"); // keys
    const struct {
        const char* name;
        const char* field;
        int column;
        QVariantList values;
        const char* ascending;
    } cases[] = {
        {"Seed Cost grouped", "SeedCost", 5, {12345.67, 11.0, 12.0}, "C-2,C-3,C-1"},
        {"Fert Cost negative", "FertCost", 6, {-5.0, 3.0, 0.0}, "C-1,C-3,C-2"},
        {"Qty", "Qty", 3, {120, 2, 10, 1, 12}, "C-4,C-2,C-3,C-5,C-1"},
        {"Plant Date", "PlantDate", 10, {"2023-10-15", "2025-03-20", "2024-01-05"}, "C-1,C-3,C-2"},
        {"Yield empty first", "Yield", 16, {QVariant(), 5, 40}, "C-1,C-2,C-3"},
        {"Crop regional order", "CropName", 1, {"Zwiebeln", "Äpfel", "birnen"}, "C-2,C-3,C-1"},
    };
    for (const char* locale : {"en_US", "de_DE"}) {
        for (const auto& c : cases) {
            QTest::addRow("%s %s", locale, c.name)
                << locale << c.field << c.column << c.values << c.ascending;
        }
    }
    // Record keys in their natural order, also past the first digit.
    for (const char* locale : {"en_US", "de_DE"}) {
        QTest::addRow("%s ID", locale)
            << locale << "CropID" << 0 << QVariantList{"C-10", "C-2", "C-1", "C-100"}
            << "C-1,C-2,C-10,C-100";
    }
}

void TestLists::sortByValue() {
    QFETCH(QString, locale);
    QFETCH(QString, field);
    QFETCH(int, column);
    QFETCH(QVariantList, values);
    QFETCH(QString, ascending);
    DefaultLocale regional(locale);
    ListFixture f;
    for (int i = 0; i < values.size(); ++i) {
        if (field == "CropID") {
            f.crop(values[i].toString(), "Corn");
        } else {
            const QString key = QStringLiteral("C-%1").arg(i + 1);
            f.crop(key, "Corn");
            f.folder.exec(QStringLiteral("UPDATE tblCrops SET %1=? WHERE CropID=?").arg(field),
                          {values[i], key});
        }
    }
    frmUpdateCrop* w = f.openUpdateCrop();
    QVERIFY(w);
    ListView* list = w->lvCrop();
    QHeaderView* header = list->header();
    QVERIFY(!header->isSortIndicatorShown());
    clickHeader(list, column);
    QCOMPARE(keys(list), ascending);
    QVERIFY(header->isSortIndicatorShown());
    QCOMPARE(header->sortIndicatorSection(), column);
    QCOMPARE(header->sortIndicatorOrder(), Qt::AscendingOrder);
    clickHeader(list, column);
    QStringList descending = ascending.split(',');
    std::reverse(descending.begin(), descending.end());
    QCOMPARE(keys(list), descending.join(','));
    QCOMPARE(header->sortIndicatorOrder(), Qt::DescendingOrder);
}

// The sort moves the highlighted row with its record; a refill after an update puts the
// rows back in the library's order and takes the sort mark away.
void TestLists::sortKeepsTheTakenRowAndTheLibraryOrderAfterARefill() {
    ListFixture f;
    f.seed();
    frmUpdateCrop* w = f.openUpdateCrop();
    ListView* list = w->lvCrop();
    takeRow(list, 2);
    QCOMPARE(w->lblID()->text(), QStringLiteral("C-3"));
    clickHeader(list, 5); // Seed Cost: 20, 100, 500
    QCOMPARE(keys(list), QStringLiteral("C-3,C-2,C-1"));
    QCOMPARE(list->Key(list->SelectedRow()), QStringLiteral("C-3"));
    f.tk.answer(Answer::Yes);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 1);
    QCOMPARE(keys(list), QStringLiteral("C-1,C-2,C-3"));
    QVERIFY(!list->header()->isSortIndicatorShown());
}

void TestLists::findOnAnyColumn_data() {
    QTest::addColumn<QString>("list");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("all");
    QTest::newRow("crops by name, any case") << "lvCrop"
                                             << "POTAT"
                                             << "C-1,C-3"
                                             << "C-1,C-2,C-3";
    QTest::newRow("crops by planting year") << "lvCrop"
                                            << "2023"
                                            << "C-1"
                                            << "C-1,C-2,C-3";
    QTest::newRow("crops by amount") << "lvCrop"
                                     << "$500"
                                     << "C-1"
                                     << "C-1,C-2,C-3";
    QTest::newRow("crops by two words") << "lvCrop"
                                        << "sweet pot"
                                        << "C-3"
                                        << "C-1,C-2,C-3";
    QTest::newRow("crops by key") << "lvCrop"
                                  << "c-2"
                                  << "C-2"
                                  << "C-1,C-2,C-3";
    QTest::newRow("equipment by type") << "lvEquip"
                                       << "hand"
                                       << "E-2,E-3"
                                       << "E-1,E-2,E-3";
    QTest::newRow("equipment by location") << "lvEquip"
                                           << "barn"
                                           << "E-1,E-3"
                                           << "E-1,E-2,E-3";
    QTest::newRow("suppliers by city") << "lvVendors"
                                       << "ottawa"
                                       << "S-1,S-3"
                                       << "S-1,S-2,S-3";
    QTest::newRow("nothing found") << "lvVendors"
                                   << "zz"
                                   << ""
                                   << "S-1,S-2,S-3";
    QTest::newRow("removal crops by date") << "lvCrops"
                                           << "2025"
                                           << "C-3"
                                           << "C-1,C-2,C-3";
    QTest::newRow("removal equipment by name") << "lvEquip"
                                               << "ake"
                                               << "E-3"
                                               << "E-1,E-2,E-3";
    QTest::newRow("removal suppliers by name") << "lvSuppliers"
                                               << "barn"
                                               << "S-2,S-3"
                                               << "S-1,S-2,S-3";
}

// Typing in a list narrows it to the rows holding the text in any column; the find field
// shows what was typed without moving anything; Escape gives every row back.
void TestLists::findOnAnyColumn() {
    QFETCH(QString, list);
    QFETCH(QString, typed);
    QFETCH(QString, found);
    QFETCH(QString, all);
    ListFixture f;
    f.seed();
    ListView* view = openList(f, list, QByteArray(QTest::currentDataTag()).startsWith("removal"));
    QVERIFY(view);
    QWidget* window = view->window();
    QList<QRect> before;
    const QList<QWidget*> widgets = window->findChildren<QWidget*>();
    for (QWidget* w : widgets) {
        before << QRect(w->mapTo(window, QPoint()), w->size());
    }
    view->setFocus();
    QTest::keyClicks(view, typed);
    QCOMPARE(keys(view), found);
    QLineEdit* find = view->FindField();
    QVERIFY(find->isVisible());
    QCOMPARE(find->text(), typed);
    QVERIFY(!find->accessibleName().isEmpty());
    QCOMPARE(QApplication::focusWidget(), view); // the list keeps the keys
    QVERIFY(view->viewport()->geometry().contains(find->geometry()));
    for (int i = 0; i < widgets.size(); ++i) {
        QCOMPARE(QRect(widgets[i]->mapTo(window, QPoint()), widgets[i]->size()), before[i]);
    }
    QTest::keyClick(view, Qt::Key_Escape);
    QCOMPARE(keys(view), all);
    QVERIFY(!find->isVisible());
    // Backspace back to nothing also shows every row.
    QTest::keyClicks(view, typed.left(2));
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(keys(view), all);
    QVERIFY(!find->isVisible());
}

// The highlight keeps to its row while the row is found; when the row drops out, the
// first row found is highlighted so that Enter has one to take, and nothing is taken
// before Enter.
void TestLists::findKeepsTheSelectionSound() {
    ListFixture f;
    f.seed();
    frmUpdateCrop* w = f.openUpdateCrop();
    ListView* list = w->lvCrop();
    list->setFocus();
    list->setCurrentIndex(list->Model()->index(2, 0)); // C-3, Sweet Potatoes
    QTest::keyClicks(list, "pot");
    QCOMPARE(keys(list), QStringLiteral("C-1,C-3"));
    QCOMPARE(list->Key(list->SelectedRow()), QStringLiteral("C-3"));
    QTest::keyClick(list, Qt::Key_Escape);
    QCOMPARE(list->Key(list->SelectedRow()), QStringLiteral("C-3"));
    QTest::keyClicks(list, "corn");
    QCOMPARE(keys(list), QStringLiteral("C-2"));
    QCOMPARE(list->SelectedRow(), 0);
    QVERIFY(w->lblID()->text().isEmpty());
    QTest::keyClicks(list, "x");
    QCOMPARE(list->Count(), 0);
    QCOMPARE(list->SelectedRow(), -1);
    QTest::keyClick(list, Qt::Key_Return); // nothing to take
    QVERIFY(w->lblID()->text().isEmpty());
}

// A row found and taken loads its own record, the update writes to it alone, and the
// refill after Yes keeps looking for the same text.
void TestLists::findThenTakeUpdateAndRefill() {
    ListFixture f;
    f.seed();
    frmUpdateCrop* w = f.openUpdateCrop();
    ListView* list = w->lvCrop();
    list->setFocus();
    QTest::keyClicks(list, "sweet");
    QTest::keyClick(list, Qt::Key_Return);
    QCOMPARE(w->lblID()->text(), QStringLiteral("C-3"));
    QCOMPARE(w->txtBox(0)->text(), QStringLiteral("Sweet Potatoes"));
    QCOMPARE(w->datBox()->date(), QDate(2025, 4, 20));
    clearAndType(w->txtBox(0), "Sweet Corn");
    f.tk.answer(Answer::Yes);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 1);
    QCOMPARE(f.folder.scalar("SELECT CropName FROM tblCrops WHERE CropID='C-3'").toString(),
             QStringLiteral("Sweet Corn"));
    QCOMPARE(f.folder.scalar("SELECT CropName FROM tblCrops WHERE CropID='C-1'").toString(),
             QStringLiteral("Potatoes"));
    QCOMPARE(keys(list), QStringLiteral("C-3"));
    QCOMPARE(list->Text(0, 1), QStringLiteral("Sweet Corn"));
    QCOMPARE(list->FindField()->text(), QStringLiteral("sweet"));
    QVERIFY(w->lblID()->text().isEmpty());
    QTest::keyClick(list, Qt::Key_Escape);
    QCOMPARE(keys(list), QStringLiteral("C-1,C-2,C-3"));
}

// Clear empties the fields and the taken key; the list it gives the focus to still shows
// the rows found, and Enter there takes the highlighted one.
void TestLists::findThenClearKeepsTheFoundRows() {
    ListFixture f;
    f.seed();
    frmUpdateCrop* w = f.openUpdateCrop();
    ListView* list = w->lvCrop();
    list->setFocus();
    QTest::keyClicks(list, "potatoes");
    takeRow(list, 1);
    QCOMPARE(w->lblID()->text(), QStringLiteral("C-3"));
    QTest::mouseClick(w->cmdClear(), Qt::LeftButton);
    QVERIFY(w->lblID()->text().isEmpty());
    QVERIFY(w->txtBox(0)->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), list);
    QCOMPARE(keys(list), QStringLiteral("C-1,C-3"));
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().value(0).text, QStringLiteral("No record selected! "));
    takeRow(list, 0);
    QCOMPARE(w->lblID()->text(), QStringLiteral("C-1"));
}

// A header click on a found list sorts the whole list: the rows found show in order, and
// Escape shows every row in that order.
void TestLists::sortAFoundList() {
    ListFixture f;
    f.seed();
    f.crop("C-4", "Seed Potatoes", 7);
    frmUpdateCrop* w = f.openUpdateCrop();
    ListView* list = w->lvCrop();
    list->setFocus();
    QTest::keyClicks(list, "potatoes");
    QCOMPARE(keys(list), QStringLiteral("C-1,C-3,C-4"));
    clickHeader(list, 5); // Seed Cost: C-4 7, C-3 20, C-2 100, C-1 500
    QCOMPARE(keys(list), QStringLiteral("C-4,C-3,C-1"));
    clickHeader(list, 5);
    QCOMPARE(keys(list), QStringLiteral("C-1,C-3,C-4"));
    takeRow(list, 1);
    QCOMPARE(w->lblID()->text(), QStringLiteral("C-3"));
    QTest::keyClick(list, Qt::Key_Escape);
    QCOMPARE(keys(list), QStringLiteral("C-1,C-2,C-3,C-4"));
    QCOMPARE(list->Key(list->SelectedRow()), QStringLiteral("C-3"));
}

// Remove Records deletes the record picked from a found list, and nothing else; the
// refill after Yes keeps the find.
void TestLists::removeFromAFoundList() {
    ListFixture f;
    f.seed();
    auto* w = qobject_cast<frmRemoval*>(OpenRemoval(&f.main));
    ListView* equipment = w->findChild<ListView*>("lvEquip");
    equipment->setFocus();
    QTest::keyClicks(equipment, "K");
    QCOMPARE(keys(equipment), QStringLiteral("E-1,E-3"));
    takeRow(equipment, 1);
    QCOMPARE(w->findChild<QLabel*>("lblData(3)")->text(), QStringLiteral("E-3"));
    QCOMPARE(w->findChild<QLabel*>("lblData(4)")->text(), QStringLiteral("Rake"));
    f.tk.answer(Answer::Yes); // the library's question
    f.tk.answer(Answer::Yes); // delete another
    QTest::mouseClick(w->findChild<QPushButton*>("cmdDeleteEquip"), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown().size(), 2);
    QCOMPARE(f.folder.scalar("SELECT group_concat(EquipID) FROM tblEquip").toString(),
             QStringLiteral("E-1,E-2"));
    QCOMPARE(keys(equipment), QStringLiteral("E-1"));
    QTest::keyClick(equipment, Qt::Key_Escape);
    QCOMPARE(keys(equipment), QStringLiteral("E-1,E-2"));
}

// A date typed into the date field, reached by Tab, with or without the separators,
// gives that date in the Add Crop and the Update Crop window.
void TestLists::typedDates_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QDate>("date");
    const struct {
        const char* locale;
        const char* typed;
        QDate date;
    } cases[] = {
        {"en_US", "04/15/2026", {2026, 4, 15}},
        {"en_US", "4/15/2026", {2026, 4, 15}},
        {"en_US", "04152026", {2026, 4, 15}},
        {"en_US", "1/5/2026", {2026, 1, 5}},
        {"en_US", "12/3/2025", {2025, 12, 3}},
        {"en_US", "11/30/2024", {2024, 11, 30}},
        {"en_US", "2/9/1998", {1998, 2, 9}},
        {"en_US", "10-1-2025", {2025, 10, 1}},
        {"de_DE", "15.04.2026", {2026, 4, 15}},
        {"de_DE", "15.4.2026", {2026, 4, 15}},
        {"de_DE", "15042026", {2026, 4, 15}},
        {"de_DE", "5.1.2026", {2026, 1, 5}},
        {"de_DE", "3.12.2025", {2025, 12, 3}},
        {"de_DE", "30.11.2024", {2024, 11, 30}},
        {"de_DE", "9/2/1998", {1998, 2, 9}},
        // No region set (the C locale writes the month's name): month, day and year.
        {"C", "04/15/2026", {2026, 4, 15}},
        {"C", "03152024", {2024, 3, 15}},
    };
    for (const auto& c : cases) {
        for (const char* window : {"add", "update"}) {
            QTest::addRow("%s %s %s", window, c.locale, c.typed) << c.locale << c.typed << c.date;
        }
    }
}

void TestLists::typedDates() {
    QFETCH(QString, locale);
    QFETCH(QString, typed);
    QFETCH(QDate, date);
    const bool update = QByteArray(QTest::currentDataTag()).startsWith("update");
    DefaultLocale regional(locale);
    ListFixture f;
    f.crop("C-1", "Corn", 1, "2024-04-01");
    RecordForm* w = nullptr;
    if (update) {
        auto* u = f.openUpdateCrop();
        takeRow(u->lvCrop(), 0);
        QCOMPARE(u->datBox()->date(), QDate(2024, 4, 1));
        w = u;
    } else {
        auto* a = qobject_cast<frmAddCrop*>(OpenAddCrop(&f.main));
        clearAndType(a->txtBox(0), "Sweet Corn");
        clearAndType(a->txtBox(1), "SC-77");
        clearAndType(a->txtBox(2), "12");
        w = a;
    }
    QVERIFY(w);
    QVERIFY(tabInto(w->datBox()));
    QTest::keyClicks(w->datBox(), typed);
    QCOMPARE(w->datBox()->date(), date);
    f.tk.answer(Answer::No);
    QTest::mouseClick(update ? w->cmdUpdate() : w->cmdSave(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    const QString key = update ? QStringLiteral("C-1") : QStringLiteral("C-2");
    const QString stored =
        f.folder.scalar("SELECT PlantDate FROM tblCrops WHERE CropID=?", {key}).toString();
    QCOMPARE(stored.left(10), date.toString(Qt::ISODate));
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestLists test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_lists.moc"
