/*
 * Gives each test a fresh database, either a SQLite file in a temporary folder or a PostgreSQL
 * database named from the process id and a counter, and points the library at it. rows, scalar and
 * exec let a test read and write that database through its own connection, which is opened on
 * first use. OtherConnection opens a separate second connection to the same database. UseEngine
 * must be called before a folder is built. The destructor closes connections before dropping the
 * server database.
 */
#include "tempappfolder.h"

#include "plow.h"
#include "schema.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

#include <libpq-fe.h>

namespace {

// Shared by folders and other connections, so connection names and server database names never
// repeat within one process.
int counter = 0;
// Read by the constructor, so UseEngine only affects folders built afterwards.
TempAppFolder::Engine currentEngine = TempAppFolder::Engine::SQLite;

::pg_conn* connectTo(const QString& connection) {
    ::pg_conn* conn = PQconnectdb(connection.toUtf8().constData());
    // A failed connection stops the whole test program, not just the current test.
    if (PQstatus(conn) != CONNECTION_OK) {
        qFatal("cannot reach the test server: %s", PQerrorMessage(conn));
    }
    // Discards server notices, such as the one DROP DATABASE IF EXISTS emits, so they stay out of
    // the test output.
    PQsetNoticeProcessor(
        conn, [](void*, const char*) {}, nullptr);
    return conn;
}

// Opens a separate connection to the server URL rather than to the test database, so that database
// can be created or dropped from it.
void adminExec(const QString& sql) {
    ::pg_conn* conn = connectTo(TempAppFolder::ServerUrl());
    PGresult* result = PQexec(conn, sql.toUtf8().constData());
    // Only PGRES_COMMAND_OK counts as success, which fits the CREATE and DROP statements sent
    // here.
    const bool ok = PQresultStatus(result) == PGRES_COMMAND_OK;
    // The message is copied before PQclear frees the result it lives in.
    const QByteArray error = PQresultErrorMessage(result);
    PQclear(result);
    PQfinish(conn);
    if (!ok) {
        qFatal("test server statement failed: %s: %s", qPrintable(sql), error.constData());
    }
}

// Runs a statement with '?' placeholders; the rows come back with numbers as numbers and
// everything else as text.
QVector<QVariantList> serverRows(::pg_conn* conn, const QString& sql, const QVariantList& values,
                                 bool* ok) {
    // Rewrites each ? as a numbered placeholder in order, so "a = ? AND b = ?" becomes "a = $1 AND
    // b = $2", the form PQexecParams expects.
    QString numbered;
    int n = 0;
    for (const QChar c : sql) {
        numbered += c == QLatin1Char('?') ? QStringLiteral("$%1").arg(++n) : QString(c);
    }
    // texts is filled completely before pointers takes addresses into it, so no later append can
    // move the bytes the pointers refer to.
    QVector<QByteArray> texts;
    QVector<const char*> pointers;
    for (const QVariant& v : values) {
        texts << v.toString().toUtf8();
    }
    for (int i = 0; i < values.size(); ++i) {
        // A null QVariant is sent as a null pointer, which libpq passes as SQL NULL.
        pointers << (values[i].isNull() ? nullptr : texts[i].constData());
    }
    // With no parameter types given, the server infers each one; the null formats and result
    // format 0 mean that all values go and come back as text.
    PGresult* result = PQexecParams(conn, numbered.toUtf8().constData(), values.size(), nullptr,
                                    pointers.data(), nullptr, nullptr, 0);
    const ExecStatusType status = PQresultStatus(result);
    *ok = status == PGRES_TUPLES_OK || status == PGRES_COMMAND_OK;
    QVector<QVariantList> out;
    // On failure the loop never runs, and an empty list is returned.
    for (int r = 0; *ok && r < PQntuples(result); ++r) {
        QVariantList row;
        for (int c = 0; c < PQnfields(result); ++c) {
            // PQgetvalue gives an empty string for NULL, so each case checks PQgetisnull
            // separately.
            const QString text = QString::fromUtf8(PQgetvalue(result, r, c));
            switch (PQftype(result, c)) {
            case 20: // int8, int2, int4
            case 21:
            case 23:
                row << (PQgetisnull(result, r, c) ? QVariant() : QVariant(text.toLongLong()));
                break;
            case 700: // float4, float8
            case 701:
                row << (PQgetisnull(result, r, c) ? QVariant() : QVariant(text.toDouble()));
                break;
            default:
                row << (PQgetisnull(result, r, c) ? QVariant() : QVariant(text));
            }
        }
        out << row;
    }
    if (!*ok) {
        qWarning("%s: %s", qPrintable(sql), PQresultErrorMessage(result));
    }
    PQclear(result);
    return out;
}

// Quotes a conninfo value with backslash escapes; for example, it's becomes 'it\'s'.
QString quoted(const QString& value) {
    QString v = value;
    v.replace(QLatin1String("\\"), QLatin1String("\\\\")).replace(QLatin1String("'"), "\\'");
    return QLatin1Char('\'') + v + QLatin1Char('\'');
}

} // namespace

