// The real program under a real X server and window manager, driven by keys alone, as a
// person at the keyboard would: Xvfb, openbox and xdotool. Keyboard focus, access keys and
// message boxes only behave for real with a window system; the results are read back from
// the database the program wrote.
#include "schema.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <functional>

#include <signal.h>
#include <sys/prctl.h>

namespace {

// Every wait is bounded; a key path that does not arrive fails instead of hanging.
constexpr int WaitMs = 15000;

const QString MainTitle = QStringLiteral("Tillora  -  2.2.1   Main Screen Menu  -  Ann Grower");
const QString BoxTitle = QStringLiteral("Tillora");
const QString FirstRunTitle = QStringLiteral("Version 2.2.1");
const QString Menu = QStringLiteral("(menu)");

// The X server, the window manager and the program end with this test even when it is
// killed (a time-out of the test runner), never left behind on the machine.
void EndWithThisTest(QProcess& process) {
    process.setChildProcessModifier([] { prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

bool waitUntil(const std::function<bool()>& condition, int ms = WaitMs) {
    QDeadlineTimer deadline(ms);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(40);
    }
    return true;
}

} // namespace

class TestEndToEnd : public QObject {
    Q_OBJECT

  public:
    ~TestEndToEnd() override { stopAll(); }

  private slots:
    void initTestCase();
    void firstRunByKeys();
    void menuByAltAndEnterChainAddCrops();
    void clearAndExitByKeys();
    void updateCropByAltU();
    void profileButtonsByKeys();
    void cutInATextFieldKeepsTheProgram();
    void addEquipmentByKeys();
    void updateEquipmentByKeys();
    void addSupplierByKeys();
    void updateSupplierByKeys();
    void exitLeavesAnAddWindowUnsaved_data();
    void exitLeavesAnAddWindowUnsaved();
    void clearAndExitInUpdateWindows_data();
    void clearAndExitInUpdateWindows();
    void reportsByKeys();
    void threePreviewsAtOnce();
    void findACropAmongMany();
    void datesWithSeparatorsByKeys();
    void importGoodRowsByKeys();
    void ctrlXOutsideTextFieldsEndsTheProgram();
    void cleanupTestCase() { stopAll(); }

  private:
    // One tool run to its end within the wait; its standard output.
    QString tool(const QString& program, const QStringList& arguments, bool* ok = nullptr);
    void key(const QString& keys);
    void type(const QString& text);
    // Types each text in turn (an empty one keeps what the field holds) and presses Enter
    // after each, as a person walking an Enter chain does.
    void typeThrough(const QStringList& texts);
    QStringList visibleWindowNames();
    QString activeWindowName();
    QString state();
    [[nodiscard]] bool waitActive(const QString& title, int ms = WaitMs);
    [[nodiscard]] bool waitGone(const QString& title);
    // Opens a menu by its access key and chooses its first item (highlighted on opening).
    [[nodiscard]] bool chooseFirstItem(const QString& altKey);
    // The same for the item `below` places under the first, reached with the Down key.
    [[nodiscard]] bool chooseItem(const QString& altKey, int below);
    // Waits until the menu opened by `altKey` is up (no record window took the key), then
    // closes it with Escape.
    [[nodiscard]] bool menuOpensAndCloses(const QString& altKey);
    // Waits for the message box, grabs the screen, answers it with `answer` and waits until
    // the window titled `backTo` has the keyboard again.
    [[nodiscard]] bool answerBox(const QString& answer, const QString& shotName = QString(),
                                 const QString& backTo = MainTitle);
    void shot(const QString& name);
    // Brings the window with that title forward, as a click on it would.
    void activate(const QString& title);
    QVector<QVariantList> rows(const QString& sql);
    void stopAll();

    QTemporaryDir dir_;
    QString appDir_;
    QString shotDir_;
    QProcessEnvironment env_;
    QProcess xvfb_;
    QProcess openbox_;
    QProcess program_;
    int shots_ = 0;
};

#define WAIT_OR_FAIL(cond, what)                                                                   \
    do {                                                                                           \
        if (!(cond)) {                                                                             \
            shot(QStringLiteral("failed"));                                                        \
            QFAIL(qPrintable(QStringLiteral(what) + QStringLiteral("; ") + state()));              \
        }                                                                                          \
    } while (false)

QString TestEndToEnd::tool(const QString& program, const QStringList& arguments, bool* ok) {
    QProcess p;
    p.setProcessEnvironment(env_);
    p.start(program, arguments);
    const bool finished = p.waitForFinished(WaitMs);
    if (!finished) {
        p.kill();
        p.waitForFinished(1000);
    }
    if (ok) {
        *ok = finished && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

void TestEndToEnd::key(const QString& keys) {
    tool(QStringLiteral("xdotool"),
         QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("40")} +
             keys.split(QLatin1Char(' ')));
}

void TestEndToEnd::type(const QString& text) {
    tool(QStringLiteral("xdotool"), {QStringLiteral("type"), QStringLiteral("--delay"),
                                     QStringLiteral("15"), QStringLiteral("--"), text});
}

void TestEndToEnd::typeThrough(const QStringList& texts) {
    for (const QString& text : texts) {
        if (!text.isEmpty()) {
            type(text);
        }
        key(QStringLiteral("Return"));
    }
}

QStringList TestEndToEnd::visibleWindowNames() {
    const QStringList ids = tool(QStringLiteral("xdotool"),
                                 {QStringLiteral("search"), QStringLiteral("--onlyvisible"),
                                  QStringLiteral("--pid"), QString::number(program_.processId())})
                                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    // An open menu carries the program's name as a message box does; unlike the box, the
    // window manager does not handle it (override-redirect).
    QStringList names;
    for (const QString& id : ids) {
        const QString info = tool(QStringLiteral("xwininfo"), {QStringLiteral("-id"), id});
        names << (info.contains(QStringLiteral("Override Redirect State: yes"))
                      ? Menu
                      : tool(QStringLiteral("xdotool"), {QStringLiteral("getwindowname"), id})
                            .trimmed());
    }
    return names;
}

QString TestEndToEnd::activeWindowName() {
    return tool(QStringLiteral("xdotool"),
                {QStringLiteral("getactivewindow"), QStringLiteral("getwindowname")})
        .trimmed();
}

QString TestEndToEnd::state() {
    return QStringLiteral("visible windows: [%1], active: \"%2\"")
        .arg(visibleWindowNames().join(QStringLiteral(" | ")), activeWindowName());
}

bool TestEndToEnd::waitActive(const QString& title, int ms) {
    return waitUntil(
        [&] { return activeWindowName() == title && !visibleWindowNames().contains(Menu); }, ms);
}

bool TestEndToEnd::waitGone(const QString& title) {
    return waitUntil([&] { return !visibleWindowNames().contains(title); });
}

bool TestEndToEnd::chooseFirstItem(const QString& altKey) {
    return chooseItem(altKey, 0);
}

bool TestEndToEnd::chooseItem(const QString& altKey, int below) {
    key(altKey);
    if (!waitUntil([&] { return visibleWindowNames().contains(Menu); })) {
        return false;
    }
    key(QStringLiteral("Down ").repeated(below) + QStringLiteral("Return"));
    // The menu has let the keyboard go; what is typed next reaches the window it opened.
    return waitUntil([&] { return !visibleWindowNames().contains(Menu); });
}

bool TestEndToEnd::menuOpensAndCloses(const QString& altKey) {
    key(altKey);
    if (!waitUntil([&] { return visibleWindowNames().contains(Menu); })) {
        return false;
    }
    key(QStringLiteral("Escape"));
    return waitActive(MainTitle);
}

bool TestEndToEnd::answerBox(const QString& answer, const QString& shotName,
                             const QString& backTo) {
    if (!waitActive(BoxTitle)) {
        return false;
    }
    if (!shotName.isEmpty()) {
        shot(shotName);
    }
    key(answer);
    return waitGone(BoxTitle) && waitActive(backTo);
}

void TestEndToEnd::shot(const QString& name) {
    const QString file = QStringLiteral("%1/%2-%3.png")
                             .arg(shotDir_)
                             .arg(++shots_, 2, 10, QLatin1Char('0'))
                             .arg(name);
    tool(QStringLiteral("import"), {QStringLiteral("-window"), QStringLiteral("root"), file});
}

void TestEndToEnd::activate(const QString& title) {
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("search"), QStringLiteral("--name"),
          QStringLiteral("^") + QRegularExpression::escape(title) + QStringLiteral("$"),
          QStringLiteral("windowactivate"), QStringLiteral("--sync")});
}

QVector<QVariantList> TestEndToEnd::rows(const QString& sql) {
    QVector<QVariantList> out;
    {
        // A connection of its own for each look, closed at once, so that the program is
        // never kept from writing.
        QSqlDatabase db =
            QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("e2e"));
        db.setDatabaseName(appDir_ + QStringLiteral("/toolshed/harvo.mgr"));
        if (db.open()) {
            QSqlQuery q(db);
            if (!q.exec(sql)) {
                qWarning("query failed: %s", qPrintable(q.lastError().text()));
            }
            while (q.next()) {
                QVariantList row;
                for (int i = 0; i < q.record().count(); ++i) {
                    row << q.value(i);
                }
                out << row;
            }
        }
        db.close();
    }
    QSqlDatabase::removeDatabase(QStringLiteral("e2e"));
    return out;
}

