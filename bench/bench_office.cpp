// A farm office at work, on the file and on a PostgreSQL server: three writer processes
// add crops with the real Add Crop window and update each other's crops with the real
// Update Crop window (offscreen, their boxes answered by a toolkit of this drill), one
// reader process loads all crops again and again, and on the server another connection
// runs VACUUM (ANALYZE) on the crops table in a loop. Then the writers are killed at
// random moments, round after round. Each writer logs every save its window acknowledged;
// at the end every acknowledged save must be stored with its values, and no update may
// have replaced another's acknowledged change that its window never showed.
//   [TILLORA_BENCH_PG=URL] bench_office [SECONDS] [KILL_ROUNDS]   (default 20 and 100)
// URL names a server database this drill may empty (it drops and remakes the tables).
#include "benchdata.h"
#include "crops/feature.h"
#include "crops/frmaddcrop.h"
#include "crops/frmupdatecrop.h"
#include "plow.h"
#include "schema.h"
#include "shell/frmmain.h"
#include "shell/listview.h"
#include "shell/modglobal.h"
#include "shell/textbox.h"
#include "shell/toolkit.h"

#include <libpq-fe.h>
#include <sqlite3.h>

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QFile>
#include <QHash>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <cstdio>

namespace {

constexpr int Writers = 3;
constexpr int SeedCrops = 5000; // besides the shared ones: what the reader and lists load
constexpr int SharedCrops = 20; // every writer updates these, so updates collide often
const QString SharedPrefix = QStringLiteral("shared ");

// Answers the windows' boxes as a grower who saves one record after another would: Yes
// to "another record?", OK to anything else. Notes what the last box said, and how long
// the save took until the window said so.
class OfficeToolkit : public QtToolkit {
  public:
    Answer MsgBox(const QString& text, Buttons, Icon, const QString&, Answer) override {
        lastBox = text;
        boxAfterUs = sinceClick.isValid() ? sinceClick.nsecsElapsed() / 1000 : 0;
        return Answer::Yes;
    }
    QString lastBox;
    qint64 boxAfterUs = 0;
    QElapsedTimer sinceClick;
};

QString amount(QRandomGenerator& random) {
    // Three decimals: an update that rounds a stored amount it did not touch shows up.
    return QString::number(random.bounded(1, 99999) / 1000.0, 'f', 3);
}

struct WriterCounts {
    int attempted = 0, refused = 0, changedMeanwhile = 0, gone = 0, added = 0, updated = 0;
    qint64 longestUs = 0;
};

// The key under which the crop named `name` is stored (names are unique in the drill).
QString keyOf(const QString& name) {
    try {
        sowery::Connection db(SharedPlow().GetstrConnect());
        db.OpenAndBegin(false);
        const sowery::RecordsetPtr rs =
            db.Execute(QStringLiteral("SELECT CropID FROM tblCrops WHERE CropName = ?"), {name});
        db.Close();
        return rs && !rs->IsEOF() ? rs->Fields(0).toString() : QString();
    } catch (const std::exception&) {
        return QString();
    }
}

int runWriter(const QString& folder, const QString& url, const QString& name, int seconds,
              const QString& logPath) {
    OfficeToolkit toolkit;
    SetToolkit(&toolkit);
    ToolkitPrompt prompt;
    sowery::SetPrompt(&prompt);
    app::SetAppFolder(folder);
    sowery::SetDatabaseUrl(url);
    FILE* log = std::fopen(qPrintable(logPath), "a");
    if (!log) {
        return 1;
    }
    auto write = [log](const QStringList& fields) {
        std::fputs(qPrintable(fields.join(QLatin1Char('\t')) + QLatin1Char('\n')), log);
        std::fflush(log);
    };
    frmMain main;
    auto* add = qobject_cast<frmAddCrop*>(OpenAddCrop(&main));
    auto* upd = qobject_cast<frmUpdateCrop*>(OpenUpdateCrop(&main));
    if (!add || !upd) {
        std::fprintf(stderr, "%s: the crop windows did not open\n", qPrintable(name));
        return 1;
    }
    auto* list = upd->findChild<ListView*>(QStringLiteral("lvCrop"));
    auto* addNotes = add->findChild<NotesBox*>(QStringLiteral("txtBox(10)"));
    auto* updNotes = upd->findChild<NotesBox*>(QStringLiteral("txtBox(12)"));
    QRandomGenerator random(QRandomGenerator::global()->generate());
    WriterCounts n;
    const QString own = name.section(QLatin1Char('r'), 0, 0); // "w2" of "w2r17"
    QElapsedTimer run;
    run.start();
    for (int i = 0; run.elapsed() < seconds * 1000; ++i) {
        const QString token = QStringLiteral("%1n%2").arg(name).arg(i);
        toolkit.lastBox.clear();
        if (random.bounded(3) == 0) {
            // A new crop.
            const QStringList values{QStringLiteral("SN-%1").arg(i),
                                     QString::number(random.bounded(1, 500)),
                                     QStringLiteral("Packets"),
                                     amount(random),
                                     amount(random),
                                     amount(random),
                                     amount(random),
                                     amount(random)};
            add->txtBox(0)->setText(token);
            add->txtBox(1)->setText(values[0]);
            add->txtBox(2)->setText(values[1]);
            add->cboBox(0)->setEditText(values[2]);
            for (int f = 0; f < 5; ++f) {
                add->txtBox(3 + f)->setText(values[3 + f]);
            }
            addNotes->setPlainText(token);
            ++n.attempted;
            toolkit.sinceClick.start();
            add->cmdSave()->click();
            n.longestUs = std::max(n.longestUs, toolkit.boxAfterUs);
            if (toolkit.lastBox.startsWith(QLatin1String("Crop record saved! "))) {
                ++n.added;
                write(QStringList{QStringLiteral("A"), keyOf(token), token} + values);
            } else {
                ++n.refused;
                std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(toolkit.lastBox));
            }
            continue;
        }
        // An update of a shared crop or of another writer's: take its row, let a moment
        // pass as a person would, then change the notes, the yield and one amount.
        // Mostly the shared crops, so that two writers often hold the same record.
        const bool shared = random.bounded(4) != 0;
        QVector<int> rows;
        for (int row = 0; row < list->Count(); ++row) {
            const QString crop = list->Text(row, 1);
            if (shared ? crop.startsWith(SharedPrefix)
                       : crop.startsWith(QLatin1Char('w')) &&
                             !crop.startsWith(own + QLatin1Char('r'))) {
                rows << row;
            }
        }
        if (rows.isEmpty()) {
            continue;
        }
        const int row = rows[random.bounded(int(rows.size()))];
        const QString key = list->Key(row);
        list->setFocus();
        list->setCurrentIndex(list->Model()->index(row, 0));
        QTest::keyClick(list, Qt::Key_Return);
        if (upd->lblID()->text() != key) {
            continue;
        }
        const QString base = updNotes->toPlainText();
        QThread::msleep(random.bounded(0, 40));
        const QString misc = amount(random);
        const QString yield = QString::number(random.bounded(1, 5000));
        upd->txtBox(7)->setText(misc);
        upd->txtBox(10)->setText(yield);
        updNotes->setPlainText(token);
        // Written before the attempt: an update killed after its commit and before its
        // box still counts as something the next writer saw.
        write({QStringLiteral("T"), key, token, base});
        ++n.attempted;
        toolkit.sinceClick.start();
        upd->cmdUpdate()->click();
        n.longestUs = std::max(n.longestUs, toolkit.boxAfterUs);
        if (toolkit.lastBox.startsWith(QLatin1String("Crop record updated! "))) {
            ++n.updated;
            write({QStringLiteral("U"), key, token, base, misc, yield});
        } else if (toolkit.lastBox.contains(QLatin1String(RecordChangedText))) {
            ++n.changedMeanwhile;
        } else if (toolkit.lastBox.contains(QLatin1String(RecordGoneText))) {
            ++n.gone;
        } else {
            ++n.refused;
            std::fprintf(stderr, "%s: %s\n", qPrintable(name), qPrintable(toolkit.lastBox));
        }
    }
    std::fclose(log);
    std::printf("%d %d %d %d %d %d %lld\n", n.attempted, n.refused, n.changedMeanwhile, n.gone,
                n.added, n.updated, static_cast<long long>(n.longestUs));
    std::fflush(stdout);
    ReleaseSharedPlow();
    return 0;
}

