#include "pgengine.h"

#include "recordslots.h"

#include "enginevalues.h"
#include "schema.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>

#include <libpq-fe.h>

#include <algorithm>
#include <charconv>
#include <deque>
#include <mutex>
#include <optional>
#include <vector>

namespace sowery {

namespace {

using values::dateValue;
using values::isDateColumn;
using values::isNullValue;

const EngineError NotOpen{ErrorNumber::ConnectionNotOpen,
                          QStringLiteral("The connection is not open.")};

// Type numbers of the server's built-in types (pg_type.oid), stable across versions.
enum : Oid {
    BoolOid = 16,
    Int8Oid = 20,
    Int2Oid = 21,
    Int4Oid = 23,
    OidOid = 26,
    Float4Oid = 700,
    Float8Oid = 701,
    DateOid = 1082,
    TimestampOid = 1114,
    TimestampTzOid = 1184,
    NumericOid = 1700,
};

enum class Kind { Integer, Real, Bool, Date, Stamp, Text, DateText };

// One line: libpq's connection messages run over several, and the error reports and the
// start-up message show the description on one.
QString oneLine(const char* text) {
    return QString::fromUtf8(text).simplified();
}

bool isWordStart(QChar c) {
    return c.isLetter() || c == QLatin1Char('_');
}
bool isWordChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('$');
}

// The names a text spells, in order.
QStringList words(const QString& text) {
    QStringList found;
    for (qsizetype i = 0; i < text.size();) {
        if (!isWordStart(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        while (i < text.size() && isWordChar(text[i])) {
            ++i;
        }
        found << text.mid(start, i - start);
    }
    return found;
}

const QStringList& schemaWords() {
    static const QStringList all = words(SchemaStatements().join(QLatin1Char(' ')));
    return all;
}

// A name as the program spells it: the server hands back unquoted names folded to lower
// case ("cropid"); the statement, or else the schema, says "CropID".
QString spelled(const QString& name, const QStringList& statementWords) {
    for (const QStringList* list : {&statementWords, &schemaWords()}) {
        for (const QString& word : *list) {
            if (word.compare(name, Qt::CaseInsensitive) == 0) {
                return word;
            }
        }
    }
    return name;
}

// A server message with its quoted names ("misc" of relation "tblcrops") spelled as the
// program spells them.
QString respelled(const QString& message, const QStringList& statementWords) {
    QString out;
    qsizetype i = 0;
    while (i < message.size()) {
        const qsizetype open = message.indexOf(QLatin1Char('"'), i);
        const qsizetype close = open < 0 ? -1 : message.indexOf(QLatin1Char('"'), open + 1);
        if (close < 0) {
            out += message.mid(i);
            break;
        }
        out += message.mid(i, open + 1 - i);
        out += spelled(message.mid(open + 1, close - open - 1), statementWords);
        out += QLatin1Char('"');
        i = close + 1;
    }
    return out;
}

EngineError connectionLost(::pg_conn* conn) {
    return {PgEngine::ErrorNumber("08006"), oneLine(PQerrorMessage(conn))};
}

// The failure a result reports; a result without a SQLSTATE is a connection that broke.
EngineError resultError(::pg_conn* conn, const PGresult* result, const QString& statement) {
    const char* state = result ? PQresultErrorField(result, PG_DIAG_SQLSTATE) : nullptr;
    if (!state) {
        return connectionLost(conn);
    }
    const QStringList names = words(statement);
    const QString detail =
        QString::fromUtf8(PQresultErrorField(result, PG_DIAG_MESSAGE_DETAIL)).simplified();
    EngineError error{
        PgEngine::ErrorNumber(state),
        respelled(oneLine(PQresultErrorField(result, PG_DIAG_MESSAGE_PRIMARY)), names)};
    if (!detail.isEmpty()) {
        error.description += QStringLiteral(". ") + detail;
    }
    if (qstrcmp(state, "23505") == 0) {
        // The detail reads "Key (cropid)=(C-4) already exists."; the columns are the
        // key's, as "table.column" the way the embedded engine names them.
        const QString table =
            spelled(QString::fromUtf8(PQresultErrorField(result, PG_DIAG_TABLE_NAME)), names);
        const qsizetype open = detail.indexOf(QLatin1String("Key ("));
        const qsizetype close = detail.indexOf(QLatin1String(")=("));
        if (!table.isEmpty() && open >= 0 && close > open) {
            const QStringList columns = detail.mid(open + 5, close - open - 5)
                                            .split(QStringLiteral(", "), Qt::SkipEmptyParts);
            for (const QString& column : columns) {
                error.takenKey << table + QLatin1Char('.') + spelled(column, names);
            }
        }
    }
    return error;
}

// The text a bound value reaches the server as; nothing for NULL.
std::optional<QByteArray> serverText(const QVariant& value) {
    if (isNullValue(value)) {
        return std::nullopt;
    }
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest).toLatin1();
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::Bool:
        return QByteArray::number(value.toLongLong());
    case QMetaType::QDate:
        return value.toDate().toString(Qt::ISODate).toLatin1();
    case QMetaType::QDateTime: {
        const QDateTime stamp = value.toDateTime();
        return stamp
            .toString(stamp.time().msec() != 0 ? QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz")
                                               : QStringLiteral("yyyy-MM-dd HH:mm:ss"))
            .toLatin1();
    }
    default:
        break;
    }
    QByteArray text = value.toString().toUtf8();
    // The server keeps no character 0 in a text, and libpq would cut the value there, so
    // that a key "C-1\0x" would find C-1: refuse it as the server would.
    if (text.contains('\0')) {
        throw StatementError({PgEngine::ErrorNumber("22021"),
                              QStringLiteral("invalid byte sequence for encoding \"UTF8\": 0x00")});
    }
    return text;
}

struct Bound {
    std::vector<QByteArray> texts;
    std::vector<const char*> pointers;
};

Bound bound(const QVariantList& values) {
    Bound b;
    b.texts.reserve(values.size());
    b.pointers.reserve(values.size());
    for (const QVariant& value : values) {
        const std::optional<QByteArray> text = serverText(value);
        b.texts.push_back(text.value_or(QByteArray()));
        b.pointers.push_back(text ? b.texts.back().constData() : nullptr);
    }
    return b;
}

Kind kindOf(Oid type, const QString& name) {
    switch (type) {
    case Int2Oid:
    case Int4Oid:
    case Int8Oid:
    case OidOid:
        return Kind::Integer;
    case Float4Oid:
    case Float8Oid:
    case NumericOid:
        return Kind::Real;
    case BoolOid:
        return Kind::Bool;
    case DateOid:
        return Kind::Date;
    case TimestampOid:
    case TimestampTzOid:
        return Kind::Stamp;
    default:
        return isDateColumn(name) ? Kind::DateText : Kind::Text;
    }
}

// A result's columns: their names as the program spells them, and how to read each.
struct Columns {
    QStringList names;
    std::vector<Kind> kinds;
};

Columns columnsOf(const PGresult* result, const QStringList& statementWords) {
    Columns c;
    const int n = PQnfields(result);
    for (int i = 0; i < n; ++i) {
        c.names << spelled(QString::fromUtf8(PQfname(result, i)), statementWords);
        c.kinds.push_back(kindOf(PQftype(result, i), c.names.last()));
    }
    return c;
}

// The cells come as text: numbers as the server writes them, which is exact for a double
// (its shortest form that reads back the same); texts and dates as the file's are read.
QVariant cell(const PGresult* result, int row, int column, Kind kind, values::TextCells& texts) {
    if (PQgetisnull(result, row, column)) {
        return {};
    }
    const char* text = PQgetvalue(result, row, column);
    const int size = PQgetlength(result, row, column);
    switch (kind) {
    case Kind::Integer: {
        qlonglong n = 0;
        std::from_chars(text, text + size, n);
        return QVariant(n);
    }
    case Kind::Real: {
        double d = 0;
        if (std::from_chars(text, text + size, d).ec != std::errc()) {
            d = QByteArray(text, size).toDouble(); // "Infinity", "NaN"
        }
        return QVariant(d);
    }
    case Kind::Bool:
        return QVariant(static_cast<qlonglong>(text[0] == 't' ? 1 : 0));
    case Kind::Date:
    case Kind::Stamp:
        return dateValue(QVariant(QString::fromUtf8(text, size)));
    case Kind::DateText:
    case Kind::Text:
        break;
    }
    return texts.cell(column, text, size);
}

void readRows(const PGresult* result, const Columns& columns, values::TextCells& texts,
              const RowSink& sink, QVector<QVariant>& row) {
    const int rows = PQntuples(result);
    const int n = static_cast<int>(columns.kinds.size());
    for (int r = 0; r < rows; ++r) {
        // A fresh row each time, as a record set keeps it (see the file engine).
        row = QVector<QVariant>(n);
        for (int c = 0; c < n; ++c) {
            row[c] = cell(result, r, c, columns.kinds[c], texts);
        }
        sink.row(row);
    }
}

using Result = std::unique_ptr<PGresult, void (*)(PGresult*)>;

// Sessions that one operation closed and the next takes up again: the program opens a
// connection for every operation, and a new server session costs milliseconds (the
// server starts a process for it). A session is kept only when idle, outside any
// transaction, so it holds no lock; the oldest goes when more are kept than this.
constexpr std::size_t KeptSessions = 4;
struct IdleSessions {
    std::mutex mutex;
    std::deque<std::pair<QString, ::pg_conn*>> sessions;
    ~IdleSessions() {
        for (const auto& session : sessions) {
            PQfinish(session.second);
        }
    }
};
IdleSessions& idleSessions() {
    static IdleSessions kept;
    return kept;
}

void ignoreNotice(void*, const char*) {}

} // namespace

