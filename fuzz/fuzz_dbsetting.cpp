// The reading of toolshed/database.ini, a file written by hand: any bytes give either a
// url or a refusal, never both, and a url handed on is one the server library reads as
// an address: no control character, a postgresql:// address or keyword=value settings.

#include "shell/databasesetting.h"

#include <QByteArray>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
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
