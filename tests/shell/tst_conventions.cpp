// What every record window shares: number test, list sort, Enter chain, checks, supplier
// list, the RTF reader and the registry reader.
#include "guifixture.h"
#include "programfeatures.h"
#include "shell/frmabout.h"
#include "shell/listview.h"
#include "shell/modglobal.h"
#include "shell/numbers.h"
#include "shell/recordform.h"
#include "shell/rtfreader.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLocale>
#include <QPushButton>
#include <QTextBrowser>
#include <QtTest>

namespace {

// Sets the program-wide default locale for one test and puts the previous one back, also
// when a failed check leaves the test early.
class DefaultLocale {
  public:
    // The member saved_ is built before this body runs, so it holds the default that was in effect
    // before; the destructor puts that one back.
    explicit DefaultLocale(const QLocale& locale) { QLocale::setDefault(locale); }
    ~DefaultLocale() { QLocale::setDefault(saved_); }
    // Copies are refused so that no two guards can restore the same saved locale, which could
    // happen out of order.
    DefaultLocale(const DefaultLocale&) = delete;
    DefaultLocale& operator=(const DefaultLocale&) = delete;

  private:
    QLocale saved_;
};

// A small record window built on the shared conventions.
class TestWindow : public RecordForm {
  public:
    // This builds three text boxes and an editable combo between b and c, with one preset item
    // ahead of any supplier names. The supplier test expects that item to stay first.
    TestWindow() {
        Frame(".1   Test Window", "Test");
        a = NewTextBox("txtBox(0)", 10);
        b = NewTextBox("txtBox(1)", 6);
        combo = new QComboBox(this);
        combo->setObjectName("cboBox(1)");
        combo->setEditable(true);
        combo->addItem("Local Co-Op");
        c = NewTextBox("txtBox(2)", 10);
        list = new ListView(this);
        // The tests below rely on two of these links. Enter in a goes to b with b's text selected,
        // and Enter in the combo goes to c with c's text selected.
        SetEnterChain({{a, b, true, true}, {b, combo, false, true}, {combo, c, true, false}});
        // The list has two columns and is clicked at positions 1 and 2, so the header position
        // handed to SortOnHeader counts from one.
        connect(list, &ListView::ColumnClick, this, [this](int p) { SortOnHeader(list, p); });
    }
    using RecordForm::AddWithNewKey;
    using RecordForm::AskAnother;
    using RecordForm::ClearControls;
    using RecordForm::LoadSupplierList;
    using RecordForm::NewKey;
    using RecordForm::RunChecks;
    using RecordForm::SortOnHeader;
    // These are the chained controls in Enter order: a, b, combo, c.
    TextBox *a, *b, *c;
    QComboBox* combo;
    ListView* list;
};

} // namespace

// Each slot that has a _data partner runs once per row that the partner adds, and QFETCH reads
// that row's columns.
class TestConventions : public QObject {
    Q_OBJECT

  private slots:
    void numberTest_data();
    void numberTest();
    void currencyRoundTrip_data();
    void currencyRoundTrip();
    void listTextPassesInEveryLocale();
    void fourDigitYearRoundTrip();
    void listSortByShownText();
    void enterChainMovesAndSelects();
    void fieldCheckStopsAtFirstFailure();
    void trimStepLeavesComboBlanks();
    void supplierList();
    void newKeyRule();
    void updateOfADeletedRecordIsRefused_data();
    void updateOfADeletedRecordIsRefused();
    void takenKeyIsRetriedSilently_data();
    void takenKeyIsRetriedSilently();
    void takenKeyAheadOfTheIds();
    void closeSharedRecordsetTwice();
    void rtfReader_data();
    void rtfReader();
    void registryValue_data();
    void registryValue();
    void aboutWindow();
};