int runReader(const QString& folder, const QString& url, int seconds) {
    sowery::Plow::SetApplicationFolder(folder);
    sowery::SetDatabaseUrl(url);
    return RunCropReader(seconds, SeedCrops);
}

int runVacuum(const QString& url, int seconds) {
    PGconn* conn = PQconnectdb(url.toUtf8().constData());
    if (PQstatus(conn) != CONNECTION_OK) {
        std::fprintf(stderr, "vacuum: %s", PQerrorMessage(conn));
        return 1;
    }
    int runs = 0, failed = 0;
    QElapsedTimer run;
    run.start();
    while (run.elapsed() < seconds * 1000) {
        PGresult* r = PQexec(conn, "VACUUM (ANALYZE) tblcrops");
        ++runs;
        failed += PQresultStatus(r) == PGRES_COMMAND_OK ? 0 : 1;
        PQclear(r);
    }
    PQfinish(conn);
    std::printf("%d %d\n", runs, failed);
    return 0;
}

bool serverExec(const QString& url, const char* statement) {
    PGconn* conn = PQconnectdb(url.toUtf8().constData());
    PGresult* r = PQexec(conn, statement);
    const bool ok = PQresultStatus(r) == PGRES_COMMAND_OK;
    if (!ok) {
        std::fprintf(stderr, "%s: %s", statement, PQerrorMessage(conn));
    }
    PQclear(r);
    PQfinish(conn);
    return ok;
}

