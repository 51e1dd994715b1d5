/*
 * Runs a four-step import of crop, equipment or supplier records from a CSV file, as a dialog
 * whose pages sit in a QStackedWidget. Next reads the file into table_ and guesses mapping_ (file
 * column to field index, -1 for none); Next again builds checker_, previews the first rows and
 * checks them all into check_. Import takes a backup copy unless the database is on a server, then
 * stores through import::Store into result_. busy_ marks the two long loops, which pump events so
 * that Cancel or Escape can set cancel_; done_ turns Cancel into Close.
 */
#include "import/frmimport.h"

#include "shell/databasefiles.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSaveFile>
#include <QStackedWidget>
#include <QTableView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace {

// Rows the preview shows: as many as fit a screen, read at once whatever the file's size.
constexpr int PreviewRows = 50;
// Pixels a preview column takes at most when sized to its contents.
constexpr int MaxColumnWidth = 240;

// The first choice of every field box, with data -1, so that a box's index is its field index plus
// one.
const QString Nothing = QStringLiteral("(nothing)");

// Gives a widget its object name and accessible name and returns it, so a new widget can be made,
// named and stored in one expression.
template <typename W> W* named(W* widget, const char* name, const QString& accessible) {
    widget->setObjectName(QLatin1String(name));
    widget->setAccessibleName(accessible);
    return widget;
}

// A step's title: the label's own font, bold and two points larger.
QLabel* heading(const QString& text, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    QFont font = label->font();
    font.setBold(true);
    font.setPointSize(font.pointSize() + 2);
    label->setFont(font);
    return label;
}

QString storedText(const import::Field& field, const sowery::NewRecord& record) {
    switch (field.type) {
    case import::FieldType::Key: {
        const QString key = record.strText.value(field.text);
        return key.isEmpty() ? QStringLiteral("(new)") : key;
    }
    case import::FieldType::Number:
        return QString::number(record.sngValues.value(field.number), 'g', 15);
    case import::FieldType::Date:
        return sowery::Plow::StoredDate(record.datDate);
    default:
        return sowery::Plow::StoredText(record.strText.value(field.text));
    }
}

} // namespace

// The failing rows, however many, without a widget per cell.
class frmImport::ProblemModel : public QAbstractTableModel {
  public:
    explicit ProblemModel(QObject* parent) : QAbstractTableModel(parent) {}
    // Set keeps only the pointer and resets the model so the view asks again; the vector pointed
    // at must last as long as it is set.
    void Set(const QVector<import::Problem>* problems) {
        beginResetModel();
        problems_ = problems;
        endResetModel();
    }
    int rowCount(const QModelIndex& parent) const override {
        // A flat table: a valid parent has no rows, and neither has a model with nothing set.
        return parent.isValid() || !problems_ ? 0 : static_cast<int>(problems_->size());
    }
    int columnCount(const QModelIndex& parent) const override { return parent.isValid() ? 0 : 3; }
    // Only display text, and a tooltip for the reason column, are given; columns 0, 1 and 2 are
    // the problem's row, field and reason.
    QVariant data(const QModelIndex& index, int role) const override {
        if (!problems_ ||
            !(role == Qt::DisplayRole || (role == Qt::ToolTipRole && index.column() == 2))) {
            return {};
        }
        const import::Problem& p = problems_->at(index.row());
        switch (index.column()) {
        case 0:
            return p.row;
        case 1:
            return p.field;
        default:
            return p.reason;
        }
    }
    // Only horizontal captions; section is 0, 1 or 2, as columnCount allows.
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override {
        if (orientation != Qt::Horizontal || role != Qt::DisplayRole) {
            return {};
        }
        static const char* names[] = {"Row", "Field", "Reason"};
        return QString::fromLatin1(names[section]);
    }

  private:
    const QVector<import::Problem>* problems_ = nullptr;
};

