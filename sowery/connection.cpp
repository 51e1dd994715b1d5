#include "connection.h"

#include <QAtomicInt>
#include <QFileInfo>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QUrl>

#include <sqlite3.h>

#include <memory>

namespace sowery {

namespace {

QAtomicInt connectionCounter;

EngineError engineError(const QSqlError& error) {
    bool ok = false;
    int number = error.nativeErrorCode().toInt(&ok);
    if (!ok || number == 0) {
        number = static_cast<int>(error.type()) + 1000;
    }
    QString text = error.databaseText().trimmed();
    if (text.isEmpty()) {
        text = error.text().trimmed();
    }
    return {number, text};
}

// Date columns hold ISO-8601 text; a record set hands them back as dates.
bool isDateColumn(const QString& name) {
    return name.compare(QLatin1String("PlantDate"), Qt::CaseInsensitive) == 0 ||
           name.compare(QLatin1String("BuyDate"), Qt::CaseInsensitive) == 0;
}

QVariant dateValue(const QVariant& stored) {
    const QString text = stored.toString();
    if (text.size() <= 10) {
        const QDate date = QDate::fromString(text, Qt::ISODate);
        return date.isValid() ? QVariant(date) : stored;
    }
    const QDateTime stamp = QDateTime::fromString(text, Qt::ISODate);
    return stamp.isValid() ? QVariant(stamp) : stored;
}

} // namespace

ConnectionError::ConnectionError(EngineError error)
    : std::runtime_error(error.description.toStdString()), error_(std::move(error)) {}

Connection::Connection(QString connectionString)
    : connectionString_(std::move(connectionString)),
      name_(QStringLiteral("sowery-%1").arg(connectionCounter.fetchAndAddRelaxed(1))) {}

Connection::~Connection() {
    Close();
}

QString Connection::DataSource() const {
    const QString key = QStringLiteral("Data Source=");
    const int start = connectionString_.indexOf(key, 0, Qt::CaseInsensitive);
    if (start < 0) {
        return {};
    }
    const int from = start + key.size();
    const int end = connectionString_.indexOf(QLatin1Char(';'), from);
    return connectionString_.mid(from, end < 0 ? -1 : end - from);
}

bool Connection::IsOpen() const {
    return QSqlDatabase::contains(name_) && QSqlDatabase::database(name_, false).isOpen();
}

void Connection::OpenAndBegin(bool forWriting) {
    Close();
    const QString path = DataSource();
    bool opened = false;
    EngineError error;
    {
        // The connection is registered once per object and only opened and closed around
        // each operation; registering anew every time costs as much as the open itself.
        QSqlDatabase db;
        if (QSqlDatabase::contains(name_)) {
            db = QSqlDatabase::database(name_, false);
        } else {
            db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), name_);
            // mode=rw: open an existing file only; a missing database must not be
            // recreated empty behind the user's back.
            QUrl url = QUrl::fromLocalFile(path);
            url.setQuery(QStringLiteral("mode=rw"));
            db.setDatabaseName(url.toString(QUrl::FullyEncoded));
            db.setConnectOptions(
                QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1").arg(BusyTimeoutMs));
        }
        opened = !path.isEmpty() && db.open();
        if (!opened) {
            error = engineError(db.lastError());
        }
    }
    if (!opened) {
        if (path.isEmpty() || !QFileInfo::exists(path)) {
            error = {14, QStringLiteral("The database file '%1' could not be found.").arg(path)};
        }
        Close();
        throw ConnectionError(error);
    }
    try {
        exec(forWriting ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    } catch (const StatementError& e) {
        Close();
        throw ConnectionError(e.error());
    }
    inTransaction_ = true;
}

void Connection::exec(const QString& statement) {
    QSqlQuery query(QSqlDatabase::database(name_, false));
    if (!query.exec(statement)) {
        throw StatementError(engineError(query.lastError()));
    }
}

// Reads a query's rows straight from the engine on the connection Qt opened (and inside
// the transaction it began): the list windows load every row of a table, and the generic
// QSqlQuery path costs about half again as much per cell.
RecordsetPtr Connection::readDirect(::sqlite3* handle, const QString& statement,
                                    const QVariantList& values) {
    sqlite3_stmt* st = nullptr;
    const QByteArray sql = statement.toUtf8();
    if (sqlite3_prepare_v2(handle, sql.constData(), static_cast<int>(sql.size()), &st, nullptr) !=
        SQLITE_OK) {
        const EngineError error{sqlite3_extended_errcode(handle),
                                QString::fromUtf8(sqlite3_errmsg(handle))};
        sqlite3_finalize(st);
        throw StatementError(error);
    }
    std::unique_ptr<sqlite3_stmt, int (*)(sqlite3_stmt*)> guard(st, sqlite3_finalize);
    for (int i = 0; i < values.size(); ++i) {
        const QVariant& v = values[i];
        if (v.isNull()) {
            sqlite3_bind_null(st, i + 1);
        } else if (v.typeId() == QMetaType::Double) {
            sqlite3_bind_double(st, i + 1, v.toDouble());
        } else if (v.typeId() == QMetaType::Int || v.typeId() == QMetaType::LongLong) {
            sqlite3_bind_int64(st, i + 1, v.toLongLong());
        } else {
            const QByteArray text = v.toString().toUtf8();
            sqlite3_bind_text(st, i + 1, text.constData(), static_cast<int>(text.size()),
                              SQLITE_TRANSIENT);
        }
    }
    const int columns = sqlite3_column_count(st);
    QStringList names;
    QVector<bool> dates;
    for (int c = 0; c < columns; ++c) {
        names << QString::fromUtf8(sqlite3_column_name(st, c));
        dates << isDateColumn(names.last());
    }
    QVector<QVector<QVariant>> rows;
    int step = SQLITE_ROW;
    while ((step = sqlite3_step(st)) == SQLITE_ROW) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c) {
            switch (sqlite3_column_type(st, c)) {
            case SQLITE_NULL:
                break;
            case SQLITE_INTEGER:
                row[c] = QVariant(static_cast<qlonglong>(sqlite3_column_int64(st, c)));
                break;
            case SQLITE_FLOAT:
                row[c] = QVariant(sqlite3_column_double(st, c));
                break;
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, c));
                QVariant value(QString::fromUtf8(text, sqlite3_column_bytes(st, c)));
                row[c] = dates[c] ? dateValue(value) : std::move(value);
                break;
            }
            }
        }
        rows.append(std::move(row));
    }
    if (step != SQLITE_DONE) {
        throw StatementError(
            {sqlite3_extended_errcode(handle), QString::fromUtf8(sqlite3_errmsg(handle))});
    }
    return std::make_shared<Recordset>(std::move(names), std::move(rows));
}