// What the logs and the stored crops say together.
struct Verdict {
    int acknowledged = 0;
    int lost = 0;
    int overwrittenUnseen = 0;
    QStringList examples;
};

struct Stored {
    QString name, seedNumber, units, notes;
    double qty = 0, seed = 0, fert = 0, chem = 0, labor = 0, misc = 0, yield = 0;
};

QHash<QString, Stored> loadStored() {
    QHash<QString, Stored> out;
    sowery::Plow plow;
    const sowery::RecordsetPtr rs = plow.LoadCrops();
    if (!rs) {
        std::fprintf(stderr, "the crops cannot be read for the check\n");
        return out;
    }
    for (rs->MoveFirst(); !rs->IsEOF(); rs->MoveNext()) {
        Stored s;
        s.name = rs->Fields(QStringLiteral("CropName")).toString();
        s.seedNumber = rs->Fields(QStringLiteral("SeedNumber")).toString();
        s.units = rs->Fields(QStringLiteral("Units")).toString();
        s.notes = rs->Fields(QStringLiteral("Notes")).toString();
        s.qty = rs->Fields(QStringLiteral("Qty")).toDouble();
        s.seed = rs->Fields(QStringLiteral("SeedCost")).toDouble();
        s.fert = rs->Fields(QStringLiteral("FertCost")).toDouble();
        s.chem = rs->Fields(QStringLiteral("ChemCost")).toDouble();
        s.labor = rs->Fields(QStringLiteral("Labor")).toDouble();
        s.misc = rs->Fields(QStringLiteral("Misc")).toDouble();
        s.yield = rs->Fields(QStringLiteral("Yield")).toDouble();
        out.insert(rs->Fields(QStringLiteral("CropID")).toString(), s);
    }
    return out;
}

