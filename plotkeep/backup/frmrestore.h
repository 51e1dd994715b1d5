#pragma once

#include "backup.h"

#include <QDialog>

#include <atomic>
#include <thread>

class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;

// Lists the dated copies in toolshed/backups (date, size, crops, equipment items,
// suppliers) and hands back the one chosen, or a file picked with "Other file...". The
// list shows at once; each copy's counts fill in as a worker thread reads it, and a copy
// that cannot be read (in time) says so.
class frmRestore : public QDialog {
    Q_OBJECT
  public:
    explicit frmRestore(QWidget* parent = nullptr);
    ~frmRestore() override;
    // The file to restore, once the dialog was accepted.
    QString ChosenFile() const { return chosen_; }
    // Whether every copy in the list has been read.
    bool ListRead() const { return unread_ == 0; }

  private:
    void Fill();
    void Show(int row, const sowery::FileReport& report);
    void ChooseSelected();
    void ChooseOther();

    QTreeWidget* list_;
    QLabel* none_;
    QProgressBar* reading_;
    QPushButton* restore_;
    QString chosen_;
    int unread_ = 0;
    std::atomic<bool> stop_{false};
    std::thread reader_;
};

// The two Utilities commands.
class frmMain;
void BackUpNow(QWidget* parent);
void RestoreFromBackup(frmMain* main);
// Checks `chosen`, asks, restores it and says what was restored (the part of "Restore From
// Backup..." after the choice).
void RestoreChosenFile(const QString& chosen);
