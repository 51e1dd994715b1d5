/*
 * Runs the program's main frame: a multi-document area that paints a centred picture behind its
 * child windows, a menu bar built from the shell's own commands plus those each feature supplies,
 * and helpers that open, find and arrange record windows. The constructor installs the key rules,
 * builds the menus and then loads the title, picture and icon. OpenChild keys child windows by the
 * object name of their contained widget, so each name is open at most once. GuardedOpen first asks
 * SharedPlow() for rows of a kind and refuses with a message when there are none. A file-level
 * pointer, set through SetMainWindow, lets other code reach the frame.
 */
#include "shell/frmmain.h"

#include "shell/feature.h"
#include "shell/frmabout.h"
#include "shell/keyrules.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QAction>
#include <QCloseEvent>
#include <QIcon>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPainter>

#include <algorithm>

namespace {
// Null until SetMainWindow is called, so MainWindow() returns null before start-up has set it.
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
    // paintEvent draws on the viewport, so it is the viewport that must repaint for a new picture
    // to show.
    viewport()->update();
}

void PictureArea::paintEvent(QPaintEvent* event) {
    // The base class paints the area's background first, and the picture then goes on top of it;
    // child windows are widgets of their own and stay above both.
    QMdiArea::paintEvent(event);
    if (picture_.isNull()) {
        return;
    }
    QPainter painter(viewport());
    // The picture may fill at most 80% of the viewport and is never enlarged. Example: viewport
    // 1000x600 gives room 800x480; a 1200x400 picture scales to about 800x267 and is drawn at
    // (100, 166); a 300x200 picture is drawn as it is, at (350, 200).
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
    // The area's background takes the palette's button brush.
    area_->setBackground(palette().button());
    setCentralWidget(area_);
    // The record windows' access keys come before the menu bar's letters.
    InstallKeyRules();
    BuildMenus();
    // Load runs after BuildMenus, so the menus are in place before the title and picture are set.
    Load();
}

void frmMain::Load() {
    tk().SetScreenPointer(Pointer::Arrow);
    tk().ClearClipboard();
    // Example: Major 3 and Minor 2 give "<Title>  -  3.2.1   Main Screen Menu  -  <owner name>".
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
    // The menu bar is the shell's; the features fill it with their commands.
    const struct {
        const char* name;
        const char* caption;
    } bar[] = {{"mnuFile", "&File"},       {"mnuUtilities", "&Utilities"},
               {"mnuReports", "&Reports"}, {"mnuProfile", "&Profile"},
               {"mnuWindows", "&Windows"}, {"mnuHelp", "&Help"}};
    // Each command gives its menu, object name, caption, shortcut, sort order and action. eXit has
    // order 1000, so it sorts after lower-ordered commands in File, such as those the features
    // add.
    QVector<MenuCommand> commands{
        {"mnuFile", "mnuFileExit", "eXit", QKeySequence(Qt::CTRL | Qt::Key_X), 1000,
         [](frmMain*) { ShutDown(); }},
        {"mnuWindows", "mnuWindowsCascade", "Cascade", {}, 10, [](frmMain* m) { m->Cascade(); }},
        {"mnuWindows",
         "mnuWindowsTileVertical",
         "Tile Vertically",
         {},
         20,
         [](frmMain* m) { m->TileVertically(); }},
        {"mnuWindows",
         "mnuWindowsTileHorizontal",
         "Tile Horizontally",
         {},
         30,
         [](frmMain* m) { m->TileHorizontally(); }},
        {"mnuWindows",
         "mnuWindowsArrange",
         "Arrange Icons",
         {},
         40,
         [](frmMain* m) { m->ArrangeIcons(); }},
        {"mnuHelp", "mnuHelpHelp", "Help", QKeySequence(Qt::CTRL | Qt::Key_H), 10,
         [](frmMain*) { tk().OpenHelp(QStringLiteral("index.htm")); }},
        {"mnuHelp", "mnuHelpAbout", "About", QKeySequence(Qt::CTRL | Qt::Key_A), 20,
         [](frmMain* m) {
             frmAbout about(m);
             about.exec();
         }},
    };
    for (const Feature& feature : Features()) {
        // Feature commands are appended after the shell's own, in the order Features() returns
        // them.
        commands += feature.commands;
    }
    // The sort is stable, so commands with equal order keep the order they were appended in.
    // Sorting runs over all menus at once, but each menu takes only its own entries below, so each
    // menu ends up in ascending order.
    std::stable_sort(commands.begin(), commands.end(),
                     [](const MenuCommand& a, const MenuCommand& b) { return a.order < b.order; });
    QMenu* windows = nullptr;
    for (const auto& entry : bar) {
        QMenu* m = menuBar()->addMenu(QString::fromLatin1(entry.caption));
        m->setObjectName(QString::fromLatin1(entry.name));
        for (const MenuCommand& command : commands) {
            // A command whose menu name matches no entry of the bar is never shown.
            if (command.menu != m->objectName()) {
                continue;
            }
            // A separator goes before every command except a menu's first, so Windows reads
            // Cascade, separator, Tile Vertically, separator, and so on.
            if (!m->isEmpty()) {
                m->addSeparator();
            }
            QAction* action = m->addAction(command.caption);
            action->setObjectName(command.name);
            if (!command.key.isEmpty()) {
                action->setShortcut(command.key);
                // With an application-wide context, the key works while a child window or a
                // separate top-level window is active.
                action->setShortcutContext(Qt::ApplicationShortcut);
            }
            if (command.run) {
                // The action function is copied into the slot; with this as the receiver, the
                // connection ends when the frame is destroyed.
                connect(action, &QAction::triggered, this,
                        [this, run = command.run] { run(this); });
            }
        }
        if (m->objectName() == QLatin1String("mnuWindows")) {
            // The bar table has an entry named mnuWindows, so this is set by the time the loop
            // ends.
            windows = m;
        }
    }
    // The window list: one entry per open child window, below the arrangements.
    connect(windows, &QMenu::aboutToShow, this, [this, windows] {
        // The entries from the last showing are found by their windowList property and removed, so
        // the list is rebuilt each time the menu opens; deleteLater leaves the actual deletion to
        // the event loop.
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
            // The check mark shows which child window is active.
            a->setChecked(sub == area_->activeSubWindow());
            connect(a, &QAction::triggered, this, [this, sub] {
                // A minimised window is restored before it is made active.
                if (sub->isMinimized()) {
                    sub->showNormal();
                }
                area_->setActiveSubWindow(sub);
            });
        }
    });
}

