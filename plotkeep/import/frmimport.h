#pragma once

#include "import/csvreader.h"
#include "import/importmodel.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStackedWidget;
class QTableView;
class QTableWidget;
class frmMain;

// File > Import Records...: a wizard of four steps, modal to the main window. Choose a
// CSV file and the kind of record; map its columns to fields; preview and check every
// row; import after a backup copy, in one transaction with progress and Cancel.
class frmImport : public QDialog {
    Q_OBJECT
  public:
    explicit frmImport(QWidget* parent = nullptr);
    ~frmImport() override;

    enum Step { ChooseFile, MapColumns, Preview, Import };
    int CurrentStep() const;

    // The steps' controls, by the names the tests and screen readers know them by.
    QLineEdit* txtFile;
    QPushButton* cmdBrowse;
    QComboBox* cboKind;
    QLabel* lblFileInfo;
    QCheckBox* chkHeader;
    QTableWidget* tblMap;
    QLabel* lblUnsupplied;
    QTableWidget* tblPreview;
    QLabel* lblCheck;
    QTableView* tblProblems;
    QPushButton* cmdSaveProblems;
    QRadioButton* optGoodOnly;
    QRadioButton* optAllOrNothing;
    QProgressBar* prgImport;
    QLabel* lblResult;
    QPushButton* cmdBack;
    QPushButton* cmdNext;
    QPushButton* cmdImport;
    QPushButton* cmdCancel;

    // Called with the records stored so far while the import runs (tests cancel from it).
    std::function<void(qint64)> onProgress;

    // What the last import did.
    sowery::AddManyResult Result() const { return result_; }
    QString BackupPath() const { return backupPath_; }

  private:
    void Browse();
    void Next();
    void Back();
    void CancelOrClose();
    // Step 1 to 2: reads the file; false (with a message) when it cannot be used.
    bool ReadFile();
    void FillMapping();
    void MappingChanged();
    // Step 2 to 3: the first rows at once, then every row checked.
    void ShowPreview();
    void SaveProblems();
    void RunImport();
    void ShowStep(int step);
    void reject() override;

    QStackedWidget* pages_;
    QByteArray bytes_;
    csv::Table table_;
    import::Kind kind_ = import::Kind::Crops;
    import::Mapping mapping_;
    std::unique_ptr<import::Checker> checker_;
    import::CheckResult check_;
    class ProblemModel;
    ProblemModel* problems_;
    bool busy_ = false;
    bool cancel_ = false;
    bool done_ = false;
    sowery::AddManyResult result_;
    QString backupPath_;
};

// Shows the wizard modal to the main window.
void OpenImport(frmMain* main);