void TestEndToEnd::stopAll() {
    for (QProcess* p : {&program_, &openbox_, &xvfb_}) {
        if (p->state() != QProcess::NotRunning) {
            p->kill();
            p->waitForFinished(5000);
        }
    }
}

void TestEndToEnd::initTestCase() {
    // Installed by scripts/setup.sh; without them this test cannot say anything.
    for (const char* needed : {"Xvfb", "openbox", "xdotool", "xprop", "xwininfo", "import"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(needed)).isEmpty()) {
            QFAIL(qPrintable(QStringLiteral("%1 is not installed (run scripts/setup.sh)")
                                 .arg(QString::fromLatin1(needed))));
        }
    }
    QVERIFY(dir_.isValid());
    shotDir_ = QCoreApplication::applicationDirPath() + QStringLiteral("/e2e-shots");
    QDir(shotDir_).removeRecursively();
    QDir().mkpath(shotDir_);

    // A copy of the application folder with an empty database of its own, so that the
    // build's database is never touched and the program starts with the first-run window.
    appDir_ = dir_.path() + QStringLiteral("/app");
    QProcess copy;
    copy.start(QStringLiteral("cp"),
               {QStringLiteral("-a"), QStringLiteral(TILLORA_APP_DIR), appDir_});
    QVERIFY(copy.waitForFinished(WaitMs) && copy.exitCode() == 0);
    QFile::remove(appDir_ + QStringLiteral("/toolshed/harvo.mgr"));
    QString error;
    QCOMPARE(sowery::CreateDatabase(appDir_ + QStringLiteral("/toolshed/harvo.mgr"), &error),
             sowery::CreateResult::Created);

    // The X server picks a free display and writes its number on its standard output.
    EndWithThisTest(xvfb_);
    EndWithThisTest(openbox_);
    EndWithThisTest(program_);
    xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_.setStandardErrorFile(dir_.path() + QStringLiteral("/xvfb.log"));
    xvfb_.start(QStringLiteral("Xvfb"),
                {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                 QStringLiteral("0"), QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"),
                 QStringLiteral("tcp")});
    QVERIFY2(xvfb_.waitForStarted(WaitMs), "Xvfb did not start");
    QVERIFY2(waitUntil([&] {
                 xvfb_.waitForReadyRead(100);
                 return xvfb_.canReadLine();
             }),
             "Xvfb gave no display number");
    const QString display = QStringLiteral(":") + QString::fromLatin1(xvfb_.readLine()).trimmed();
    env_ = QProcessEnvironment::systemEnvironment();
    env_.insert(QStringLiteral("DISPLAY"), display);
    env_.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));

    openbox_.setProcessEnvironment(env_);
    openbox_.setStandardOutputFile(QProcess::nullDevice());
    openbox_.setStandardErrorFile(dir_.path() + QStringLiteral("/openbox.log"));
    openbox_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    QVERIFY2(openbox_.waitForStarted(WaitMs), "openbox did not start");
    QVERIFY2(waitUntil(
                 [&] {
                     bool ok = false;
                     const QString out =
                         tool(QStringLiteral("xprop"),
                              {QStringLiteral("-root"), QStringLiteral("_NET_SUPPORTING_WM_CHECK")},
                              &ok);
                     return ok && out.contains(QStringLiteral("window id"));
                 },
                 3 * WaitMs), // a busy machine starts it slowly
             "openbox did not take over the screen");
    // The pointer rests where no control shows a tooltip over the windows under test.
    tool(QStringLiteral("xdotool"),
         {QStringLiteral("mousemove"), QStringLiteral("1275"), QStringLiteral("1019")});

    program_.setProcessEnvironment(env_);
    program_.setWorkingDirectory(appDir_);
    program_.setStandardOutputFile(dir_.path() + QStringLiteral("/program.log"));
    program_.setStandardErrorFile(dir_.path() + QStringLiteral("/program.log"));
    program_.start(appDir_ + QStringLiteral("/plotkeep"), {});
    QVERIFY2(program_.waitForStarted(WaitMs), "the program did not start");
    WAIT_OR_FAIL(waitActive(FirstRunTitle), "the first-run window did not come up");
}