int PgEngine::ErrorNumber(const QByteArray& sqlstate) {
    bool digits = !sqlstate.isEmpty();
    qint64 base36 = 0;
    for (const char c : sqlstate) {
        digits = digits && c >= '0' && c <= '9';
        const int value = (c >= '0' && c <= '9')   ? c - '0'
                          : (c >= 'A' && c <= 'Z') ? c - 'A' + 10
                          : (c >= 'a' && c <= 'z') ? c - 'a' + 10
                                                   : 0;
        base36 = base36 * 36 + value;
    }
    return digits ? sqlstate.toInt() : static_cast<int>(100000 + base36);
}

QString PgEngine::ServerStatement(const QString& statement) {
    QString out;
    out.reserve(statement.size() + 16);
    int number = 0;
    const qsizetype n = statement.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = statement[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A quoted text or name runs to its closing quote; a doubled quote inside
            // closes and reopens it, which copies the same.
            const qsizetype end = statement.indexOf(c, i + 1);
            const qsizetype last = end < 0 ? n - 1 : end;
            out += statement.mid(i, last - i + 1);
            i = last;
        } else if (c == QLatin1Char('-') && i + 1 < n && statement[i + 1] == QLatin1Char('-')) {
            const qsizetype end = statement.indexOf(QLatin1Char('\n'), i);
            const qsizetype last = end < 0 ? n - 1 : end;
            out += statement.mid(i, last - i + 1);
            i = last;
        } else if (c == QLatin1Char('/') && i + 1 < n && statement[i + 1] == QLatin1Char('*')) {
            const qsizetype end = statement.indexOf(QLatin1String("*/"), i + 2);
            const qsizetype last = end < 0 ? n - 1 : end + 1;
            out += statement.mid(i, last - i + 1);
            i = last;
        } else if (c == QLatin1Char('[')) {
            const qsizetype end = statement.indexOf(QLatin1Char(']'), i + 1);
            const qsizetype last = end < 0 ? n : end;
            out += QLatin1Char('"') + statement.mid(i + 1, last - i - 1) + QLatin1Char('"');
            i = last;
        } else if (c == QLatin1Char('?')) {
            out += QLatin1Char('$') + QString::number(++number);
        } else {
            out += c;
        }
    }
    return out;
}

