// The reading of toolshed/database.ini, a file written by hand: any bytes give either a
// url or a refusal, never both, and a url handed on is one the server library reads as
// an address: no control character, a postgresql:// address or keyword=value settings.

#include "shell/databasesetting.h"

#include <QByteArray>
#include <QStringList>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

// What both readings promise: a url or a refusal, never both, and a url free of control
// characters that the server library reads as an address.
void check(const DatabaseSetting& setting) {
    if (!setting.url.isEmpty() && !setting.refusal.isEmpty()) {
        std::fprintf(stderr, "both a url and a refusal: %s | %s\n", qPrintable(setting.url),
                     qPrintable(setting.refusal));
        std::abort();
    }
    for (const QChar c : setting.url) {
        if (c.category() == QChar::Other_Control) {
            std::fprintf(stderr, "a control character in the url: %s\n", qPrintable(setting.url));
            std::abort();
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The same bytes as a command line, one argument per line.
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
    QStringList arguments{QStringLiteral("plotkeep")};
    for (const QByteArray& line : bytes.split('\n')) {
        arguments << QString::fromUtf8(line);
    }
    check(DatabaseArgument(arguments));
    const DatabaseSetting setting = ReadDatabaseSetting(
        QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)),
        QStringLiteral("/opt/tillora/toolshed/database.ini"));
    if (!setting.url.isEmpty() && !setting.refusal.isEmpty()) {
        std::fprintf(stderr, "both a url and a refusal: %s | %s\n", qPrintable(setting.url),
                     qPrintable(setting.refusal));
        std::abort();
    }
    const QString& url = setting.url;
    for (const QChar c : url) {
        if (c.category() == QChar::Other_Control) {
            std::fprintf(stderr, "a control character in the url: %s\n", qPrintable(url));
            std::abort();
        }
    }
    if (!url.isEmpty() && !url.startsWith(QLatin1String("postgres"), Qt::CaseInsensitive) &&
        !url.contains(QLatin1Char('='))) {
        std::fprintf(stderr, "a url that is no address: %s\n", qPrintable(url));
        std::abort();
    }
    return 0;
}
