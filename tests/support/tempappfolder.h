#pragma once

#include <QSqlDatabase>
#include <QString>
#include <QTemporaryDir>
#include <QVariantList>
#include <QVector>

// A temporary application folder with a fresh toolshed/harvo.mgr made from the real schema;
// Plow objects created while it lives use it.
class TempAppFolder {
  public:
    TempAppFolder();
    ~TempAppFolder();

    QString path() const { return dir_.path(); }
    QString databasePath() const { return dir_.path() + QStringLiteral("/toolshed/harvo.mgr"); }

    // Direct access for checking what the database holds (tests only).
    QVector<QVariantList> rows(const QString& sql, const QVariantList& values = {}) const;
    QVariant scalar(const QString& sql, const QVariantList& values = {}) const;
    void exec(const QString& sql, const QVariantList& values = {}) const;

  private:
    QSqlDatabase db() const;
    QTemporaryDir dir_;
    QString connection_;
};
