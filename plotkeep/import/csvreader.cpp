#include "import/csvreader.h"

#include <QStringDecoder>

#include <algorithm>
#include <array>

namespace csv {

namespace {

// Windows-1252 at 0x80..0x9F; the rest of the 8-bit range is Latin-1. Spreadsheets on the
// growers' other machines write this when told to save "CSV" without UTF-8, and Qt here
// reads the locale's encoding as UTF-8, so this table stands in for it. The five unused
// places keep their Latin-1 control characters.
constexpr std::array<char16_t, 32> Cp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

QString fromCp1252(const QByteArray& bytes) {
    QString text(bytes.size(), Qt::Uninitialized);
    QChar* out = text.data();
    for (const char c : bytes) {
        const auto b = static_cast<unsigned char>(c);
        out->unicode() = (b >= 0x80 && b < 0xA0) ? Cp1252High[b - 0x80] : char16_t(b);
        ++out;
    }
    return text;
}

// Cell counts of the first rows when split at `separator`.
QVector<int> cellsPerRow(QStringView text, QChar separator, int rows) {
    QVector<int> counts;
    int cells = 1;
    bool quoted = false;
    bool any = false;
    for (qsizetype i = 0; i < text.size() && counts.size() < rows; ++i) {
        const QChar c = text[i];
        if (quoted) {
            if (c == QLatin1Char('"')) {
                if (i + 1 < text.size() && text[i + 1] == QLatin1Char('"')) {
                    ++i;
                } else {
                    quoted = false;
                }
            }
            continue;
        }
        if (c == QLatin1Char('"')) {
            quoted = true;
            any = true;
        } else if (c == separator) {
            ++cells;
            any = true;
        } else if (c == QLatin1Char('\n') || c == QLatin1Char('\r')) {
            if (any) {
                counts << cells;
            }
            cells = 1;
            any = false;
        } else {
            any = true;
        }
    }
    if (any && counts.size() < rows) {
        counts << cells;
    }
    return counts;
}

} // namespace

int Table::columnCount(qsizetype row) const {
    const qsizetype end = row + 1 < rowStart_.size() ? rowStart_[row + 1] : cellStart_.size() / 2;
    return static_cast<int>(end - rowStart_[row]);
}

QStringView Table::cell(qsizetype row, int column) const {
    if (row < 0 || row >= rowStart_.size() || column < 0 || column >= columnCount(row)) {
        return {};
    }
    const qsizetype pair = (rowStart_[row] + column) * 2;
    return QStringView(text_).mid(cellStart_[pair], cellStart_[pair + 1] - cellStart_[pair]);
}

QString Decode(const QByteArray& bytes, Encoding* encoding, bool* bom) {
    const bool hasBom = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArray body = hasBom ? bytes.mid(3) : bytes;
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = utf8.decode(body);
    Encoding used = Encoding::Utf8;
    // A byte order mark says UTF-8 even when a byte further on is broken: those bytes
    // become replacement characters rather than the whole file being read as 8-bit.
    if (utf8.hasError() && !hasBom) {
        text = fromCp1252(bytes);
        used = Encoding::Local8Bit;
    }
    if (encoding) {
        *encoding = used;
    }
    if (bom) {
        *bom = hasBom;
    }
    return text;
}

QChar DetectSeparator(QStringView text) {
    // Judged on the first rows only: enough to tell, and a huge file costs nothing more.
    constexpr int Rows = 20;
    QChar best = QLatin1Char(',');
    int bestEven = -1;
    int bestCells = 1;
    for (const QChar candidate : {QLatin1Char(','), QLatin1Char(';'), QLatin1Char('\t')}) {
        const QVector<int> counts = cellsPerRow(text, candidate, Rows);
        if (counts.isEmpty() || counts.front() < 2) {
            continue;
        }
        // Rows that have as many cells as the first.
        const int even = static_cast<int>(std::count(counts.begin(), counts.end(), counts.front()));
        if (even > bestEven || (even == bestEven && counts.front() > bestCells)) {
            best = candidate;
            bestEven = even;
            bestCells = counts.front();
        }
    }
    return best;
}

Table Read(const QByteArray& bytes, const Limits& limits) {
    Table table;
    if (bytes.size() > limits.maxBytes) {
        table.refusal =
            QStringLiteral("The file is larger than %1 MB.").arg(limits.maxBytes / (1024 * 1024));
        return table;
    }
    table.text_ = Decode(bytes, &table.encoding, &table.byteOrderMark);
    const QString& text = table.text_;
    table.separator = DetectSeparator(text);
    const QChar separator = table.separator;

    // Cells are kept in place where they can be: an unquoted cell, or a quoted one without
    // doubled quotes, is a slice of the text. A cell that needs unquoting is written back
    // over its own place (unquoted, it is shorter), so the text stays the one buffer.
    QString& buffer = table.text_;
    const qsizetype n = buffer.size();
    QChar* data = buffer.data();
    qsizetype i = 0;
    qint64 line = 1;
    while (i < n) {
        // Skip blank lines between rows.
        if (data[i] == QLatin1Char('\r') || data[i] == QLatin1Char('\n')) {
            if (data[i] == QLatin1Char('\r') && i + 1 < n && data[i + 1] == QLatin1Char('\n')) {
                ++i;
            }
            ++i;
            ++line;
            continue;
        }
        if (table.rowStart_.size() >= limits.maxRows) {
            table.truncated = true;
            break;
        }
        table.rowStart_ << table.cellStart_.size() / 2;
        table.line_ << line;
        bool cut = false;
        int columns = 0;
        bool rowEnded = false;
        while (!rowEnded) {
            qsizetype start = i;
            qsizetype end = i;
            if (i < n && data[i] == QLatin1Char('"')) {
                ++i;
                start = i;
                qsizetype write = i;
                bool closed = false;
                while (i < n) {
                    if (data[i] == QLatin1Char('"')) {
                        if (i + 1 < n && data[i + 1] == QLatin1Char('"')) {
                            data[write++] = QLatin1Char('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        closed = true;
                        break;
                    }
                    if (data[i] == QLatin1Char('\n') ||
                        (data[i] == QLatin1Char('\r') &&
                         !(i + 1 < n && data[i + 1] == QLatin1Char('\n')))) {
                        ++line;
                    }
                    data[write++] = data[i++];
                }
                if (!closed) {
                    table.unterminatedQuote = true;
                }
                // Text after the closing quote ("a"b) belongs to the cell, as spreadsheets
                // read it.
                while (i < n && data[i] != separator && data[i] != QLatin1Char('\r') &&
                       data[i] != QLatin1Char('\n')) {
                    data[write++] = data[i++];
                }
                end = write;
            } else {
                while (i < n && data[i] != separator && data[i] != QLatin1Char('\r') &&
                       data[i] != QLatin1Char('\n')) {
                    ++i;
                }
                end = i;
            }
            if (end - start > limits.maxCellChars) {
                end = start + limits.maxCellChars + 1;
                cut = true;
            }
            if (columns < limits.maxColumns) {
                table.cellStart_ << start << end;
                ++columns;
            } else {
                cut = true;
            }
            if (i < n && data[i] == separator) {
                ++i;
                continue;
            }
            rowEnded = true;
            if (i < n) {
                if (data[i] == QLatin1Char('\r') && i + 1 < n && data[i + 1] == QLatin1Char('\n')) {
                    ++i;
                }
                ++i;
                ++line;
            }
        }
        table.cut_ << cut;
        table.width_ = std::max(table.width_, columns);
    }
    table.cellStart_.squeeze();
    return table;
}

} // namespace csv
