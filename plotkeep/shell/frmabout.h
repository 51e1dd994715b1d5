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

// A registry-style value: trimmed, a closing backslash added when asked; empty when absent.
QString ReadRegistryValue(const QString& key, const QString& name, bool classesRoot,
                          bool currentConfig, bool currentUser, bool dynData, bool localMachine,
                          bool performanceData, bool users, bool closingBackslash);