void TestConventions::numberTest_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("passes");
    QTest::addColumn<double>("value");
    // A letter after the digits refuses the whole text, so the value column is 0 for it.
    QTest::newRow("12 and a letter") << "en_US"
                                     << "12a" << false << 0.0;
    QTest::newRow("empty") << "en_US"
                           << "" << true << 0.0;
    QTest::newRow("minus 5") << "en_US"
                             << "-5" << true << -5.0;
    QTest::newRow("list currency 12.5") << "en_US"
                                        << "$12.50" << true << 12.5;
    QTest::newRow("negative currency") << "en_US"
                                       << "-$12.50" << true << -12.5;
    // The en_US list form writes a negative amount in parentheses, and the test reads ($3.25) back
    // as -3.25.
    QTest::newRow("parenthesised currency") << "en_US"
                                            << "($3.25)" << true << -3.25;
    // Groups of three with commas in the right places pass, and the value is read with the
    // separators dropped.
    QTest::newRow("grouped") << "en_US"
                             << "1,234,567.89" << true << 1234567.89;
    QTest::newRow("letters only") << "en_US"
                                  << "abc" << false << 0.0;
    QTest::newRow("inf") << "en_US"
                         << "inf" << false << 0.0;
    QTest::newRow("stray sign") << "en_US"
                                << "1-2" << false << 0.0;
    // For de_DE the roles swap: the point groups digits and the comma marks decimals.
    QTest::newRow("german grouped") << "de_DE"
                                    << "1.234.567,89" << true << 1234567.89;
    QTest::newRow("german currency") << "de_DE"
                                     << "12,50 €" << true << 12.5;
    QTest::newRow("german negative currency") << "de_DE"
                                              << "-12,50 €" << true << -12.5;
    // What no number holds: a blank between digits, a stray symbol, a second point, a group
    // separator out of place, an exponent, a sign or symbol where the regional form has none.
    const struct {
        const char* name;
        const char* locale;
        const char* text;
        bool passes;
        double value;
    } rows[] = {
        {"blank inside the digits", "en_US", "1 5", false, 0},
        {"stray symbol", "en_US", "1$2", false, 0},
        {"two decimal points", "en_US", "1.2.3", false, 0},
        {"group of two", "en_US", "12,34", false, 0},
        {"group of four", "en_US", "1,2345.6", false, 0},
        {"exponent", "en_US", "1e5", false, 0},
        {"sign alone", "en_US", "-", false, 0},
        {"symbol alone", "en_US", "$", false, 0},
        {"symbol after the digits", "en_US", "12.50$", false, 0},
        {"sign after the symbol", "en_US", "$-12.50", false, 0},
        {"parentheses without symbol", "en_US", "(12.50)", false, 0},
        {"another currency", "en_US", "€12.50", false, 0},
        {"trailing minus", "en_US", "12-", false, 0},
        {"plus", "en_US", "+5", true, 5},
        {"leading point", "en_US", ".5", true, 0.5},
        {"blanks around", "en_US", "  12.5  ", true, 12.5},
        {"blank after the symbol", "en_US", "$ 12.50", true, 12.5},
        {"grouped currency", "en_US", "$1,234.50", true, 1234.5},
        {"german point is a group", "de_DE", "12.5", false, 0},
        {"german symbol before", "de_DE", "€12,50", false, 0},
        {"german blank inside", "de_DE", "1 234", false, 0},
        {"german grouped thousand", "de_DE", "1.234,5", true, 1234.5},
        {"german symbol without blank", "de_DE", "12,50€", true, 12.5},
        {"french typed blank group", "fr_FR", "1 234,56", true, 1234.56},
        {"french narrow blank group", "fr_FR", "1\u202F234,56", true, 1234.56},
        {"french no-break blank group", "fr_FR", "1\u00A0234,56", true, 1234.56},
        {"french blank out of place", "fr_FR", "12 34", false, 0},
        {"french point", "fr_FR", "12.50", false, 0},
        {"french currency", "fr_FR", "12,50 €", true, 12.5},
        {"french parenthesised currency", "fr_FR", "(12,50 €)", true, -12.5},
        {"french minus currency", "fr_FR", "-12,50 €", true, -12.5},
        {"french symbol before", "fr_FR", "€ 12,50", false, 0},
        {"swedish minus", "sv_SE", "\u22125", true, -5},
        {"swedish hyphen-minus", "sv_SE", "-5", true, -5},
    };
    // The table rows are added like the rows above. fromUtf8 turns the literal bytes into the euro
    // sign, the narrow and no-break blanks and the minus sign U+2212.
    for (const auto& r : rows) {
        QTest::newRow(r.name) << r.locale << QString::fromUtf8(r.text) << r.passes << r.value;
    }
}

