#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVector>

// A temporary application folder with a fresh toolshed/harvo.mgr made from the real schema;
// Plow objects created while it lives use it. Given a name, the application folder is a
// folder of that name inside the temporary one (nothing else is made beside it).
class TempAppFolder {
  public:
    explicit TempAppFolder(const QString& name = QString());
    ~TempAppFolder();

    QString path() const { return path_; }
    QString databasePath() const { return path_ + QStringLiteral("/toolshed/harvo.mgr"); }
    // The temporary folder that holds everything, the application folder included.
    QString root() const { return dir_.path(); }

    // Direct access for checking what the database holds (tests only).
    QVector<QVariantList> rows(const QString& sql, const QVariantList& values = {}) const;
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;
    void exec(const QString& sql, const QVariantList& values = {}) const;

  private:
    QSqlDatabase db() const;
    QTemporaryDir dir_;
    QString path_;
    QString connection_;
};