// Builds the four pages in the order ChooseFile, MapColumns, Preview, Import, since ShowStep uses
// the step as the page index, then the button row below them, then shows the first step.
frmImport::frmImport(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmImport"));
    setWindowTitle(QStringLiteral("Import Records"));
    setAccessibleName(QStringLiteral("Import Records"));
    if (parent) {
        setWindowIcon(parent->windowIcon());
    }
    pages_ = new QStackedWidget(this);

    // 1. The file and the kind of record.
    auto* choose = new QWidget(pages_);
    {
        auto* layout = new QVBoxLayout(choose);
        layout->addWidget(heading(QStringLiteral("Step 1 of 4: Choose a CSV file"), choose));
        auto* form = new QFormLayout;
        auto* fileRow = new QHBoxLayout;
        txtFile = named(new QLineEdit(choose), "txtFile", QStringLiteral("CSV file"));
        cmdBrowse = named(new QPushButton(QStringLiteral("&Browse..."), choose), "cmdBrowse",
                          QStringLiteral("Browse for the CSV file"));
        fileRow->addWidget(txtFile, 1);
        fileRow->addWidget(cmdBrowse);
        auto* fileLabel = new QLabel(QStringLiteral("CSV &file:"), choose);
        fileLabel->setBuddy(txtFile);
        form->addRow(fileLabel, fileRow);
        cboKind = named(new QComboBox(choose), "cboKind", QStringLiteral("Kind of record"));
        for (const import::Kind k :
             {import::Kind::Crops, import::Kind::Equipment, import::Kind::Suppliers}) {
            // Each item's data is its Kind as an int, read back when the file is read.
            cboKind->addItem(import::TypeOf(k).title, static_cast<int>(k));
        }
        auto* kindLabel = new QLabel(QStringLiteral("&Kind of record:"), choose);
        kindLabel->setBuddy(cboKind);
        form->addRow(kindLabel, cboKind);
        layout->addLayout(form);
        lblFileInfo = named(new QLabel(choose), "lblFileInfo", QStringLiteral("About the file"));
        lblFileInfo->setWordWrap(true);
        lblFileInfo->setText(
            QStringLiteral("A CSV file in UTF-8 (with or without a byte order mark) or in the "
                           "8-bit encoding of Windows, its cells separated by commas, "
                           "semicolons or tabs."));
        layout->addWidget(lblFileInfo);
        layout->addStretch(1);
        pages_->addWidget(choose);
    }

    // 2. The mapping.
    auto* map = new QWidget(pages_);
    {
        auto* layout = new QVBoxLayout(map);
        layout->addWidget(heading(QStringLiteral("Step 2 of 4: Map the columns"), map));
        chkHeader = named(new QCheckBox(QStringLiteral("&First row holds headers"), map),
                          "chkHeader", QStringLiteral("First row holds headers"));
        layout->addWidget(chkHeader);
        auto* mapLabel =
            new QLabel(QStringLiteral("&Columns of the file and the fields they fill:"), map);
        layout->addWidget(mapLabel);
        tblMap = named(new QTableWidget(0, 2, map), "tblMap",
                       QStringLiteral("Columns of the file and the fields they fill"));
        mapLabel->setBuddy(tblMap);
        // Tab goes from the table to each column's field box in turn, not cell by cell.
        tblMap->setTabKeyNavigation(false);
        tblMap->setHorizontalHeaderLabels(
            {QStringLiteral("Column in the file"), QStringLiteral("Field it fills")});
        tblMap->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
        tblMap->setEditTriggers(QAbstractItemView::NoEditTriggers);
        layout->addWidget(tblMap, 1);
        lblUnsupplied = named(new QLabel(map), "lblUnsupplied", QStringLiteral("Fields missing"));
        lblUnsupplied->setWordWrap(true);
        layout->addWidget(lblUnsupplied);
        pages_->addWidget(map);
        // Ticking or clearing the header box maps the columns afresh with AutoMap, so choices made
        // by hand are lost. ReadFile sets the box with its signals blocked, as it has just made
        // the mapping itself.
        connect(chkHeader, &QCheckBox::toggled, this, [this] {
            mapping_ = import::AutoMap(import::TypeOf(kind_), table_, chkHeader->isChecked());
            FillMapping();
        });
    }

    // 3. Preview and check.
    auto* preview = new QWidget(pages_);
    {
        auto* layout = new QVBoxLayout(preview);
        layout->addWidget(heading(QStringLiteral("Step 3 of 4: Preview and check"), preview));
        auto* previewLabel = new QLabel(
            QStringLiteral("&Preview of the first rows, as they will be stored:"), preview);
        layout->addWidget(previewLabel);
        tblPreview = named(new QTableWidget(preview), "tblPreview",
                           QStringLiteral("The first rows as they will be stored"));
        previewLabel->setBuddy(tblPreview);
        tblPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
        // Tab leaves the table; the arrow keys move within it. Cell by cell, Tab would pass
        // through every cell of fifty rows before it reached the buttons.
        tblPreview->setTabKeyNavigation(false);
        layout->addWidget(tblPreview, 2);
        lblCheck = named(new QLabel(preview), "lblCheck", QStringLiteral("Result of the check"));
        layout->addWidget(lblCheck);
        auto* problemsLabel = new QLabel(QStringLiteral("Failing &rows:"), preview);
        layout->addWidget(problemsLabel);
        tblProblems = named(new QTableView(preview), "tblProblems",
                            QStringLiteral("Failing rows: row, field and reason"));
        problemsLabel->setBuddy(tblProblems);
        problems_ = new ProblemModel(this);
        tblProblems->setModel(problems_);
        tblProblems->setTabKeyNavigation(false);
        tblProblems->setWordWrap(false); // a long reason ends in "...", its whole in a tooltip
        tblProblems->horizontalHeader()->setStretchLastSection(true);
        tblProblems->verticalHeader()->hide();
        layout->addWidget(tblProblems, 1);
        auto* row = new QHBoxLayout;
        cmdSaveProblems = named(new QPushButton(QStringLiteral("&Save List..."), preview),
                                "cmdSaveProblems", QStringLiteral("Save the failing rows"));
        row->addWidget(cmdSaveProblems);
        row->addStretch(1);
        optGoodOnly = named(new QRadioButton(QStringLiteral("Import the &good rows only"), preview),
                            "optGoodOnly", QStringLiteral("Import the good rows only"));
        optAllOrNothing = named(
            new QRadioButton(QStringLiteral("Import &nothing until the file is fixed"), preview),
            "optAllOrNothing", QStringLiteral("Import nothing until the file is fixed"));
        // Nothing is imported while any row fails, unless the other choice is made.
        optAllOrNothing->setChecked(true);
        row->addWidget(optGoodOnly);
        row->addWidget(optAllOrNothing);
        layout->addLayout(row);
        pages_->addWidget(preview);
        connect(cmdSaveProblems, &QPushButton::clicked, this, &frmImport::SaveProblems);
    }

    // 4. The import.
    auto* run = new QWidget(pages_);
    {
        auto* layout = new QVBoxLayout(run);
        layout->addWidget(heading(QStringLiteral("Step 4 of 4: Import"), run));
        prgImport = named(new QProgressBar(run), "prgImport", QStringLiteral("Records stored"));
        layout->addWidget(prgImport);
        lblResult = named(new QLabel(run), "lblResult", QStringLiteral("Result of the import"));
        lblResult->setWordWrap(true);
        lblResult->setTextInteractionFlags(Qt::TextSelectableByMouse |
                                           Qt::TextSelectableByKeyboard);
        layout->addWidget(lblResult);
        layout->addStretch(1);
        pages_->addWidget(run);
    }

    cmdBack =
        named(new QPushButton(QStringLiteral("< &Back"), this), "cmdBack", QStringLiteral("Back"));
    cmdNext =
        named(new QPushButton(QStringLiteral("&Next >"), this), "cmdNext", QStringLiteral("Next"));
    cmdImport = named(new QPushButton(QStringLiteral("&Import"), this), "cmdImport",
                      QStringLiteral("Import"));
    cmdCancel = named(new QPushButton(QStringLiteral("Cancel"), this), "cmdCancel",
                      QStringLiteral("Cancel"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    for (QPushButton* b : {cmdBack, cmdNext, cmdImport, cmdCancel}) {
        // No button becomes the default on its own when it takes focus; ShowStep alone moves the
        // default between Next and Import, and a finished import gives it to Close.
        b->setAutoDefault(false);
        buttons->addWidget(b);
    }
    cmdNext->setDefault(true);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(pages_, 1);
    layout->addLayout(buttons);
    resize(760, 540);

    connect(cmdBrowse, &QPushButton::clicked, this, &frmImport::Browse);
    connect(cmdNext, &QPushButton::clicked, this, &frmImport::Next);
    connect(cmdBack, &QPushButton::clicked, this, &frmImport::Back);
    connect(cmdImport, &QPushButton::clicked, this, &frmImport::RunImport);
    connect(cmdCancel, &QPushButton::clicked, this, &frmImport::CancelOrClose);
    // Starts on the first page with the buttons set for it.
    ShowStep(ChooseFile);
}

frmImport::~frmImport() = default;

int frmImport::CurrentStep() const {
    return pages_->currentIndex();
}

// Sets the buttons for the page shown: Back only on the two middle pages, Next on the first two,
// Import on the preview and enabled only when not busy and at least one row passed, so it stays
// off after check_ is reset. Reaching the mapping page recomputes whether Next may be pressed.
void frmImport::ShowStep(int step) {
    pages_->setCurrentIndex(step);
    cmdBack->setEnabled(!busy_ && step > ChooseFile && step < Import);
    cmdNext->setVisible(step < Preview);
    cmdImport->setVisible(step == Preview);
    cmdImport->setEnabled(!busy_ && check_.goodRows > 0);
    cmdNext->setDefault(step < Preview);
    cmdImport->setDefault(step == Preview);
    if (step == ChooseFile) {
        txtFile->setFocus();
    } else if (step == MapColumns) {
        tblMap->setFocus();
        MappingChanged();
    } else if (step == Preview) {
        tblPreview->setFocus();
    }
}

// A cancelled choice returns an empty path and leaves the box as it was; the box shows native
// separators, which ReadFile undoes.
void frmImport::Browse() {
    const QString path =
        tk().ChooseFile(this, FileMode::Open, QStringLiteral("Import Records"), txtFile->text(),
                        QStringLiteral("CSV files (*.csv *.txt);;All files (*)"));
    if (!path.isEmpty()) {
        txtFile->setText(QDir::toNativeSeparators(path));
    }
}

// Reads the chosen file into table_, then takes the kind, guesses whether the first row is a
// header and maps the columns. Returns false, after a message, for an empty path, a file too
// large, one that cannot be read, or one that is refused or holds no rows.
bool frmImport::ReadFile() {
    const QString path = QDir::fromNativeSeparators(txtFile->text().trimmed());
    if (path.isEmpty()) {
        tk().MsgBox(QStringLiteral("Choose the CSV file to import. "), Buttons::Ok,
                    Icon::Exclamation);
        return false;
    }
    const csv::Limits limits;
    QFile file(path);
    // Checked before reading, so a file too large is never loaded; with the default limit of 256
    // MB, a 300 MB file is refused here.
    if (QFileInfo(path).size() > limits.maxBytes) {
        tk().MsgBox(
            QStringLiteral("The file is larger than %1 MB. ").arg(limits.maxBytes / (1024 * 1024)),
            Buttons::Ok, Icon::Exclamation);
        return false;
    }
    if (!QFileInfo(path).isFile() || !file.open(QIODevice::ReadOnly)) {
        tk().MsgBox(
            QStringLiteral("The file \"%1\" cannot be read. ").arg(QDir::toNativeSeparators(path)),
            Buttons::Ok, Icon::Exclamation);
        return false;
    }
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // One byte past the limit is read, so a file that grew since the size check still exceeds
    // maxBytes and Read refuses it instead of taking a cut-off file.
    table_ = csv::Read(file.read(limits.maxBytes + 1), limits);
    QApplication::restoreOverrideCursor();
    if (!table_.refusal.isEmpty() || table_.rowCount() == 0) {
        tk().MsgBox(table_.refusal.isEmpty() ? QStringLiteral("The file holds no rows. ")
                                             : table_.refusal + QLatin1Char(' '),
                    Buttons::Ok, Icon::Exclamation);
        return false;
    }
    // The kind is taken only here, so a change of kind after going Back counts at the next Next,
    // which reads the file again.
    kind_ = static_cast<import::Kind>(cboKind->currentData().toInt());
    const bool header = import::LooksLikeHeader(import::TypeOf(kind_), table_);
    mapping_ = import::AutoMap(import::TypeOf(kind_), table_, header);
    {
        const QSignalBlocker block(chkHeader);
        chkHeader->setChecked(header);
    }
    FillMapping();
    return true;
}

// One mapping row per column of the widest row, its text the header cell (up to 60 characters) or
// "Column n", with the first data row's cell (up to 40) as a sample, as in "Crop  (Corn)". Each
// row gets a field box whose index is its mapping_ value plus one, a column beyond mapping_
// showing (nothing). setCellWidget deletes any box the row held before.
void frmImport::FillMapping() {
    const import::RecordType& type = import::TypeOf(kind_);
    const bool header = chkHeader->isChecked();
    tblMap->setRowCount(table_.width());
    for (int c = 0; c < table_.width(); ++c) {
        const QString sample = table_.cell(header ? 1 : 0, c).left(40).toString();
        const QString name =
            header ? table_.cell(0, c).left(60).toString() : QStringLiteral("Column %1").arg(c + 1);
        auto* item = new QTableWidgetItem(
            sample.isEmpty() ? name : QStringLiteral("%1  (%2)").arg(name, sample));
        tblMap->setItem(c, 0, item);
        auto* box = new QComboBox(tblMap);
        box->setObjectName(QStringLiteral("cboField(%1)").arg(c));
        box->setAccessibleName(QStringLiteral("Field for column %1, %2").arg(c + 1).arg(name));
        box->addItem(Nothing, -1);
        for (int f = 0; f < type.fields.size(); ++f) {
            box->addItem(type.fields[f].caption, f);
        }
        box->setCurrentIndex(mapping_.value(c, -1) + 1);
        // Choosing a field in one box takes it from any other column that had it: with column 1 on
        // Yield, picking Yield in column 3 sets column 1 back to (nothing). The other box is reset
        // with its signals blocked, so its own handler does not run.
        connect(box, &QComboBox::currentIndexChanged, this, [this, c, box] {
            const int field = box->currentData().toInt();
            // A field is filled from one column: the one chosen last.
            for (int other = 0; other < mapping_.size(); ++other) {
                if (other != c && field >= 0 && mapping_[other] == field) {
                    mapping_[other] = -1;
                    if (auto* b = qobject_cast<QComboBox*>(tblMap->cellWidget(other, 1))) {
                        const QSignalBlocker block(b);
                        b->setCurrentIndex(0);
                    }
                }
            }
            mapping_[c] = field;
            MappingChanged();
        });
        tblMap->setCellWidget(c, 1, box);
        // Made after the buttons, the boxes would come last in the tab order.
        setTabOrder(c == 0 ? static_cast<QWidget*>(tblMap) : tblMap->cellWidget(c - 1, 1), box);
    }
    MappingChanged();
}

// Lists the required fields no column supplies and, only on the mapping page, lets Next be pressed
// just when none is missing.
void frmImport::MappingChanged() {
    const QStringList missing = import::Unsupplied(import::TypeOf(kind_), mapping_);
    lblUnsupplied->setText(
        missing.isEmpty()
            ? QStringLiteral("Every field a record needs is supplied; the others take what the "
                             "record window starts with.")
            : QStringLiteral("No column supplies %1, which every record needs. Choose the "
                             "column that holds it.")
                  .arg(missing.join(QStringLiteral(", "))));
    if (CurrentStep() == MapColumns) {
        cmdNext->setEnabled(missing.isEmpty());
    }
}

// Ignored while a loop runs. From the mapping page the mapping is checked again before the
// preview, whatever the button's state.
void frmImport::Next() {
    if (busy_) {
        return;
    }
    if (CurrentStep() == ChooseFile) {
        if (ReadFile()) {
            ShowStep(MapColumns);
        }
    } else if (CurrentStep() == MapColumns) {
        if (import::Unsupplied(import::TypeOf(kind_), mapping_).isEmpty()) {
            ShowPreview();
        }
    }
}

void frmImport::Back() {
    if (!busy_ && CurrentStep() > ChooseFile && CurrentStep() < Import) {
        ShowStep(CurrentStep() - 1);
        // Next is enabled again: the first page never disables it, and a mapping that reached the
        // preview lacked nothing.
        cmdNext->setEnabled(true);
    }
}

// Makes a checker from the current mapping, header choice and today's date, fills the preview from
// the first rows at once, then checks every row while the window stays responsive. Cancelling
// during the check closes the dialog; otherwise the counts, the failing rows and the import
// choices are set.
void frmImport::ShowPreview() {
    const import::RecordType& type = import::TypeOf(kind_);
    checker_ = std::make_unique<import::Checker>(type, table_, mapping_, chkHeader->isChecked(),
                                                 tk().Today());
    check_ = {};
    // The model lets go of the problems while check_ is rebuilt and the loop below pumps events;
    // it gets them back once the check ends.
    problems_->Set(nullptr);
    // The first rows at once, as they will be stored.
    tblPreview->clear();
    tblPreview->setColumnCount(static_cast<int>(type.fields.size()));
    QStringList captions;
    for (const import::Field& f : type.fields) {
        captions << f.caption;
    }
    tblPreview->setHorizontalHeaderLabels(captions);
    // At most 50 rows, fewer when the file has fewer data rows.
    const int rows = static_cast<int>(std::min<qsizetype>(PreviewRows, checker_->dataRows()));
    tblPreview->setRowCount(rows);
    QStringList rowNames;
    sowery::NewRecord record;
    QVector<import::Problem> failing;
    for (int r = 0; r < rows; ++r) {
        failing.clear();
        // Convert fills record with row r's values as stored and lists its problems in failing.
        checker_->Convert(r, record, &failing);
        // Rows are named by their file row, one more than their index in table_: with a header,
        // the first data row (r 0) is table row 1 and shows as 2.
        rowNames << QString::number(checker_->fileRow(r));
        for (int f = 0; f < type.fields.size(); ++f) {
            auto* item = new QTableWidgetItem(storedText(type.fields[f], record));
            // A cell that fails shows what the file holds, not the 0 or empty text it
            // converted to, which would read as if it were to be stored.
            const int column = static_cast<int>(mapping_.indexOf(f));
            for (const import::Problem& p : failing) {
                if (p.field == type.fields[f].caption && column >= 0) {
                    item->setText(
                        table_.cell(checker_->fileRow(r) - 1, column).left(100).toString());
                    item->setToolTip(p.reason);
                }
            }
            tblPreview->setItem(r, f, item);
        }
    }
    tblPreview->setVerticalHeaderLabels(rowNames);
    // Each caption whole; a long text (notes) is cut rather than push the rest out of sight.
    tblPreview->resizeColumnsToContents();
    // Capped at MaxColumnWidth, so a notes column sized to 600 pixels is cut to 240.
    for (int f = 0; f < tblPreview->columnCount(); ++f) {
        tblPreview->setColumnWidth(f, std::min(tblPreview->columnWidth(f), MaxColumnWidth));
    }
    // Busy before the preview page shows, so ShowStep keeps Back and Import off during the check.
    busy_ = true;
    ShowStep(Preview);
    cmdImport->setEnabled(false);

    // Then every row, the window kept alive meanwhile.
    lblCheck->setText(QStringLiteral("Checking the rows..."));
    cancel_ = false;
    const qsizetype total = checker_->dataRows();
    // StoredKeys hands CheckAll the keys the database already holds for this kind. The callback
    // shows progress, pumps events so that Cancel and Escape reach CancelOrClose and reject, and
    // returns false to stop the check.
    check_ =
        checker_->CheckAll(import::StoredKeys(SharedPlow(), kind_), [this, total](qsizetype i) {
            lblCheck->setText(QStringLiteral("Checking row %1 of %2...").arg(i).arg(total));
            QCoreApplication::processEvents();
            return !cancel_;
        });
    busy_ = false;
    if (cancel_) {
        // busy_ is already false, so this closes the dialog.
        reject();
        return;
    }
    problems_->Set(&check_.problems);
    tblProblems->resizeColumnToContents(0);
    tblProblems->resizeColumnToContents(1);
    // For 120 rows with 3 failing this reads "120 rows: 117 good, 3 failing, listed below."
    lblCheck->setText(
        QStringLiteral("%1: %2 good, %3 failing%4")
            .arg(check_.dataRows() == 1 ? QStringLiteral("1 row")
                                        : QStringLiteral("%1 rows").arg(check_.dataRows()))
            .arg(check_.goodRows)
            .arg(check_.badRows())
            .arg(check_.badRows() ? QStringLiteral(", listed below.") : QStringLiteral(".")));
    cmdSaveProblems->setEnabled(!check_.problems.isEmpty());
    // The two choices matter only when some row fails.
    optGoodOnly->setEnabled(check_.badRows() > 0);
    optAllOrNothing->setEnabled(check_.badRows() > 0);
    // Shown again so Back and Import reflect the finished check.
    ShowStep(Preview);
}

// Writes check_.problems as CSV through import::ProblemsCsv, proposing a name next to the source:
// plants.csv gives plants-failing.csv in the same folder, and since completeBaseName drops only
// the last suffix, a.b.csv gives a.b-failing.csv. QSaveFile replaces the chosen file only on
// commit, so a failed write leaves any file already there as it was.
void frmImport::SaveProblems() {
    const QString source = QDir::fromNativeSeparators(txtFile->text().trimmed());
    const QFileInfo info(source);
    const QString path =
        tk().ChooseFile(this, FileMode::Save, QStringLiteral("Save the Failing Rows"),
                        info.absolutePath() + QLatin1Char('/') + info.completeBaseName() +
                            QStringLiteral("-failing.csv"),
                        QStringLiteral("CSV files (*.csv)"));
    if (path.isEmpty()) {
        return;
    }
    QSaveFile out(path);
    if (!out.open(QIODevice::WriteOnly) || out.write(import::ProblemsCsv(check_.problems)) < 0 ||
        !out.commit()) {
        tk().MsgBox(QStringLiteral("The list could not be saved to \"%1\". ")
                        .arg(QDir::toNativeSeparators(path)),
                    Buttons::Ok, Icon::Exclamation);
    }
}

// Stores the checked rows: refused with a message under all-or-nothing while any row fails;
// otherwise a backup copy first unless the database is on a server, then import::Store with the
// chosen policy, and a summary of the outcome on the last page. Ignored while busy or before any
// preview.
void frmImport::RunImport() {
    if (busy_ || !checker_) {
        return;
    }
    const import::RecordType& type = import::TypeOf(kind_);
    const bool goodOnly = optGoodOnly->isChecked();
    if (!goodOnly && check_.badRows() > 0) {
        tk().MsgBox((check_.badRows() == 1
                         ? QStringLiteral("1 row fails its checks")
                         : QStringLiteral("%1 rows fail their checks").arg(check_.badRows())) +
                        QStringLiteral(", so nothing is imported. Fix the file (Save List names "
                                       "each row and why), or choose to import the good rows "
                                       "only. "),
                    Buttons::Ok, Icon::Exclamation);
        return;
    }
    busy_ = true;
    cancel_ = false;
    ShowStep(Import);
    prgImport->setRange(0, static_cast<int>(check_.goodRows));
    prgImport->setValue(0);
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QString summary;
    backupPath_.clear();
    QString error;
    // A failed backup leaves summary set, which skips storing altogether.
    if (!app::IsServerDatabase()) {
        lblResult->setText(QStringLiteral("Taking a backup copy first..."));
        QCoreApplication::processEvents();
        if (!app::TakeBackupCopy(import::BackupName(tk().Now()), &backupPath_, &error)) {
            summary = QStringLiteral("The backup copy could not be taken, so nothing was "
                                     "imported.\n\n") +
                      error;
            backupPath_.clear();
        }
    }
    if (summary.isEmpty()) {
        lblResult->setText(QStringLiteral("Storing the records... Cancel stores none."));
        try {
            // The callback moves the bar, calls onProgress when it is set, pumps events and
            // returns false once Cancel or Escape has set cancel_.
            result_ = import::Store(SharedPlow(), *checker_, check_,
                                    goodOnly ? import::Policy::GoodRowsOnly
                                             : import::Policy::AllOrNothing,
                                    [this](qint64 done) {
                                        prgImport->setValue(static_cast<int>(done));
                                        if (onProgress) {
                                            onProgress(done);
                                        }
                                        QCoreApplication::processEvents();
                                        return !cancel_;
                                    });
        } catch (const sowery::ConnectionError& e) {
            // A ConnectionError becomes a result holding its error, the description replaced by a
            // message that the database is busy with another save.
            result_ = {};
            result_.error = e.error();
            result_.error.description =
                QStringLiteral("The database is busy with another save (%1). Try again in a "
                               "moment.")
                    .arg(e.error().description);
        }
        using Status = sowery::AddManyResult::Status;
        switch (result_.status) {
        case Status::Stored: {
            summary = QStringLiteral("Stored %1 %2.")
                          .arg(result_.stored)
                          .arg(result_.stored == 1 ? type.title.toLower().chopped(1)
                                                   : type.title.toLower());
            // Rows left out are the failing ones plus those whose keys were taken meanwhile: 3
            // failing and 1 taken give "Left out 4 failing rows."
            const qint64 left = check_.badRows() + result_.taken.size();
            if (left > 0) {
                summary += left == 1 ? QStringLiteral("\nLeft out 1 failing row.")
                                     : QStringLiteral("\nLeft out %1 failing rows.").arg(left);
            }
            for (const auto& taken : result_.taken) {
                summary += QStringLiteral("\n%1 was stored by someone else meanwhile and was left "
                                          "out.")
                               .arg(taken.second);
            }
            summary += backupPath_.isEmpty()
                           ? QStringLiteral("\n\nThe database is kept on a server: its own "
                                            "backups undo this import.")
                           : QStringLiteral("\n\nThe copy taken before the import, which undoes "
                                            "it (Restore From Backup):\n") +
                                 QDir::toNativeSeparators(backupPath_);
            break;
        }
        case Status::Cancelled:
            summary = QStringLiteral("The import was cancelled: nothing was stored.");
            break;
        case Status::KeysTaken: {
            QStringList keys;
            for (const auto& taken : result_.taken) {
                keys << taken.second;
            }
            summary = QStringLiteral("Nothing was stored: someone else stored %1 meanwhile.")
                          .arg(keys.join(QStringLiteral(", ")));
            break;
        }
        case Status::Failed:
            summary = QStringLiteral("Nothing was stored.\n\n") + result_.error.description;
            break;
        }
    }
    QApplication::restoreOverrideCursor();
    busy_ = false;
    // done_ makes CancelOrClose accept the dialog from now on.
    done_ = true;
    lblResult->setText(summary);
    // Laid out at once, so that the whole text shows even before the next event turn.
    pages_->currentWidget()->layout()->activate();
    // Cancel becomes Close and the default, so Enter closes the finished dialog.
    cmdCancel->setText(QStringLiteral("&Close"));
    cmdCancel->setAccessibleName(QStringLiteral("Close"));
    cmdCancel->setDefault(true);
    cmdCancel->setFocus();
    ShowStep(Import);
}

void frmImport::CancelOrClose() {
    // While a loop runs only cancel_ is set, for its callback to see; after an import the dialog
    // is accepted, before one rejected.
    if (busy_) {
        cancel_ = true;
        return;
    }
    if (done_) {
        accept();
    } else {
        QDialog::reject();
    }
}

void frmImport::reject() {
    // Escape or the window's close box while the rows go in stops the import (nothing is
    // stored); the window stays to say so.
    if (busy_) {
        cancel_ = true;
        return;
    }
    // Not busy: the dialog closes as a plain cancel, also when ShowPreview calls this after a
    // cancelled check.
    QDialog::reject();
}

// Runs the dialog modal to the main window and returns once it is closed; the dialog lives on this
// stack frame.
void OpenImport(frmMain* main) {
    frmImport dialog(main);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.exec();
}
