#pragma once

#include <QDialog>

class QLabel;
class QPushButton;
class QTreeWidget;

// Lists the dated copies in toolshed/backups (date, size, crops, equipment items,
// suppliers) and hands back the one chosen, or a file picked with "Other file...".
class frmRestore : public QDialog {
    Q_OBJECT
  public:
    explicit frmRestore(QWidget* parent = nullptr);
    // The file to restore, once the dialog was accepted.
    QString ChosenFile() const { return chosen_; }

  private:
    void Fill();
    void ChooseSelected();
    void ChooseOther();

    QTreeWidget* list_;
    QLabel* none_;
    QPushButton* restore_;
    QString chosen_;
};

// The two Utilities commands.
class frmMain;
void BackUpNow(QWidget* parent);
void RestoreFromBackup(frmMain* main);
// Checks `chosen`, asks, restores it and says what was restored (the part of "Restore From
// Backup..." after the choice).
void RestoreChosenFile(const QString& chosen);