// Each row sets its own default locale through the guard, so a de_DE or fr_FR row never changes
// how the next row is read.
void TestConventions::numberTest() {
    QFETCH(QString, locale);
    QFETCH(QString, text);
    QFETCH(bool, passes);
    QFETCH(double, value);
    DefaultLocale set{QLocale(locale)};
    QCOMPARE(IsNumberText(text), passes);
    // A refused text is never read as a number, so a save cannot store one silently.
    QCOMPARE(NumberValue(text), passes ? value : 0.0);
}

// Every amount an amount field accepts comes back from its list text to the cent.
void TestConventions::currencyRoundTrip_data() {
    QTest::addColumn<QString>("locale");
    for (const char* l : {"en_US", "de_DE", "fr_FR", "en_IN", "ja_JP"}) {
        QTest::newRow(l) << QString(l);
    }
}

// FormatCurrency must match the standard regional currency text with two decimals. That text must
// then pass the number test and read back to the same amount in cents.
void TestConventions::currencyRoundTrip() {
    QFETCH(QString, locale);
    DefaultLocale set{QLocale(locale)};
    for (double v : {0.0, 0.01, 12.5, -12.5, 999.99, 123456.78, 1234567.89, 9999999.99}) {
        const QString shown = FormatCurrency(v);
        QCOMPARE(shown, QLocale().toCurrencyString(v, QString(), 2)); // the regional form
        QVERIFY2(IsNumberText(shown), qPrintable(shown));
        // Cents are compared as rounded integers, not as doubles. For example, 1234567.89 becomes
        // 123456789 on both sides, even if parsing the regional text lands a bit off the literal.
        QCOMPARE(qRound64(NumberValue(shown) * 100), qRound64(v * 100));
        const QString number = FormatNumber(v);
        // Plain number text, unlike currency, must read back equal to the exact double.
        QCOMPARE(NumberValue(number), v);
    }
}

// The lists' own texts pass the number test and read back to the amount in every locale
// Qt knows: direction marks, ISO codes written for a missing symbol, native digits, blanks
// as group separators. One list of failures names every locale at once.
void TestConventions::listTextPassesInEveryLocale() {
    // The guard saves the current default only. The loop below changes the default directly, and
    // the guard puts the saved one back however the test ends.
    DefaultLocale restore{QLocale()};
    const QList<QLocale> locales =
        QLocale::matchingLocales(QLocale::AnyLanguage, QLocale::AnyScript, QLocale::AnyTerritory);
    // This catches an empty or short locale list, which would otherwise let the check at the end
    // pass with nothing tested.
    QVERIFY(locales.size() > 500);
    QStringList failing;  // locale names
    QStringList examples; // the first refused or misread text of each
    for (const QLocale& locale : locales) {
        QLocale::setDefault(locale);
        // The ListFormat is built inside the loop, after the default is set, so a new one is made
        // for each locale.
        const ListFormat list;
        QString example;
        for (const double v : {0.0, 12.5, -12.5, 1234567.89, -0.01}) {
            for (const QString& shown :
                 {FormatCurrency(v), list.Currency(v), FormatNumber(v), list.Number(v)}) {
                // Only the first bad text per locale is kept. A text counts as bad if the number
                // test refuses it or it reads back to anything but the exact value, for example
                // -0.01 reading as 0.
                if (example.isEmpty() && (!IsNumberText(shown) || NumberValue(shown) != v)) {
                    example = QStringLiteral("%1 \"%2\"").arg(locale.name(), shown);
                }
            }
        }
        if (!example.isEmpty()) {
            failing << locale.name();
            examples << example;
        }
    }
    if (!examples.isEmpty()) {
        // The examples go out as a warning before the comparison, so a failure shows the offending
        // texts as well as the locale names.
        qWarning().noquote() << examples.join(QLatin1Char('\n'));
    }
    // Joined names compared with an empty string make one failure message that lists every failing
    // locale.
    QCOMPARE(failing.join(QLatin1Char(' ')), QString());
}

// The three years, 1926, 2026 and 2049, lie in two centuries. Each short date must parse back to
// the same four-digit year, with month-first (en_US) and day-first (de_DE, en_GB) orders.
void TestConventions::fourDigitYearRoundTrip() {
    DefaultLocale restore{QLocale()};
    for (const char* l : {"en_US", "de_DE", "en_GB"}) {
        QLocale::setDefault(QLocale(l));
        for (QDate d : {QDate(1926, 3, 4), QDate(2026, 12, 31), QDate(2049, 1, 1)}) {
            QCOMPARE(ParseShortDate(FormatShortDate(d)), d);
        }
    }
}