void TempAppFolder::UseEngine(Engine engine) {
    currentEngine = engine;
}

TempAppFolder::Engine TempAppFolder::CurrentEngine() {
    return currentEngine;
}

QString TempAppFolder::ServerUrl() {
    return qEnvironmentVariable("TILLORA_TEST_PG");
}

QString TempAppFolder::ServerConnection(const QString& database) {
    // The server's URL taken apart, with another database name.
    PQconninfoOption* options = PQconninfoParse(ServerUrl().toUtf8().constData(), nullptr);
    // Keeps every option the URL set, except the database name, which is replaced below.
    QStringList items;
    for (PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (o->val && *o->val && qstrcmp(o->keyword, "dbname") != 0) {
            items << QString::fromUtf8(o->keyword) + QLatin1Char('=') +
                         quoted(QString::fromUtf8(o->val));
        }
    }
    PQconninfoFree(options);
    items << QStringLiteral("dbname=") + quoted(database);
    return items.join(QLatin1Char(' '));
}

TempAppFolder::TempAppFolder(const QString& name)
    : path_(name.isEmpty() ? dir_.path() : dir_.path() + QLatin1Char('/') + name),
      connection_(QStringLiteral("test-%1").arg(++counter)) {
    // mkpath creates path_ and its bin subfolder in one call.
    QDir(path_).mkpath(QStringLiteral("bin"));
    QString error;
    if (currentEngine == Engine::PostgreSQL) {
        // The process id keeps test programs that run at the same time on one server from choosing
        // the same database name.
        serverDatabase_ =
            QStringLiteral("tillora_t%1_%2").arg(QCoreApplication::applicationPid()).arg(counter);
        adminExec(QStringLiteral("CREATE DATABASE ") + serverDatabase_);
        serverConnection_ = ServerConnection(serverDatabase_);
        // Tables are created through the new connection string before the library is pointed at
        // it.
        if (sowery::CreateServerTables(serverConnection_, &error) !=
            sowery::CreateResult::Created) {
            qFatal("cannot create the test tables: %s", qPrintable(error));
        }
        sowery::SetDatabaseUrl(serverConnection_);
    } else if (sowery::CreateDatabase(databasePath(), &error) != sowery::CreateResult::Created) {
        qFatal("cannot create test database: %s", qPrintable(error));
    }
    sowery::Plow::SetApplicationFolder(path_);
}

TempAppFolder::~TempAppFolder() {
    if (QSqlDatabase::contains(connection_)) {
        {
            // The QSqlDatabase copy lives in its own block, so it is gone before removeDatabase
            // runs.
            QSqlDatabase d = QSqlDatabase::database(connection_, false);
            d.close();
        }
        QSqlDatabase::removeDatabase(connection_);
    }
    // Closes this folder's own session first; WITH (FORCE) then ends any other sessions still on
    // the database, such as the program's.
    if (server_) {
        PQfinish(server_);
    }
    if (onServer()) {
        sowery::SetDatabaseUrl(QString());
        adminExec(QStringLiteral("DROP DATABASE IF EXISTS %1 WITH (FORCE)").arg(serverDatabase_));
    }
    sowery::Plow::SetApplicationFolder(QString());
}

::pg_conn* TempAppFolder::server() const {
    // Opened on first use and kept until removeDatabase or the destructor closes it.
    if (!server_) {
        server_ = connectTo(serverConnection_);
    }
    return server_;
}

