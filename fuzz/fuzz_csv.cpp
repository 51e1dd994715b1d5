// The CSV reader on any bytes: an import file comes from anywhere. Beyond not crashing, the
// table must keep to its limits, and every cell must lie inside the text it was read from.

#include "import/csvreader.h"
#include "shell/spreadsheettext.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {
void fail(const char* what) {
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    // Small limits, so that the fuzzer reaches them with small inputs.
    csv::Limits limits;
    limits.maxBytes = 1 << 16;
    limits.maxCellChars = 64;
    limits.maxColumns = 16;
    limits.maxRows = 200;
    const csv::Table table = csv::Read(bytes, limits);
    if (!table.refusal.isEmpty()) {
        if (bytes.size() <= limits.maxBytes) {
            fail("refused a file within the size limit");
        }
        return 0;
    }
    if (table.rowCount() > limits.maxRows || table.width() > limits.maxColumns) {
        fail("a table past its limits");
    }
    qint64 lastLine = 0;
    for (qsizetype r = 0; r < table.rowCount(); ++r) {
        if (table.line(r) <= lastLine) {
            fail("rows out of line order");
        }
        lastLine = table.line(r);
        bool longCell = false;
        for (int c = 0; c < table.columnCount(r); ++c) {
            const QStringView cell = table.cell(r, c);
            if (cell.size() > limits.maxCellChars + 1) {
                fail("a cell past its limit");
            }
            longCell = longCell || cell.size() > limits.maxCellChars;
            (void)UnguardedText(cell);
        }
        if (longCell && !table.cut(r)) {
            fail("a cut cell not marked");
        }
    }
    // The separator found must be one of the three.
    const QChar s = table.separator;
    if (s != QLatin1Char(',') && s != QLatin1Char(';') && s != QLatin1Char('\t')) {
        fail("an unknown separator");
    }
    return 0;
}
