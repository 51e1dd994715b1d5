#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVector>

struct pg_conn;

// A temporary application folder with a fresh toolshed/harvo.mgr made from the real schema;
// Plow objects created while it lives use it. Given a name, the application folder is a
// folder of that name inside the temporary one (nothing else is made beside it).
//
// For the PostgreSQL engine (see UseEngine) the records live instead in a fresh database
// of their own on the test server named by TILLORA_TEST_PG, made with the program's
// server schema and dropped again at the end; Plow objects created meanwhile use it.
class TempAppFolder {
  public:
    enum class Engine { SQLite, PostgreSQL };
    // The engine of the folders made from now on.
    static void UseEngine(Engine engine);
    static Engine CurrentEngine();
    // The test server's URL (TILLORA_TEST_PG); empty when no server was given.
    static QString ServerUrl();

    explicit TempAppFolder(const QString& name = QString());
    ~TempAppFolder();
    TempAppFolder(const TempAppFolder&) = delete;
    TempAppFolder& operator=(const TempAppFolder&) = delete;

    QString path() const { return path_; }
    QString databasePath() const { return path_ + QStringLiteral("/toolshed/harvo.mgr"); }
    // The temporary folder that holds everything, the application folder included.
    QString root() const { return dir_.path(); }
    bool onServer() const { return !serverDatabase_.isEmpty(); }
    // The libpq connection string of this folder's server database (empty for a file).
    QString serverConnection() const { return serverConnection_; }
    // A libpq connection string for another database on the test server.
    static QString ServerConnection(const QString& database);

    // Direct access for checking what the database holds (tests only); '?' placeholders.
    QVector<QVariantList> rows(const QString& sql, const QVariantList& values = {}) const;
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;
    void exec(const QString& sql, const QVariantList& values = {}) const;
    // Removes the database (the file, or the server database) as a grower might lose it.
    void removeDatabase();
    bool databaseExists() const;

  private:
    QSqlDatabase db() const;
    ::pg_conn* server() const;
    QTemporaryDir dir_;
    QString path_;
    QString connection_;
    QString serverDatabase_;
    QString serverConnection_;
    mutable ::pg_conn* server_ = nullptr;
};

// Another program's connection to a folder's database, for holding its locks.
class OtherConnection {
  public:
    explicit OtherConnection(const TempAppFolder& folder);
    ~OtherConnection();
    OtherConnection(const OtherConnection&) = delete;
    OtherConnection& operator=(const OtherConnection&) = delete;
    // False when the statement failed.
    bool exec(const QString& sql);

  private:
    QString name_;
    ::pg_conn* server_ = nullptr;
};
