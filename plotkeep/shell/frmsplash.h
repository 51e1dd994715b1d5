#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

// Shown during start-up while its progress bar runs from 0 to 16.
class frmSplash : public QDialog {
    Q_OBJECT
  public:
    explicit frmSplash(QWidget* parent = nullptr);
    // Shows the window and returns when the bar has run to its end.
    void Load();

    QLabel* lblOwner;
    QLabel* lblVersion;
    QLabel* imgPicture;
    QProgressBar* prgBar;
};