PgEngine::PgEngine(int busyTimeoutMs, Mode mode) : busyTimeoutMs_(busyTimeoutMs), mode_(mode) {}

PgEngine::~PgEngine() {
    Close();
}

QString PgEngine::ConnectionSetting(const char* keyword) const {
    if (!conn_) {
        return {};
    }
    PQconninfoOption* const options = PQconninfo(conn_);
    QString value;
    for (const PQconninfoOption* o = options; o && o->keyword; ++o) {
        if (qstrcmp(o->keyword, keyword) == 0 && o->val) {
            value = QString::fromUtf8(o->val);
        }
    }
    PQconninfoFree(options);
    return value;
}

bool PgEngine::IsOpen() const {
    return conn_ != nullptr && PQstatus(conn_) == CONNECTION_OK;
}

void PgEngine::Open(const QString& dataSource) {
    Close();
    if (dataSource.trimmed().isEmpty()) {
        throw StatementError(
            {ErrorNumber("08001"), QStringLiteral("No database server has been named.")});
    }
    {
        IdleSessions& kept = idleSessions();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        for (auto it = kept.sessions.begin(); it != kept.sessions.end(); ++it) {
            if (it->first == dataSource) {
                conn_ = it->second;
                dataSource_ = dataSource;
                kept.sessions.erase(it);
                // One the server has ended since fails at Begin, which connects again.
                return;
            }
        }
    }
    const QByteArray source = dataSource.toUtf8();
    // The data source's own settings win over the defaults before it; the encoding after
    // it is the one every text is converted with. A server or network that goes silent
    // (a firewall dropping an idle session, a cable pulled) is noticed within seconds:
    // an idle session is probed after 5 s, every 2 s, and given up after 3 unanswered
    // probes; data the server does not acknowledge within 10 s ends the session too.
    // Either way the operation then fails as with a server that cannot be reached.
    const char* const keywords[] = {"connect_timeout",           "keepalives",
                                    "keepalives_idle",           "keepalives_interval",
                                    "keepalives_count",          "tcp_user_timeout",
                                    "fallback_application_name", "dbname",
                                    "client_encoding",           nullptr};
    const char* const settings[] = {
        "10", "1", "5", "2", "3", "10000", "tillora", source.constData(), "UTF8", nullptr};
    ::pg_conn* conn = PQconnectdbParams(keywords, settings, 1);
    if (PQstatus(conn) != CONNECTION_OK) {
        const EngineError error{ErrorNumber("08001"), oneLine(PQerrorMessage(conn))};
        PQfinish(conn);
        throw StatementError(error);
    }
    PQsetNoticeProcessor(conn, ignoreNotice, nullptr);
    conn_ = conn;
    dataSource_ = dataSource;
}

