// Creates toolshed/harvo.mgr for a fresh application folder; leaves an existing one alone.
#include "schema.h"

#include <QString>

#include <cstdio>
#include <cstring>

namespace {

const char* const Usage =
    "usage: mkharvo PATH\n"
    "Creates the Tillora database at PATH with its empty tables, through a temporary file\n"
    "that is renamed into place. When PATH already exists it is left as it is.\n"
    "A path that starts with '-' is written ./-name.\n"
    "\n"
    "  -h, --help  show this text and exit\n";

} // namespace

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
    }
    // An option is never taken for a file name: "mkharvo --force" must not create a
    // database called "--force".
    for (int i = 1; i < argc; ++i) {
        if (argv[i][0] == '-') {
            std::fprintf(stderr, "mkharvo: unknown option %s\n%s", argv[i], Usage);
            return 2;
        }
    }
    if (argc != 2) {
        std::fputs(Usage, stderr);
        return 2;
    }
    QString error;
    switch (sowery::CreateDatabase(QString::fromLocal8Bit(argv[1]), &error)) {
    case sowery::CreateResult::Created:
        std::printf("created %s\n", argv[1]);
        return 0;
    case sowery::CreateResult::AlreadyPresent:
        return 0;
    case sowery::CreateResult::Failed:
        std::fprintf(stderr, "could not create %s: %s\n", argv[1], qPrintable(error));
        return 1;
    }
    return 1;
}
