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

namespace {

struct Figures {
    double load = 0;
    double save = 0;
};

Figures measure(int crops, int& next) {
    sowery::Plow plow;
    Figures f;
    f.load = BestMs(3, [&] {
        auto rs = plow.LoadCrops();
        if (!rs || rs->RecordCount() < crops) {
            std::fprintf(stderr, "LoadCrops returned the wrong rows\n");
        }
    });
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
    const Figures file = measure(crops, next);

    std::printf("crops in table          %d\n", crops);
    std::printf("                        %12s %12s\n", "SQLite file", "PostgreSQL");
    if (url.isEmpty()) {
        std::printf("LoadCrops               %9.1f ms %12s\n", file.load, "-");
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
    const Figures server = measure(crops, next);
    std::printf("LoadCrops               %9.1f ms %9.1f ms\n", file.load, server.load);
    std::printf("one save                %9.2f ms %9.2f ms\n", file.save, server.save);
    return 0;
}
