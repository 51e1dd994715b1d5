#include "tempappfolder.h"

#include "plow.h"
#include "schema.h"

#include <QDir>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QtTest>

namespace {
int counter = 0;
}

TempAppFolder::TempAppFolder(const QString& name)
    : path_(name.isEmpty() ? dir_.path() : dir_.path() + QLatin1Char('/') + name),
      connection_(QStringLiteral("test-%1").arg(++counter)) {
    QDir(path_).mkpath(QStringLiteral("bin"));
    QString error;
    if (sowery::CreateDatabase(databasePath(), &error) != sowery::CreateResult::Created) {
        qFatal("cannot create test database: %s", qPrintable(error));
    }
    sowery::Plow::SetApplicationFolder(path_);
}

TempAppFolder::~TempAppFolder() {
    if (QSqlDatabase::contains(connection_)) {
        {
            QSqlDatabase d = QSqlDatabase::database(connection_, false);
            d.close();
        }
        QSqlDatabase::removeDatabase(connection_);
    }
    sowery::Plow::SetApplicationFolder(QString());
}

QSqlDatabase TempAppFolder::db() const {
    if (!QSqlDatabase::contains(connection_)) {
        QSqlDatabase d = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), connection_);
        d.setDatabaseName(databasePath());
        d.open();
    }
    return QSqlDatabase::database(connection_);
}

QVector<QVariantList> TempAppFolder::rows(const QString& sql, const QVariantList& values) const {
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
    return r.isEmpty() ? QVariant() : r.first().value(0);
}

void TempAppFolder::exec(const QString& sql, const QVariantList& values) const {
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
