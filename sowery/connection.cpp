/*
 * Wraps one engine in a connection configured by a "Keyword=value;" string: the constructor picks
 * the engine from "Provider", and each open reads "Data Source" from the same string. openAndBegin
 * closes any earlier session, opens the file and begins a transaction, turning engine failures
 * into ConnectionError. Statements then pass through openEngine, which refuses when nothing is
 * open. inTransaction_ is set only after a begin succeeds and cleared before rolling back, so
 * Close and Begin roll back at most once.
 */
#include "connection.h"

#include "recordslots.h"

namespace sowery {

ConnectionError::ConnectionError(EngineError error)
    : std::runtime_error(error.description.toStdString()), error_(std::move(error)) {}

Connection::Connection(QString connectionString)
    : connectionString_(std::move(connectionString)),
      engine_(MakeEngine(Value(connectionString_, QStringLiteral("Provider")), BusyTimeoutMs)) {}

Connection::~Connection() {
    Close();
}

QString Connection::QuoteValue(const QString& value) {
    // Only these cases need quotes for Value to read the text back: "a;b" becomes "\"a;b\"", while
    // a"b stays as is because its quote is not at the start.
    const bool quote = value.contains(QLatin1Char(';')) || value.startsWith(QLatin1Char('"')) ||
                       value.startsWith(QLatin1Char('\'')) ||
                       (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!quote) {
        return value;
    }
    QString inner = value;
    inner.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + inner + QLatin1Char('"');
}

// Scans item by item and keeps the last match, so "Provider=x; Data Source='my;file';" gives
// "my;file" for "Data Source": the key " Data Source" matches after trimming, and the quotes
// protect the ';'.
QString Connection::Value(const QString& connectionString, const QString& keyword) {
    const QString& s = connectionString;
    const qsizetype n = s.size();
    QString found;
    qsizetype i = 0;
    while (i < n) {
        // The keyword runs to the first '=' ("==" stands for an '=' inside it).
        QString key;
        while (i < n && s[i] != QLatin1Char(';')) {
            if (s[i] == QLatin1Char('=')) {
                if (i + 1 < n && s[i + 1] == QLatin1Char('=')) {
                    key += QLatin1Char('=');
                    i += 2;
                    continue;
                }
                break;
            }
            key += s[i++];
        }
        // An item with no '=' before its ';' or the end is skipped whole.
        if (i >= n || s[i] == QLatin1Char(';')) {
            ++i; // an item without a value
            continue;
        }
        ++i; // past '='
        while (i < n && s[i].isSpace()) {
            ++i;
        }
        QString value;
        if (i < n && (s[i] == QLatin1Char('"') || s[i] == QLatin1Char('\''))) {
            // A quoted value ends at its closing quote; a doubled quote stands for one.
            const QChar quote = s[i++];
            while (i < n) {
                if (s[i] == quote) {
                    if (i + 1 < n && s[i + 1] == quote) {
                        value += quote;
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                value += s[i++];
            }
            // Text after the closing quote is dropped, so "K='a'b;" yields "a".
            while (i < n && s[i] != QLatin1Char(';')) {
                ++i;
            }
        } else {
            qsizetype end = s.indexOf(QLatin1Char(';'), i);
            if (end < 0) {
                end = n;
            }
            // An unquoted value is trimmed, while a quoted one keeps its spaces.
            value = s.mid(i, end - i).trimmed();
            i = end;
        }
        ++i; // past ';'
        if (key.trimmed().compare(keyword, Qt::CaseInsensitive) == 0) {
            found = value;
        }
    }
    return found;
}

QString Connection::DataSource() const {
    return Value(connectionString_, QStringLiteral("Data Source"));
}

bool Connection::IsOpen() const {
    return engine_ && engine_->IsOpen();
}

void Connection::OpenAndBegin(bool forWriting) {
    openAndBegin([this, forWriting] { engine_->Begin(forWriting); });
}

void Connection::OpenAndBeginLongWrite() {
    openAndBegin([this] { engine_->BeginLongWrite(); });
}

void Connection::openAndBegin(const std::function<void()>& begin) {
    Close();
    if (!engine_) {
        throw ConnectionError(
            {3706, QStringLiteral("The provider '%1' is not known.")
                       .arg(Value(connectionString_, QStringLiteral("Provider")))});
    }
    try {
        engine_->Open(DataSource());
        begin();
    } catch (const StatementError& e) {
        engine_->Close();
        throw ConnectionError(e.error());
    }
    inTransaction_ = true;
}

Engine& Connection::openEngine() const {
    if (!IsOpen()) {
        throw StatementError(
            {ErrorNumber::ConnectionNotOpen, QStringLiteral("The connection is not open.")});
    }
    return *engine_;
}

RecordsetPtr Connection::Execute(const QString& statement, const QVariantList& values) {
    return openEngine().Execute(statement, values);
}

void Connection::Each(const QString& statement, const QVariantList& values, const RowSink& sink) {
    openEngine().Each(statement, values, sink);
}

void Connection::Begin(bool forWriting) {
    if (!IsOpen()) {
        OpenAndBegin(forWriting);
        return;
    }
    // Discards any uncommitted work of an earlier transaction so that the new one starts fresh on
    // the same open file.
    RollbackTrans();
    try {
        engine_->Begin(forWriting);
    } catch (const StatementError& e) {
        throw ConnectionError(e.error());
    }
    inTransaction_ = true;
}

qint64 Connection::Changes() const {
    return openEngine().Changes();
}

void Connection::CommitTrans() {
    openEngine().Commit();
    inTransaction_ = false;
}

void Connection::RollbackTrans() {
    if (!inTransaction_) {
        return;
    }
    // The flag is cleared first, so a Rollback that throws is not retried by a later Close.
    inTransaction_ = false;
    engine_->Rollback();
}

void Connection::Close() {
    if (!engine_) {
        return;
    }
    // Uncommitted changes are rolled back before closing, which is also what the destructor relies
    // on.
    RollbackTrans();
    engine_->Close();
}

} // namespace sowery
