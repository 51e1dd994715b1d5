#pragma once

#include <QTextBrowser>
#include <QWidget>

// The program's help: HTML pages under Help/ in a window of its own.
class HelpWindow : public QWidget {
    Q_OBJECT
  public:
    explicit HelpWindow(QWidget* parent = nullptr);
    // Shows `page` (a file name under Help/), opening the window when needed.
    static HelpWindow* ShowPage(const QString& page);
    QTextBrowser* Browser() const { return browser_; }

  private:
    QTextBrowser* browser_;
};