// Every acknowledged save against the stored crops. A record's history is the chain of
// notes tokens from what is stored now back through each update's "base" (the notes its
// window showed): an acknowledged save is kept when its token is on that chain. Two
// acknowledged updates of one record from the same base mean that one replaced the other
// without having seen it.
Verdict check(const QStringList& logs) {
    Verdict v;
    struct Save {
        QString kind, key, token, base;
        QStringList values;
    };
    QVector<Save> acks;
    QHash<QString, QString> baseOf; // token -> base, for every update tried
    for (const QString& path : logs) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& raw : file.readAll().split('\n')) {
            const QStringList f = QString::fromUtf8(raw).split(QLatin1Char('\t'));
            if (f.size() < 3) {
                continue; // an empty line, or one cut by a kill before its flush
            }
            if (f[0] == QLatin1String("T") && f.size() == 4) {
                baseOf.insert(f[2], f[3]);
            } else if (f[0] == QLatin1String("U") && f.size() == 6) {
                baseOf.insert(f[2], f[3]);
                acks.append({f[0], f[1], f[2], f[3], f.mid(4)});
            } else if (f[0] == QLatin1String("A") && f.size() == 11) {
                acks.append({f[0], f[1], f[2], QString(), f.mid(3)});
            }
        }
    }
    const QHash<QString, Stored> stored = loadStored();
    QHash<QString, QSet<QString>> chains;
    auto chainOf = [&](const QString& key) -> const QSet<QString>& {
        auto it = chains.find(key);
        if (it == chains.end()) {
            QSet<QString> chain;
            QString token = stored.value(key).notes;
            while (!token.isEmpty() && !chain.contains(token)) {
                chain.insert(token);
                token = baseOf.value(token);
            }
            it = chains.insert(key, chain);
        }
        return *it;
    };
    QHash<QString, int> sameBase; // "key\tbase" -> acknowledged updates from it
    for (const Save& s : acks) {
        if (s.kind == QLatin1String("U")) {
            ++sameBase[s.key + QLatin1Char('\t') + s.base];
        }
    }
    for (auto it = sameBase.cbegin(); it != sameBase.cend(); ++it) {
        v.overwrittenUnseen += it.value() - 1;
    }
    int offChain = 0;
    auto fail = [&](const Save& s, const QString& why) {
        ++v.lost;
        if (v.examples.size() < 5) {
            v.examples << s.kind + QLatin1Char(' ') + s.key + QLatin1Char(' ') + s.token +
                              QLatin1String(": ") + why;
        }
    };
    for (const Save& s : acks) {
        ++v.acknowledged;
        const auto row = stored.constFind(s.key);
        if (row == stored.cend()) {
            fail(s, QStringLiteral("no such record"));
            continue;
        }
        if (!chainOf(s.key).contains(s.token)) {
            ++offChain;
            continue;
        }
        const bool tip = row->notes == s.token;
        if (s.kind == QLatin1String("A")) {
            const QStringList& x = s.values;
            const bool same = row->name == s.token && row->seedNumber == x[0] &&
                              row->qty == x[1].toDouble() && row->units == x[2] &&
                              row->seed == x[3].toDouble() && row->fert == x[4].toDouble() &&
                              row->chem == x[5].toDouble() && row->labor == x[6].toDouble() &&
                              (!tip || row->misc == x[7].toDouble());
            if (!same) {
                fail(s, QStringLiteral("stored with other values"));
            }
        } else if (tip &&
                   (row->misc != s.values[0].toDouble() || row->yield != s.values[1].toDouble())) {
            fail(s, QStringLiteral("stored with other values"));
        }
    }
    // Updates off the chain that a twin from the same base does not explain are lost too.
    const int lostOffChain = std::max(0, offChain - v.overwrittenUnseen);
    v.lost += lostOffChain;
    return v;
}

QString integrity(const QString& path) {
    sqlite3* db = nullptr;
    QStringList out;
    if (sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE, nullptr) ==
        SQLITE_OK) {
        // The reader keeps going, and the first opening after a kill may be recovering
        // the log: wait for either as the program would.
        sqlite3_busy_timeout(db, 10000);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "PRAGMA integrity_check", -1, &st, nullptr);
        int step = SQLITE_ROW;
        while ((step = sqlite3_step(st)) == SQLITE_ROW) {
            out << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
        }
        if (step != SQLITE_DONE) {
            out << QStringLiteral("could not run: ") + QString::fromUtf8(sqlite3_errmsg(db));
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(db);
    return out.join(QLatin1String("; "));
}

struct Figures {
    int attempted = 0, refused = 0, changedMeanwhile = 0, gone = 0;
    qint64 longestUs = 0;
    int reads = 0, readsFailed = 0;
    qint64 longestReadUs = 0;
    int vacuums = 0, vacuumsFailed = 0;
    Verdict office;
    int killRounds = 0, killRoundsFailed = 0, killIntegrityFailed = 0;
    Verdict afterKills;
    double loadCropsMs = 0;
};

QProcess* start(const QStringList& arguments) {
    auto* p = new QProcess;
    p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    p->start(QCoreApplication::applicationFilePath(), arguments);
    return p;
}

QList<QByteArray> finish(QProcess* p) {
    p->waitForFinished(-1);
    const QList<QByteArray> out = p->readAllStandardOutput().trimmed().split(' ');
    delete p;
    return out;
}

