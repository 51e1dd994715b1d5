#include "reports/reportexport.h"

#include "reports/renderer.h"
#include "reports/reportpreview.h"
#include "shell/spreadsheettext.h"

#include <QFileInfo>
#include <QPainter>
#include <QPdfWriter>
#include <QRandomGenerator>
#include <QSaveFile>

#include <xlsxwriter.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace reports {

namespace {

// The shortest text that reads back as the same double, without an exponent and whatever
// the locale: 0.1, 1234.5, -12, 1000000.
QByteArray plainNumber(double value) {
    if (value == 0) {
        value = 0; // no "-0"
    }
    char buffer[400]; // the longest double in fixed notation is 310 digits and a sign
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    return QByteArray(buffer, result.ptr - buffer);
}

// Whole cents as a plain amount with two decimals: -0.05, 1234.50.
QByteArray plainAmount(qint64 cents) {
    const qint64 size = cents < 0 ? -cents : cents;
    const QByteArray amount = QByteArray::number(size / 100) + '.' +
                              QByteArray::number(size % 100).rightJustified(2, '0');
    return cents < 0 ? '-' + amount : amount;
}

QByteArray csvText(const ExportCell& cell) {
    switch (cell.kind) {
    case ExportCell::Kind::Empty:
        return {};
    case ExportCell::Kind::Text:
        return CsvCell(GuardedText(cell.text).toUtf8());
    case ExportCell::Kind::Amount:
        return plainAmount(cell.cents);
    case ExportCell::Kind::Number:
        return plainNumber(cell.number);
    case ExportCell::Kind::Date:
        return cell.date.toString(Qt::ISODate).toUtf8();
    }
    return {};
}

// The grid's columns in the rows (-1 where the query had none).
QVector<int> gridColumns(const Layout& layout, const ReportRows& rows) {
    QVector<int> columns;
    for (const Column& c : layout.columns) {
        columns << rows.Column(c.field);
    }
    return columns;
}

} // namespace

ExportCell CellOf(const QVariant& value, Format format) {
    ExportCell cell;
    switch (value.typeId()) {
    case QMetaType::UnknownType:
        break;
    case QMetaType::Double:
    case QMetaType::LongLong:
    case QMetaType::Int: {
        const double number = value.toDouble();
        if (!std::isfinite(number)) {
            break;
        }
        if (format == Format::Currency) {
            cell.kind = ExportCell::Kind::Amount;
            cell.cents = Cents(number);
            cell.number = static_cast<double>(cell.cents) / 100;
        } else {
            cell.kind = ExportCell::Kind::Number;
            // A sum of typed quantities to the digits the report shows (0.3, not the
            // 0.30000000000000004 of adding 0.1 and 0.2).
            cell.number =
                format == Format::Quantity ? QString::number(number, 'g', 15).toDouble() : number;
        }
        break;
    }
    case QMetaType::QDate:
        if (value.toDate().isValid()) {
            cell.kind = ExportCell::Kind::Date;
            cell.date = value.toDate();
        }
        break;
    default:
        cell.kind = ExportCell::Kind::Text;
        cell.text = value.toString();
        break;
    }
    return cell;
}

// ---------------------------------------------------------------- PDF

ReportPreview::Written ReportPreview::WritePdf(const QString& file, const CarryOn& carryOn) const {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return Written::Failed;
    }
    bool whole = false;
    {
        QPdfWriter writer(&out);
        writer.setPageSize(QPageSize(QPageSize::Letter));
        writer.setPageOrientation(layout_.landscape ? QPageLayout::Landscape
                                                    : QPageLayout::Portrait);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setResolution(1200);
        writer.setTitle(windowTitle());
        writer.setCreator(QStringLiteral("Tillora"));
        QPainter painter;
        if (!painter.begin(&writer)) {
            out.cancelWriting();
            return Written::Failed;
        }
        whole = WritePages(
            painter, 0, Pages() - 1, 1200.0 / 1440, [&] { return writer.newPage(); }, carryOn);
        for (int i = 0; whole && i < pdfPages_.size(); ++i) {
            writer.newPage();
            pdfPages_[i](painter, QRectF(0, 0, writer.width(), writer.height()));
        }
        painter.end();
    }
    if (!whole) {
        out.cancelWriting();
        return Written::Cancelled;
    }
    return out.commit() ? Written::Done : Written::Failed;
}