RecordsetPtr Connection::Execute(const QString& statement, const QVariantList& values) {
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (!db.isOpen()) {
        throw StatementError({3704, QStringLiteral("The connection is not open.")});
    }
    if (statement.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)) {
        const QVariant handle = db.driver()->handle();
        if (handle.isValid() && qstrcmp(handle.typeName(), "sqlite3*") == 0) {
            if (auto* raw = *static_cast<::sqlite3* const*>(handle.data())) {
                return readDirect(raw, statement, values);
            }
        }
    }
    QSqlQuery query(db);
    query.setForwardOnly(true);
    // Numbers come back as doubles, not as their decimal text.
    query.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    if (!query.prepare(statement)) {
        throw StatementError(engineError(query.lastError()));
    }
    for (const QVariant& value : values) {
        query.addBindValue(value);
    }
    if (!query.exec()) {
        throw StatementError(engineError(query.lastError()));
    }
    if (!query.isSelect()) {
        return nullptr;
    }
    const QSqlRecord record = query.record();
    const int columns = record.count();
    QStringList names;
    QVector<bool> dates;
    for (int c = 0; c < columns; ++c) {
        names << record.fieldName(c);
        dates << isDateColumn(record.fieldName(c));
    }
    QVector<QVector<QVariant>> rows;
    while (query.next()) {
        QVector<QVariant> row(columns);
        for (int c = 0; c < columns; ++c) {
            QVariant value = query.value(c);
            if (value.isNull()) {
                row[c] = QVariant();
            } else if (dates[c]) {
                row[c] = dateValue(value);
            } else {
                row[c] = std::move(value);
            }
        }
        rows.append(std::move(row));
    }
    if (query.lastError().isValid()) {
        throw StatementError(engineError(query.lastError()));
    }
    return std::make_shared<Recordset>(std::move(names), std::move(rows));
}

void Connection::CommitTrans() {
    exec(QStringLiteral("COMMIT"));
    inTransaction_ = false;
}

void Connection::RollbackTrans() {
    if (!inTransaction_) {
        return;
    }
    inTransaction_ = false;
    try {
        exec(QStringLiteral("ROLLBACK"));
    } catch (const StatementError&) {
        // The engine may already have rolled back on its own after the failure.
    }
}

void Connection::Close() {
    if (!QSqlDatabase::contains(name_)) {
        return;
    }
    QSqlDatabase db = QSqlDatabase::database(name_, false);
    if (inTransaction_) {
        RollbackTrans();
    }
    db.close();
}

} // namespace sowery
