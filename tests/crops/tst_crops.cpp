// The Add Crop and Update Crop windows, driven with keys and clicks.
#include "frmaddconfig.h"
#include "frmaddcrop.h"
#include "frmmain.h"
#include "frmupdatecrop.h"
#include "guifixture.h"
#include "modglobal.h"
#include "modmain.h"
#include "windows.h"

#include <QApplication>
#include <QTimer>
#include <QtTest>

namespace {

struct CropFixture : GuiFixture {
    CropFixture() {
        main.resize(1500, 1000);
        main.show();
        QApplication::setActiveWindow(&main);
        if (!QTest::qWaitForWindowActive(&main)) {
            QTest::qFail("main window not active", __FILE__, __LINE__);
        }
    }
    frmAddCrop* openAdd() { return qobject_cast<frmAddCrop*>(OpenAddCrop(&main)); }
    frmUpdateCrop* openUpdate() { return qobject_cast<frmUpdateCrop*>(OpenUpdateCrop(&main)); }
    // A crop row as the library stores it.
    void addCrop(const QString& key, const QVariantList& values = {}) {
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
        for (int i = 0; i < values.size(); ++i) {
            if (values[i].isValid()) {
                v[i + 1] = values[i];
            }
        }
        folder.exec("INSERT INTO tblCrops (CropID,CropName,SeedNumber,Qty,Units,SeedCost,FertCost,"
                    "ChemCost,Labor,Misc,PlantDate,Supplier,Weather,Temp,TempType,Notes,Yield,"
                    "YieldUnit) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
                    v);
    }
    frmMain main;
};

void clearAndType(QWidget* w, const QString& text) {
    if (auto* line = qobject_cast<QLineEdit*>(w)) {
        line->clear();
    } else if (auto* combo = qobject_cast<QComboBox*>(w)) {
        combo->clearEditText();
    }
    QTest::keyClicks(w, text);
}

// Fills an Add Crop window with a valid planting.
void fillValid(CropForm* w) {
    clearAndType(w->txtBox(0), "Sweet Corn");
    clearAndType(w->txtBox(1), "SC-77");
    clearAndType(w->txtBox(2), "12");
}

QVariantList storedCrop(const TempAppFolder& folder, const QString& key) {
    const auto rows = folder.rows(
        "SELECT CropName,SeedNumber,Qty,Units,SeedCost,FertCost,ChemCost,Labor,Misc,PlantDate,"
        "Supplier,Weather,Temp,TempType,Notes,Yield,YieldUnit FROM tblCrops WHERE CropID=?",
        {key});
    if (rows.isEmpty()) {
        return {};
    }
    QVariantList row = rows.first();
    for (QVariant& v : row) {
        if (v.isNull()) {
            v = QVariant();
        }
    }
    return row;
}

} // namespace

class TestCrops : public QObject {
    Q_OBJECT

  private slots:
    void addWindowOpensWithDefaults();
    void addChecks_data();
    void addChecks();
    void addSavesWhatWasTyped();
    void addTwiceWithYesUsesTheKeyRule();
    void addEnterChain();
    void notesTakeAtMost254();
    void addFailureKeepsEntries();

    void updateRefusesWithoutSelection();
    void updateTakesRowByEnterNotByArrows();
    void updateKeepsAmountsAndDatesExactly_data();
    void updateKeepsAmountsAndDatesExactly();
    void updateTemperatureScaleFromList();
    void updateChecksBeforeTrimming();
    void updateYieldCheckAndYesRefills();
    void endToEnd();
};

void TestCrops::addWindowOpensWithDefaults() {
    CropFixture f;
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
    QCOMPARE(w->txtBox(2)->limit(), 6);
    QCOMPARE(w->txtBox(3)->limit(), 10);
    QCOMPARE(w->txtBox(9)->limit(), 3);
}

void TestCrops::addChecks_data() {
    QTest::addColumn<QString>("field"); // the field given a bad value
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("focus");
    QTest::addColumn<bool>("selected");
    QTest::newRow("crop name empty") << "txtBox(0)"
                                     << ""
                                     << "Crop Name / Type is missing! "
                                     << "txtBox(0)" << false;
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
    QTest::newRow("quantity 12a") << "txtBox(2)"
                                  << "12a"
                                  << "Quantity field must contain numbers only! "
                                  << "txtBox(2)" << true;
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
    QTest::newRow("date tomorrow") << "datBox"
                                   << "+1"
                                   << "Date Planted can't be later than the "
                                      "current date! "
                                   << "datBox" << false;
}