bool PgEngine::exec(const char* statement) {
    if (!IsOpen()) {
        throw StatementError(NotOpen);
    }
    const Result result(PQexec(conn_, statement), PQclear);
    const ExecStatusType status = PQresultStatus(result.get());
    if (status != PGRES_COMMAND_OK && status != PGRES_TUPLES_OK) {
        const EngineError error = resultError(conn_, result.get(), QString());
        Rollback();
        throw StatementError(error);
    }
    return status == PGRES_TUPLES_OK && PQntuples(result.get()) > 0 &&
           PQgetvalue(result.get(), 0, 0)[0] == 't';
}

void PgEngine::Begin(bool forWriting) {
    Rollback();
    QByteArray begin = "BEGIN";
    if (busyTimeoutMs_ > 0) {
        begin += "; SET LOCAL lock_timeout = " + QByteArray::number(busyTimeoutMs_);
    }
    const bool writer = forWriting && mode_ == Mode::ProgramTables;
    const QByteArray turn = QByteArray::number(WriterLock);
    if (writer) {
        // The tables are taken as the writes will take them, a mode that VACUUM, ANALYZE
        // and autovacuum do not conflict with, so that a table another program holds
        // fails here, before anything was done, rather than at the statement. Then the
        // program's writers take turns by an advisory lock of their own, which
        // maintenance never takes.
        begin += "; LOCK TABLE " + TableNames().join(QStringLiteral(", ")).toUtf8() +
                 " IN ROW EXCLUSIVE MODE; SELECT pg_try_advisory_xact_lock(" + turn + ")";
    }
    bool had = false;
    try {
        had = exec(begin.constData());
    } catch (const StatementError&) {
        // A session the server ended since the last operation (a restart, an
        // administrator) fails only here, where nothing has been done yet: connect again
        // once, as a fresh Open would.
        if (!conn_ || PQstatus(conn_) != CONNECTION_BAD) {
            throw;
        }
        PQreset(conn_);
        if (PQstatus(conn_) != CONNECTION_OK) {
            throw StatementError({ErrorNumber("08001"), oneLine(PQerrorMessage(conn_))});
        }
        had = exec(begin.constData());
    }
    if (!writer || had) {
        return;
    }
    // Another writer has the turn. Two copies saving in step (highest ID, then the
    // insert) would stay in step if each queued at once, and the one that lost a key to
    // the other would lose the next one too: first try again after short pauses that
    // grow, as the embedded engine waits for its file; then queue, so that however many
    // write at once, none waits past the busy timeout for its turn.
    static constexpr int PausesMs[] = {1, 2, 5, 10, 15, 20, 25, 25, 25, 50, 50, 100};
    const QByteArray retry = "SELECT pg_try_advisory_xact_lock(" + turn + ")";
    QElapsedTimer waited;
    waited.start();
    for (const int pause : PausesMs) {
        const qint64 left = busyTimeoutMs_ / 2 - waited.elapsed();
        if (left <= 0) {
            break;
        }
        QThread::msleep(static_cast<unsigned long>(std::min<qint64>(pause, left)));
        if (exec(retry.constData())) {
            return;
        }
    }
    // An import holding the turn is waited for to its end, as long as any wait of the
    // program; a save's turn only for the busy timeout.
    const bool importing = longWriteRunning();
    const qint64 left =
        std::max<qint64>(1, (importing ? LongWriteWaitMs : busyTimeoutMs_) - waited.elapsed());
    try {
        exec(("SET LOCAL lock_timeout = " + QByteArray::number(left) +
              "; SELECT pg_advisory_xact_lock(" + turn + ")")
                 .constData());
    } catch (const StatementError& e) {
        bool stillImporting = false;
        try {
            stillImporting = longWriteRunning();
        } catch (const StatementError&) {
        }
        if (stillImporting) {
            throw StatementError({e.error().number, LongWriteRunning()});
        }
        throw;
    }
}

