// The first-run profile window and the Update Profile window.
#include "guifixture.h"
#include "profile/frmaddconfig.h"
#include "profile/frmupdateconfig.h"
#include "programfeatures.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/modmain.h"

#include <QApplication>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

#include <memory>

namespace {

// The column order here is the order of the expected values in
// firstRunStoresConversionsAndKeepsTyping, which compares rows[0][i] by position, so reordering
// these columns would break that test.
const char* Select =
    "SELECT FName,LName,Add1,Add2,City,State,Zip,Country,Email,FullName FROM tblConfig";

// Focus checks in the tests read QApplication::focusWidget, and that is only set for an active
// window, so the widget's top-level window is activated and awaited before anything is typed.
void showActive(QWidget* w) {
    w->show();
    QApplication::setActiveWindow(w->window());
    QVERIFY(QTest::qWaitForWindowActive(w->window()));
}

// Each text is typed as real key events after a clear, so the boxes' own key handling runs; box i
// gets texts[i], and boxes past the end of the list keep their text, so fill(window, {"Zed"})
// changes box 0 only.
void fill(ProfileForm* form, const QStringList& texts) {
    for (int i = 0; i < texts.size(); ++i) {
        form->txtBox(i)->clear();
        QTest::keyClicks(form->txtBox(i), texts[i]);
    }
}

} // namespace

// Every test builds its own GuiFixture, so no test sees rows or queued answers left by another.
class TestProfile : public QObject {
    Q_OBJECT

  private slots:
    void missingFields_data();
    void missingFields();
    void firstRunStoresConversionsAndKeepsTyping();
    void optionalFieldsMayStayEmpty();
    void closeQuestion_data();
    void closeQuestion();
    void enterRunsThroughTheBoxesToSave();
    void firstRunThroughStartUp();
    void updateProfileOnTwoRows();
    void failedSaveKeepsTheWindow();
    void fieldTable_data();
    void fieldTable();
    void clearEmptiesEveryBox_data();
    void clearEmptiesEveryBox();
    void updateExitClosesWithoutSaving();
    void firstRunHelpOpensTheProfilePage();
    // Reuses the update column so the order of checks is run once on the first-run window and once
    // on the Update Profile window.
    void checksRunInOrder_data() { clearEmptiesEveryBox_data(); }
    void checksRunInOrder();
};

// One row per required box; boxes 3 (second address line) and 8 (email) have no row because they
// may stay empty, as optionalFieldsMayStayEmpty shows. The expected messages end in a space and
// are compared exactly.
void TestProfile::missingFields_data() {
    QTest::addColumn<int>("blank");
    QTest::addColumn<QString>("message");
    QTest::newRow("first name of blanks") << 0 << "First Name is missing! ";
    QTest::newRow("last name") << 1 << "Last Name is missing! ";
    QTest::newRow("address") << 2 << "Main Address is missing! ";
    QTest::newRow("city") << 4 << "City Name is missing! ";
    QTest::newRow("state") << 5 << "State / Province Name is missing! ";
    QTest::newRow("postal code") << 6 << "Postal Code is missing! ";
    QTest::newRow("country") << 7 << "Country Name is missing! ";
}

