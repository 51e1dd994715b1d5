/*
 * Implements the two Utilities backup commands and the dialog that picks a copy to restore. Both
 * commands stop at once for a server database. BackUpNow copies the database in use to a file the
 * user names. RestoreFromBackup shows frmRestore, which lists the copies in the backups folder and
 * reads their counts on a worker thread, then passes the chosen path to RestoreChosenFile. That
 * function prepares the copy under a progress window and refuses a bad file before asking
 * anything. It then runs the before-restore steps, finishes the restore under a second progress
 * window and reports the outcome.
 */
#include "backup/frmrestore.h"

#include "backup/backups.h"
#include "shell/feature.h"
#include "shell/frmmain.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QMdiSubWindow>
#include <QProgressBar>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>

namespace {

// Window title for the message boxes shown here and for the progress window.
const QString Title = QStringLiteral("Tillora");
// The first filter entry shows only .mgr files and the second lets any file be picked; both the
// save dialog in BackUpNow and the open dialog in ChooseOther use it.
const QString Filter = QStringLiteral("Tillora databases (*.mgr);;All files (*)");
// Parts of each message are joined by this blank line made of two Windows-style line ends.
const QString CrLf2 = QStringLiteral("\r\n\r\n");

// Converts a path to the platform's separators for text the user sees (messages and tooltips); the
// stored paths keep their own form.
QString native(const QString& path) {
    return QDir::toNativeSeparators(path);
}

// OK-only message box with the common title; with a single button the answer is not needed.
void say(const QString& text, Icon icon) {
    tk().MsgBox(text, Buttons::Ok, icon, Title, Answer::Ok);
}

// Returns true, after telling the user why, when the database is on a server; both commands call
// this first and return on true, so nothing is listed, copied or restored then.
bool refuseForServer() {
    if (!backup::IsServerDatabase()) {
        return false;
    }
    say(QStringLiteral("This database is kept on a server. Its backups are the server's own: "
                       "ask whoever runs the server to back it up or restore it. "),
        Icon::Information);
    return true;
}

// Formats a count with the locale's grouping, e.g. 12345 becomes "12,345" in an English locale; a
// negative count shows as "?".
QString count(qint64 n) {
    return n < 0 ? QStringLiteral("?") : QLocale().toString(n);
}

// One string for the Crops cell of an unreadable copy and for the column-width estimate in Fill,
// so the width reserved matches the text shown.
const QString Unreadable = QStringLiteral("cannot be read");

// Runs `work` on a worker thread while a progress window says what is being done and how
// far it got; the window thread keeps drawing meanwhile. Returns once the work is done.
// The progress window is modal and has no Cancel: the steps it shows either finish or end
// by their own time limits.
template <class Result>
Result withProgress(const QString& label,
                    const std::function<Result(const backup::Progress&)>& work) {
    // Progress in thousandths (0 to 1000, the dialog's range), written by the worker and read by
    // the poll timer on the window thread; both flags are atomic because the two threads share
    // them without a lock.
    std::atomic<int> permille{0};
    std::atomic<bool> done{false};
    // Written only by the worker and read only after join(), so it needs no atomic; Result must be
    // default-constructible.
    Result result{};
    // The lambda captures these locals by reference, which relies on join() below running before
    // this function returns.
    std::thread worker([&] {
        result = work([&permille](int p) { permille = p; });
        done = true;
    });
    {
        // An empty cancel-button text gives a progress dialog with no Cancel button.
        QProgressDialog progress(label, QString(), 0, 1000, QApplication::activeWindow());
        progress.setObjectName(QStringLiteral("frmProgress"));
        progress.setWindowTitle(Title);
        progress.setWindowModality(Qt::ApplicationModal);
        // The window appears only if the work looks like taking longer than 300 ms, so quick steps
        // flash nothing on screen.
        progress.setMinimumDuration(300);
        // With auto close and reset off, reaching 1000 before the worker finishes neither hides
        // nor resets the window; it stays until this scope ends.
        progress.setAutoClose(false);
        progress.setAutoReset(false);
        // The local loop keeps the window thread drawing while this function waits; user input is
        // excluded so no other command can start meanwhile.
        QEventLoop loop;
        QTimer poll;
        // Every 30 ms the latest permille is copied into the dialog on the window thread, so the
        // worker never touches a widget; the loop quits once done is set.
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            progress.setValue(permille);
            if (done) {
                loop.quit();
            }
        });
        poll.start(30);
        // If the work already finished, exec is skipped; otherwise the next tick sees done and
        // ends the loop.
        if (!done) {
            loop.exec(QEventLoop::ExcludeUserInputEvents);
        }
    }
    // done is set only after result is stored, so once the loop has ended this join returns
    // promptly.
    worker.join();
    return result;
}

} // namespace