void TestConventions::listSortByShownText() {
    GuiFixture f;
    TestWindow w;
    w.list->SetColumns({"ID", "Crop"}, {Qt::AlignLeft, Qt::AlignLeft});
    // Rows go in unsorted, with the key as both row key and ID text, and the crop text is "crop "
    // plus the key.
    for (const char* key : {"C-2", "C-10", "C-1"}) {
        const int row = w.list->AddRow(key, key);
        w.list->SetText(row, 1, QString("crop ") + key);
    }
    auto column0 = [&] {
        QStringList out;
        for (int i = 0; i < w.list->Count(); ++i) {
            out << w.list->Text(i, 0);
        }
        return out;
    };
    // The first click sorts ascending, the second descending.
    emit w.list->ColumnClick(1);
    // Sorting goes by shown text, not by number, so C-10 comes before C-2 because '1' sorts before
    // '2'.
    QCOMPARE(column0(), (QStringList{"C-1", "C-10", "C-2"}));
    emit w.list->ColumnClick(1);
    // A second click on the same header turns the order around.
    QCOMPARE(column0(), (QStringList{"C-2", "C-10", "C-1"}));
    // Another header sorts in the direction opposite to the last sort.
    emit w.list->ColumnClick(2);
    // The last sort was descending, so clicking the other header sorts ascending.
    QCOMPARE(column0(), (QStringList{"C-1", "C-10", "C-2"}));
    // Row keys move with their rows, so row 0's key is now the first shown ID.
    QCOMPARE(w.list->Key(0), QStringLiteral("C-1"));
    // The list is not kept sorted: rows filled in later stand where the library puts them.
    for (const char* key : {"C-3", "C-0"}) {
        w.list->AddRow(key, key);
    }
    // The new rows are appended in the order added, after the sorted rows.
    QCOMPARE(column0(), (QStringList{"C-1", "C-10", "C-2", "C-3", "C-0"}));
}

void TestConventions::enterChainMovesAndSelects() {
    GuiFixture f;
    TestWindow w;
    // The window must be shown and active, or focusWidget would not report where Enter moved the
    // focus.
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.b->setText("123");
    typeInto(w.a, "x", true);
    // After the typing into a, the focus must have moved along the chain to b.
    QCOMPARE(QApplication::focusWidget(), w.b);
    QCOMPARE(w.b->selectedText(), QStringLiteral("123")); // selected: typing replaces it
    QCOMPARE(w.a->text(), QStringLiteral("x"));           // Enter consumed
    QTest::keyClick(w.b, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.combo);
    w.c->setText("abc");
    // Enter in the editable combo follows the chain to c and selects c's whole text.
    QTest::keyClick(w.combo, Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), w.c);
    QCOMPARE(w.c->selectedText(), QStringLiteral("abc"));
    // The combo still holds only its preset item.
    QCOMPARE(w.combo->count(), 1); // Enter never adds the typed text to the list
}

// Each RunChecks entry is a predicate that returns true when the check fails, the message, the
// control to return to and a flag. The first entry passes and the second fails. The third would
// fail too but must never run.
void TestConventions::fieldCheckStopsAtFirstFailure() {
    GuiFixture f;
    TestWindow w;
    w.show();
    QApplication::setActiveWindow(&w);
    QVERIFY(QTest::qWaitForWindowActive(&w));
    w.b->setText("12a");
    // The message box is answered in advance with Ok, and f.tk records what was shown, so the
    // check does not wait for a user.
    f.tk.answer(Answer::Ok);
    QVERIFY(!w.RunChecks(
        {{[] { return false; }, "first", w.a, false},
         {[&] { return !IsNumberText(w.b->text()); }, "B must be a number! ", w.b, true},
         {[] { return true; }, "never", w.c, false}}));
    const auto boxes = f.tk.takeShown();
    // Exactly one box appears: the second check's message, with a critical icon and the program's
    // title.
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("B must be a number! "));
    QCOMPARE(boxes[0].icon, Icon::Critical);
    QCOMPARE(boxes[0].title, QStringLiteral("Tillora"));
    // Focus goes back to the failing control with its text selected, ready to be retyped.
    QCOMPARE(QApplication::focusWidget(), w.b);
    QCOMPARE(w.b->selectedText(), QStringLiteral("12a"));
}