void TestProfile::missingFields() {
    QFETCH(int, blank);
    QFETCH(QString, message);
    GuiFixture f;
    frmAddConfig window;
    showActive(&window);
    // Nine texts, one per box, with the optional boxes 3 and 8 left empty.
    QStringList texts{"Ann", "Grower", "1 Road", "", "Town", "on", "k1a 0b1", "canada", ""};
    // Spaces rather than an empty string, so the check only passes if the text is trimmed before
    // it is tested.
    texts[blank] = "   ";
    fill(&window, texts);
    // Queued before the click, because the message box is raised and answered inside the click.
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(window.cmdSave(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, message);
    QCOMPARE(boxes[0].icon, Icon::Critical);
    QCOMPARE(boxes[0].title, QStringLiteral("Tillora"));
    // The failed check moves focus to the box it reported.
    QCOMPARE(QApplication::focusWidget(), window.txtBox(blank));
    QCOMPARE(window.txtBox(blank)->text(), QString()); // trimmed before the check
    // A failed check writes no row.
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblConfig").toInt(), 0);
}

// Traced: "  Ann " is stored trimmed as "Ann"; "on", "k1a 0b1" and "canada" are stored
// upper-cased; the email is stored lower-cased; FullName is "Ann" + " " + "O'Neil". City and
// address are stored as typed, and the apostrophe survives the insert.
void TestProfile::firstRunStoresConversionsAndKeepsTyping() {
    GuiFixture f;
    frmAddConfig window;
    showActive(&window);
    QCOMPARE(window.windowTitle(), QStringLiteral("Version 2.2.1"));
    QCOMPARE(window.lblHeader->text(), QStringLiteral("Owner Profile"));
    fill(&window, {"  Ann ", "O'Neil", "1 Main Road", "Unit 2", "Ottawa", "on", "k1a 0b1", "canada",
                   "Ann.ONeil@Example.ORG"});
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(window.cmdSave(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Profile information saved! "));
    QCOMPARE(boxes[0].icon, Icon::Information);
    // A successful first-run save hides the window.
    QVERIFY(window.isHidden());
    const auto rows = f.folder.rows(Select);
    QCOMPARE(rows.size(), 1);
    const QStringList stored{
        "Ann",     "O'Neil", "1 Main Road",           "Unit 2",    "Ottawa", "ON",
        "K1A 0B1", "CANADA", "ann.oneil@example.org", "Ann O'Neil"};
    for (int i = 0; i < stored.size(); ++i) {
        QCOMPARE(rows[0][i].toString(), stored[i]);
    }
    // The conversions apply to the stored row only; the boxes keep what was typed.
    QCOMPARE(window.txtBox(5)->text(), QStringLiteral("on"));
    QCOMPARE(window.txtBox(8)->text(), QStringLiteral("Ann.ONeil@Example.ORG"));
    // On first run the owner name is set at once, unlike an update, which leaves it until the next
    // start.
    QCOMPARE(app::strOwnerName, QStringLiteral("Ann O'Neil"));
}

void TestProfile::optionalFieldsMayStayEmpty() {
    GuiFixture f;
    frmAddConfig window;
    showActive(&window);
    fill(&window, {"Ann", "Grower", "1 Road", "", "Town", "ON", "K1A", "CANADA", ""});
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(window.cmdSave(), Qt::LeftButton);
    // In SQL, || with a NULL gives NULL, so a result of "|" shows both optional columns were
    // stored as empty text rather than NULL.
    QCOMPARE(f.folder.scalar("SELECT Add2 || '|' || Email FROM tblConfig").toString(),
             QStringLiteral("|"));
}

void TestProfile::closeQuestion_data() {
    QTest::addColumn<sowery::Answer>("answer");
    QTest::addColumn<bool>("ended");
    // The close question has two answers; the default No keeps the window open.
    QTest::newRow("No keeps the window") << Answer::No << false;
    QTest::newRow("Yes ends the program") << Answer::Yes << true;
}

void TestProfile::closeQuestion() {
    QFETCH(sowery::Answer, answer);
    QFETCH(bool, ended);
    GuiFixture f;
    frmAddConfig window;
    showActive(&window);
    f.tk.answer(answer);
    // Closing the window before the form is saved raises the question instead of closing at once.
    window.close();
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].title, QStringLiteral("Continue or Exit"));
    QCOMPARE(boxes[0].text, QStringLiteral("This form must be completed before Tillora can "
                                           "continue! \r\n\r\nDo you want to close the Tillora "
                                           "program now? "));
    QCOMPARE(boxes[0].icon, Icon::Question);
    QCOMPARE(boxes[0].defaultButton, Answer::No);
    QCOMPARE(window.isVisible(), !ended);
    // endedWith records each request to end the program, so Yes gives exactly one and No gives
    // none.
    QCOMPARE(f.tk.endedWith.size(), ended ? 1 : 0);
}

void TestProfile::enterRunsThroughTheBoxesToSave() {
    GuiFixture f;
    frmAddConfig window;
    showActive(&window);
    // Box 1 is filled beforehand so the test can see that moving into a box selects its whole
    // text.
    window.txtBox(1)->setText("Grower");
    typeInto(window.txtBox(0), "Ann", true);
    QCOMPARE(QApplication::focusWidget(), window.txtBox(1));
    QCOMPARE(window.txtBox(1)->selectedText(), QStringLiteral("Grower"));
    // Return in box i moves focus to box i + 1, for boxes 1 to 7.
    for (int i = 1; i < 8; ++i) {
        QTest::keyClick(window.txtBox(i), Qt::Key_Return);
        QCOMPARE(QApplication::focusWidget(), window.txtBox(i + 1));
    }
    // Return in the last box (email) lands on Save rather than wrapping to box 0.
    QTest::keyClick(window.txtBox(8), Qt::Key_Return);
    QCOMPARE(QApplication::focusWidget(), window.cmdSave());
    QCOMPARE(window.txtBox(0)->text(), QStringLiteral("Ann"));
}

// OnFirstRun takes a callback that is run with the first-run window while StartUp is running; the
// callback fills and saves the profile, and it checks that no main window exists yet.
void TestProfile::firstRunThroughStartUp() {
    GuiFixture f;
    f.tk.fastClock = true;
    bool filled = false;
    OnFirstRun([&](frmAddConfig* window) {
        QVERIFY(window->isVisible());
        QCOMPARE(window->focusWidget(), window->txtBox(0));
        QVERIFY(!MainWindow());
        fill(window, {"Bea", "Field", "2 Lane", "", "Town", "ON", "K1A", "CANADA", ""});
        f.tk.answer(Answer::Ok);
        window->cmdSave()->click();
        filled = true;
    });
    // StartUp returns true here only after the callback has saved the profile.
    QVERIFY(StartUp());
    QVERIFY(filled);
    // The main window title is built from the saved owner name, with two spaces around each dash.
    QCOMPARE(MainWindow()->windowTitle(),
             QStringLiteral("Tillora  -  2.2.1   Main Screen Menu  -  Bea Field"));
    QCOMPARE(f.folder.scalar("SELECT FullName FROM tblConfig").toString(),
             QStringLiteral("Bea Field"));
}

void TestProfile::updateProfileOnTwoRows() {
    GuiFixture f;
    // The first row lacks Email; the window is expected to load the second row ("Cy").
    f.folder.exec("INSERT INTO tblConfig (FName,LName,Add1,City,State,Zip,Country,FullName) "
                  "VALUES ('Old','One','a','b','c','d','e','Old One')");
    f.folder.exec(
        "INSERT INTO tblConfig (FName,LName,Add1,City,State,Zip,Country,Email,FullName) "
        "VALUES ('Cy','Two','9 Farm Lane','Mapleton','ON','K0A','CANADA','cy@x.org','Cy Two')");
    app::strOwnerName = "Cy Two";
    frmMain main;
    showActive(&main);
    auto* window = qobject_cast<frmUpdateConfig*>(OpenUpdateConfig(&main));
    QVERIFY(window);
    QCOMPARE(window->windowTitle(), QStringLiteral("Version 2.2.1   Update Profile"));
    QCOMPARE(window->txtBox(0)->text(), QStringLiteral("Cy"));
    QCOMPARE(window->txtBox(2)->text(), QStringLiteral("9 Farm Lane"));
    QCOMPARE(window->txtBox(8)->text(), QStringLiteral("cy@x.org"));
    // The first address box takes 45 characters in the update window against 35 on first run, as
    // in fieldTable_data.
    QCOMPARE(window->txtBox(2)->limit(), 45);
    window->txtBox(1)->setText("Three");
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(window->cmdUpdate(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].text, QStringLiteral("Profile information updated! "));
    // The update is written to both rows of tblConfig, so the older 'Old One' row also becomes 'Cy
    // Three'.
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblConfig WHERE FullName='Cy Three'").toInt(),
             2);
    QCOMPARE(app::strOwnerName, QStringLiteral("Cy Two")); // until the next start
    // The window goes away through the event loop, so the check is retried until it passes.
    QTRY_VERIFY(!main.FindChild("frmUpdateConfig"));
}

