#include "shell/frmmain.h"

#include "backup/frmrestore.h"
#include "reports/layouts.h"
#include "shell/frmabout.h"
#include "shell/keyrules.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"
#include "shell/windows.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>

namespace {
frmMain* mainWindow = nullptr;
}

frmMain* MainWindow() {
    return mainWindow;
}
void SetMainWindow(frmMain* window) {
    mainWindow = window;
}

void PictureArea::setPicture(const QPixmap& picture) {
    picture_ = picture;
    viewport()->update();
}

void PictureArea::paintEvent(QPaintEvent* event) {
    QMdiArea::paintEvent(event);
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(viewport());
    const QSize room = viewport()->size() * 0.8;
    const QPixmap scaled =
        picture_.width() > room.width() || picture_.height() > room.height()
            ? picture_.scaled(room, Qt::KeepAspectRatio, Qt::SmoothTransformation)
            : picture_;
    const QPoint at((viewport()->width() - scaled.width()) / 2,
                    (viewport()->height() - scaled.height()) / 2);
    painter.drawPixmap(at, scaled);
}

frmMain::frmMain(QWidget* parent) : QMainWindow(parent), area_(new PictureArea(this)) {
    setObjectName(QStringLiteral("frmMain"));
    area_->setObjectName(QStringLiteral("mdiArea"));
    area_->setBackground(palette().button());
    setCentralWidget(area_);
    // The record windows' access keys come before the menu bar's letters.
    InstallKeyRules();
    BuildMenus();
    Load();
}

void frmMain::Load() {
    tk().SetScreenPointer(Pointer::Arrow);
    tk().ClearClipboard();
    setWindowTitle(QString::fromLatin1(app::Title) + QStringLiteral("  -  ") +
                   QStringLiteral("%1.%2").arg(app::Major).arg(app::Minor) +
                   QStringLiteral(".1   Main Screen Menu  -  ") + app::strOwnerName);
    const QPixmap picture(app::AppPath(QStringLiteral("/images/tl-001.svg")));
    if (!picture.isNull()) {
        area_->setPicture(picture);
    }
    const QIcon icon(app::AppPath(QStringLiteral("/images/quillfen.ico")));
    if (!icon.isNull()) {
        setWindowIcon(icon);
    }
    NewSharedPlow();
    tk().SetScreenPointer(Pointer::Arrow);
}

void frmMain::BuildMenus() {
    struct Item {
        const char* name;
        const char* caption; // nullptr: a separator
        QKeySequence shortcut;
        std::function<void()> command;
    };
    auto menu = [this](const char* name, const QString& caption, const QVector<Item>& items) {
        QMenu* m = menuBar()->addMenu(caption);
        m->setObjectName(QString::fromLatin1(name));
        for (const Item& item : items) {
            if (!item.caption) {
                m->addSeparator();
                continue;
            }
            QAction* action = m->addAction(QString::fromLatin1(item.caption));
            action->setObjectName(QString::fromLatin1(item.name));
            if (!item.shortcut.isEmpty()) {
                action->setShortcut(item.shortcut);
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            if (item.command) {
                connect(action, &QAction::triggered, this, item.command);
            }
        }
        return m;
    };
    const Item sep{nullptr, nullptr, {}, {}};
    menu("mnuFile", QStringLiteral("&File"),
         {{"mnuFileAddCrop", "Add Crop Record", {}, [this] { OpenAddCrop(this); }},
          sep,
          {"mnuFileAddEquip", "Add Equipment Record", {}, [this] { OpenAddEquip(this); }},
          sep,
          {"mnuFileAddVendor", "Add Supplier Record", {}, [this] { OpenAddVendor(this); }},
          sep,
          {"mnuFileExit", "eXit", QKeySequence(Qt::CTRL | Qt::Key_X), [] { ShutDown(); }}});
    menu("mnuUtilities", QStringLiteral("&Utilities"),
         {{"mnuUtilitiesUpdateCrop", "Update Crop Records", {}, [this] { OpenUpdateCrop(this); }},
          sep,
          {"mnuUtilitiesUpdateEquip",
           "Update Equipment Records",
           {},
           [this] { OpenUpdateEquip(this); }},
          sep,
          {"mnuUtilitiesUpdateVendor",
           "Update Supplier Records",
           {},
           [this] { OpenUpdateVendor(this); }},
          sep,
          {"mnuUtilitiesRemove", "Remove Records", {}, [this] { OpenRemoval(this); }},
          sep,
          {"mnuUtilitiesBackUp", "&Back Up Now...", {}, [this] { BackUpNow(this); }},
          sep,
          {"mnuUtilitiesRestore", "Restore &From Backup...", {}, [this] {
               RestoreFromBackup(this);
           }}});
    menu("mnuReports", QStringLiteral("&Reports"),
         {{"mnuReportsCropCost",
           "Crop Cost Report",
           {},
           [this] { ShowReport(this, reports::ReportId::CropCost); }},
          sep,
          {"mnuReportsCropYield",
           "Crop Yield Report",
           {},
           [this] { ShowReport(this, reports::ReportId::CropYield); }},
          sep,
          {"mnuReportsEquip",
           "Equipment Inventory Report",
           {},
           [this] { ShowReport(this, reports::ReportId::Equip); }},
          sep,
          {"mnuReportsVendors",
           "Supplier List",
           {},
           [this] { ShowReport(this, reports::ReportId::Vendors); }},
          sep,
          {"mnuReportsCostPerYield", "Crop Cost per Yield Unit Report", {}, [this] {
               ShowReport(this, reports::ReportId::CropCostPerYield);
           }}});
    menu("mnuProfile", QStringLiteral("&Profile"),
         {{"mnuProfileUpdate", "Update Owner Profile", {}, [this] { OpenUpdateConfig(this); }}});
    QMenu* windows =
        menu("mnuWindows", QStringLiteral("&Windows"),
             {{"mnuWindowsCascade", "Cascade", {}, [this] { Cascade(); }},
              sep,
              {"mnuWindowsTileVertical", "Tile Vertically", {}, [this] { TileVertically(); }},
              sep,
              {"mnuWindowsTileHorizontal", "Tile Horizontally", {}, [this] { TileHorizontally(); }},
              sep,
              {"mnuWindowsArrange", "Arrange Icons", {}, [this] { ArrangeIcons(); }}});
    // The window list: one entry per open child window, below the arrangements.
    connect(windows, &QMenu::aboutToShow, this, [this, windows] {
        for (QAction* a : windows->actions()) {
            if (a->property("windowList").toBool()) {
                windows->removeAction(a);
                a->deleteLater();
            }
        }
        const auto subs = area_->subWindowList();
        if (subs.isEmpty()) {
            return;
        }
        QAction* separator = windows->addSeparator();
        separator->setProperty("windowList", true);
        int n = 0;
        for (QMdiSubWindow* sub : subs) {
            QAction* a =
                windows->addAction(QStringLiteral("&%1 %2").arg(++n).arg(sub->windowTitle()));
            a->setProperty("windowList", true);
            a->setCheckable(true);
            a->setChecked(sub == area_->activeSubWindow());
            connect(a, &QAction::triggered, this, [this, sub] {
                if (sub->isMinimized()) {
                    sub->showNormal();
                }
                area_->setActiveSubWindow(sub);
            });
        }
    });
    menu("mnuHelp", QStringLiteral("&Help"),
         {{"mnuHelpHelp", "Help", QKeySequence(Qt::CTRL | Qt::Key_H),
           [] { tk().OpenHelp(QStringLiteral("index.htm")); }},
          sep,
          {"mnuHelpAbout", "About", QKeySequence(Qt::CTRL | Qt::Key_A), [this] {
               frmAbout about(this);
               about.exec();
           }}});
}

QWidget* frmMain::FindChild(const QString& name) const {
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        if (sub->widget() && sub->widget()->objectName() == name) {
            return sub->widget();
        }
    }
    return nullptr;
}