// The first-run window by keys: Alt+C empties what was typed, the Enter chain runs through
// the nine boxes, Alt+S saves, Enter closes the confirmation, and the main window follows.
void TestEndToEnd::firstRunByKeys() {
    type(QStringLiteral("Zed"));
    key(QStringLiteral("alt+c"));
    for (const char* text : {"Ann", "Grower", "1 Field Road", "", "Marden", "kent", "tn12 9ab",
                             "uk", "Ann@Example.org"}) {
        if (*text) {
            type(QString::fromLatin1(text));
        }
        key(QStringLiteral("Return"));
    }
    shot(QStringLiteral("first-run-filled"));
    key(QStringLiteral("alt+s"));
    WAIT_OR_FAIL(waitActive(BoxTitle), "no confirmation after Alt+S");
    shot(QStringLiteral("first-run-saved"));
    key(QStringLiteral("Return"));
    // The splash shows for some seconds between the two.
    WAIT_OR_FAIL(waitActive(MainTitle, 3 * WaitMs), "the main window did not follow the first run");
    shot(QStringLiteral("main-window"));
    const auto profile =
        rows(QStringLiteral("SELECT FName,LName,Add1,City,State,Zip,Country,Email,FullName "
                            "FROM tblConfig"));
    QCOMPARE(profile.size(), 1);
    QCOMPARE(profile[0], (QVariantList{"Ann", "Grower", "1 Field Road", "Marden", "KENT",
                                       "TN12 9AB", "UK", "ann@example.org", "Ann Grower"}));
}

// Alt+F and Enter open Add Crop; text typed with Enter between the fields lands in the
// fields the chain names; Alt+S saves; Y answers the another-record question and the focus
// is back in Crop Name; Enter answers No and closes the window.
void TestEndToEnd::menuByAltAndEnterChainAddCrops() {
    WAIT_OR_FAIL(chooseFirstItem(QStringLiteral("alt+f")), "Alt+F did not open the File menu");
    // Crop Name, Seed Number, Quantity, Units (kept), Seed Cost, Fertilizer, Chemicals, Labor.
    for (const char* text : {"Tomato", "Roma-9", "24", "", "3.50", "1.25", "", "8"}) {
        if (*text) {
            type(QString::fromLatin1(text));
        }
        key(QStringLiteral("Return"));
    }
    key(QStringLiteral("alt+s"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("y"), QStringLiteral("add-crop-another")),
                 "the another-record question did not come and go by Y");
    type(QStringLiteral("Beans"));
    key(QStringLiteral("Return"));
    type(QStringLiteral("Blue Lake"));
    key(QStringLiteral("Return"));
    type(QStringLiteral("40"));
    key(QStringLiteral("alt+s"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("Return")), "the second save was not confirmed");
    const auto crops = rows(QStringLiteral(
        "SELECT CropID,CropName,SeedNumber,Qty,Units,SeedCost,FertCost,ChemCost,Labor,Misc "
        "FROM tblCrops ORDER BY ID"));
    QCOMPARE(crops.size(), 2);
    QCOMPARE(crops[0],
             (QVariantList{"C-1", "Tomato", "Roma-9", 24.0, "Pounds", 3.5, 1.25, 0.0, 8.0, 0.0}));
    QCOMPARE(crops[1].mid(0, 4), (QVariantList{"C-2", "Beans", "Blue Lake", 40.0}));
}