void TestProfile::failedSaveKeepsTheWindow() {
    GuiFixture f;
    frmAddConfig window;
    showActive(&window);
    // Dropping the Email column makes the window's insert fail.
    f.folder.exec("ALTER TABLE tblConfig DROP COLUMN Email");
    fill(&window, {"Ann", "Grower", "1 Road", "", "Town", "ON", "K1A", "CANADA", ""});
    // Two answers for two boxes: the library reports the error under its own title first, then the
    // window shows its own notice.
    f.tk.answer(Answer::Ok); // the library's report
    f.tk.answer(Answer::Ok); // the window's own
    QTest::mouseClick(window.cmdSave(), Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 2);
    QCOMPARE(boxes[0].title, QStringLiteral("sowery"));
    QCOMPARE(boxes[1].text, QStringLiteral("Profile information was not saved! "));
    // A failed save leaves the window open with the typed text kept.
    QVERIFY(window.isVisible());
    QCOMPARE(window.txtBox(0)->text(), QStringLiteral("Ann"));
}

void TestProfile::fieldTable_data() {
    QTest::addColumn<bool>("update");
    QTest::addColumn<int>("index");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<int>("limit");
    // The two address boxes share a caption; each caption starts with a space.
    const char* captions[9] = {" First Name",  " Last Name", " Address",
                               " Address",     " City",      " State / Province",
                               " Postal Code", " Country",   " Email Address"};
    // Eighteen rows, nine boxes for each window, named like "update 2".
    for (bool update : {false, true}) {
        for (int i = 0; i < 9; ++i) {
            // Traced: box 8 gives 75 in both windows; box 2 gives 45 in the update window and 35
            // on first run; every other box gives 35.
            const int limit = i == 8 ? 75 : (i == 2 && update ? 45 : 35);
            QTest::addRow("%s %d", update ? "update" : "first run", i)
                << update << i << captions[i] << limit;
        }
    }
}