QWidget* frmMain::OpenChild(const QString& name, const std::function<QWidget*()>& make) {
    QWidget* widget = FindChild(name);
    if (!widget) {
        widget = make();
        widget->setObjectName(name);
        NameForAccessibility(widget);
        QMdiSubWindow* sub = area_->addSubWindow(
            widget, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(widget->windowIcon());
        sub->setFixedSize(sub->sizeHint());
        sub->show();
    }
    auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
    if (sub) {
        if (sub->isMinimized()) {
            sub->showNormal();
        }
        area_->setActiveSubWindow(sub);
    }
    Cascade();
    return widget;
}

QWidget* frmMain::GuardedOpen(int recordType, const QString& emptyText, const QString& name,
                              const std::function<QWidget*()>& make) {
    tk().SetWindowPointer(this, Pointer::Hourglass);
    SharedRecordset = SharedPlow().RefreshFiles(recordType, QString());
    const bool empty = !SharedRecordset || (SharedRecordset->IsEOF() && SharedRecordset->IsBOF());
    CloseSharedRecordset();
    tk().SetWindowPointer(this, Pointer::Default);
    if (empty) {
        tk().MsgBox(emptyText, Buttons::Ok, Icon::Exclamation);
        return nullptr;
    }
    return OpenChild(name, make);
}

QList<QMdiSubWindow*> frmMain::Arranged() const {
    QList<QMdiSubWindow*> out;
    for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder)) {
        if (sub->isVisible() && !sub->isMinimized()) {
            out << sub;
        }
    }
    return out;
}

void frmMain::Cascade() {
    area_->cascadeSubWindows();
}

// Side by side (vertically) or one above the other (horizontally), each window in its
// own column or row of the area.
void frmMain::Tile(Qt::Orientation orientation) {
    const auto subs = Arranged();
    if (subs.isEmpty()) {
        return;
    }
    const QRect room = area_->viewport()->rect();
    const bool columns = orientation == Qt::Vertical;
    const int step = (columns ? room.width() : room.height()) / subs.size();
    for (int i = 0; i < subs.size(); ++i) {
        subs[i]->move(columns ? i * step : 0, columns ? 0 : i * step);
    }
}

// Minimised windows in a row along the bottom edge.
void frmMain::ArrangeIcons() {
    int x = 0;
    const QRect room = area_->viewport()->rect();
    for (QMdiSubWindow* sub : area_->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isMinimized()) {
            continue;
        }
        sub->move(x, room.height() - sub->height());
        x += sub->width();
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    area_->closeAllSubWindows();
    event->accept();
}