// ---------------------------------------------------------------- CSV

QByteArray ReportPreview::Csv() const {
    return reports::Csv(layout_, *rows_);
}

bool ReportPreview::WriteCsv(const QString& file) const {
    return reports::WriteCsv(file, layout_, *rows_);
}

QByteArray Csv(const Layout& layout, const ReportRows& rows) {
    // The mark tells a spreadsheet the file is UTF-8; without it names like "Jalapeño"
    // are read in the region's old code page.
    QByteArray csv("\xEF\xBB\xBF");
    const QVector<int> columns = gridColumns(layout, rows);
    for (int c = 0; c < layout.columns.size(); ++c) {
        csv += (c ? "," : "") + CsvCell(GuardedText(layout.columns[c].caption).toUtf8());
    }
    csv += "\r\n";
    for (int r = 0; r < rows.Count(); ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            csv += (c ? "," : "") +
                   csvText(CellOf(rows.Value(r, columns[c]), layout.columns[c].format));
        }
        csv += "\r\n";
    }
    return csv;
}

bool WriteCsv(const QString& file, const Layout& layout, const ReportRows& rows) {
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly)) {
        return false;
    }
    out.write(Csv(layout, rows));
    return out.commit();
}

// ---------------------------------------------------------------- spreadsheet

namespace {

QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno)) + QLatin1Char('.');
}

// A file for a writer that takes only a path: written under a name of its own beside the
// target and renamed over it once whole and on disk, so the target is the whole new file
// or stays as it was. Left uncommitted, the partial file is removed.
class Beside {
  public:
    explicit Beside(const QString& target) : target_(QFile::encodeName(target)) {}
    ~Beside() {
        if (!path_.isEmpty()) {
            ::unlink(path_.constData());
        }
    }
    Beside(const Beside&) = delete;
    Beside& operator=(const Beside&) = delete;

    // Made with O_EXCL, so no other file (nor a link planted under the name) is written.
    bool Create(QString* why) {
        const QFileInfo info(QFile::decodeName(target_));
        const QByteArray stem =
            QFile::encodeName(info.absolutePath() + QLatin1String("/.") + info.fileName());
        for (int attempt = 0; attempt < 100; ++attempt) {
            const QByteArray path = stem + '.' +
                                    QByteArray::number(QRandomGenerator::global()->generate(), 16) +
                                    ".part";
            // 0666 less the umask: the permissions a new file of the user gets.
            const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd >= 0) {
                ::close(fd);
                path_ = path;
                return true;
            }
            if (errno != EEXIST) {
                break;
            }
        }
        *why = systemError();
        return false;
    }
    const QByteArray& Path() const { return path_; }

    bool Commit(QString* why) {
        const int fd = ::open(path_.constData(), O_RDONLY | O_CLOEXEC);
        bool ok = fd >= 0 && ::fsync(fd) == 0;
        // A file written over keeps its permissions, as a file saved over does.
        struct stat old {};
        if (ok && ::stat(target_.constData(), &old) == 0 && S_ISREG(old.st_mode)) {
            ok = ::fchmod(fd, old.st_mode & 07777) == 0;
        }
        if (fd >= 0) {
            ::close(fd);
        }
        if (!ok || std::rename(path_.constData(), target_.constData()) != 0) {
            *why = systemError();
            return false;
        }
        path_.clear();
        // The new name survives a power cut.
        const QByteArray folder =
            QFile::encodeName(QFileInfo(QFile::decodeName(target_)).absolutePath());
        const int dir = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (dir >= 0) {
            ::fsync(dir);
            ::close(dir);
        }
        return true;
    }

  private:
    QByteArray target_;
    QByteArray path_;
};