QSqlDatabase TempAppFolder::db() const {
    // Opened once per folder; later calls return the same named SQLite connection.
    if (!QSqlDatabase::contains(connection_)) {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        d.setDatabaseName(databasePath());
        d.open();
    }
    return QSqlDatabase::database(connection_);
}

QVector<QVariantList> TempAppFolder::rows(const QString& sql, const QVariantList& values) const {
    if (onServer()) {
        bool ok = false;
        auto out = serverRows(server(), sql, values, &ok);
        if (!ok) {
            qFatal("test query failed: %s", qPrintable(sql));
        }
        return out;
    }
    QSqlQuery q(db());
    q.prepare(sql);
    for (const QVariant& v : values) {
        q.addBindValue(v);
    }
    if (!q.exec()) {
        qFatal("test query failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    QVector<QVariantList> out;
    while (q.next()) {
        QVariantList row;
        for (int i = 0; i < q.record().count(); ++i) {
            row << q.value(i);
        }
        out << row;
    }
    return out;
}

QVariant TempAppFolder::scalar(const QString& sql, const QVariantList& values) const {
    const auto r = rows(sql, values);
    // Takes the first column of the first row. When there are no rows, the result is a null
    // QVariant.
    return r.isEmpty() ? QVariant() : r.first().value(0);
}

void TempAppFolder::exec(const QString& sql, const QVariantList& values) const {
    if (onServer()) {
        // rows already stops the program on failure, so the returned rows are simply dropped.
        rows(sql, values);
        return;
    }
    QSqlQuery q(db());
    q.prepare(sql);
    for (const QVariant& v : values) {
        q.addBindValue(v);
    }
    if (!q.exec()) {
        qFatal("test statement failed: %s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
    }
    // Release the statement so the test's connection never holds the file.
    q.finish();
}

void TempAppFolder::removeDatabase() {
    if (!onServer()) {
        QFile::remove(databasePath());
        return;
    }
    // The server database must still exist: DROP without IF EXISTS fails otherwise, and adminExec
    // then stops the program.
    if (server_) {
        PQfinish(server_);
        server_ = nullptr;
    }
    adminExec(QStringLiteral("DROP DATABASE %1 WITH (FORCE)").arg(serverDatabase_));
}

// On the server this uses its own connection to the server URL, because the test database may
// already have been dropped.
bool TempAppFolder::databaseExists() const {
    if (!onServer()) {
        return QFileInfo::exists(databasePath());
    }
    ::pg_conn* conn = connectTo(ServerUrl());
    bool ok = false;
    const auto found =
        serverRows(conn, QStringLiteral("SELECT 1 FROM pg_database WHERE datname = ?"),
                   {serverDatabase_}, &ok);
    PQfinish(conn);
    return !found.isEmpty();
}

OtherConnection::OtherConnection(const TempAppFolder& folder) {
    if (folder.onServer()) {
        server_ = connectTo(folder.serverConnection());
        return;
    }
    name_ = QStringLiteral("other-%1").arg(++counter);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
    db.setDatabaseName(folder.databasePath());
    // A zero busy timeout makes a statement on a locked database fail at once instead of waiting.
    db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=0"));
    if (!db.open()) {
        qFatal("the other connection cannot open %s", qPrintable(folder.databasePath()));
    }
}

OtherConnection::~OtherConnection() {
    if (server_) {
        PQfinish(server_);
        return;
    }
    {
        QSqlDatabase db = QSqlDatabase::database(name_, false);
        // Rolling back ends any transaction a test left open on this connection, so its locks go
        // before the close; with none open, the failed ROLLBACK is ignored.
        QSqlQuery(db).exec(QStringLiteral("ROLLBACK"));
        db.close();
    }
    QSqlDatabase::removeDatabase(name_);
}

// Reports failure instead of stopping the program, so a test can check that a statement fails.
bool OtherConnection::exec(const QString& sql) {
    if (server_) {
        bool ok = false;
        serverRows(server_, sql, {}, &ok);
        return ok;
    }
    QSqlQuery q(QSqlDatabase::database(name_, false));
    const bool ok = q.exec(sql);
    // Releases the statement so this connection holds nothing on the database after each call.
    q.finish();
    return ok;
}