// Alt+C empties Add Crop and Alt+X closes it unsaved: a window opened afterwards is a fresh
// one. Escape answers No.
void TestEndToEnd::clearAndExitByKeys() {
    WAIT_OR_FAIL(chooseFirstItem(QStringLiteral("alt+f")), "Alt+F did not open the File menu");
    type(QStringLiteral("Junk"));
    key(QStringLiteral("alt+c"));
    type(QStringLiteral("Peas"));
    key(QStringLiteral("Return"));
    type(QStringLiteral("Sugar Snap"));
    key(QStringLiteral("Return"));
    type(QStringLiteral("12"));
    key(QStringLiteral("alt+x"));
    WAIT_OR_FAIL(chooseFirstItem(QStringLiteral("alt+f")), "Alt+F did not open the File menu");
    type(QStringLiteral("Okra"));
    key(QStringLiteral("Return"));
    type(QStringLiteral("Clemson"));
    key(QStringLiteral("Return"));
    type(QStringLiteral("6"));
    key(QStringLiteral("alt+s"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("Escape")), "the save was not confirmed");
    const auto crops =
        rows(QStringLiteral("SELECT CropID,CropName,SeedNumber,Qty FROM tblCrops ORDER BY ID"));
    QCOMPARE(crops.size(), 3);
    QCOMPARE(crops[2], (QVariantList{"C-3", "Okra", "Clemson", 6.0}));
}

// With no child window Alt+U opens the Utilities menu; inside Update Crop it presses Update.
void TestEndToEnd::updateCropByAltU() {
    WAIT_OR_FAIL(chooseFirstItem(QStringLiteral("alt+u")), "Alt+U did not open the Utilities menu");
    key(QStringLiteral("alt+c")); // Clear puts the focus into the list
    key(QStringLiteral("space Return"));
    type(QStringLiteral("Cherry Tomato"));
    key(QStringLiteral("alt+u"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("n"), QStringLiteral("update-crop-another")),
                 "Alt+U in Update Crop did not update");
    const auto crop = rows(
        QStringLiteral("SELECT CropName,SeedNumber,SeedCost FROM tblCrops WHERE CropID='C-1'"));
    QCOMPARE(crop.size(), 1);
    QCOMPARE(crop[0], (QVariantList{"Cherry Tomato", "Roma-9", 3.5}));
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM tblCrops WHERE CropName='Cherry Tomato'"))
                 .value(0)
                 .value(0)
                 .toInt(),
             1);
}

// Update Profile: Alt+U writes and closes; Alt+C empties, so Alt+U then reports the first
// missing field; Alt+X closes without writing, and the next opening loads the stored profile.
void TestEndToEnd::profileButtonsByKeys() {
    auto firstName = [&] { return rows(QStringLiteral("SELECT FName FROM tblConfig")); };
    WAIT_OR_FAIL(chooseFirstItem(QStringLiteral("alt+p")), "Alt+P did not open the Profile menu");
    type(QStringLiteral("Beth")); // First Name opens selected
    key(QStringLiteral("alt+u"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("Return")), "Alt+U in Update Profile did not update");
    QCOMPARE(firstName().value(0).value(0).toString(), QStringLiteral("Beth"));

    WAIT_OR_FAIL(chooseFirstItem(QStringLiteral("alt+p")), "Alt+P did not open the Profile menu");
    key(QStringLiteral("alt+c"));
    key(QStringLiteral("alt+u"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("Return"), QStringLiteral("profile-missing")),
                 "Alt+U after Alt+C showed no message");
    key(QStringLiteral("alt+x"));
    QCOMPARE(firstName().value(0).value(0).toString(), QStringLiteral("Beth"));

    WAIT_OR_FAIL(chooseFirstItem(QStringLiteral("alt+p")), "Alt+P did not open the Profile menu");
    type(QStringLiteral("Cora"));
    key(QStringLiteral("alt+u"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("Return")), "the reopened profile was not updated");
    QCOMPARE(rows(QStringLiteral("SELECT FName,LName FROM tblConfig")).value(0),
             (QVariantList{"Cora", "Grower"}));
}

// Ctrl+A and Ctrl+X select and cut in a text field, Ctrl+V pastes: the program goes on.
void TestEndToEnd::cutInATextFieldKeepsTheProgram() {
    WAIT_OR_FAIL(chooseFirstItem(QStringLiteral("alt+f")), "Alt+F did not open the File menu");
    type(QStringLiteral("Kale"));
    key(QStringLiteral("ctrl+a ctrl+x"));
    type(QStringLiteral("Chard"));
    key(QStringLiteral("ctrl+v Return"));
    type(QStringLiteral("Red"));
    key(QStringLiteral("Return"));
    type(QStringLiteral("3"));
    key(QStringLiteral("alt+s"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("Return")), "the save was not confirmed");
    QCOMPARE(program_.state(), QProcess::Running);
    QCOMPARE(rows(QStringLiteral("SELECT CropName FROM tblCrops WHERE CropID='C-4'"))
                 .value(0)
                 .value(0)
                 .toString(),
             QStringLiteral("ChardKale"));
}

namespace {

// The equipment fields from Type: Enter runs to the date picker, where the chain breaks;
// the picker opens on its month, so Tab steps through month, day and year before it
// leaves for Cost.
const QString TypeToDate = QStringLiteral("Return Return Return");
const QString UntouchedDateToCost = QStringLiteral("Tab Tab Tab");
const QString TypeToDescription =
    TypeToDate + QLatin1Char(' ') + UntouchedDateToCost + QStringLiteral(" Return Return");
// The supplier boxes from Supplier Name: eleven Enters reach Notes.
const QString NameToNotes = QStringLiteral("Return ").repeated(10) + QStringLiteral("Return");

const QString EquipColumns = QStringLiteral(
    "SELECT EquipID,EquipType,EquipName,Supplier,BuyDate,Cost,CurrentValue,Description,Serial,"
    "Model,Location FROM tblEquip");
const QString VendorColumns =
    QStringLiteral("SELECT VendorID,Supplier,Add1,Add2,City,State,Zip,Country,Phone1,Contact,"
                   "Email,WebURL,Notes FROM tblVendors");

} // namespace

