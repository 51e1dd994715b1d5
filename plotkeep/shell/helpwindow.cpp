/*
 * Shows the program's HTML help in one top-level window that is reused across calls. ShowPage
 * keeps the window in a static QPointer, which turns null once the window, deleted on close, is
 * gone, so the next call makes a fresh one. Each call sets the search path, loads the page from
 * Help/ as a local file and brings the window forward.
 */
#include "shell/helpwindow.h"

#include "shell/modglobal.h"

#include <QPointer>
#include <QUrl>
#include <QVBoxLayout>

HelpWindow::HelpWindow(QWidget* parent) : QWidget(parent), browser_(new QTextBrowser(this)) {
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(QStringLiteral("Tillora Help"));
    setAttribute(Qt::WA_DeleteOnClose);
    browser_->setObjectName(QStringLiteral("helpBrowser"));
    browser_->setAccessibleName(QStringLiteral("Help page"));
    browser_->setOpenExternalLinks(true);
    // Relative links and images inside a page are looked up under Help/.
    browser_->setSearchPaths({app::AppPath(QStringLiteral("/Help"))});
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(browser_);
    resize(720, 560);
}

HelpWindow* HelpWindow::ShowPage(const QString& page) {
    static QPointer<HelpWindow> window;
    if (!window) {
        window = new HelpWindow();
    }
    window->browser_->setSearchPaths({app::AppPath(QStringLiteral("/Help"))});
    window->browser_->setSource(QUrl::fromLocalFile(app::AppPath(QStringLiteral("/Help/")) + page));
    window->show();
    window->raise();
    window->activateWindow();
    return window;
}
