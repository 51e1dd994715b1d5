// Saves while another copy of the program reads: one reader process loads all 100,000
// crops again and again (as a list window or a report does), while three writer processes
// save new crops with the windows' new-key rule and update their own. Prints per process
// the saves attempted and refused, the longest save and the longest read, and at the end
// whether every acknowledged save is stored.
//   bench_readers [SECONDS]      (default 20)
#include "benchdata.h"
#include "plow.h"
#include "schema.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>

namespace {

constexpr int Crops = 100000;
constexpr int Writers = 3;
// Saves given up by the new-key rule: five fresh keys in a row taken by the other writers.
int keysExhausted = 0;

// Answers every box with its default and counts it: a box during a save is a refusal.
class CountingPrompt : public sowery::Prompt {
  public:
    int shown = 0;
    sowery::Answer Show(const QString&, const QString&, sowery::Icon, sowery::Buttons,
                        sowery::Answer defaultButton) override {
        ++shown;
        return defaultButton;
    }
};

QDateTime planted() {
    return QDateTime(QDate(2026, 5, 1), QTime());
}

// One save of a new crop as the Add Crop window makes it: highest ID plus one, retried
// with a fresh key when another copy took it meanwhile.
bool addCrop(const QString& name, int serial, QString* key) {
    qint64 taken = 0;
    for (int attempt = 0; attempt < 5; ++attempt) {
        sowery::Plow plow;
        const sowery::RecordsetPtr highest = plow.FetchCropID();
        if (!highest) {
            return false;
        }
        qint64 number = highest->Fields(QStringLiteral("NewCropID")).toLongLong() + 1;
        if (taken > 0 && number <= taken) {
            number = taken + 1;
        }
        *key = QStringLiteral("C-%1").arg(number);
        if (plow.AddCrop({name, QString::number(serial), "", "", "", "", "", *key, ""},
                         {1, 2, 3, 4, 5, 6, 7, 0}, planted(), QStringLiteral("C-"))) {
            *key = plow.StoredKey();
            return true;
        }
        if (!plow.KeyTaken()) {
            return false;
        }
        taken = number;
        QThread::msleep(QRandomGenerator::global()->bounded(1, 10 * (attempt + 2)));
    }
    ++keysExhausted;
    return false;
}

int runWriter(const QString& folder, const QString& name, int seconds) {
    CountingPrompt prompt;
    sowery::SetPrompt(&prompt);
    sowery::Plow::SetApplicationFolder(folder);
    int attempted = 0, refused = 0, saved = 0;
    qint64 longestUs = 0;
    QString lastKey;
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < seconds * 1000) {
        QElapsedTimer save;
        save.start();
        bool ok = false;
        ++attempted;
        try {
            if (attempted % 3 == 0 && !lastKey.isEmpty()) {
                // An update of this copy's own last crop.
                sowery::Plow plow;
                ok = plow.UpdateCrop({name, QString::number(attempted), "", "", "", "",
                                      QStringLiteral("updated"), "", lastKey},
                                     {1, 2, 3, 4, 5, 6, 7, 8}, planted());
            } else {
                ok = addCrop(name, attempted, &lastKey);
                saved += ok ? 1 : 0;
            }
        } catch (const std::exception& e) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), e.what());
            ok = false;
        }
        longestUs = std::max(longestUs, save.nsecsElapsed() / 1000);
        refused += ok ? 0 : 1;
    }
    std::printf("%d %d %d %lld %d %d\n", attempted, refused, saved,
                static_cast<long long>(longestUs), prompt.shown, keysExhausted);
    return 0;
}

int runReader(const QString& folder, int seconds) {
    sowery::Plow::SetApplicationFolder(folder);
    return RunCropReader(seconds, Crops);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 5 && args[1] == "writer") {
        return runWriter(args[2], args[3], args[4].toInt());
    }
    if (args.size() == 4 && args[1] == "reader") {
        return runReader(args[2], args[3].toInt());
    }
    const int seconds = args.size() > 1 ? args[1].toInt() : 20;
    QTemporaryDir dir;
    const QString path = dir.path() + "/toolshed/harvo.mgr";
    sowery::CreateDatabase(path);
    FillCrops(path, Crops);
    {
        sowery::Plow::SetApplicationFolder(dir.path());
        sowery::Plow plow; // the program's first opening sets the file's journal mode
        plow.CountCrops();
    }

    QProcess reader;
    reader.start(QCoreApplication::applicationFilePath(),
                 {"reader", dir.path(), QString::number(seconds)});
    QProcess writers[Writers];
    for (int w = 0; w < Writers; ++w) {
        writers[w].setProcessChannelMode(QProcess::ForwardedErrorChannel);
        writers[w].start(QCoreApplication::applicationFilePath(),
                         {"writer", dir.path(), QStringLiteral("writer%1").arg(w + 1),
                          QString::number(seconds)});
    }
    std::printf("%d s, %d crops, 1 reader loading them all, %d writers\n", seconds, Crops, Writers);
    int attempted = 0, refused = 0, saved = 0, boxes = 0, exhausted = 0;
    qint64 longestSaveUs = 0;
    for (int w = 0; w < Writers; ++w) {
        writers[w].waitForFinished(-1);
        const QList<QByteArray> f = writers[w].readAllStandardOutput().trimmed().split(' ');
        std::printf("writer %d: saves attempted %s, refused %s (of which the key rule gave up "
                    "%s), longest save %.1f ms\n",
                    w + 1, f.value(0).constData(), f.value(1).constData(), f.value(5).constData(),
                    f.value(3).toLongLong() / 1000.0);
        exhausted += f.value(5).toInt();
        attempted += f.value(0).toInt();
        refused += f.value(1).toInt();
        saved += f.value(2).toInt();
        boxes += f.value(4).toInt();
        longestSaveUs = std::max(longestSaveUs, f.value(3).toLongLong());
    }
    reader.waitForFinished(-1);
    const QList<QByteArray> r = reader.readAllStandardOutput().trimmed().split(' ');
    std::printf("reader:   reads of all crops %s (failed %s), longest read %.1f ms\n",
                r.value(0).constData(), r.value(1).constData(), r.value(2).toLongLong() / 1000.0);
    std::printf("all:      saves attempted %d, refused %d (key rule gave up %d, other %d), error "
                "boxes %d, longest save %.1f ms\n",
                attempted, refused, exhausted, refused - exhausted, boxes, longestSaveUs / 1000.0);
    sowery::Plow plow;
    const sowery::RecordsetPtr count = plow.CountCrops();
    const qint64 stored = count ? count->Fields(QStringLiteral("TotalCrops")).toLongLong() : -1;
    std::printf("new crops acknowledged %d, stored %lld (lost %lld)\n", saved,
                static_cast<long long>(stored - Crops),
                static_cast<long long>(saved - (stored - Crops)));
    return 0;
}