QWidget* frmMain::FindChild(const QString& name) const {
    for (QMdiSubWindow* sub : area_->subWindowList()) {
        // The match is on the contained widget's object name, not the sub-window's; null when no
        // child window holds one of that name.
        if (sub->widget() && sub->widget()->objectName() == name) {
            return sub->widget();
        }
    }
    return nullptr;
}

QWidget* frmMain::OpenChild(const QString& name, const std::function<QWidget*()>& make) {
    QWidget* widget = FindChild(name);
    if (!widget) {
        // make is called only when no window of that name is open, and it must return a widget;
        // that widget's object name is then overwritten with name so that FindChild finds it next
        // time.
        widget = make();
        widget->setObjectName(name);
        // Accessible names are filled in before the widget goes into the area.
        NameForAccessibility(widget);
        QMdiSubWindow* sub = area_->addSubWindow(
            widget, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                        Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                        Qt::WindowCloseButtonHint);
        // Closing the sub-window deletes it together with its widget, so a later OpenChild calls
        // make again.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowIcon(widget->windowIcon());
        // The sub-window is fixed at its size hint, so the user cannot resize it.
        sub->setFixedSize(sub->sizeHint());
        sub->show();
    }
    // A widget added to the area is parented to its QMdiSubWindow; the cast guards against any
    // other parent.
    auto* sub = qobject_cast<QMdiSubWindow*>(widget->parentWidget());
    if (sub) {
        if (sub->isMinimized()) {
            sub->showNormal();
        }
        area_->setActiveSubWindow(sub);
    }
    // All open child windows are cascaded again on every call, including when an open window is
    // only brought forward.
    Cascade();
    return widget;
}

QWidget* frmMain::GuardedOpen(sowery::RecordKind kind, const QString& emptyText,
                              const QString& name, const std::function<QWidget*()>& make) {
    // The pointer shows the hourglass while RefreshFiles runs. The recordset is kept in
    // SharedRecordset only long enough to test it, and it is closed before any message or window
    // appears.
    tk().SetWindowPointer(this, Pointer::Hourglass);
    SharedRecordset = SharedPlow().RefreshFiles(kind, QString());
    // No rows means a null recordset, or one that is at both EOF and BOF.
    const bool empty = !SharedRecordset || (SharedRecordset->IsEOF() && SharedRecordset->IsBOF());
    CloseSharedRecordset();
    tk().SetWindowPointer(this, Pointer::Default);
    // When empty, the user sees emptyText and the caller gets nullptr.
    if (empty) {
        tk().MsgBox(emptyText, Buttons::Ok, Icon::Exclamation);
        return nullptr;
    }
    return OpenChild(name, make);
}

QList<QMdiSubWindow*> frmMain::Arranged() const {
    QList<QMdiSubWindow*> out;
    // In creation order, and only the windows that are visible and not minimised.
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
    // Positions within the area are relative to its viewport, so the viewport's rectangle is the
    // space to share.
    const QRect room = area_->viewport()->rect();
    const bool columns = orientation == Qt::Vertical;
    // Windows keep their fixed size and are only moved. Example: Vertical with three windows in a
    // viewport 900 wide gives a step of 300, so x is 0, 300 and 600 with y 0; Horizontal steps y
    // by the height divided by three instead.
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
        // Each minimised window sits on the bottom edge, and x grows by each window's width.
        // Example: viewport height 500 and icons 160x30 give y 470 and x 0, 160, 320.
        sub->move(x, room.height() - sub->height());
        x += sub->width();
    }
}

void frmMain::closeEvent(QCloseEvent* event) {
    // The child windows close with the frame. Windows of their own (a report preview) stay,
    // and the program runs on until the last of them is closed.
    area_->closeAllSubWindows();
    event->accept();
}
