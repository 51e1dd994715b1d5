// A server behind a network that goes silent: a real PostgreSQL server in a network
// namespace of its own, reached over TCP through a veth pair. Once the program holds a
// session there, the server's end of the pair is taken down, so that packets vanish
// without any reset, as with a pulled cable or a firewall that drops an idle session.
// The next operation must fail as with an unreachable server, within the keepalive and
// timeout settings, instead of waiting for ever. Needs root and `ip netns`; skipped
// otherwise.
#include "connection.h"
#include "plow.h"
#include "schema.h"
#include "scriptedprompt.h"
#include "tempappfolder.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <chrono>
#include <future>
#include <thread>

#include <signal.h>
#include <unistd.h>

using sowery::Plow;

namespace {

// Runs a command to its end; its output goes to the test's log when it fails.
bool run(const QStringList& command, QString* output = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(command.first(), command.mid(1));
    const bool ok =
        p.waitForFinished(120000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
    const QString text = QString::fromLocal8Bit(p.readAll());
    if (output) {
        *output = text;
    }
    if (!ok) {
        qWarning("%s: %s", qPrintable(command.join(' ')), qPrintable(text));
    }
    return ok;
}

QString postgresBin() {
    QStringList found =
        QDir(QStringLiteral("/usr/lib/postgresql")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(),
              [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    for (auto it = found.crbegin(); it != found.crend(); ++it) {
        const QString bin = "/usr/lib/postgresql/" + *it + "/bin";
        if (QFile::exists(bin + "/pg_ctl")) {
            return bin;
        }
    }
    return {};
}

constexpr char Prefix[] = "tlcut";

// Namespaces and links this test left behind when a run of it was killed: theirs is a
// process that no longer exists.
void removeLeftovers() {
    QString list;
    run({"ip", "netns", "list"}, &list);
    for (const QString& line : list.split('\n', Qt::SkipEmptyParts)) {
        const QString name = line.section(' ', 0, 0);
        if (!name.startsWith(Prefix)) {
            continue;
        }
        const qint64 pid = name.mid(int(sizeof Prefix) - 1).toLongLong();
        if (pid > 0 && ::kill(static_cast<pid_t>(pid), 0) != 0) {
            run({"ip", "netns", "del", name});
            run({"ip", "link", "del", name + "a"});
        }
    }
}

// The namespace, the veth pair and the server in it; all of it goes away with this object,
// whatever the test's outcome.
class SilentNetwork {
  public:
    bool setUp(QString* why) {
        const QString bin = postgresBin();
        if (bin.isEmpty()) {
            *why = "PostgreSQL is not installed (Debian package postgresql)";
            return false;
        }
        removeLeftovers();
        ns_ = Prefix + QString::number(::getpid());
        const int subnet = static_cast<int>(::getpid() % 250) + 1;
        const QString net = QStringLiteral("10.214.%1.").arg(subnet);
        address_ = net + "2";
        if (!run({"ip", "netns", "add", ns_})) {
            ns_.clear();
            *why = "`ip netns add` is not available here";
            return false;
        }
        const QString outside = ns_ + "a";
        inside_ = ns_ + "b";
        if (!run({"ip", "link", "add", outside, "type", "veth", "peer", "name", inside_}) ||
            !run({"ip", "link", "set", inside_, "netns", ns_}) ||
            !run({"ip", "addr", "add", net + "1/30", "dev", outside}) ||
            !run({"ip", "link", "set", outside, "up"}) ||
            !inNamespace({"ip", "addr", "add", address_ + "/30", "dev", inside_}) ||
            !inNamespace({"ip", "link", "set", inside_, "up"}) ||
            !inNamespace({"ip", "link", "set", "lo", "up"})) {
            *why = "cannot make a veth pair into a network namespace";
            return false;
        }
        // The server refuses to run as root: its folder belongs to the postgres user.
        if (!dir_.isValid() || !run({"chown", "postgres:postgres", dir_.path()}) ||
            !run({"runuser", "-u", "postgres", "--", bin + "/initdb", "-D", data(), "-U",
                  "postgres", "-A", "trust", "-E", "UTF8", "--no-locale"})) {
            *why = "initdb failed";
            return false;
        }
        QFile hba(data() + "/pg_hba.conf");
        if (!hba.open(QIODevice::Append)) {
            *why = "cannot write pg_hba.conf";
            return false;
        }
        hba.write("host all all " + net.toLatin1() + "0/30 trust\n");
        hba.close();
        pgCtl_ = bin + "/pg_ctl";
        if (!inNamespace({"runuser", "-u", "postgres", "--", pgCtl_, "-D", data(), "-l",
                          dir_.path() + "/server.log", "-w", "-t", "60", "-o",
                          "-c listen_addresses=" + address_ +
                              " -c unix_socket_directories=" + dir_.path() + " -c fsync=off",
                          "start"})) {
            *why = "the server in the namespace did not start";
            return false;
        }
        return true;
    }

    ~SilentNetwork() {
        if (!pgCtl_.isEmpty()) {
            run({"runuser", "-u", "postgres", "--", pgCtl_, "-D", data(), "-m", "immediate",
                 "stop"});
        }
        if (!ns_.isEmpty()) {
            run({"ip", "netns", "del", ns_}); // takes the pair with it
        }
    }

    QString url() const { return "postgresql://postgres@" + address_ + ":5432/postgres"; }
    // Packets to and from the server vanish, and nobody says so; and back again.
    bool cut() { return inNamespace({"ip", "link", "set", inside_, "down"}); }
    bool mend() { return inNamespace({"ip", "link", "set", inside_, "up"}); }

  private:
    QString data() const { return dir_.path() + "/data"; }
    bool inNamespace(const QStringList& command) {
        return run(QStringList{"ip", "netns", "exec", ns_} + command);
    }

    QTemporaryDir dir_;
    QString ns_;
    QString inside_;
    QString address_;
    QString pgCtl_;
};

} // namespace

class TestNetCut : public QObject {
    Q_OBJECT

  private slots:
    void initTestCase();
    void silentNetworkFailsTheNextOperation_data();
    void silentNetworkFailsTheNextOperation();
    void cleanupTestCase();

  private:
    std::unique_ptr<SilentNetwork> network_;
};

void TestNetCut::initTestCase() {
    if (::geteuid() != 0) {
        QSKIP("needs root, to make a network namespace and a veth pair");
    }
    if (QStandardPaths::findExecutable("ip").isEmpty() &&
        !QFile::exists(QStringLiteral("/usr/sbin/ip")) &&
        !QFile::exists(QStringLiteral("/sbin/ip"))) {
        QSKIP("`ip` is not installed (Debian package iproute2)");
    }
    network_ = std::make_unique<SilentNetwork>();
    QString why;
    if (!network_->setUp(&why)) {
        network_.reset();
        QSKIP(qPrintable(why));
    }
    QString error;
    QCOMPARE(sowery::CreateServerTables(network_->url(), &error), sowery::CreateResult::Created);
}

void TestNetCut::cleanupTestCase() {
    sowery::SetDatabaseUrl(QString());
    network_.reset();
}

void TestNetCut::silentNetworkFailsTheNextOperation_data() {
    QTest::addColumn<bool>("save");   // a save, or else a read
    QTest::addColumn<int>("idleSec"); // how long the kept session sits idle after the cut
    // Right away, data sent and never acknowledged ends the session; after a while
    // idle, the keepalive probes have ended it already.
    QTest::newRow("a read at once") << false << 0;
    QTest::newRow("a save after sitting idle") << true << 15;
}

void TestNetCut::silentNetworkFailsTheNextOperation() {
    QFETCH(bool, save);
    QFETCH(int, idleSec);
    TempAppFolder folder;
    ScriptedPrompt prompt;
    sowery::SetDatabaseUrl(network_->url());
    QVERIFY(network_->mend());
    {
        Plow plow; // the session it opens is kept for the next operation
        QVERIFY(plow.LoadCrops());
    }
    QVERIFY(network_->cut());
    QThread::sleep(static_cast<unsigned long>(idleSec));

    struct Outcome {
        bool loaded = false;
        int number = 0;
        QString description;
    };
    std::packaged_task<Outcome()> operation([save] {
        Outcome o;
        Plow plow;
        try {
            if (save) {
                plow.AddCrop({"Corn", "SN", "Pounds", "Co-Op", "Sunny", "F", "", "C-1", ""},
                             {1, 2, 3, 4, 5, 6, 7, 0}, QDateTime(QDate(2026, 5, 1), QTime()));
            } else {
                o.loaded = plow.LoadCrops() != nullptr;
            }
        } catch (const sowery::ConnectionError& e) {
            o.number = e.error().number;
            o.description = e.error().description;
        }
        return o;
    });
    std::future<Outcome> done = operation.get_future();
    QElapsedTimer took;
    took.start();
    std::thread worker(std::move(operation));
    // Generous: the settings give up within about 20 s (10 s for data never acknowledged,
    // 10 s for the new connection). Past this the operation hangs; the network comes back
    // so that it can end, and the test fails.
    const bool returned = done.wait_for(std::chrono::seconds(60)) == std::future_status::ready;
    if (!returned) {
        network_->mend();
    }
    worker.join();
    const Outcome outcome = done.get();
    qInfo("the operation failed after %.1f s: %s", took.elapsed() / 1000.0,
          qPrintable(outcome.description));
    QVERIFY2(returned, "the operation was still waiting on the silent network after 60 s");
    if (save) {
        QCOMPARE(outcome.number, 8001); // SQLSTATE 08001: unable to connect
        QVERIFY(!outcome.description.isEmpty());
    } else {
        QVERIFY(!outcome.loaded); // a read shows nothing and gives no rows
    }
    QVERIFY(prompt.shown().isEmpty());

    // Once the network is back, the program works again, and nothing was half-saved.
    QVERIFY(network_->mend());
    Plow plow;
    const auto count = plow.CountCrops();
    QVERIFY(count);
    QCOMPARE(count->Fields("TotalCrops").toInt(), 0);
}

QTEST_GUILESS_MAIN(TestNetCut)
#include "tst_netcut.moc"
