// LoadCrops of many crops and one save (highest ID, then the insert), on the file and on
// a PostgreSQL server side by side.
//   TILLORA_BENCH_PG=URL bench_engines [CROPS]
// URL names an empty server database; the file's crops are copied there first.
#include "benchdata.h"
#include "plow.h"
#include "schema.h"

#include <QCoreApplication>
#include <QTemporaryDir>

#include <cstdio>

#include <malloc.h>

namespace {

struct Figures {
    double load = 0;
    double warmLoad = 0;
    double save = 0;
};

double loadMs(sowery::Plow& plow, int crops) {
    return BestMs(5, [&] {
        auto rs = plow.LoadCrops();
        if (!rs || rs->RecordCount() < crops) {
            std::fprintf(stderr, "LoadCrops returned the wrong rows\n");
        }
    });
}

Figures measure(int crops, int& next) {
    sowery::Plow plow;
    Figures f;
    f.load = loadMs(plow, crops);
    f.save = BestMs(5, [&] {
        auto highest = plow.FetchCropID();
        const qint64 number = highest ? highest->Fields("NewCropID").toLongLong() + 1 : next;
        if (!plow.AddCrop({"Corn", "SN", "Pounds", "Co-Op", "Sunny", "F", "notes",
                           QStringLiteral("C-%1").arg(number), ""},
                          {1, 2, 3, 4, 5, 6, 7, 0}, QDateTime(QDate(2026, 5, 1), QTime()))) {
            std::fprintf(stderr, "the save failed\n");
        }
        ++next;
    });
    return f;
}

} // namespace

// Each load frees the rows of the one before. Whether the allocator hands that memory back
// to the system, so that the next load pays for fresh pages again, depends on whatever
// happens to sit at the top of the heap: so the loads are measured once as they come,
// and once more, on both engines, with the freed memory kept.
double warmLoadMs(int crops) {
    mallopt(M_TRIM_THRESHOLD, 1 << 30);
    sowery::Plow plow;
    return loadMs(plow, crops);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int crops = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 100000;
    const QString url = qEnvironmentVariable("TILLORA_BENCH_PG");
    QTemporaryDir dir;
    const QString path = dir.path() + "/toolshed/harvo.mgr";
    sowery::CreateDatabase(path);
    FillCrops(path, crops);
    sowery::Plow::SetApplicationFolder(dir.path());
    int next = crops + 1;
    Figures file = measure(crops, next);

    std::printf("crops in table          %d\n", crops);
    std::printf("                        %12s %12s\n", "SQLite file", "PostgreSQL");
    if (url.isEmpty()) {
        file.warmLoad = warmLoadMs(crops);
        std::printf("LoadCrops               %9.1f ms %12s\n", file.load, "-");
        std::printf("LoadCrops, warm heap    %9.1f ms %12s\n", file.warmLoad, "-");
        std::printf("one save                %9.2f ms %12s\n", file.save, "-");
        std::printf("(set TILLORA_BENCH_PG to an empty server database to measure the server)\n");
        return 0;
    }
    QString error;
    QVector<sowery::CopiedTable> copied;
    if (sowery::CopyToServer(path, url, &copied, &error) != sowery::CopyResult::Copied) {
        std::fprintf(stderr, "cannot fill the server database: %s\n", qPrintable(error));
        return 1;
    }
    sowery::SetDatabaseUrl(url);
    Figures server = measure(crops, next);
    server.warmLoad = warmLoadMs(crops);
    sowery::SetDatabaseUrl(QString());
    file.warmLoad = warmLoadMs(crops);
    std::printf("LoadCrops               %9.1f ms %9.1f ms   server/file %.2fx\n", file.load,
                server.load, server.load / file.load);
    std::printf("LoadCrops, warm heap    %9.1f ms %9.1f ms   server/file %.2fx\n", file.warmLoad,
                server.warmLoad, server.warmLoad / file.warmLoad);
    std::printf("one save                %9.2f ms %9.2f ms\n", file.save, server.save);
    return 0;
}