// Add Equipment from the File menu by arrows: Alt+C empties what an earlier hand left, the
// Enter chain carries the typing from Type through Location (typed digits set the date and
// one Tab leaves it), Enter in Location selects its text for the retyping, Alt+S saves, Y
// clears for a second item typed from Type, N closes.
void TestEndToEnd::addEquipmentByKeys() {
    WAIT_OR_FAIL(chooseItem(QStringLiteral("alt+f"), 1), "Alt+F did not open Add Equipment");
    key(TypeToDescription);
    type(QStringLiteral("Stale notes"));
    key(QStringLiteral("alt+c"));
    type(QStringLiteral("Rototiller"));
    typeThrough({QString(), QStringLiteral("Walk-behind tiller"), QString()});
    type(QStringLiteral("03152024"));
    key(QStringLiteral("Tab"));
    typeThrough({QStringLiteral("1250.00"), QStringLiteral("980.5")});
    // Enter pressed with text after the cursor: a line break would survive the trim.
    type(QStringLiteral("5 hp"));
    key(QStringLiteral("Home"));
    type(QStringLiteral("Front tines, "));
    typeThrough(
        {QString(), QStringLiteral("SN-4471"), QStringLiteral("RT-5"), QStringLiteral("Barn")});
    type(QStringLiteral("Tool shed"));
    shot(QStringLiteral("add-equipment-filled"));
    key(QStringLiteral("alt+s"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("y"), QStringLiteral("add-equipment-another")),
                 "the another-record question did not come and go by Y");
    // Down in Type picks from its list: the keys reach Type only if Yes put the focus there.
    key(QStringLiteral("Down Down"));
    typeThrough({QString(), QStringLiteral("Irrigation pump"), QString()});
    type(QStringLiteral("06012025"));
    key(QStringLiteral("Tab"));
    typeThrough({QStringLiteral("310")});
    type(QStringLiteral("275.25"));
    key(QStringLiteral("alt+s"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("n")), "the second item was not saved and closed by N");

    const auto equip = rows(EquipColumns + QStringLiteral(" ORDER BY ID"));
    QCOMPARE(equip.size(), 2);
    QCOMPARE(equip[0].mid(2),
             (QVariantList{"Walk-behind tiller", "Local Co-Op", "2024-03-15", 1250.0, 980.5,
                           "Front tines, 5 hp", "SN-4471", "RT-5", "Tool shed"}));
    QCOMPARE(equip[1], (QVariantList{"E-2", "Electrical", "Irrigation pump", "Local Co-Op",
                                     "2025-06-01", 310.0, 275.25, "", "", "", ""}));
    QCOMPARE(equip[0].value(0).toString(), QStringLiteral("E-1"));
    // Type shows "Hand Tool" when the window opens and after Clear; given the focus, its
    // text is selected, so what is typed replaces it.
    QCOMPARE(equip[0].value(1).toString(), QStringLiteral("Rototiller"));
}

// Update Equipment from the Utilities menu: Down and Enter take the second row, the chain
// and the date's Tabs lead to Value, a negative amount replaces it, Alt+U writes and Y
// answers. Everything not typed comes back from the list unchanged, the date included.
void TestEndToEnd::updateEquipmentByKeys() {
    const QString all = EquipColumns + QStringLiteral(" ORDER BY ID");
    const auto before = rows(all);
    QCOMPARE(before.size(), 2);
    WAIT_OR_FAIL(chooseItem(QStringLiteral("alt+u"), 1), "Alt+U did not open Update Equipment");
    key(QStringLiteral("Down Return"));
    key(TypeToDate + QLatin1Char(' ') + UntouchedDateToCost + QStringLiteral(" Return"));
    type(QStringLiteral("-45.50"));
    shot(QStringLiteral("update-equipment-changed"));
    key(QStringLiteral("alt+u"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("y"), QStringLiteral("update-equipment-another")),
                 "Alt+U in Update Equipment did not update");
    auto expected = before;
    expected[1][6] = -45.5;
    QCOMPARE(rows(all), expected);
    key(QStringLiteral("alt+x"));
}

// Add Supplier from the File menu: Alt+C empties Notes, the chain runs from Supplier Name
// through Web Site URL into Notes, where Enter starts a new line. City left empty stops the
// save; Enter closes the message and the typing lands in City; the second Alt+S saves with
// the case rules applied.
void TestEndToEnd::addSupplierByKeys() {
    WAIT_OR_FAIL(chooseItem(QStringLiteral("alt+f"), 2), "Alt+F did not open Add Supplier");
    key(NameToNotes);
    type(QStringLiteral("Stale notes"));
    key(QStringLiteral("alt+c"));
    typeThrough({QStringLiteral("Field & Farm Supply"), QStringLiteral("12 Mill Lane"),
                 QStringLiteral("Unit 4"), QString(), QStringLiteral("kent"),
                 QStringLiteral("tn12 9ab"), QStringLiteral("uk"), QStringLiteral("01622 555 123"),
                 QStringLiteral("Jo Miller"), QStringLiteral("Jo@FieldFarm.Example"),
                 QStringLiteral("WWW.FieldFarm.Example/Shop"), QStringLiteral("Open weekdays")});
    type(QStringLiteral("Closed in August"));
    key(QStringLiteral("alt+s"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("Return"), QStringLiteral("add-supplier-no-city")),
                 "an empty City was not reported");
    QCOMPARE(rows(QStringLiteral("SELECT COUNT(*) FROM tblVendors")).value(0).value(0).toInt(), 0);
    type(QStringLiteral("Marden"));
    key(QStringLiteral("alt+s"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("n")), "the supplier was not saved and closed by N");
    const auto vendors = rows(VendorColumns);
    QCOMPARE(vendors.size(), 1);
    QCOMPARE(vendors[0],
             (QVariantList{"S-1", "Field & Farm Supply", "12 Mill Lane", "Unit 4", "Marden", "KENT",
                           "TN12 9AB", "UK", "01622 555 123", "Jo Miller", "jo@fieldfarm.example",
                           "www.fieldfarm.example/shop", "Open weekdays\nClosed in August"}));
}

