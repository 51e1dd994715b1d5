// Renders the program's windows to PNG files for a look (not a test).
#include "backup/backups.h"
#include "backup/frmrestore.h"
#include "crops/frmaddcrop.h"
#include "crops/frmupdatecrop.h"
#include "darkpalette.h"
#include "equipment/frmaddequip.h"
#include "equipment/frmupdateequip.h"
#include "guifixture.h"
#include "import/frmimport.h"
#include "profile/frmaddconfig.h"
#include "profile/frmupdateconfig.h"
#include "programfeatures.h"
#include "removal/frmremoval.h"
#include "reports/costchart.h"
#include "reports/layouts.h"
#include "reports/reportpreview.h"
#include "shell/frmabout.h"
#include "shell/frmconnecting.h"
#include "shell/frmmain.h"
#include "shell/frmsplash.h"
#include "shell/helpwindow.h"
#include "shell/modglobal.h"
#include "suppliers/frmaddvendor.h"
#include "suppliers/frmupdatevendor.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QProgressBar>
#include <QRadioButton>

// Each window is filled with sample records and text, then grabbed into a PNG under the output
// folder. The scoped blocks destroy each dialog before the next one is made. The record windows
// stay open inside main until the program returns.
int main(int argc, char** argv) {
    QApplication application(argc, argv);
    // A fixed locale makes the dates, numbers and money in the pictures read the same on any
    // machine.
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    // grabwindows [DIR] [--dark]: --dark puts the windows on a dark desktop colour scheme.
    QString out = QStringLiteral("shots");
    // Arguments may come in any order. Each argument other than --dark replaces the output folder,
    // so the last one wins. The palette is set here, before any window exists, so every window is
    // built with it.
    for (int i = 1; i < argc; ++i) {
        if (QLatin1String(argv[i]) == QLatin1String("--dark")) {
            QApplication::setPalette(DarkDesktopPalette());
        } else {
            out = QString::fromLocal8Bit(argv[i]);
        }
    }
    // mkpath makes any missing parent folders too. Its result is not checked, so a folder that
    // cannot be made leaves every later save failing without a message.
    QDir().mkpath(out);
    GuiFixture f;
    // Pictures and texts from the source tree's application folder.
    const QString source = QStringLiteral(TILLORA_SOURCE_DIR) + "/appfolder";
    // The windows look for their pictures, texts and help pages in the application folder, so
    // these are copied into the temporary one. QFile::copy does not overwrite a file that is
    // already there.
    for (const char* sub : {"images", "text", "Help"}) {
        QDir().mkpath(f.folder.path() + "/" + sub);
        for (const QString& file : QDir(source + "/" + sub).entryList(QDir::Files)) {
            QFile::copy(source + "/" + sub + "/" + file, f.folder.path() + "/" + sub + "/" + file);
        }
    }
    f.addProfile("Ann Grower");
    app::strOwnerName = "Ann Grower";
    f.folder.exec("INSERT INTO tblVendors (VendorID,Supplier,Add1,City,State,Zip,Country,Phone1,"
                  "Contact,Email,WebURL,Notes) VALUES ('S-1','Acme Seeds','88 Grange Road',"
                  "'Mapleton','ON','K0A 1A0','CANADA','613-555-0199','Rita Moss',"
                  "'orders@acme.example','acme.example','Net 30 on account')");
    // Twelve crops, alternating names by odd and even i. The day is i % 9 + 1, so i=8 gives
    // 2026-04-09 and i=9 gives 2026-04-01. When i is a multiple of 3 (3, 6, 9, 12), Yield is null
    // and YieldUnit is empty.
    for (int i = 1; i <= 12; ++i) {
        f.folder.exec(
            "INSERT INTO tblCrops (CropID,CropName,SeedNumber,Qty,Units,SeedCost,FertCost,"
            "ChemCost,Labor,Misc,PlantDate,Supplier,Weather,Temp,TempType,Notes,Yield,"
            "YieldUnit) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?)",
            {QString("C-%1").arg(i), i % 2 ? "Sweet Corn" : "Bush Beans", "SC-77", 12 * i, "Pounds",
             1234.5 * i, 30.25, 12, 80, 5.5, "2026-04-0" + QString::number(i % 9 + 1),
             "Local Co-Op", "Sunny", 68, "Fahrenheit", "North field, by the fence",
             i % 3 ? QVariant(40.5) : QVariant(), i % 3 ? "Bushels" : ""});
    }
    // kinds[i % 4] starts at "Power Tool" for i=1 and reaches "Hand Tool" at i=4 and i=8. With i
    // at most 9, the month in "2024-0" + i always has two digits, for example 2024-09-15.
    const char* kinds[] = {"Hand Tool", "Power Tool", "Vehicle", "Mechanical"};
    for (int i = 1; i <= 9; ++i) {
        f.folder.exec("INSERT INTO tblEquip (EquipID,EquipType,EquipName,Supplier,BuyDate,Cost,"
                      "CurrentValue,Description,Serial,Model,Location) VALUES "
                      "(?,?,?,?,?,?,?,?,?,?,?)",
                      {QString("E-%1").arg(i), kinds[i % 4],
                       i % 2 ? "Walk-behind tiller" : "Pruner", "Acme Seeds",
                       "2024-0" + QString::number(i) + "-15", 899.5 * i, 450.0 * i,
                       "Tines replaced last spring", "TL-" + QString::number(1000 + i), "RT-20",
                       "Tool shed"});
    }
    // grab() paints the widget at its current size into a pixmap, which is saved as out/name.png.
    auto save = [&](QWidget* w, const QString& name) { w->grab().save(out + "/" + name + ".png"); };
    {
        frmSplash splash;
        splash.lblOwner->setText(app::strOwnerName);
        splash.lblVersion->setText(app::VersionCaption(".1"));
        // The bar is shown partly filled, 10 of 16.
        splash.prgBar->setVisible(true);
        splash.prgBar->setMaximum(16);
        splash.prgBar->setValue(10);
        const QPixmap picture(f.folder.path() + "/images/tl-06.svg");
        splash.imgPicture->setPixmap(picture);
        splash.show();
        save(&splash, "splash");
    }
    {
        frmConnecting connecting(ServerOf("postgresql://grower@farmserver:5432/tillora"));
        connecting.show();
        save(&connecting, "connecting");
    }
    {
        frmAddConfig first;
        first.show();
        const QStringList t{"Ann",     "Grower", "12 Orchard Road", "", "Mapleton", "ON",
                            "K0A 1A0", "CANADA", "ann@example.org"};
        // The nine boxes are filled by index in the order of t. Box 3, the second address line, is
        // left empty.
        for (int i = 0; i < 9; ++i) {
            first.txtBox(i)->setText(t[i]);
        }
        save(&first, "addconfig");
    }
    // main lives until the end of main(), and every record window below opens inside it.
    frmMain main;
    main.resize(1400, 900);
    main.show();
    save(&main, "main");
    {
        frmAbout about(&main);
        about.show();
        save(&about, "about");
        // About is a window of its own, so main.grab() does not include it. It is painted centred
        // on main's picture: with main at 1400x900 and About at, say, 400x300, it lands at (500,
        // 300).
        QPixmap both = main.grab();
        QPainter p(&both);
        p.drawPixmap((both.width() - about.width()) / 2, (both.height() - about.height()) / 2,
                     about.grab());
        p.end();
        both.save(out + "/main-about.png");
    }
    // qobject_cast yields null if the opener returns another type. The result is used unchecked.
    auto* add = qobject_cast<frmAddCrop*>(OpenAddCrop(&main));
    add->txtBox(0)->setText("Sweet Corn");
    add->txtBox(1)->setText("SC-77");
    add->txtBox(2)->setText("12");
    add->txtBox(3)->setText("$1,234,567.89");
    add->txtBox(8)->setText("Sunny, light wind");
    add->txtBox(9)->setText("68");
    add->Notes()->setPlainText("Planted along the north fence after the rain.");
    // The parent is grabbed rather than the form, so the frame the form sits in is in the picture.
    save(add->parentWidget(), "addcrop");
    auto* upd = qobject_cast<frmUpdateCrop*>(OpenUpdateCrop(&main));
    // Selecting a row alone loads nothing. Emitting ItemTaken makes the form show row 1 as though
    // it had been picked.
    upd->lvCrop()->setCurrentIndex(upd->lvCrop()->Model()->index(1, 0));
    emit upd->lvCrop()->ItemTaken();
    save(upd->parentWidget(), "updatecrop");
    // Sorted by Seed Cost and narrowed by typing in the list.
    emit upd->lvCrop()->ColumnClick(6);
    // The key events carry only text, with Key_unknown, so the list sees the typed letters
    // "sweet".
    for (const QChar c : QStringLiteral("sweet")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(upd->lvCrop(), &key);
    }
    save(upd->parentWidget(), "updatecrop-find");
    // EndFind leaves the narrowed view, so later pictures of the main window show the whole list.
    upd->lvCrop()->EndFind();
    auto* addEquip = qobject_cast<frmAddEquip*>(OpenAddEquip(&main));
    addEquip->cboBox(0)->setEditText("Power Tool");
    addEquip->txtBox(0)->setText("Cordless drill");
    addEquip->txtBox(1)->setText("$189.99");
    addEquip->txtBox(2)->setText("$120.00");
    addEquip->Notes()->setPlainText("Two batteries and the charger.");
    addEquip->txtBox(4)->setText("CD-20-4471");
    addEquip->txtBox(5)->setText("CD20");
    addEquip->txtBox(6)->setText("Workshop, top shelf");
    save(addEquip->parentWidget(), "addequip");
    auto* updEquip = qobject_cast<frmUpdateEquip*>(OpenUpdateEquip(&main));
    updEquip->lvEquip()->setCurrentIndex(updEquip->lvEquip()->Model()->index(2, 0));
    emit updEquip->lvEquip()->ItemTaken();
    save(updEquip->parentWidget(), "updateequip");
    auto* addVendor = qobject_cast<frmAddVendor*>(OpenAddVendor(&main));
    const QStringList vendor{"Dan's Seed Barn",
                             "2 Elm Street",
                             "Box 14",
                             "Vale",
                             "Ontario",
                             "K0A 1A0",
                             "Canada",
                             "613-555-0148",
                             "Dan Ruddy",
                             "dan@seedbarn.example",
                             "seedbarn.example/catalogue"};
    for (int i = 0; i < vendor.size(); ++i) {
        addVendor->txtBox(i)->setText(vendor[i]);
    }
    addVendor->Notes()->setPlainText("Open Saturdays in spring. Delivers over 20 bags.");
    save(addVendor->parentWidget(), "addvendor");
    auto* updVendor = qobject_cast<frmUpdateVendor*>(OpenUpdateVendor(&main));
    updVendor->lvVendors()->setCurrentIndex(updVendor->lvVendors()->Model()->index(0, 0));
    emit updVendor->lvVendors()->ItemTaken();
    save(updVendor->parentWidget(), "updatevendor");
    auto* removal = qobject_cast<frmRemoval*>(OpenRemoval(&main));
    // The removal window has three lists. The first row of each is taken so all three show a
    // record.
    for (int p = 0; p < 3; ++p) {
        removal->List(p)->setCurrentIndex(removal->List(p)->Model()->index(0, 0));
        emit removal->List(p)->ItemTaken();
    }
    save(removal->parentWidget(), "removal");
    for (const QChar c : QStringLiteral("c-1")) {
        QKeyEvent key(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(removal->List(0), &key);
    }
    save(removal->parentWidget(), "removal-find");
    removal->List(0)->EndFind();
    auto* prof = OpenUpdateConfig(&main);
    save(prof->parentWidget(), "updateconfig");
    save(&main, "main-children");
    // Each report's preview as it opens, and its first page at 100 %.
    const char* reportNames[] = {"report-cropcost", "report-cropyield", "report-equip",
                                 "report-vendors"};
    // r is cast to ReportId, so reportNames must follow the first four ReportId values in order.
    for (int r = 0; r < 4; ++r) {
        auto* preview = qobject_cast<reports::ReportPreview*>(
            ShowReport(&main, static_cast<reports::ReportId>(r)));
        save(preview, reportNames[r]); // at the size it opens with on this screen
        // WritePages is given a scale of 150/1440 and the page is marked 150 dpi, so one layout
        // unit is 1/1440 inch. The 15840-unit square becomes 1650x1650 pixels. It is then cut to
        // the layout's size: a 12240x15840 page becomes 1275x1650.
        QImage page(15840 * 150 / 1440, 15840 * 150 / 1440, QImage::Format_RGB32);
        const reports::Layout& l = preview->ReportLayout();
        page = page.copy(0, 0, l.pageWidth() * 150 / 1440, l.pageHeight() * 150 / 1440);
        // 150 * 10000 / 254 is 150 dots per inch in dots per metre, 5905 after integer division.
        page.setDotsPerMeterX(150 * 10000 / 254);
        page.setDotsPerMeterY(150 * 10000 / 254);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        preview->WritePages(painter, 0, 0, 150.0 / 1440, [] { return true; });
        painter.end();
        page.save(out + "/" + reportNames[r] + "-page.png");
    }
    // The crop cost per yield unit report and its chart, on three crops over three seasons.
    f.folder.exec("DELETE FROM tblCrops");
    const struct {
        const char* name;
        const char* unit;
        double seed, labor, yield;
    } grown[] = {{"Sweet Corn", "Bushels", 420, 310, 180},
                 {"Bush Beans", "Pounds", 95, 140, 260},
                 {"Butternut Squash", "Crates", 60, 85, 24}};
    int id = 0;
    // Three seasons of three crops give C-1 to C-9, with year running 1 to 3. Seed cost rises 10 %
    // a year and yield falls by an eighth a year. Sweet Corn in 2025 has seed 420 * 1.3 = 546 and
    // yield 180 * 0.825 = 148.5. The day is id % 9 + 1, read after ++id, so C-1 is 2023-05-02 and
    // C-9 is 2025-05-01.
    for (int season = 2023; season <= 2025; ++season) {
        for (const auto& g : grown) {
            const double year = season - 2022;
            f.folder.exec("INSERT INTO tblCrops (CropID,CropName,PlantDate,SeedCost,ChemCost,"
                          "FertCost,Labor,Misc,Yield,YieldUnit) VALUES (?,?,?,?,?,?,?,?,?,?)",
                          {QString("C-%1").arg(++id), g.name,
                           QString("%1-05-0%2").arg(season).arg(id % 9 + 1),
                           g.seed * (1 + year / 10), 35.5, 48.25, g.labor, 12.0,
                           g.yield * (1.2 - year / 8), g.unit});
        }
    }
    // Two extra rows. One has a lower-case name with a trailing space and the unit "pounds". The
    // other has a zero yield and no unit.
    f.folder.exec("INSERT INTO tblCrops (CropID,CropName,PlantDate,SeedCost,Labor,Yield,YieldUnit) "
                  "VALUES ('C-90','sweet corn ','2025-06-10',180,95,2600,'pounds'),"
                  "('C-91','Sweet Corn','2025-07-01',150,40,0,'')");
    auto* perYield = qobject_cast<reports::ReportPreview*>(
        ShowReport(&main, reports::ReportId::CropCostPerYield));
    save(perYield, "report-costperyield");
    {
        // Here the page is not cut to the layout. It is 1650x1275 pixels, which is 11 by 8.5
        // inches at 150 dpi.
        QImage page(15840 * 150 / 1440, 12240 * 150 / 1440, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.setRenderHint(QPainter::Antialiasing);
        perYield->WritePages(painter, 0, 0, 150.0 / 1440, [] { return true; });
        painter.end();
        page.save(out + "/report-costperyield-page.png");
    }
    // The chart button and the chart window are found by object name and used without a null
    // check.
    perYield->findChild<QPushButton*>("cmdChart")->click();
    auto* chart = perYield->findChild<reports::CostChart*>("frmCostChart");
    chart->ShowCrop("Sweet Corn");
    save(chart, "chart-costperyield");
    chart->Image().save(out + "/chart-costperyield-export.png");
    perYield->WritePdf(out + "/report-costperyield.pdf"); // the report, then the chart
    for (const char* page :
         {"index", "configure", "reports", "costperyield", "backups", "postgresql"}) {
        HelpWindow* help = HelpWindow::ShowPage(QString::fromLatin1(page) + ".htm");
        help->resize(760, 640);
        save(help, QStringLiteral("help-") + page);
    }
    {
        // Opened before any backup exists, so the list is empty.
        frmRestore none(&main);
        none.show();
        save(&none, "restore-empty");
        const QString backups = backup::BackupsFolder();
        // Daily backups are dated 9, 3, 2 and 1 days before the fixture's today. There is also a
        // before-restore copy from 2 days back at 16:42:05.
        for (int d : {9, 3, 2, 1}) {
            backup::RunDailyBackup(backup::DatabasePath(), backups, f.tk.today.addDays(-d));
        }
        sowery::CopyDatabase(
            backup::DatabasePath(),
            backups + "/" +
                backup::BeforeRestoreName(QDateTime(f.tk.today.addDays(-2), QTime(16, 42, 5))));
        // Under the daily name for 4 days back goes a 4096-byte file of 'x', which is no database.
        QFile unreadable(backups + "/" + backup::DailyName(f.tk.today.addDays(-4)));
        if (unreadable.open(QIODevice::WriteOnly)) {
            unreadable.write(QByteArray(4096, 'x'));
            unreadable.close();
        }
        frmRestore restore(&main);
        restore.show();
        save(&restore, "restore-reading");
        // The list is read after the window shows. Events are pumped in 10 ms slices until
        // ListRead() reports it done. There is no time limit.
        while (!restore.ListRead()) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        save(&restore, "restore");
    }
    {
        // The import wizard, each step as it stands when a person reaches it: a file with a
        // column that maps to nothing, two rows that fail and one that names an old key.
        const QString csv = f.folder.path() + "/plantings-spring.csv";
        QFile file(csv);
        if (file.open(QIODevice::WriteOnly)) {
            file.write("Crop ID,Crop Name,Seed Number,Qty,Units,Plant Date,Notes,Colour\n"
                       ",Early Peas,EP-4,6,Pounds,2026-03-20,Along the trellis,green\n"
                       ",Red Onions,RO-2,a dozen,Sets,2026-03-28,,red\n"
                       ",Pole Beans,PB-9,4,Pounds,2026-04-12,Second sowing,green\n"
                       "C-2,Kale,KL-1,2,Pounds,2026-04-15,,dark green\n"
                       ",Garlic,GA-3,30,Cloves,2027-10-02,For next year,white\n");
            file.close();
        }
        frmImport wizard(&main);
        wizard.show();
        wizard.txtFile->setText(QDir::toNativeSeparators(csv));
        save(&wizard, "import-1-choose");
        // Each click moves to the next step, and the picture shows it before the next click.
        wizard.cmdNext->click();
        save(&wizard, "import-2-map");
        wizard.cmdNext->click();
        save(&wizard, "import-3-preview");
        // Choosing good rows only lets the import go ahead past the failing rows.
        wizard.optGoodOnly->setChecked(true);
        wizard.cmdImport->click();
        save(&wizard, "import-4-end");
    }
    // Ok is queued as f.tk's answer before main, the fixture and the other stack objects are
    // destroyed on return.
    f.tk.answer(Answer::Ok);
    return 0;
}
