// One copy of the program saving crops as fast as it can, for the two-writer race of
// tst_plow, as the Add windows save: the new-key rule (highest ID plus one), the key made
// again inside the insert's transaction, and the windows' retry should it be taken anyway
// (five attempts after varied short pauses, a taken number never offered twice).
//   plowwriter FOLDER URL COUNT NAME     (URL "-" for the file in FOLDER)
// Prints "saved N retried R boxes B"; exits 1 when a save failed or a box was shown.
//   plowwriter FOLDER URL read
// is instead another copy in the middle of a long read (a report, a long list): it begins a
// read transaction, reads the crops and prints "reading N", holds the transaction until a
// line comes on standard input, reads them once more and prints "still N".
#include "plow.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QThread>

#include <cstdio>
#include <iostream>
#include <string>

namespace {

class CountingPrompt : public sowery::Prompt {
  public:
    int shown = 0;
    sowery::Answer Show(const QString& text, const QString&, sowery::Icon, sowery::Buttons,
                        sowery::Answer defaultButton) override {
        ++shown;
        std::fprintf(stderr, "box: %s\n", qPrintable(text));
        return defaultButton;
    }
};

} // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    if (argc != 5 && !(argc == 4 && qstrcmp(argv[3], "read") == 0)) {
        std::fputs("usage: plowwriter FOLDER URL COUNT NAME\n       plowwriter FOLDER URL read\n",
                   stderr);
        return 2;
    }
    CountingPrompt prompt;
    sowery::SetPrompt(&prompt);
    sowery::Plow::SetApplicationFolder(QString::fromLocal8Bit(argv[1]));
    if (qstrcmp(argv[2], "-") != 0) {
        sowery::SetDatabaseUrl(QString::fromLocal8Bit(argv[2]));
    }
    if (qstrcmp(argv[3], "read") == 0) {
        try {
            const sowery::Plow plow;
            sowery::Connection reader(plow.GetstrConnect());
            reader.OpenAndBegin(false);
            const auto count = [&reader] {
                qint64 rows = 0;
                reader.Each(QStringLiteral("SELECT CropID, CropName, Notes FROM tblCrops"), {},
                            {{}, [&rows](const QVector<QVariant>&) { ++rows; }});
                return rows;
            };
            std::printf("reading %lld\n", static_cast<long long>(count()));
            std::fflush(stdout);
            std::string line;
            std::getline(std::cin, line);
            std::printf("still %lld\n", static_cast<long long>(count()));
            reader.CommitTrans();
            reader.Close();
        } catch (const std::exception& e) {
            std::fprintf(stderr, "reader: %s\n", e.what());
            return 1;
        }
        return 0;
    }
    const int count = QByteArray(argv[3]).toInt();
    const QString name = QString::fromLocal8Bit(argv[4]);
    int saved = 0;
    int retried = 0;
    try {
        for (int i = 0; i < count; ++i) {
            qint64 taken = 0;
            bool ok = false;
            for (int attempt = 0; attempt < 5 && !ok; ++attempt) {
                sowery::Plow plow; // every window makes its own
                const sowery::RecordsetPtr highest = plow.FetchCropID();
                if (!highest) {
                    break;
                }
                qint64 number = highest->Fields(QStringLiteral("NewCropID")).toLongLong() + 1;
                if (taken > 0 && number <= taken) {
                    number = taken + 1;
                }
                const QString key = QStringLiteral("C-%1").arg(number);
                ok = plow.AddCrop({name, QString::number(i), "", "", "", "", "", key, ""},
                                  {1, 2, 3, 4, 5, 6, 7, 0}, QDateTime(QDate(2026, 5, 1), QTime()),
                                  QStringLiteral("C-"));
                if (!ok && !plow.KeyTaken()) {
                    break;
                }
                if (!ok) {
                    taken = number;
                    ++retried;
                    QThread::msleep(QRandomGenerator::global()->bounded(1, 10 * (attempt + 2)));
                }
            }
            if (!ok) {
                std::fprintf(stderr, "%s: save %d failed\n", qPrintable(name), i);
                break;
            }
            ++saved;
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(name), e.what());
    }
    std::printf("saved %d retried %d boxes %d\n", saved, retried, prompt.shown);
    return saved == count && prompt.shown == 0 ? 0 : 1;
}