// Builds the widgets, wires the buttons and calls Fill last, so reading the copies starts as soon
// as the dialog is created.
frmRestore::frmRestore(QWidget* parent)
    : QDialog(parent), list_(new QTreeWidget(this)), none_(new QLabel(this)),
      restore_(new QPushButton(QStringLiteral("&Restore"), this)) {
    setObjectName(QStringLiteral("frmRestore"));
    setWindowTitle(QStringLiteral("Restore From Backup"));
    auto* heading =
        new QLabel(QStringLiteral("&Copies kept in the backups folder, newest first:"), this);
    heading->setObjectName(QStringLiteral("lblHeader"));
    // The buddy lets the heading's &C shortcut move focus to the list.
    heading->setBuddy(list_);
    list_->setObjectName(QStringLiteral("lvBackups"));
    list_->setAccessibleName(QStringLiteral("Copies kept in the backups folder"));
    list_->setRootIsDecorated(false);
    list_->setUniformRowHeights(true);
    list_->setAllColumnsShowFocus(true);
    list_->setHeaderLabels({QStringLiteral("Date"), QStringLiteral("Size"), QStringLiteral("Crops"),
                            QStringLiteral("Equipment"), QStringLiteral("Suppliers")});
    // The last column does not stretch; Fill makes the date column stretch instead.
    list_->header()->setStretchLastSection(false);
    // Numbers right-aligned under right-aligned headings, kept off the column lines.
    list_->setStyleSheet(QStringLiteral("QTreeView::item { padding: 0px 8px 0px 4px; }"));
    // Columns 1 to 4 hold sizes and counts; column 0, the date, keeps the default alignment.
    for (int c = 1; c < list_->columnCount(); ++c) {
        list_->headerItem()->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
    }
    list_->header()->setSectionsMovable(false);
    none_->setObjectName(QStringLiteral("lblNone"));
    none_->setText(QStringLiteral("No backups yet. Use \"Other file...\" to pick a copy kept "
                                  "elsewhere."));
    none_->setWordWrap(true);
    reading_ = new QProgressBar(this);
    reading_->setObjectName(QStringLiteral("prgReading"));
    reading_->setAccessibleName(QStringLiteral("Copies read"));
    // %v and %m stand for the bar's value and maximum, e.g. "Reading the copies: 3 of 7".
    reading_->setFormat(QStringLiteral("Reading the copies: %v of %m"));

    restore_->setObjectName(QStringLiteral("cmdRestore"));
    // Default button, so Enter in the dialog restores the selected copy.
    restore_->setDefault(true);
    auto* other = new QPushButton(QStringLiteral("&Other file..."), this);
    other->setObjectName(QStringLiteral("cmdOther"));
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("cmdCancel"));
    connect(restore_, &QPushButton::clicked, this, &frmRestore::ChooseSelected);
    connect(other, &QPushButton::clicked, this, &frmRestore::ChooseOther);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    // Activating a row (double-click or Enter) chooses it as the Restore button does.
    connect(list_, &QTreeWidget::itemActivated, this, &frmRestore::ChooseSelected);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(other);
    buttons->addStretch(1);
    buttons->addWidget(restore_);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(list_, 1);
    layout->addWidget(none_);
    layout->addWidget(reading_);
    layout->addLayout(buttons);
    Fill();
}

frmRestore::~frmRestore() {
    // A copy being read is let go at once (the read checks this flag as it goes).
    stop_ = true;
    // A std::thread still joinable at destruction ends the program, so the reader is joined after
    // stop_ asks it to finish.
    if (reader_.joinable()) {
        reader_.join();
    }
}