void PgEngine::BeginLongWrite() {
    Begin(true);
    if (mode_ == Mode::ProgramTables) {
        // Nobody else takes it but the holder of the turn, which this transaction has.
        exec(("SELECT pg_advisory_xact_lock(" + QByteArray::number(ImportLock) + ")").constData());
    }
}

bool PgEngine::longWriteRunning() {
    // A bigint advisory key shows in pg_locks as its high half (classid) and low half
    // (objid), with objsubid 1.
    const QByteArray query =
        "SELECT EXISTS (SELECT 1 FROM pg_locks WHERE locktype = 'advisory' AND granted AND "
        "objsubid = 1 AND classid::bigint = " +
        QByteArray::number(ImportLock >> 32) +
        " AND objid::bigint = " + QByteArray::number(ImportLock & 0xffffffff) +
        " AND database = (SELECT oid FROM pg_database WHERE datname = current_database()) "
        "AND pid <> pg_backend_pid())";
    return exec(query.constData());
}

void PgEngine::Commit() {
    if (IsOpen() && PQtransactionStatus(conn_) == PQTRANS_INERROR) {
        Rollback();
        throw StatementError(
            {ErrorNumber("25P02"), QStringLiteral("The transaction failed and was rolled back.")});
    }
    exec("COMMIT");
}

void PgEngine::Rollback() {
    if (!IsOpen()) {
        return;
    }
    const PGTransactionStatusType status = PQtransactionStatus(conn_);
    if (status == PQTRANS_INTRANS || status == PQTRANS_INERROR) {
        PQclear(PQexec(conn_, "ROLLBACK"));
    }
}

void PgEngine::Close() {
    if (!conn_) {
        return;
    }
    Rollback();
    ::pg_conn* finished = conn_;
    if (IsOpen() && PQtransactionStatus(conn_) == PQTRANS_IDLE) {
        IdleSessions& kept = idleSessions();
        const std::lock_guard<std::mutex> lock(kept.mutex);
        kept.sessions.emplace_back(dataSource_, conn_);
        finished = nullptr;
        if (kept.sessions.size() > KeptSessions) {
            finished = kept.sessions.front().second;
            kept.sessions.pop_front();
        }
    }
    if (finished) {
        PQfinish(finished);
    }
    conn_ = nullptr;
}