void TestCrops::addChecks() {
    QFETCH(QString, field);
    QFETCH(QString, value);
    QFETCH(QString, message);
    QFETCH(QString, focus);
    QFETCH(bool, selected);
    CropFixture f;
    frmAddCrop* w = f.openAdd();
    fillValid(w);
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
    QVERIFY(QApplication::focusWidget() == target ||
            QApplication::focusWidget()->parentWidget() == target);
    if (selected) {
        auto* line = qobject_cast<QLineEdit*>(target);
        QCOMPARE(line->selectedText(), line->text());
    }
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblCrops").toInt(), 0);
}

void TestCrops::addSavesWhatWasTyped() {
    CropFixture f;
    frmAddCrop* w = f.openAdd();
    fillValid(w);
    clearAndType(w->cboBox(0), "Bushels");
    clearAndType(w->cboBox(1), "Hill Farm Supply");
    clearAndType(w->txtBox(3), "1,234,567.89");
    clearAndType(w->txtBox(4), "$12.50");
    clearAndType(w->txtBox(8), " Rain, 'light' ");
    QTest::mouseClick(w->optBox(1), Qt::LeftButton);
    w->Notes()->setFocus();
    QTest::keyClicks(w->Notes(), "row 1");
    QTest::keyClick(w->Notes(), Qt::Key_Return); // a new line, not a move
    QTest::keyClicks(w->Notes(), "row 2");
    w->datBox()->setDate(QDate(1998, 5, 4));
    f.tk.answer(Answer::No);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text,
             QStringLiteral("Crop record saved! \r\n\r\nDo you want to add another crop record? "));
    QCOMPARE(boxes[0].icon, Icon::Question);
    QCOMPARE(boxes[0].defaultButton, Answer::No);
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
    for (int i = 1; i <= 7; ++i) {
        f.addCrop(QString("C-%1").arg(i));
    }
    frmAddCrop* w = f.openAdd();
    for (const char* key : {"C-8", "C-9"}) {
        fillValid(w);
        clearAndType(w->txtBox(0), key);
        w->datBox()->setDate(f.tk.today.addDays(-3));
        QTest::mouseClick(w->optBox(1), Qt::LeftButton);
        clearAndType(w->cboBox(1), "typed");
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
        QCOMPARE(QApplication::focusWidget(), w->txtBox(0));
    }
}

void TestCrops::addEnterChain() {
    CropFixture f;
    frmAddCrop* w = f.openAdd();
    typeInto(w->txtBox(0), "Corn", true);
    QCOMPARE(QApplication::focusWidget(), w->txtBox(1));
    QTest::keyClick(w->txtBox(1), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->txtBox(2));
    QTest::keyClick(w->txtBox(2), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->cboBox(0));
    QTest::keyClick(w->cboBox(0), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->txtBox(3));
    for (int i = 3; i < 7; ++i) {
        QTest::keyClick(w->txtBox(i), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), w->txtBox(i + 1));
    }
    QTest::keyClick(w->txtBox(7), Qt::Key_Return);
    QVERIFY(w->datBox()->isAncestorOf(QApplication::focusWidget()) ||
            QApplication::focusWidget() == w->datBox());
    w->cboBox(1)->setFocus();
    QTest::keyClick(w->cboBox(1), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->txtBox(8));
    QTest::keyClick(w->txtBox(8), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->txtBox(9));
    QTest::keyClick(w->txtBox(9), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w->Notes());
    QCOMPARE(w->txtBox(0)->text(), QStringLiteral("Corn"));
    QCOMPARE(w->cboBox(0)->count(), 6);
}

void TestCrops::notesTakeAtMost254() {
    CropFixture f;
    frmAddCrop* w = f.openAdd();
    w->Notes()->setFocus();
    QTest::keyClicks(w->Notes(), QString(255, 'n'));
    QCOMPARE(w->Notes()->toPlainText().size(), 254);
}

