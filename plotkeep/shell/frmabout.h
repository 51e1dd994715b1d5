#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTextBrowser;

// The About window: product, version, the About text and the maker's site button.
class frmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit frmAbout(QWidget* parent = nullptr);

    QTextBrowser* txtAbout;
    QPushButton* cmdSite;
    QPushButton* cmdOK;
    QLabel* lblVersion;

  private:
    void VisitSite();
};