void TestProfile::fieldTable() {
    QFETCH(bool, update);
    QFETCH(int, index);
    QFETCH(QString, caption);
    QFETCH(int, limit);
    GuiFixture f;
    f.addProfile();
    frmMain main;
    // The first-run window is kept in a unique_ptr so it is destroyed when the test ends. It is
    // never shown, because only properties are checked.
    std::unique_ptr<frmAddConfig> first;
    ProfileForm* window = nullptr;
    if (update) {
        window = qobject_cast<ProfileForm*>(OpenUpdateConfig(&main));
    } else {
        first = std::make_unique<frmAddConfig>();
        window = first.get();
    }
    QVERIFY(window);
    TextBox* box = window->txtBox(index);
    QVERIFY(box);
    QCOMPARE(box->limit(), limit);
    // The two " Address" boxes are named by their line.
    const QString named = index == 2   ? QStringLiteral("Address line 1")
                          : index == 3 ? QStringLiteral("Address line 2")
                                       : caption.trimmed();
    QCOMPARE(box->accessibleName(), named);
    bool labelled = false;
    // At least one label must have the box as its buddy, and every such label must carry the exact
    // caption, leading space included.
    for (QLabel* label : window->findChildren<QLabel*>()) {
        if (label->buddy() == box) {
            QCOMPARE(label->text(), caption);
            labelled = true;
        }
    }
    QVERIFY(labelled);
}

void TestProfile::clearEmptiesEveryBox_data() {
    QTest::addColumn<bool>("update");
    QTest::newRow("first run") << false;
    QTest::newRow("update") << true;
}

// Clear is checked in both windows against a stored profile whose first name is "Ann".
void TestProfile::clearEmptiesEveryBox() {
    QFETCH(bool, update);
    GuiFixture f;
    f.addProfile();
    frmMain main;
    showActive(&main);
    std::unique_ptr<frmAddConfig> first;
    ProfileForm* window = nullptr;
    if (update) {
        window = qobject_cast<ProfileForm*>(OpenUpdateConfig(&main));
    } else {
        first = std::make_unique<frmAddConfig>();
        window = first.get();
        showActive(window);
    }
    QVERIFY(window);
    fill(window, {"A", "B", "C", "D", "E", "F", "G", "H", "I"});
    // Focus is put on box 5 first so that the focus check below proves Clear moves it to box 0.
    window->txtBox(5)->setFocus();
    QTest::mouseClick(window->cmdClear(), Qt::LeftButton);
    for (int i = 0; i < 9; ++i) {
        QVERIFY2(window->txtBox(i)->text().isEmpty(), qPrintable(QString::number(i)));
    }
    QCOMPARE(QApplication::focusWidget(), window->txtBox(0));
    QVERIFY(window->isVisible());
    // Clear asks nothing, leaves the window open and writes nothing to tblConfig.
    QVERIFY(f.tk.takeShown().isEmpty());
    QCOMPARE(f.folder.scalar("SELECT FName FROM tblConfig").toString(), QStringLiteral("Ann"));
}