void TestCrops::addFailureKeepsEntries() {
    CropFixture f;
    frmAddCrop* w = f.openAdd();
    fillValid(w);
    QFile::remove(f.folder.databasePath());
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(w->cmdSave(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Crop record was not saved! "));
    QCOMPARE(w->txtBox(0)->text(), QStringLiteral("Sweet Corn"));
    QVERIFY(!QFile::exists(f.folder.databasePath()));
}

void TestCrops::updateRefusesWithoutSelection() {
    CropFixture f;
    f.addCrop("C-1");
    frmUpdateCrop* w = f.openUpdate();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Version 2.2.1   Update Crops"));
    QCOMPARE(w->lvCrop()->Count(), 1);
    f.tk.answer(Answer::Ok);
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
    w->lvCrop()->setCurrentIndex(w->lvCrop()->Model()->index(0, 0));
    QTest::keyClick(w->lvCrop(), Qt::Key_Return);
    QCOMPARE(w->lblID()->text(), QStringLiteral("C-1"));
    QCOMPARE(w->txtBox(0)->text(), QStringLiteral("Corn"));
    QCOMPARE(QApplication::focusWidget(), w->txtBox(0));
    QCOMPARE(w->txtBox(0)->selectedText(), QStringLiteral("Corn"));
    w->lvCrop()->setFocus();
    QTest::keyClick(w->lvCrop(), Qt::Key_Down);
    QCOMPARE(w->lvCrop()->SelectedRow(), 1);
    QCOMPARE(w->lblID()->text(), QStringLiteral("C-1")); // the highlight moved, nothing taken
    QCOMPARE(w->txtBox(0)->text(), QStringLiteral("Corn"));
    clearAndType(w->txtBox(0), "Corn 2");
    f.tk.answer(Answer::No);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    QCOMPARE(f.folder.scalar("SELECT CropName FROM tblCrops WHERE CropID='C-1'").toString(),
             QStringLiteral("Corn 2"));
    QCOMPARE(f.folder.scalar("SELECT CropName FROM tblCrops WHERE CropID='C-2'").toString(),
             QStringLiteral("Beans"));
}

void TestCrops::updateKeepsAmountsAndDatesExactly_data() {
    QTest::addColumn<QString>("locale");
    QTest::newRow("en_US") << "en_US";
    QTest::newRow("de_DE") << "de_DE";
    QTest::newRow("en_GB") << "en_GB";
}

// Taking a row and updating it untouched writes back exactly what was stored.
void TestCrops::updateKeepsAmountsAndDatesExactly() {
    QFETCH(QString, locale);
    QLocale::setDefault(QLocale(locale));
    CropFixture f;
    f.addCrop("C-1", {"Corn", "SN", 2.5, "Pounds", 12.5, 1234567.89, -3.1, 0.01, 9999999.99,
                      "1926-03-04", "Co-Op", "Sun", -4, "Celsius", "n"});
    const QVariantList before = storedCrop(f.folder, "C-1");
    frmUpdateCrop* w = f.openUpdate();
    QTest::mouseClick(w->lvCrop()->viewport(), Qt::LeftButton, {},
                      w->lvCrop()->visualRect(w->lvCrop()->Model()->index(0, 1)).center());
    QCOMPARE(w->lblID()->text(), QStringLiteral("C-1"));
    QCOMPARE(w->txtBox(3)->text(), QLocale().toCurrencyString(12.5, QString(), 2));
    QCOMPARE(w->datBox()->date(), QDate(1926, 3, 4));
    QVERIFY(w->optBox(1)->isChecked());
    f.tk.answer(Answer::No);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    QVariantList after = storedCrop(f.folder, "C-1");
    QCOMPARE(after[15], QVariant(0.0)); // an empty yield is stored as 0
    after[15] = before[15];
    after[16] = before[16];
    QCOMPARE(after, before);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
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
    auto take = [&](int row) {
        w->lvCrop()->setCurrentIndex(w->lvCrop()->Model()->index(row, 0));
        w->lvCrop()->setFocus();
        QTest::keyClick(w->lvCrop(), Qt::Key_Return);
    };
    take(0);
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
    clearAndType(w->txtBox(0), "   ");
    f.tk.answer(Answer::No);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown()[0].text.left(20), QStringLiteral("Crop record updated!"));
    QCOMPARE(f.folder.scalar("SELECT CropName FROM tblCrops").toString(), QString());
}

void TestCrops::updateYieldCheckAndYesRefills() {
    CropFixture f;
    f.addCrop("C-2", {"Beans"});
    f.addCrop("C-10", {"Corn"});
    frmUpdateCrop* w = f.openUpdate();
    emit w->lvCrop()->ColumnClick(1);
    QCOMPARE(w->lvCrop()->Key(0), QStringLiteral("C-10")); // sorted by text: C-10 before C-2
    w->lvCrop()->setCurrentIndex(w->lvCrop()->Model()->index(1, 0));
    w->lvCrop()->setFocus();
    QTest::keyClick(w->lvCrop(), Qt::Key_Return);
    QCOMPARE(w->lblID()->text(), QStringLiteral("C-2"));
    clearAndType(w->txtBox(10), "lots");
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    auto boxes = f.tk.takeShown();
    QCOMPARE(boxes[0].text, QStringLiteral("Yield field must contain numbers only! "));
    QCOMPARE(QApplication::focusWidget(), w->txtBox(10));
    QCOMPARE(w->txtBox(10)->selectedText(), QStringLiteral("lots"));
    clearAndType(w->txtBox(10), "40.5");
    clearAndType(w->txtBox(11), "Bushels");
    f.tk.answer(Answer::Yes);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    boxes = f.tk.takeShown();
    QCOMPARE(boxes[0].text, QStringLiteral("Crop record updated! \r\n\r\nDo you want to update "
                                           "another crop record? "));
    // Filled again in the library's order, cleared, nothing selected.
    QCOMPARE(w->lvCrop()->Key(0), QStringLiteral("C-2"));
    QCOMPARE(w->lvCrop()->Text(0, 16), QStringLiteral("40.5"));
    QCOMPARE(w->lvCrop()->Text(0, 17), QStringLiteral("Bushels"));
    QVERIFY(w->lblID()->text().isEmpty());
    QVERIFY(w->txtBox(0)->text().isEmpty());
    QCOMPARE(QApplication::focusWidget(), w->lvCrop());
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(w->cmdUpdate(), Qt::LeftButton);
    QCOMPARE(f.tk.takeShown()[0].text, QStringLiteral("No record selected! "));
}

void TestCrops::endToEnd() {
    GuiFixture f;
    f.tk.fastClock = true;
    QTimer::singleShot(0, [&] {
        frmAddConfig* window = frmAddConfig::Instance();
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
    main->findChild<QAction*>("mnuFileAddCrop")->trigger();
    auto* add = qobject_cast<frmAddCrop*>(main->FindChild("frmAddCrop"));
    // Everything from the keyboard: Enter runs down the chain.
    typeInto(add->txtBox(0), "Corn", true);
    QTest::keyClicks(QApplication::focusWidget(), "YC-1");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClicks(QApplication::focusWidget(), "5");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // to Units
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return); // to Seed Cost
    QTest::keyClicks(QApplication::focusWidget(), "19.99");
    f.tk.answer(Answer::Yes);
    QTest::mouseClick(add->cmdSave(), Qt::LeftButton);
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
    typeInto(update->txtBox(10), "40.5", true);
    QTest::keyClicks(QApplication::focusWidget(), "bushels");
    f.tk.answer(Answer::No);
    QTest::mouseClick(update->cmdUpdate(), Qt::LeftButton);
    const QVariantList corn = storedCrop(f.folder, "C-1");
    QCOMPARE(corn, (QVariantList{"Corn", "YC-1", 5.0, "Pounds", 19.99, 0.0, 0.0, 0.0, 0.0,
                                 f.tk.today.toString(Qt::ISODate), "Local Co-Op", "", 0.0,
                                 "Fahrenheit", "", QVariant(), QVariant()}));
    const QVariantList squash = storedCrop(f.folder, "C-2");
    QCOMPARE(squash, (QVariantList{"Squash", "SQ-2", 8.0, "Pounds", 0.0, 0.0, 0.0, 0.0, 0.0,
                                   f.tk.today.toString(Qt::ISODate), "Local Co-Op", "", 0.0,
                                   "Fahrenheit", "", 40.5, "bushels"}));
    auto withYield = SharedPlow().RefreshFiles(4);
    QCOMPARE(withYield->RecordCount(), 1);
    QCOMPARE(withYield->Fields("CropID").toString(), QStringLiteral("C-2"));
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestCrops test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_crops.moc"