// A sheet's name: at most 31 characters, none of those a workbook refuses.
QByteArray sheetName(QString name) {
    for (QChar& ch : name) {
        if (QStringLiteral("[]:*?/\\").contains(ch)) {
            ch = QLatin1Char(' ');
        }
    }
    name = name.left(LXW_SHEETNAME_MAX).trimmed();
    return name.isEmpty() ? QByteArrayLiteral("Report") : name.toUtf8();
}

// A cell holds at most 32,767 characters; a longer text is cut, never at half a character.
QByteArray cellText(const QString& text) {
    constexpr qsizetype most = 32767;
    if (text.size() <= most) {
        return text.toUtf8();
    }
    qsizetype cut = most;
    if (text[cut - 1].isHighSurrogate()) {
        --cut;
    }
    return text.left(cut).toUtf8();
}

// How many characters wide a cell shows.
qsizetype shownWidth(const ExportCell& cell, const ValueFormat& values) {
    switch (cell.kind) {
    case ExportCell::Kind::Empty:
        return 0;
    case ExportCell::Kind::Text: {
        qsizetype widest = 0;
        for (const QStringView line : QStringView(cell.text).split(QLatin1Char('\n'))) {
            widest = std::max(widest, line.size());
        }
        return widest;
    }
    case ExportCell::Kind::Amount:
        return ValueFormat::Currency(cell.cents).size();
    case ExportCell::Kind::Number:
        return values.Text(cell.number, Format::General).size();
    case ExportCell::Kind::Date:
        return 10;
    }
    return 0;
}

bool firstSpreadsheetDate(const QDate& date) {
    // Before March 1900 a spreadsheet's day numbers are off by one (its 29 February 1900).
    return date >= QDate(1900, 3, 1) && date.year() <= 9999;
}

} // namespace