// Adds one row per copy in ListCopies order and keeps each full path in column 0's UserRole for
// ChooseSelected. It then sizes the columns and the list, and starts a thread that reads each copy
// and posts its report to Show.
void frmRestore::Fill() {
    const QLocale locale;
    QStringList paths;
    for (const backup::Copy& copy : backup::ListCopies(backup::BackupsFolder())) {
        QString date = locale.toString(copy.taken.date(), QLocale::LongFormat);
        // Daily copies show only the date; others add the time and the reason, e.g. "... 14:05
        // (before a restore)". Any kind other than Daily or BeforeRestore is labelled as before an
        // import.
        if (copy.made != backup::Copy::Made::Daily) {
            date += QStringLiteral(" %1 (%2)")
                        .arg(locale.toString(copy.taken.time(), QLocale::ShortFormat),
                             copy.made == backup::Copy::Made::BeforeRestore
                                 ? QStringLiteral("before a restore")
                                 : QStringLiteral("before an import"));
        }
        // The count cells start as "reading..." and stay so until Show fills them in.
        auto* item =
            new QTreeWidgetItem(list_, {date, locale.formattedDataSize(QFileInfo(copy.path).size()),
                                        QStringLiteral("reading..."), QString(), QString()});
        // A row's index equals its position in paths, which is how Show finds the row for each
        // report.
        item->setData(0, Qt::UserRole, copy.path);
        item->setToolTip(0, native(copy.path));
        for (int c = 1; c < 5; ++c) {
            item->setTextAlignment(c, Qt::AlignRight | Qt::AlignVCenter);
        }
        paths << copy.path;
    }
    // With no copies, the list and heading hide, the "none" label shows and Restore is disabled,
    // leaving only "Other file..." and Cancel.
    const bool any = list_->topLevelItemCount() > 0;
    list_->setVisible(any);
    // The heading is a constructor local, so it is found again by its object name.
    findChild<QLabel*>(QStringLiteral("lblHeader"))->setVisible(any);
    none_->setVisible(!any);
    restore_->setEnabled(any);
    if (any) {
        list_->setCurrentItem(list_->topLevelItem(0));
    }
    // Wide enough for every column's longest text, the counts to come included, so
    // nothing is cut off and nothing moves as they fill in.
    int width = 0;
    // Widest expected text per column: date and size use only their contents, Crops may read
    // "cannot be read", and the last two reserve seven digits (9,999,999 in an English locale).
    const QStringList widest = {QString(), QString(), Unreadable, locale.toString(9999999),
                                locale.toString(9999999)};
    for (int c = 0; c < list_->columnCount(); ++c) {
        list_->resizeColumnToContents(c);
        // Each width is the larger of the content width and the reserved text plus 12, with 16
        // added; e.g. content 40 and text 80 give max(40, 92) + 16 = 108, and the sum becomes the
        // list's minimum width.
        const int needed = list_->fontMetrics().horizontalAdvance(widest[c]) + 12;
        list_->setColumnWidth(c, std::max(list_->columnWidth(c), needed) + 16);
        width += list_->columnWidth(c);
    }
    // The date takes whatever room is left over.
    list_->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The "none" text gets at least about 50 average characters of width so its word wrap stays to
    // a few lines.
    none_->setMinimumWidth(fontMetrics().averageCharWidth() * 50);
    // Room for 6 to 16 rows: 3 copies still get 6 rows of height, and 40 copies get 16 plus a
    // scroll bar.
    const int rows = std::clamp(list_->topLevelItemCount(), 6, 16);
    // With no row 0 the hint is not positive, so the font height plus 6 is used instead.
    const int rowHeight =
        list_->sizeHintForRow(0) > 0 ? list_->sizeHintForRow(0) : fontMetrics().height() + 6;
    list_->setMinimumSize(width + 2 * list_->frameWidth() + 24,
                          list_->header()->sizeHint().height() + rows * rowHeight +
                              2 * list_->frameWidth());

    // Copies whose report has not arrived yet; ListRead is true once this reaches zero.
    unread_ = int(paths.size());
    // The range is at least 1 because a 0 to 0 range makes QProgressBar show a busy indicator.
    reading_->setRange(0, std::max(1, unread_));
    reading_->setValue(0);
    reading_->setVisible(unread_ > 0);
    if (paths.isEmpty()) {
        return;
    }
    // One copy after another, newest first, off the window thread: a copy that reads
    // slowly (or never ends) holds up neither the window nor the copies after it for
    // longer than its time limit.
    reader_ = std::thread([this, paths] {
        sowery::ReadBounds bounds;
        bounds.cancel = &stop_;
        for (int row = 0; row < paths.size() && !stop_; ++row) {
            const sowery::FileReport report =
                sowery::InspectDatabase(paths[row], sowery::Inspection::Quick, bounds);
            // Widgets may only be touched on the window thread, so each report is copied into a
            // queued call to Show, which arrives in row order.
            QMetaObject::invokeMethod(
                this, [this, row, report] { Show(row, report); }, Qt::QueuedConnection);
        }
    });
}