Figures runEngine(const QString& url, int seconds, int rounds) {
    Figures fig;
    QTemporaryDir dir;
    const QString path = dir.path() + QStringLiteral("/toolshed/harvo.mgr");
    sowery::CreateDatabase(path);
    FillCrops(path, SeedCrops);
    InsertRows(path,
               "INSERT INTO tblCrops (CropID,CropName,SeedNumber,Units,Qty,SeedCost,Misc,Notes,"
               "PlantDate) VALUES (?,?,?,?,?,?,?,?,?)",
               SharedCrops, [](int i) {
                   return QVariantList{QStringLiteral("C-%1").arg(SeedCrops + i),
                                       SharedPrefix + QString::number(i),
                                       QStringLiteral("SN"),
                                       QStringLiteral("Plants"),
                                       10.0,
                                       10.125,
                                       1.005,
                                       QStringLiteral("seeded %1").arg(i),
                                       QStringLiteral("2026-04-01")};
               });
    if (!url.isEmpty()) {
        if (!serverExec(url, "DROP TABLE IF EXISTS tblcrops, tblequip, tblvendors, tblconfig")) {
            std::exit(1);
        }
        QString error;
        QVector<sowery::CopiedTable> copied;
        if (sowery::CopyToServer(path, url, &copied, &error) != sowery::CopyResult::Copied) {
            std::fprintf(stderr, "cannot fill the server database: %s\n", qPrintable(error));
            std::exit(1);
        }
    }
    sowery::SetDatabaseUrl(url);
    sowery::Plow::SetApplicationFolder(dir.path());
    {
        sowery::Plow plow; // the first opening sets the file's journal mode
        plow.CountCrops();
    }
    fig.loadCropsMs = BestMs(3, [] {
        sowery::Plow plow;
        plow.LoadCrops();
    });
    const QString secs = QString::number(seconds);
    QStringList logs;
    auto logFor = [&](const QString& name) {
        logs << dir.path() + QStringLiteral("/") + name + QStringLiteral(".log");
        return logs.last();
    };

    // The office at work.
    QProcess* reader = start({QStringLiteral("reader"), dir.path(), url, secs});
    QProcess* vacuum = url.isEmpty() ? nullptr : start({QStringLiteral("vacuum"), url, secs});
    QProcess* writers[Writers];
    for (int w = 0; w < Writers; ++w) {
        const QString name = QStringLiteral("w%1r0").arg(w + 1);
        writers[w] = start({QStringLiteral("writer"), dir.path(), url, name, secs, logFor(name)});
    }
    for (QProcess* p : writers) {
        const QList<QByteArray> f = finish(p);
        fig.attempted += f.value(0).toInt();
        fig.refused += f.value(1).toInt();
        fig.changedMeanwhile += f.value(2).toInt();
        fig.gone += f.value(3).toInt();
        fig.longestUs = std::max(fig.longestUs, f.value(6).toLongLong());
    }
    const QList<QByteArray> r = finish(reader);
    fig.reads = r.value(0).toInt();
    fig.readsFailed = r.value(1).toInt();
    fig.longestReadUs = r.value(2).toLongLong();
    if (vacuum) {
        const QList<QByteArray> v = finish(vacuum);
        fig.vacuums = v.value(0).toInt();
        fig.vacuumsFailed = v.value(1).toInt();
    }
    fig.office = check(logs);

    // Kills: each round starts the three writers (the reader and, on the server, the
    // vacuum loop keep going) and kills each at a moment of its own.
    QProcess* killReader = start({QStringLiteral("reader"), dir.path(), url, "100000"});
    QProcess* killVacuum =
        url.isEmpty() ? nullptr : start({QStringLiteral("vacuum"), url, "100000"});
    QRandomGenerator random(QRandomGenerator::global()->generate());
    for (int round = 1; round <= rounds; ++round) {
        QProcess* ws[Writers];
        qint64 killAt[Writers];
        for (int w = 0; w < Writers; ++w) {
            const QString name = QStringLiteral("w%1r%2").arg(w + 1).arg(round);
            ws[w] = start({QStringLiteral("writer"), dir.path(), url, name, "1000", logFor(name)});
            killAt[w] = random.bounded(400, 3000);
        }
        QElapsedTimer since;
        since.start();
        for (int left = Writers; left > 0;) {
            QThread::msleep(5);
            left = 0;
            for (int w = 0; w < Writers; ++w) {
                if (!ws[w]) {
                    continue;
                }
                if (since.elapsed() >= killAt[w]) {
                    ws[w]->kill(); // SIGKILL
                    ws[w]->waitForFinished(-1);
                    delete ws[w];
                    ws[w] = nullptr;
                } else {
                    ++left;
                }
            }
        }
        ++fig.killRounds;
        const Verdict v = check(logs);
        bool bad = v.lost > 0 || v.overwrittenUnseen > 0;
        if (url.isEmpty()) {
            const QString result = integrity(path);
            if (result != QLatin1String("ok")) {
                ++fig.killIntegrityFailed;
                bad = true;
                std::fprintf(stderr, "round %d: integrity_check: %s\n", round, qPrintable(result));
            }
        }
        if (bad) {
            ++fig.killRoundsFailed;
            for (const QString& e : v.examples) {
                std::fprintf(stderr, "round %d: %s\n", round, qPrintable(e));
            }
        }
        fig.afterKills = v;
    }
    killReader->kill();
    finish(killReader);
    if (killVacuum) {
        killVacuum->kill();
        finish(killVacuum);
    }
    sowery::SetDatabaseUrl(QString());
    return fig;
}

