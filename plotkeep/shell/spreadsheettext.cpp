/*
 * Writes CSV cells and puts an apostrophe before text a spreadsheet would read as a formula.
 * UnguardedText drops an apostrophe only when the rest would itself be guarded, so "=SUM" exports
 * as "'=SUM" and reads back as "=SUM".
 */
#include "shell/spreadsheettext.h"

namespace {

bool startsLikeFormula(QStringView text) {
    static const QString leaders = QStringLiteral("=+-@\t\r");
    return !text.isEmpty() && leaders.contains(text.front());
}

} // namespace

QByteArray CsvCell(const QByteArray& utf8) {
    if (utf8.contains(',') || utf8.contains('"') || utf8.contains('\n') || utf8.contains('\r')) {
        return '"' + QByteArray(utf8).replace("\"", "\"\"") + '"';
    }
    return utf8;
}

QString GuardedText(const QString& text) {
    return startsLikeFormula(text) ? QLatin1Char('\'') + text : text;
}

QStringView UnguardedText(QStringView cell) {
    if (cell.startsWith(QLatin1Char('\'')) && startsLikeFormula(cell.mid(1))) {
        return cell.mid(1);
    }
    return cell;
}