void PgEngine::run(const QString& statement, const QVariantList& values, const RowSink& sink,
                   bool streamed) {
    if (!IsOpen()) {
        throw StatementError(NotOpen);
    }
    const QByteArray sql = ServerStatement(statement).toUtf8();
    const Bound b = bound(values);
    const int count = static_cast<int>(b.pointers.size());
    const QStringList statementWords = words(statement);
    QVector<QVariant> row;
    Columns columns;
    std::optional<values::TextCells> texts;
    const auto announce = [&](const PGresult* result) {
        if (texts) {
            return;
        }
        columns = columnsOf(result, statementWords);
        texts.emplace(columns.names);
        row.resize(columns.names.size());
        if (sink.columns) {
            sink.columns(columns.names);
        }
    };
    changes_ = 0;

    if (!streamed) {
        const Result result(PQexecParams(conn_, sql.constData(), count, nullptr, b.pointers.data(),
                                         nullptr, nullptr, 0),
                            PQclear);
        const ExecStatusType status = PQresultStatus(result.get());
        changes_ = QByteArray(PQcmdTuples(result.get())).toLongLong();
        if (status == PGRES_TUPLES_OK) {
            announce(result.get());
            readRows(result.get(), columns, *texts, sink, row);
        } else if (status != PGRES_COMMAND_OK && status != PGRES_EMPTY_QUERY) {
            throw StatementError(resultError(conn_, result.get(), statement));
        }
        return;
    }

    // Row by row: the server sends the rows as they come and libpq keeps only one, so
    // that the rows are read here while the server is still writing the next ones.
    if (!PQsendQueryParams(conn_, sql.constData(), count, nullptr, b.pointers.data(), nullptr,
                           nullptr, 0)) {
        throw StatementError(connectionLost(conn_));
    }
    PQsetSingleRowMode(conn_);
    std::optional<EngineError> failure;
    while (PGresult* raw = PQgetResult(conn_)) {
        const Result result(raw, PQclear);
        switch (PQresultStatus(raw)) {
        case PGRES_SINGLE_TUPLE:
            announce(raw);
            if (!failure) {
                readRows(raw, columns, *texts, sink, row);
            }
            break;
        case PGRES_TUPLES_OK: // the end of the rows, or a query without any
            announce(raw);
            changes_ = QByteArray(PQcmdTuples(raw)).toLongLong();
            break;
        case PGRES_COMMAND_OK:
            changes_ = QByteArray(PQcmdTuples(raw)).toLongLong();
            break;
        case PGRES_EMPTY_QUERY:
            break;
        default:
            if (!failure) {
                failure = resultError(conn_, raw, statement);
            }
            break;
        }
    }
    if (failure) {
        changes_ = 0;
        throw StatementError(*failure);
    }
}

namespace {
// A query, whose rows can be read as they come: writes, and whatever else, take the
// result whole, as they always have.
bool isQuery(const QString& statement) {
    qsizetype i = 0;
    const qsizetype n = statement.size();
    while (i < n) {
        if (statement[i].isSpace() || statement[i] == QLatin1Char('(')) {
            ++i;
        } else if (statement.mid(i, 2) == QLatin1String("--")) {
            const qsizetype end = statement.indexOf(QLatin1Char('\n'), i);
            i = end < 0 ? n : end + 1;
        } else if (statement.mid(i, 2) == QLatin1String("/*")) {
            const qsizetype end = statement.indexOf(QLatin1String("*/"), i + 2);
            i = end < 0 ? n : end + 2;
        } else {
            break;
        }
    }
    return statement.mid(i, 6).compare(QLatin1String("SELECT"), Qt::CaseInsensitive) == 0 &&
           (i + 6 >= n || !isWordChar(statement[i + 6]));
}
} // namespace

RecordsetPtr PgEngine::Execute(const QString& statement, const QVariantList& values) {
    QStringList names;
    QVector<QVector<QVariant>> rows;
    bool hasColumns = false;
    const RowSink sink{[&](const QStringList& n) {
                           names = n;
                           hasColumns = true;
                       },
                       [&](const QVector<QVariant>& cells) { rows.append(cells); }};
    run(statement, values, sink, isQuery(statement));
    if (!hasColumns) {
        return nullptr;
    }
    return std::make_shared<Recordset>(std::move(names), std::move(rows));
}

void PgEngine::Each(const QString& statement, const QVariantList& values, const RowSink& sink) {
    run(statement, values, sink, true);
}

} // namespace sowery