// Fills one row from a copy's report and advances the reading bar.
void frmRestore::Show(int row, const sowery::FileReport& report) {
    QTreeWidgetItem* item = list_->topLevelItem(row);
    // A missing row is ignored and leaves unread_ unchanged.
    if (!item) {
        return;
    }
    // A readable copy gets its three counts. Otherwise Crops says it cannot be read, with a
    // tooltip, and the size cell's tooltip carries the report's detail.
    if (report.ok()) {
        item->setText(2, count(report.crops));
        item->setText(3, count(report.equipment));
        item->setText(4, count(report.suppliers));
    } else {
        item->setText(2, Unreadable);
        item->setToolTip(2, QStringLiteral("This copy cannot be read."));
        item->setToolTip(1, report.detail);
    }
    --unread_;
    // With 5 copies and 2 unread the bar shows 3 of 5; it hides once every copy has reported.
    reading_->setValue(reading_->maximum() - unread_);
    reading_->setVisible(unread_ > 0);
}

void frmRestore::ChooseSelected() {
    const QTreeWidgetItem* item = list_->currentItem();
    if (!item) {
        return;
    }
    // The path comes from the UserRole data, not from the date text shown.
    chosen_ = item->data(0, Qt::UserRole).toString();
    accept();
}

void frmRestore::ChooseOther() {
    const QString path =
        tk().ChooseFile(this, FileMode::Open, QStringLiteral("Restore From Backup"),
                        backup::BackupsFolder(), Filter);
    // An empty path means the file dialog was cancelled; the restore dialog then stays open.
    if (path.isEmpty()) {
        return;
    }
    chosen_ = path;
    accept();
}

void BackUpNow(QWidget* parent) {
    if (refuseForServer()) {
        return;
    }
    const QString folder = backup::BackupsFolder();
    // Creates the folder and any parents so the save dialog can open there; the result is not
    // checked.
    QDir().mkpath(folder);
    // A name outside the daily rotation: a copy made by hand stays until the grower
    // removes it.
    const QString path =
        tk().ChooseFile(parent, FileMode::Save, QStringLiteral("Back Up Now"),
                        folder + QLatin1Char('/') + backup::KeptName(tk().Today()), Filter);
    if (path.isEmpty()) {
        return;
    }
    // Absolute rather than canonical paths are compared because the chosen file may not exist yet,
    // and canonicalFilePath gives an empty string for such a file.
    if (QFileInfo(path).absoluteFilePath() ==
        QFileInfo(backup::DatabasePath()).absoluteFilePath()) {
        say(QStringLiteral("That file is the database in use. Choose another name for the "
                           "backup. "),
            Icon::Exclamation);
        return;
    }
    // The copy runs on this thread, so the pointer shows busy until it returns and is set back to
    // default after either outcome.
    tk().SetScreenPointer(Pointer::Hourglass);
    QString error;
    const bool ok = sowery::CopyDatabase(backup::DatabasePath(), path, &error);
    tk().SetScreenPointer(Pointer::Default);
    if (ok) {
        say(QStringLiteral("Backup saved to") + CrLf2 + native(path) + QStringLiteral(" "),
            Icon::Information);
    } else {
        say(QStringLiteral("The backup could not be saved.") + CrLf2 + error + QStringLiteral(" "),
            Icon::Critical);
    }
}

void RestoreFromBackup(frmMain* main) {
    if (refuseForServer()) {
        return;
    }
    // Any open sub-window in the main window's area blocks the restore.
    if (!main->Area()->subWindowList().isEmpty()) {
        say(QStringLiteral("Close every record window before restoring a backup. "),
            Icon::Exclamation);
        return;
    }
    frmRestore dialog(main);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The chosen path is read only after exec returned Accepted, so it is never empty here from
    // the list.
    RestoreChosenFile(dialog.ChosenFile());
}