void TestConventions::trimStepLeavesComboBlanks() {
    GuiFixture f;
    TestWindow w;
    w.a->setText("  two words  ");
    w.b->setText("   ");
    w.combo->setEditText("  typed  ");
    // Text boxes are trimmed, and a box holding only blanks becomes empty. The editable combo's
    // text keeps its blanks.
    TrimTextControls(&w);
    QCOMPARE(w.a->text(), QStringLiteral("two words"));
    QCOMPARE(w.b->text(), QString());
    QCOMPARE(w.combo->currentText(), QStringLiteral("  typed  "));
}

void TestConventions::supplierList() {
    GuiFixture f;
    {
        TestWindow w;
        w.LoadSupplierList(w.combo);
        // With no suppliers stored, the combo keeps only its preset item.
        QCOMPARE(w.combo->count(), 1);
    }
    // Each supplier is given as thirteen fields, with the name first and the ID last. Two share
    // the name Acme.
    SharedPlow().AddVendor({"Acme", "", "", "", "", "", "", "", "", "", "", "", "S-1"});
    SharedPlow().AddVendor({"Farm Co", "", "", "", "", "", "", "", "", "", "", "", "S-2"});
    SharedPlow().AddVendor({"Acme", "", "", "", "", "", "", "", "", "", "", "", "S-3"});
    TestWindow w;
    w.LoadSupplierList(w.combo);
    QStringList items;
    for (int i = 0; i < w.combo->count(); ++i) {
        items << w.combo->itemText(i);
    }
    // Supplier names follow the preset item in the order stored, and the duplicate Acme stays.
    QCOMPARE(items, (QStringList{"Local Co-Op", "Acme", "Farm Co", "Acme"}));
    QCOMPARE(w.combo->currentText(), QStringLiteral("Local Co-Op"));
    w.combo->setEditText("Other");
    // ClearControls sets the combo back to its first item and leaves the loaded items in place.
    w.ClearControls();
    QCOMPARE(w.combo->count(), 4);
    QCOMPARE(w.combo->currentText(), QStringLiteral("Local Co-Op"));
    // Loading the list leaves no shared recordset open.
    QVERIFY(!SharedRecordset);
}

void TestConventions::updateOfADeletedRecordIsRefused_data() {
    // The window index picks the opener below and the key column from the list on the key-column
    // line. The failure text differs for each window, including its capital U for suppliers.
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("failed");
    QTest::newRow("crop") << 0 << "tblCrops"
                          << "Crop record was not updated! ";
    QTest::newRow("equipment") << 1 << "tblEquip"
                               << "Equipment record was not updated! ";
    QTest::newRow("supplier") << 2 << "tblVendors"
                              << "Supplier record was not Updated! ";
}

// Another computer deletes the record while it is on show here: Update does not report
// success for a change that went nowhere; it says what happened and takes the record off
// the list.
void TestConventions::updateOfADeletedRecordIsRefused() {
    QFETCH(int, window);
    QFETCH(QString, table);
    QFETCH(QString, failed);
    MainFixture f;
    // Two rows go into each table, so after one is deleted exactly one row is left both in the
    // table and in the list.
    f.folder.exec(
        "INSERT INTO tblCrops (CropID,CropName,SeedNumber,Qty,Units,PlantDate) VALUES "
        "('C-1','Corn','SC-1',4,'Rows','2026-04-01'),('C-2','Beans','BL-2',5,'Rows','2026-04-02')");
    f.folder.exec("INSERT INTO tblEquip (EquipID,EquipType,EquipName,BuyDate) VALUES "
                  "('E-1','Tool','Hoe','2026-01-01'),('E-2','Tool','Rake','2026-01-02')");
    f.folder.exec(
        "INSERT INTO tblVendors (VendorID,Supplier,Add1,City,State,Zip,Country,Phone1,Contact) "
        "VALUES ('S-1','Acme','1 Road','Town','ON','K1A','CANADA','555','Ann'),"
        "('S-2','Barn','2 Road','Vale','ON','K1B','CANADA','556','Bo')");
    QWidget* opened = window == 0   ? OpenUpdateCrop(&f.main)
                      : window == 1 ? OpenUpdateEquip(&f.main)
                                    : OpenUpdateVendor(&f.main);
    auto* form = qobject_cast<RecordForm*>(opened);
    QVERIFY(form);
    // This picks the first listed record, which fills lblID with its key.
    takeRow(form->RecordList(), 0);
    const QString key = form->lblID()->text();
    QVERIFY(!key.isEmpty());
    const QString keyColumn = QStringList{"CropID", "EquipID", "VendorID"}[window];
    // The shown record is deleted behind the window, with its key bound as a parameter.
    f.folder.exec(QStringLiteral("DELETE FROM %1 WHERE %2=?").arg(table, keyColumn), {key});
    f.tk.answer(Answer::Ok);
    form->cmdUpdate()->click();
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    // The message is the window's own failure text, then a blank line, then the shared record-gone
    // text.
    QCOMPARE(boxes[0].text, failed + "\r\n\r\n" + RecordGoneText);
    QCOMPARE(boxes[0].icon, Icon::Critical);
    // Nothing else in the table changed, the gone record left the list, the ID label was cleared
    // and the window stayed open.
    QCOMPARE(f.folder.scalar(QStringLiteral("SELECT COUNT(*) FROM %1").arg(table)).toInt(), 1);
    QCOMPARE(form->RecordList()->Count(), 1);
    QVERIFY(form->lblID()->text().isEmpty());
    QVERIFY(form->isVisible());

    // The record still there updates as before.
    takeRow(form->RecordList(), 0);
    // With the remaining row picked, Update reaches its question box this time. Answering No
    // leaves the table as it is.
    f.tk.answer(Answer::No);
    form->cmdUpdate()->click();
    QCOMPARE(f.tk.takeShown().value(0).icon, Icon::Question);
}