bool WriteXlsx(const QString& file, const Layout& layout, const ReportRows& rows, QString* why) {
    QString reason;
    why = why ? why : &reason;
    const QVector<int> columns = gridColumns(layout, rows);
    const int count = rows.Count();
    // The header row, the rows and the totals row.
    if (count + 2 > static_cast<int>(LXW_ROW_MAX)) {
        *why = QStringLiteral("A spreadsheet holds at most %L1 rows, and the report has %L2.")
                   .arg(LXW_ROW_MAX - 2)
                   .arg(count);
        return false;
    }
    // The columns the report totals.
    QStringList summed;
    for (const Element& e : layout.band(BandKind::ReportFooter).elements) {
        if (e.kind == ElementKind::Sum) {
            summed << e.text;
        }
    }
    const bool totals = count > 0 && !summed.isEmpty();

    // Columns as wide as their widest cell, caption or total (in characters, plus room).
    static const ValueFormat values;
    QVector<qsizetype> widths;
    for (const Column& c : layout.columns) {
        widths << c.caption.size() + 1; // bold
    }
    for (int r = 0; r < count; ++r) {
        for (int c = 0; c < columns.size(); ++c) {
            widths[c] = std::max(
                widths[c],
                shownWidth(CellOf(rows.Value(r, columns[c]), layout.columns[c].format), values));
        }
    }

    for (int c = 0; totals && c < layout.columns.size(); ++c) {
        if (summed.contains(layout.columns[c].field, Qt::CaseInsensitive)) {
            widths[c] =
                std::max(widths[c], ValueFormat::Currency(rows.SumCents(columns[c])).size());
        }
    }

    Beside out(file);
    if (!out.Create(why)) {
        return false;
    }
    // Rows are written in order, so the sheet goes to disk as it is written instead of
    // being held in memory: a report may have a hundred thousand rows.
    lxw_workbook_options options{};
    options.constant_memory = LXW_TRUE;
    lxw_workbook* book = workbook_new_opt(out.Path().constData(), &options);
    if (!book) {
        *why = QStringLiteral("Out of memory.");
        return false;
    }
    lxw_worksheet* sheet = workbook_add_worksheet(book, sheetName(layout.heading).constData());
    lxw_format* bold = workbook_add_format(book);
    format_set_bold(bold);
    // The report's currency: $1,234.50, ($12.00).
    const char* currency = "\"$\"#,##0.00;(\"$\"#,##0.00)";
    lxw_format* amount = workbook_add_format(book);
    format_set_num_format(amount, currency);
    lxw_format* boldAmount = workbook_add_format(book);
    format_set_num_format(boldAmount, currency);
    format_set_bold(boldAmount);
    lxw_format* monthDayYear = workbook_add_format(book);
    format_set_num_format(monthDayYear, "mm/dd/yyyy");
    // The reader's own short date, as the report shows the region's.
    lxw_format* shortDate = workbook_add_format(book);
    format_set_num_format_index(shortDate, 14);

    for (int c = 0; c < layout.columns.size(); ++c) {
        worksheet_set_column(sheet, static_cast<lxw_col_t>(c), static_cast<lxw_col_t>(c),
                             static_cast<double>(std::min<qsizetype>(widths[c] + 2, 60)), nullptr);
        worksheet_write_string(sheet, 0, static_cast<lxw_col_t>(c),
                               cellText(layout.columns[c].caption).constData(), bold);
    }
    worksheet_freeze_panes(sheet, 1, 0);

    for (int r = 0; r < count; ++r) {
        const auto row = static_cast<lxw_row_t>(r + 1);
        for (int c = 0; c < columns.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            const Format format = layout.columns[c].format;
            const ExportCell cell = CellOf(rows.Value(r, columns[c]), format);
            switch (cell.kind) {
            case ExportCell::Kind::Empty:
                break;
            case ExportCell::Kind::Text:
                // A string cell is never run, whatever it begins with.
                worksheet_write_string(sheet, row, col, cellText(cell.text).constData(), nullptr);
                break;
            case ExportCell::Kind::Amount:
                worksheet_write_number(sheet, row, col, cell.number, amount);
                break;
            case ExportCell::Kind::Number:
                worksheet_write_number(sheet, row, col, cell.number, nullptr);
                break;
            case ExportCell::Kind::Date:
                if (firstSpreadsheetDate(cell.date)) {
                    lxw_datetime when{
                        cell.date.year(), cell.date.month(), cell.date.day(), 0, 0, 0};
                    worksheet_write_datetime(sheet, row, col, &when,
                                             format == Format::MonthDayYear ? monthDayYear
                                                                            : shortDate);
                } else {
                    worksheet_write_string(sheet, row, col,
                                           cell.date.toString(Qt::ISODate).toUtf8().constData(),
                                           nullptr);
                }
                break;
            }
        }
    }

    if (totals) {
        const auto row = static_cast<lxw_row_t>(count + 1);
        for (int c = 0; c < layout.columns.size(); ++c) {
            const auto col = static_cast<lxw_col_t>(c);
            const Column& column = layout.columns[c];
            if (!summed.contains(column.field, Qt::CaseInsensitive)) {
                if (c == 0) {
                    worksheet_write_string(sheet, row, col, "Total", bold);
                }
                continue;
            }
            char range[32];
            lxw_rowcol_to_range(range, 1, col, static_cast<lxw_row_t>(count), col);
            const QByteArray formula = QByteArrayLiteral("=SUM(") + range + ')';
            // The value the report prints, for readers that show a formula's last result.
            const bool money = column.format == Format::Currency;
            const double sum =
                money ? static_cast<double>(rows.SumCents(columns[c])) / 100 : rows.Sum(columns[c]);
            worksheet_write_formula_num(sheet, row, col, formula.constData(),
                                        money ? boldAmount : bold, sum);
        }
    }

    const lxw_error closed = workbook_close(book);
    if (closed != LXW_NO_ERROR) {
        *why = QString::fromUtf8(lxw_strerror(closed));
        return false;
    }
    return out.Commit(why);
}

} // namespace reports
