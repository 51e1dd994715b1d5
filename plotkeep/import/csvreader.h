#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <QVector>

// A CSV file from somewhere else, read defensively: any bytes give a table, never a crash,
// and the table's size is bounded by the limits below whatever the file holds.
namespace csv {

// How a file's bytes became text.
enum class Encoding {
    Utf8,      // valid UTF-8, with or without a byte order mark
    Local8Bit, // the locale's 8-bit encoding (Windows-1252 when the locale's is UTF-8)
};

struct Limits {
    qint64 maxBytes = 256LL * 1024 * 1024; // a larger file is refused whole
    int maxCellChars = 4096; // a longer cell keeps this much and one more, and is marked
    int maxColumns = 512;    // cells past this in a row are dropped, and the row is marked
    int maxRows = 2000000;   // rows past this are dropped, and the table is marked
};

// The rows of a file, the header row included. The cells share one text, so that 100,000
// rows of 20 cells cost the file's size twice over, not a string object per cell.
class Table {
  public:
    qsizetype rowCount() const { return rowStart_.size(); }
    int columnCount(qsizetype row) const;
    // The widest row's cell count.
    int width() const { return width_; }
    // A cell's text; empty past the row's end.
    QStringView cell(qsizetype row, int column) const;
    // The file's line where a row begins (1 for the first), for messages.
    qint64 line(qsizetype row) const { return line_[row]; }
    // A cell of the row was cut at Limits::maxCellChars, or cells past maxColumns dropped.
    bool cut(qsizetype row) const { return cut_[row]; }

    Encoding encoding = Encoding::Utf8;
    bool byteOrderMark = false;
    QChar separator = QLatin1Char(',');
    // Rows past Limits::maxRows were dropped.
    bool truncated = false;
    // The file ended inside a quoted cell.
    bool unterminatedQuote = false;
    // Why nothing was read (too large); empty otherwise.
    QString refusal;

  private:
    friend Table Read(const QByteArray&, const Limits&);
    QString text_;
    QVector<qsizetype> cellStart_; // start and end of each cell in text_, pairs
    QVector<qsizetype> rowStart_;  // first cell pair of each row
    QVector<qint64> line_;
    QVector<bool> cut_;
    int width_ = 0;
};

// The file's text: UTF-8 (a byte order mark dropped) when the bytes are valid UTF-8,
// else the locale's 8-bit encoding.
QString Decode(const QByteArray& bytes, Encoding* encoding = nullptr, bool* bom = nullptr);

// The separator of a text: ',', ';' or tab, whichever splits the first rows most evenly
// into the most cells (quotes respected); ',' when none occurs.
QChar DetectSeparator(QStringView text);

// Reads a CSV file's bytes: quoted cells may hold separators, doubled quotes and line
// breaks; lines end in CR LF, LF or CR; blank lines are skipped.
Table Read(const QByteArray& bytes, const Limits& limits = {});

} // namespace csv