void TestConventions::takenKeyIsRetriedSilently_data() {
    QTest::addColumn<int>("takenTimes"); // how many attempts find their key taken
    QTest::addColumn<bool>("saved");
    QTest::addColumn<QString>("key");
    // The existing row is C-1, so the first new key is C-2. If it is taken once, the save lands on
    // C-3; if taken four times, C-2 to C-5 go and C-6 is used.
    QTest::newRow("once") << 1 << true << "C-3";
    QTest::newRow("four times") << 4 << true << "C-6";
    // With every key taken, the save stops after five attempts and stores nothing.
    QTest::newRow("every time") << 99 << false << "";
}

// Another copy of the program saving at the same moment takes the key just made: the save
// takes the next one without a word to the user, a few times, then gives up quietly.
void TestConventions::takenKeyIsRetriedSilently() {
    QFETCH(int, takenTimes);
    QFETCH(bool, saved);
    QFETCH(QString, key);
    GuiFixture f;
    TestWindow w;
    f.folder.exec("INSERT INTO tblCrops (CropID, CropName) VALUES ('C-1','First')");
    // The record has nine texts, eight values and a date. Text 0 is the crop name, and text 7 is
    // the key slot that AddWithNewKey fills, as its second argument says.
    RecordForm::Record record{QStringList(9), QVector<double>(8, 0.0),
                              QDateTime(QDate(2026, 4, 1), QTime(0, 0))};
    record.strText[0] = "Mine";
    int calls = 0;
    // The key rule is given as prefix, a name and the fetch member, and the callback does the save
    // and reports whether it worked.
    const bool result = w.AddWithNewKey(
        record, 7, {"C-", "NewCropID", &sowery::Plow::FetchCropID},
        [&](const RecordForm::Record& r) {
            // For the first takenTimes calls, another row is stored under the key just made, so
            // this attempt finds its key taken.
            if (++calls <= takenTimes) {
                // The other copy stores its planting under the very same key first.
                f.folder.exec("INSERT INTO tblCrops (CropID, CropName) VALUES (?, 'Theirs')",
                              {r.strText[7]});
            }
            return SharedPlow().AddCrop(r.strText, r.sngValues, r.datDate);
        });
    QCOMPARE(result, saved);
    QVERIFY(f.tk.takeShown().isEmpty()); // no library report, no window message here
    // Calls count attempts: one more than the taken times on success, and five when every attempt
    // is refused.
    QCOMPARE(calls, saved ? takenTimes + 1 : 5);
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblCrops WHERE CropName='Mine'").toInt(),
             saved ? 1 : 0);
    if (saved) {
        QCOMPARE(f.folder.scalar("SELECT CropID FROM tblCrops WHERE CropName='Mine'").toString(),
                 key);
    }
    // The callback inserts a competing row only on the calls it gets, so at most five are stored.
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblCrops WHERE CropName='Theirs'").toInt(),
             std::min(takenTimes, 5));
}