// Update Supplier: Enter takes the highlighted row, City and State change, Alt+U writes and
// Y answers. The list is filled again and keeps the focus: Enter takes the row once more and
// a new name goes in; what that second update writes beside the name comes from the list,
// so the first change survives only if the list shows it.
void TestEndToEnd::updateSupplierByKeys() {
    WAIT_OR_FAIL(chooseItem(QStringLiteral("alt+u"), 2), "Alt+U did not open Update Supplier");
    key(QStringLiteral("Return Return Return Return"));
    typeThrough({QStringLiteral("Paddock Wood")});
    type(QStringLiteral("essex"));
    key(QStringLiteral("alt+u"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("y"), QStringLiteral("update-supplier-another")),
                 "Alt+U in Update Supplier did not update");
    key(QStringLiteral("Return"));
    type(QStringLiteral("Farm Stores"));
    shot(QStringLiteral("update-supplier-taken-again"));
    key(QStringLiteral("alt+u"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("n")),
                 "after Y the list did not have the focus, or Alt+U did not update");
    QCOMPARE(rows(VendorColumns).value(0),
             (QVariantList{"S-1", "Farm Stores", "12 Mill Lane", "Unit 4", "Paddock Wood", "ESSEX",
                           "TN12 9AB", "UK", "01622 555 123", "Jo Miller", "jo@fieldfarm.example",
                           "www.fieldfarm.example/shop", "Open weekdays\nClosed in August"}));
}