void print(const char* engine, bool server, const Figures& f, int seconds) {
    std::printf("\n== %s ==\n", engine);
    std::printf("%d s: 3 writers through the Add and Update Crop windows, 1 reader%s\n", seconds,
                server ? ", a VACUUM (ANALYZE) loop" : "");
    std::printf("saves attempted              %d\n", f.attempted);
    std::printf("refused                      %d\n", f.refused);
    std::printf("changed-meanwhile refusals   %d (correct: the record changed after it was "
                "taken)\n",
                f.changedMeanwhile);
    if (f.gone) {
        std::printf("record gone                  %d\n", f.gone);
    }
    std::printf("acknowledged saves           %d\n", f.office.acknowledged);
    std::printf("lost                         %d\n", f.office.lost);
    std::printf("overwritten unseen           %d\n", f.office.overwrittenUnseen);
    std::printf("longest save                 %.1f ms\n", f.longestUs / 1000.0);
    std::printf("reads of all crops           %d (failed %d), longest %.1f ms\n", f.reads,
                f.readsFailed, f.longestReadUs / 1000.0);
    if (server) {
        std::printf("VACUUM (ANALYZE) runs        %d (failed %d)\n", f.vacuums, f.vacuumsFailed);
    }
    for (const QString& e : f.office.examples) {
        std::printf("  %s\n", qPrintable(e));
    }
    std::printf("kill rounds                  %d, failed %d\n", f.killRounds, f.killRoundsFailed);
    if (!server) {
        std::printf("  integrity_check not ok     %d\n", f.killIntegrityFailed);
    }
    std::printf("  acknowledged saves checked %d, lost %d, overwritten unseen %d\n",
                f.afterKills.acknowledged, f.afterKills.lost, f.afterKills.overwrittenUnseen);
}

} // namespace

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication application(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() == 7 && args[1] == QLatin1String("writer")) {
        return runWriter(args[2], args[3], args[4], args[5].toInt(), args[6]);
    }
    if (args.size() == 5 && args[1] == QLatin1String("reader")) {
        return runReader(args[2], args[3], args[4].toInt());
    }
    if (args.size() == 4 && args[1] == QLatin1String("vacuum")) {
        return runVacuum(args[2], args[3].toInt());
    }
    const int seconds = args.size() > 1 ? args[1].toInt() : 20;
    const int rounds = args.size() > 2 ? args[2].toInt() : 100;
    const QString url = qEnvironmentVariable("TILLORA_BENCH_PG");
    const Figures file = runEngine(QString(), seconds, rounds);
    print("SQLite file", false, file, seconds);
    if (url.isEmpty()) {
        std::printf("\n(set TILLORA_BENCH_PG to a server database to run the drill there)\n");
        return 0;
    }
    const Figures server = runEngine(url, seconds, rounds);
    print("PostgreSQL server", true, server, seconds);
    std::printf("\nLoadCrops of %d crops         %9s %12s\n", SeedCrops + SharedCrops,
                "SQLite file", "PostgreSQL");
    std::printf("                              %9.1f ms %9.1f ms\n", file.loadCropsMs,
                server.loadCropsMs);
    std::printf("(bench_engines compares LoadCrops of 100,000 crops)\n");
    return 0;
}