// A key found taken is never offered again, even when the highest ID has not moved (a
// row whose key runs ahead of the IDs, as a repaired file may hold).
void TestConventions::takenKeyAheadOfTheIds() {
    GuiFixture f;
    TestWindow w;
    f.folder.exec("INSERT INTO tblCrops (CropID, CropName) VALUES ('C-2','Ahead')");
    // Forcing ID 1 makes the highest ID point at C-2, which this very row already holds as its
    // key.
    f.folder.exec("UPDATE tblCrops SET ID = 1");
    RecordForm::Record record{QStringList(9), QVector<double>(8, 0.0),
                              QDateTime(QDate(2026, 4, 1), QTime(0, 0))};
    record.strText[0] = "Mine";
    // The save must skip C-2 and store C-3, with no message shown.
    QVERIFY(w.AddWithNewKey(record, 7, {"C-", "NewCropID", &sowery::Plow::FetchCropID},
                            [](const RecordForm::Record& r) {
                                return SharedPlow().AddCrop(r.strText, r.sngValues, r.datDate);
                            }));
    QVERIFY(f.tk.takeShown().isEmpty());
    QCOMPARE(f.folder.scalar("SELECT CropID FROM tblCrops WHERE CropName='Mine'").toString(),
             QStringLiteral("C-3"));
}

void TestConventions::newKeyRule() {
    GuiFixture f;
    TestWindow w;
    const auto key = [&] { return w.NewKey("C-", "NewCropID", &sowery::Plow::FetchCropID); };
    // With an empty table the first key is C-1. The keys that follow are the prefix plus one more
    // than the highest row ID.
    QCOMPARE(key(), QStringLiteral("C-1"));
    for (int i = 1; i <= 5; ++i) {
        f.folder.exec("INSERT INTO tblCrops (CropID) VALUES (?)", {QString("C-%1").arg(i)});
    }
    // Five rows hold IDs 1 to 5, so the next key is C-6.
    QCOMPARE(key(), QStringLiteral("C-6"));
    f.folder.exec("DELETE FROM tblCrops WHERE CropID='C-5'");
    QCOMPARE(key(), QStringLiteral("C-5")); // its row will get ID 6: the key is still new
    f.folder.exec("INSERT INTO tblCrops (CropID) VALUES ('C-5')");
    f.folder.exec("DELETE FROM tblCrops WHERE CropID='C-2'");
    // The re-added C-5 took ID 6, so the key is C-7. The freed C-2 below it is not reused.
    QCOMPARE(key(), QStringLiteral("C-7"));
    // Making a key leaves no shared recordset open.
    QVERIFY(!SharedRecordset);
    // Without the database no key is made at all.
    QFile::remove(f.folder.databasePath());
    QCOMPARE(key(), QString());
}

void TestConventions::closeSharedRecordsetTwice() {
    GuiFixture f;
    // RefreshFiles(1) opens the shared recordset, and the two closes that follow must leave it
    // null without failing on the second.
    SharedRecordset = SharedPlow().RefreshFiles(1);
    QVERIFY(SharedRecordset);
    CloseSharedRecordset();
    CloseSharedRecordset();
    QVERIFY(!SharedRecordset);
}

void TestConventions::rtfReader_data() {
    QTest::addColumn<QByteArray>("rtf");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("html"); // pieces the HTML must hold
    QTest::newRow("document")
        << QByteArray("{\\rtf1\\ansi{\\fonttbl{\\f0 Arial;}}{\\colortbl;\\red0\\green0\\blue0;}"
                      "{\\*\\generator Writer;}\\f0\\fs20 Plain {\\b bold} and {\\i italic}"
                      "\\par Braces \\{ \\} and \\\\ slash, caf\\'e9, \\u8364?uro\\par}")
        << QStringLiteral("Plain bold and italic\nBraces { } and \\ slash, café, €uro")
        << QStringList{"<b>bold</b>", "<i>italic</i>"};
    QTest::newRow("unicode fallback skipped") << QByteArray("{\\rtf1 caf\\u233e\\uc2 \\u8364EUR}")
                                              << QStringLiteral("café€R") << QStringList();
    // Fallback skipping ends with the group, so the X and Y after each closing brace are kept.
    QTest::newRow("unicode fallback ends at its group")
        << QByteArray("{\\rtf1 {\\u233}X{\\b\\u233}Y}") << QStringLiteral("éXéY")
        << QStringList{"<b>é</b>Y"};
    // Binary data of any bytes, braces and backslashes too, inside a picture and alone.
    static const char binary[] = "{\\rtf1 A{\\pict\\bin4 }QQ{}B\\bin3 x\0{C}";
    QTest::newRow("binary data skipped")
        << QByteArray(binary, sizeof binary - 1) << QStringLiteral("ABC") << QStringList();
}

