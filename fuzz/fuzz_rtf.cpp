// The RTF reader on any bytes: the help and About texts are files a user can replace.

#include "shell/rtfreader.h"

#include <QByteArray>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString html =
        RtfToHtml(QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)));
    (void)html.size();
    return 0;
}
