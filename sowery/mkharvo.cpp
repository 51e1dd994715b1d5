// Creates toolshed/harvo.mgr for a fresh application folder; leaves an existing one alone.
#include "schema.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: mkharvo PATH\n");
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