void TestConventions::rtfReader() {
    QFETCH(QByteArray, rtf);
    QFETCH(QString, text);
    QFETCH(QStringList, html);
    // The HTML is laid out by QTextDocument to compare its plain text. The HTML pieces are looked
    // for in the raw markup.
    const QString shown = RtfToHtml(rtf);
    QTextDocument doc;
    doc.setHtml(shown);
    QCOMPARE(doc.toPlainText(), text);
    for (const QString& piece : html) {
        QVERIFY2(shown.contains(piece), qPrintable(shown));
    }
}

void TestConventions::registryValue_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<bool>("backslash");
    QTest::addColumn<QString>("expected");
    // With the backslash flag set, one trailing backslash is added if missing and never doubled.
    QTest::newRow("add backslash") << "C:\\Tools" << true << "C:\\Tools\\";
    QTest::newRow("keep backslash") << "C:\\Tools\\" << true << "C:\\Tools\\";
    // Without the flag, the blanks around the stored value are removed.
    QTest::newRow("trimmed") << "  firefox %1  " << false << "firefox %1";
}

void TestConventions::registryValue() {
    QFETCH(QString, stored);
    QFETCH(bool, backslash);
    QFETCH(QString, expected);
    GuiFixture f;
    // Values are stored in f.tk.keyValues under KeyName of root, path and name, where
    // ReadRegistryValue looks them up.
    f.tk.keyValues[KeyName(KeyRoot::LocalMachine, "Software\\Tools", "Path")] = stored;
    QCOMPARE(ReadRegistryValue(KeyRoot::LocalMachine, "Software\\Tools", "Path", backslash),
             expected);
    // A path with no value gives an empty string, and no backslash is added even when the flag
    // asks for one.
    QCOMPARE(ReadRegistryValue(KeyRoot::LocalMachine, "Software\\Missing", "Path", backslash),
             QString());
    // The same key under another root is another value.
    QCOMPARE(ReadRegistryValue(KeyRoot::CurrentUser, "Software\\Tools", "Path", backslash),
             QString());
}

void TestConventions::aboutWindow() {
    GuiFixture f;
    // The window reads text/About.rtf under the test folder, so the file is written before
    // frmAbout is built.
    QDir().mkpath(f.folder.path() + "/text");
    QFile rtf(f.folder.path() + "/text/About.rtf");
    QVERIFY(rtf.open(QIODevice::WriteOnly));
    rtf.write("{\\rtf1 Hello {\\b grower}\\par}");
    rtf.close();
    frmAbout about;
    QCOMPARE(about.windowTitle(), QStringLiteral("About Tillora"));
    QCOMPARE(about.lblVersion->text(), QStringLiteral("Version 2.2.1"));
    // The RTF file is shown as plain text, with the bold group's text kept.
    QCOMPARE(about.txtAbout->toPlainText().trimmed(), QStringLiteral("Hello grower"));
    QCOMPARE(about.cmdSite->toolTip(), QStringLiteral(" Click to visit Quillfen "));
    // No opener configured: the desktop's URL opener, no process.
    about.cmdSite->click();
    QCOMPARE(f.tk.urls.size(), 1);
    QVERIFY(f.tk.processes.isEmpty());
    // A configured opener is started directly, the address as its own argument.
    f.tk.keyValues[KeyName(KeyRoot::ClassesRoot, "htmlfile\\shell\\open\\command", "")] =
        " \"/opt/my browser/run\" --new-window ";
    about.cmdSite->click();
    QCOMPARE(f.tk.processes.size(), 1);
    QCOMPARE(f.tk.processes[0],
             (QStringList{"/opt/my browser/run", "--new-window", QString(app::MakerUrl)}));
}

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // Tests without a locale guard run under en_US. QApplication is created first because the
    // tests build widgets.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    TestConventions test;
    return QTest::qExec(&test, argc, argv);
}
#include "tst_conventions.moc"