void RestoreChosenFile(const QString& chosen) {
    using Verdict = sowery::FileReport::Verdict;
    using Status = backup::RestoreResult::Status;
    const QString name = native(chosen);
    // Canonical paths resolve links and relative parts, so the database in use is caught even when
    // reached by another route.
    if (QFileInfo(chosen).canonicalFilePath() ==
        QFileInfo(backup::DatabasePath()).canonicalFilePath()) {
        say(QStringLiteral("That file is the database in use. Nothing was restored. "),
            Icon::Exclamation);
        return;
    }
    // The file is read into a fresh database first, which changes nothing in use, so a
    // bad file is refused before anything is asked.
    const QString appFolder = app::AppFolder();
    // Filled by the worker inside withProgress; its report is used below until prepared is reset.
    auto prepared = std::make_shared<backup::PreparedRestore>();
    // The bool result is ignored; the outcome is carried in prepared.
    withProgress<bool>(QStringLiteral("Reading the copy..."),
                       [&](const backup::Progress& progress) {
                           sowery::ReadBounds bounds;
                           bounds.progress = progress;
                           *prepared = backup::PrepareRestore(appFolder, chosen, bounds);
                           return true;
                       });
    const sowery::FileReport& report = prepared->report;
    // Maps a verdict to one sentence, with a general one for any other verdict, and adds the
    // detail when present. Used for a failed preparation and for a Refused restore.
    auto refuse = [&](const sowery::FileReport& r) {
        QString why;
        switch (r.verdict) {
        case Verdict::Empty:
            why = QStringLiteral("That file is empty: it holds no records.");
            break;
        case Verdict::Foreign:
            why = QStringLiteral("That file is not a Tillora database.");
            break;
        case Verdict::Damaged:
            why = QStringLiteral("That file is damaged.");
            break;
        case Verdict::BadValue:
            why = QStringLiteral("That file holds a value Tillora cannot keep.");
            break;
        case Verdict::TooSlow:
            why = QStringLiteral("That file cannot be read in reasonable time.");
            break;
        default:
            why = QStringLiteral("That file could not be read.");
            break;
        }
        QString text = why + QStringLiteral(" Nothing was restored.") + CrLf2 + name;
        if (!r.detail.isEmpty()) {
            text += CrLf2 + r.detail;
        }
        say(text + QStringLiteral(" "), Icon::Critical);
    };
    // A file that failed preparation returns here, before any question and with nothing in use
    // changed.
    if (!prepared->ok()) {
        refuse(report);
        return;
    }
    const QString question =
        QStringLiteral("Replace the records in use with this copy?") + CrLf2 + name + CrLf2 +
        QStringLiteral("%1 crops, %2 equipment items, %3 suppliers. The records in use are kept "
                       "first in the backups folder. ")
            .arg(count(report.crops), count(report.equipment), count(report.suppliers));
    // The default answer is No, so pressing Enter alone replaces nothing.
    if (tk().MsgBox(question, Buttons::YesNo, Icon::Question, Title, Answer::No) != Answer::Yes) {
        return;
    }
    // The daily copy, which reads the file about to be written, is done first.
    RunBeforeRestoreSteps();
    const QDateTime when = tk().Now();
    const backup::RestoreResult result = withProgress<backup::RestoreResult>(
        QStringLiteral("Restoring the records..."), [&](const backup::Progress& progress) {
            return backup::FinishRestore(appFolder, *prepared, when, progress);
        });
    // After this, report no longer refers to a live object, so the messages below use
    // result.report only.
    prepared.reset();
    // Runs after every restore outcome, failures included.
    NewSharedPlow();
    switch (result.status) {
    case Status::Restored:
        say(QStringLiteral("Restored from") + CrLf2 + name + CrLf2 +
                QStringLiteral("%1 crops, %2 equipment items, %3 suppliers.")
                    .arg(count(result.report.crops), count(result.report.equipment),
                         count(result.report.suppliers)) +
                CrLf2 + QStringLiteral("The records as they were are kept in") + CrLf2 +
                native(result.safetyCopy) + QStringLiteral(" "),
            Icon::Information);
        break;
    // FinishRestore can still report the same file even though the canonical check above passed.
    case Status::SameFile:
        say(QStringLiteral("That file is the database in use. Nothing was restored. "),
            Icon::Exclamation);
        break;
    case Status::Refused:
        refuse(result.report);
        break;
    case Status::SafetyCopyFailed:
        say(QStringLiteral("The records in use could not be copied first, so nothing was "
                           "restored.") +
                CrLf2 + result.error + QStringLiteral(" "),
            Icon::Critical);
        break;
    case Status::ReplaceFailed:
        say(QStringLiteral("The copy could not be put in place; the records in use are as they "
                           "were.") +
                CrLf2 + result.error + QStringLiteral(" "),
            Icon::Critical);
        break;
    }
}