// Each report from the Reports menu by keys, in a window of its own that Escape closes; the
// crop cost report paged with PageDown and End and exported to PDF with Ctrl+E through the
// desktop's file dialog.
void TestEndToEnd::reportsByKeys() {
    for (int i = 1; i <= 40; ++i) {
        rows(QStringLiteral("INSERT INTO tblCrops (CropID,CropName,PlantDate,SeedCost,Yield,"
                            "YieldUnit) VALUES ('R-%1','Row crop %1','2026-05-01',%1,10,'Bushels')")
                 .arg(i));
    }
    const int crops =
        rows(QStringLiteral("SELECT COUNT(*) FROM tblCrops")).value(0).value(0).toInt();
    // 17 rows a page; the five total lines need the room of three more rows.
    int pages = (crops + 16) / 17;
    if (crops - 17 * (pages - 1) > 14) {
        ++pages;
    }
    WAIT_OR_FAIL(chooseFirstItem(QStringLiteral("alt+r")), "Alt+R did not open Crop Cost Report");
    const QString costTitle = QStringLiteral("Tillora - Crop Cost Report");
    WAIT_OR_FAIL(waitActive(costTitle), "the preview did not come up in a window of its own");
    shot(QStringLiteral("report-cropcost-first"));
    key(QStringLiteral("Next"));
    shot(QStringLiteral("report-cropcost-pagedown"));
    key(QStringLiteral("End"));
    shot(QStringLiteral("report-cropcost-end"));
    const QString pdf = dir_.path() + QStringLiteral("/cropcost.pdf");
    key(QStringLiteral("ctrl+e"));
    WAIT_OR_FAIL(waitActive(QStringLiteral("Export PDF")), "Ctrl+E did not open the file dialog");
    shot(QStringLiteral("report-export-dialog"));
    key(QStringLiteral("ctrl+a"));
    type(pdf);
    key(QStringLiteral("Return"));
    WAIT_OR_FAIL(waitUntil([&] { return QFile::exists(pdf); }), "the PDF was not written");
    QFile::copy(pdf, shotDir_ + QStringLiteral("/cropcost.pdf")); // for a look with pdftoppm
    WAIT_OR_FAIL(waitActive(costTitle), "the preview did not get the keyboard back");
    key(QStringLiteral("Escape"));
    WAIT_OR_FAIL(waitGone(costTitle), "Escape did not close the preview");
    WAIT_OR_FAIL(waitActive(MainTitle), "the main window did not get the keyboard back");
    const QString info = tool(QStringLiteral("pdfinfo"), {pdf});
    QVERIFY2(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+%1\\n").arg(pages))),
             qPrintable(info));
    const QString text = tool(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
    QVERIFY(text.contains(QStringLiteral("Row crop 40")));
    QVERIFY(text.contains(QStringLiteral("%1 of %1").arg(pages)));

    const char* names[] = {"report-yield", "report-equipment", "report-suppliers"};
    const char* titles[] = {"Tillora - Crop Yield Report", "Tillora - Equipment Inventory Report",
                            "Tillora - Supplier List Report"};
    for (int item = 1; item <= 3; ++item) {
        WAIT_OR_FAIL(chooseItem(QStringLiteral("alt+r"), item), "a Reports menu item did not open");
        const QString title = QString::fromLatin1(titles[item - 1]);
        WAIT_OR_FAIL(waitActive(title), "a preview did not come up in a window of its own");
        shot(QString::fromLatin1(names[item - 1]));
        key(QStringLiteral("ctrl+w"));
        WAIT_OR_FAIL(waitGone(title), "Ctrl+W did not close the preview");
        WAIT_OR_FAIL(waitActive(MainTitle), "the main window did not get the keyboard back");
    }
}

// Three previews open side by side, each a window of its own; the main window's menu opens
// the next while the others stay; Escape closes each in turn.
void TestEndToEnd::threePreviewsAtOnce() {
    const QStringList titles = {"Tillora - Crop Yield Report",
                                "Tillora - Equipment Inventory Report",
                                "Tillora - Supplier List Report"};
    for (int item = 1; item <= 3; ++item) {
        activate(MainTitle); // whose menu bar opens the reports
        WAIT_OR_FAIL(waitActive(MainTitle), "the main window did not come forward");
        WAIT_OR_FAIL(chooseItem(QStringLiteral("alt+r"), item), "a Reports menu item did not open");
        WAIT_OR_FAIL(waitActive(titles[item - 1]), "a preview did not come up");
    }
    const QStringList open = visibleWindowNames();
    for (const QString& title : titles) {
        QVERIFY2(open.contains(title), qPrintable(state()));
    }
    shot(QStringLiteral("three-previews"));
    for (const QString& title : titles) {
        activate(title);
        WAIT_OR_FAIL(waitActive(title), "a preview did not come forward");
        key(QStringLiteral("Escape"));
        WAIT_OR_FAIL(waitGone(title), "Escape did not close the preview");
    }
    activate(MainTitle);
    WAIT_OR_FAIL(waitActive(MainTitle), "the main window did not get the keyboard back");
}

// A crop found among a thousand by typing part of its name in the list, taken with Enter
// and changed: the change lands on that crop and no other.
void TestEndToEnd::findACropAmongMany() {
    rows(QStringLiteral(
        "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 1000) "
        "INSERT INTO tblCrops (CropID, CropName, SeedNumber, PlantDate, Qty, Units, Supplier, "
        "TempType, SeedCost) "
        "SELECT 'C-' || (i + 100), CASE WHEN i = 777 THEN 'Potatoes 2023' ELSE 'Field crop ' || i "
        "END, 'S' || i, '2023-05-01', 10, 'Pounds', 'Local Co-Op', 'F', 2.5 FROM n"));
    WAIT_OR_FAIL(chooseFirstItem(QStringLiteral("alt+u")), "Alt+U did not open Update Crop");
    key(QStringLiteral("alt+c")); // Clear puts the focus into the list
    type(QStringLiteral("potatoes 20"));
    shot(QStringLiteral("find-in-list"));
    key(QStringLiteral("Return"));
    type(QStringLiteral("Potatoes 2024"));
    key(QStringLiteral("alt+u"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("n")), "Alt+U did not update the found crop");
    QCOMPARE(rows(QStringLiteral("SELECT CropID FROM tblCrops WHERE CropName LIKE 'Potatoes%'")),
             (QVector<QVariantList>{{QStringLiteral("C-877")}}));
    QCOMPARE(rows(QStringLiteral("SELECT SeedNumber FROM tblCrops WHERE CropID = 'C-877'")),
             (QVector<QVariantList>{{QStringLiteral("S777")}}));
}

// A date typed with its separators, the field reached through the Enter chain and left with
// Tab, is stored as typed.
void TestEndToEnd::datesWithSeparatorsByKeys() {
    WAIT_OR_FAIL(chooseItem(QStringLiteral("alt+f"), 1), "Alt+F did not open Add Equipment");
    type(QStringLiteral("Seed drill"));
    typeThrough({QString(), QStringLiteral("Three-row drill"), QString()});
    type(QStringLiteral("04/15/2026"));
    key(QStringLiteral("Tab"));
    typeThrough({QStringLiteral("640")});
    shot(QStringLiteral("date-with-separators"));
    key(QStringLiteral("alt+s"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("n")), "the save was not confirmed");
    QCOMPARE(rows(QStringLiteral("SELECT substr(BuyDate, 1, 10), Cost FROM tblEquip "
                                 "WHERE EquipName = 'Three-row drill'")),
             (QVector<QVariantList>{{QStringLiteral("2026-04-15"), 640.0}}));
}

// File > Import Records by keys alone. Ctrl+I opens the wizard and Escape closes it; Alt+F
// and I open it again. The path is typed; Equipment, chosen with the arrow keys, leaves its
// Name unsupplied, so Enter stays on the mapping and Alt+B goes back for Crops. Tab walks
// from the mapping table through the columns' field boxes: the fifth column is set to Notes
// by typing. Enter on the preview imports all or nothing, refused while a row fails; Tab
// leaves the preview for the options, Space chooses the good rows only and Enter imports
// them; Enter closes the wizard.
void TestEndToEnd::importGoodRowsByKeys() {
    QCOMPARE(activeWindowName(), MainTitle);
    const QString csv = dir_.path() + QStringLiteral("/plantings.csv");
    {
        QFile file(csv);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("Crop Name,Seed Number,Qty,Plant Date,Remarks\n"
                   "Snap Peas,SP-1,12,2024-03-02,By the fence\n"
                   "Leeks,LK-4,lots,2024-03-09,\n"
                   "Chard,CH-2,5,2024-03-16,Rainbow mix\n");
    }
    const QString count = QStringLiteral("SELECT COUNT(*) FROM tblCrops");
    const QString imported =
        QStringLiteral("SELECT CropName, SeedNumber, Qty, substr(PlantDate, 1, 10), Notes "
                       "FROM tblCrops WHERE CropName IN ('Snap Peas', 'Leeks', 'Chard') "
                       "ORDER BY ID");
    const int before = rows(count).value(0).value(0).toInt();
    const QString wizard = QStringLiteral("Import Records");
    key(QStringLiteral("ctrl+i"));
    WAIT_OR_FAIL(waitActive(wizard), "Ctrl+I did not open the import wizard");
    key(QStringLiteral("Escape"));
    WAIT_OR_FAIL(waitGone(wizard) && waitActive(MainTitle), "Escape did not close the wizard");
    key(QStringLiteral("alt+f"));
    WAIT_OR_FAIL(waitUntil([&] { return visibleWindowNames().contains(Menu); }),
                 "Alt+F did not open the File menu");
    key(QStringLiteral("i"));
    WAIT_OR_FAIL(waitActive(wizard), "Alt+F and I did not open the import wizard");
    type(csv);
    key(QStringLiteral("alt+k Down Return"));
    shot(QStringLiteral("import-equipment-unsupplied"));
    key(QStringLiteral("Return alt+b"));
    // The shot also gives Back, which an access key clicks after a moment, time to land
    // before Alt+K looks for the first step's Kind of record.
    shot(QStringLiteral("import-back"));
    key(QStringLiteral("alt+k Up Return Tab Tab Tab Tab Tab"));
    type(QStringLiteral("n"));
    shot(QStringLiteral("import-mapping"));
    key(QStringLiteral("Return"));
    shot(QStringLiteral("import-preview"));
    key(QStringLiteral("Return"));
    WAIT_OR_FAIL(
        answerBox(QStringLiteral("Return"), QStringLiteral("import-all-or-nothing"), wizard),
        "Enter on the preview, all or nothing chosen and a row failing, showed no "
        "message");
    QCOMPARE(rows(imported), QVector<QVariantList>());
    // Past the two lists and Save List, Tab reaches the first option, which Space chooses.
    key(QStringLiteral("Tab Tab Tab space Return"));
    WAIT_OR_FAIL(waitUntil([&] { return rows(count).value(0).value(0).toInt() == before + 2; }),
                 "Tab, Space and Enter did not import the two good rows");
    shot(QStringLiteral("import-done"));
    key(QStringLiteral("Return"));
    WAIT_OR_FAIL(waitGone(wizard) && waitActive(MainTitle), "Enter did not close the wizard");
    QCOMPARE(rows(imported), (QVector<QVariantList>{
                                 {QStringLiteral("Snap Peas"), QStringLiteral("SP-1"), 12.0,
                                  QStringLiteral("2024-03-02"), QStringLiteral("By the fence")},
                                 {QStringLiteral("Chard"), QStringLiteral("CH-2"), 5.0,
                                  QStringLiteral("2024-03-16"), QStringLiteral("Rainbow mix")}}));
    QCOMPARE(rows(count).value(0).value(0).toInt(), before + 2);
}

// Alt+X closes an Add window without saving: text left in its notes box is gone from the
// window opened next, whose save stores exactly one new row with empty notes.
void TestEndToEnd::exitLeavesAnAddWindowUnsaved_data() {
    QTest::addColumn<int>("menuItem");    // under File
    QTest::addColumn<QString>("toNotes"); // keys from the first field to the notes box
    QTest::addColumn<QStringList>("texts");
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("notes");
    QTest::newRow("equipment") << 1 << TypeToDescription
                               << QStringList{QString(), QStringLiteral("Rake")}
                               << QStringLiteral("tblEquip") << QStringLiteral("Description");
    QTest::newRow("supplier") << 2 << NameToNotes
                              << QStringList{QStringLiteral("Hill Seeds"),
                                             QStringLiteral("3 Long Row"),
                                             QString(),
                                             QStringLiteral("Ashford"),
                                             QStringLiteral("Kent"),
                                             QString(),
                                             QString(),
                                             QString(),
                                             QStringLiteral("Sam Hill")}
                              << QStringLiteral("tblVendors") << QStringLiteral("Notes");
}

void TestEndToEnd::exitLeavesAnAddWindowUnsaved() {
    QFETCH(int, menuItem);
    QFETCH(QString, toNotes);
    QFETCH(QStringList, texts);
    QFETCH(QString, table);
    QFETCH(QString, notes);
    auto count = [&] {
        return rows(QStringLiteral("SELECT COUNT(*) FROM ") + table).value(0).value(0).toInt();
    };
    const int before = count();
    WAIT_OR_FAIL(chooseItem(QStringLiteral("alt+f"), menuItem), "Alt+F did not open the window");
    key(toNotes);
    type(QStringLiteral("Left unsaved"));
    key(QStringLiteral("alt+x"));
    WAIT_OR_FAIL(chooseItem(QStringLiteral("alt+f"), menuItem), "Alt+F did not open it again");
    typeThrough(texts);
    key(QStringLiteral("alt+s"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("n")), "the save was not confirmed");
    QCOMPARE(count(), before + 1);
    QCOMPARE(rows(QStringLiteral("SELECT %1 FROM %2 ORDER BY ID DESC LIMIT 1").arg(notes, table))
                 .value(0)
                 .value(0)
                 .toString(),
             QString());
}

// Update windows: a row taken and changed, then Alt+C forgets the pick, so Alt+U refuses with
// a message and writes nothing; Alt+X closes the window, after which Alt+U opens the
// Utilities menu instead of reaching a window.
void TestEndToEnd::clearAndExitInUpdateWindows_data() {
    QTest::addColumn<int>("menuItem"); // under Utilities
    QTest::addColumn<QString>("select");
    QTest::newRow("equipment") << 1 << EquipColumns;
    QTest::newRow("supplier") << 2 << VendorColumns;
}

void TestEndToEnd::clearAndExitInUpdateWindows() {
    QFETCH(int, menuItem);
    QFETCH(QString, select);
    const auto before = rows(select);
    QVERIFY(!before.isEmpty());
    WAIT_OR_FAIL(chooseItem(QStringLiteral("alt+u"), menuItem), "Alt+U did not open the window");
    key(QStringLiteral("Return"));
    type(QStringLiteral("Changed"));
    key(QStringLiteral("alt+c alt+u"));
    WAIT_OR_FAIL(answerBox(QStringLiteral("Return"), QStringLiteral("update-nothing-picked")),
                 "Alt+U after Alt+C showed no message");
    key(QStringLiteral("alt+x"));
    WAIT_OR_FAIL(menuOpensAndCloses(QStringLiteral("alt+u")),
                 "after Alt+X, Alt+U did not open the Utilities menu");
    QCOMPARE(rows(select), before);
}

// With no record window open, Ctrl+X is the menu's eXit and ends the program at once.
void TestEndToEnd::ctrlXOutsideTextFieldsEndsTheProgram() {
    QCOMPARE(activeWindowName(), MainTitle);
    key(QStringLiteral("ctrl+x"));
    QVERIFY2(program_.waitForFinished(WaitMs), "Ctrl+X did not end the program");
    QCOMPARE(program_.exitStatus(), QProcess::NormalExit);
    QCOMPARE(program_.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TestEndToEnd)
#include "tst_e2e.moc"