void TestProfile::updateExitClosesWithoutSaving() {
    GuiFixture f;
    f.addProfile();
    frmMain main;
    showActive(&main);
    auto* window = qobject_cast<frmUpdateConfig*>(OpenUpdateConfig(&main));
    QVERIFY(window);
    QCOMPARE(window->txtBox(0)->text(), QStringLiteral("Ann"));
    // Only box 0 is changed, to "Zed"; Exit must close the window without asking and without
    // storing it.
    fill(window, {"Zed"});
    QTest::mouseClick(window->cmdExit(), Qt::LeftButton);
    QTRY_VERIFY(!main.FindChild("frmUpdateConfig"));
    QVERIFY(f.tk.takeShown().isEmpty());
    QCOMPARE(f.folder.scalar("SELECT FName FROM tblConfig").toString(), QStringLiteral("Ann"));
}

void TestProfile::firstRunHelpOpensTheProfilePage() {
    GuiFixture f;
    frmAddConfig window;
    showActive(&window);
    QTest::mouseClick(window.cmdHelp(), Qt::LeftButton);
    // helpPages records each help request, so exactly one request for configure.htm is expected.
    QCOMPARE(f.tk.helpPages, QStringList{QStringLiteral("configure.htm")});
    QVERIFY(window.isVisible());
    QVERIFY(f.tk.takeShown().isEmpty());
}

// With every required box empty, each press reports the next one in order with the focus
// there, and the pointer back to normal; filling it lets the next check speak.
void TestProfile::checksRunInOrder() {
    QFETCH(bool, update);
    GuiFixture f;
    f.addProfile();
    frmMain main;
    showActive(&main);
    std::unique_ptr<frmAddConfig> first;
    ProfileForm* window = nullptr;
    if (update) {
        window = qobject_cast<ProfileForm*>(OpenUpdateConfig(&main));
        QVERIFY(window);
        // Opening the update window must not leave the wait cursor set.
        QVERIFY(window->cursor().shape() != Qt::WaitCursor);
    } else {
        first = std::make_unique<frmAddConfig>();
        window = first.get();
        showActive(window);
    }
    // Box 0 gets a single space, so whitespace alone counts as missing.
    fill(window, {" ", "", "", "", "", "", "", "", ""});
    const struct {
        int box;
        const char* message;
    } steps[] = {
        {0, "First Name is missing! "},
        {1, "Last Name is missing! "},
        {2, "Main Address is missing! "},
        {4, "City Name is missing! "},
        {5, "State / Province Name is missing! "},
        {6, "Postal Code is missing! "},
        {7, "Country Name is missing! "},
    };
    // The update window saves through cmdUpdate, the first-run window through cmdSave.
    QPushButton* save = update ? window->cmdUpdate() : window->cmdSave();
    for (const auto& step : steps) {
        f.tk.answer(Answer::Ok);
        QTest::mouseClick(save, Qt::LeftButton);
        const auto boxes = f.tk.takeShown();
        QCOMPARE(boxes.size(), 1);
        QCOMPARE(boxes[0].text, QString::fromLatin1(step.message));
        QCOMPARE(QApplication::focusWidget(), window->txtBox(step.box));
        QVERIFY(window->cursor().shape() != Qt::WaitCursor);
        // Typing "z" satisfies this check, so the next press reaches the next one; boxes 3 and 8
        // stay empty throughout.
        QTest::keyClicks(window->txtBox(step.box), "z");
    }
    f.tk.answer(Answer::Ok);
    QTest::mouseClick(save, Qt::LeftButton);
    const auto boxes = f.tk.takeShown();
    QCOMPARE(boxes.size(), 1);
    QCOMPARE(boxes[0].icon, Icon::Information);
    // City is stored as typed, without upper-casing, and only this save wrote "z" as a City, so
    // the count is 1 for either window.
    QCOMPARE(f.folder.scalar("SELECT COUNT(*) FROM tblConfig WHERE City='z'").toInt(), 1);
}

QTEST_MAIN(TestProfile)
#include "tst_profile.moc"
