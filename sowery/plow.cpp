/*
 * Reads and writes the farm records (crops, equipment, suppliers and the one profile row) through
 * a Connection, opening it around each operation and closing it again. Each read goes through
 * query, which uses a read transaction and returns nullptr on any failure. Each single-record
 * change goes through write, which takes a write transaction. There it can first check that the
 * stored record still matches the one on screen (unchanged) and pick a free key (freeKey), and it
 * leaves its outcome in changed_, changedMeanwhile_, keyTaken_ and storedKey_. AddMany inserts a
 * whole import in batched statements inside one long write transaction. SetDatabaseUrl and
 * SetApplicationFolder must be called before a Plow is built, since the constructor reads them to
 * choose between the server and the file.
 */
#include "plow.h"

#include "recordslots.h"

#include <QFileInfo>
#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>

#include <dlfcn.h>

namespace sowery {

namespace {

// Set by SetApplicationFolder; while empty, ApplicationFolder falls back to the folder of the
// loaded library.
QString& folderOverride() {
    static QString folder;
    return folder;
}

// dladdr on this function's own address names the shared object or executable holding this code,
// so the folder follows the binary rather than the working directory; empty when dladdr fails or
// gives no file name.
QString libraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) != 0 && info.dli_fname) {
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    }
    return {};
}

// Set by SetDatabaseUrl; when not empty, the constructor connects to the server instead of the
// file.
QString& databaseUrl() {
    static QString url;
    return url;
}

// Caption of every prompt shown here.
const QString Title = QStringLiteral("sowery");

// Missing trailing elements read as empty: the windows always pass full arrays, and a
// short one must not read past its end.
template <typename S> QString text(const QStringList& list, S slot) {
    // SlotOf's index is checked against the list's size, so a list shorter than the slot yields an
    // empty string rather than an out-of-range read.
    const int i = SlotOf(slot);
    return i < list.size() ? list[i] : QString();
}
// The numeric counterpart: a missing element reads as 0.0.
template <typename S> double number(const QVector<double>& list, S slot) {
    const int i = SlotOf(slot);
    return i < list.size() ? list[i] : 0.0;
}
// A text element as the database keeps it.
template <typename S> QString stored(const QStringList& list, S slot) {
    // Goes through StoredText, so the value bound is trimmed of spaces and free of NULs and lone
    // surrogates.
    return Plow::StoredText(text(list, slot));
}

// One column a write sets and the value bound to it. A statement's text and its values
// come from one list, so a column can never take its neighbour's value.
struct Set {
    // A string literal of the caller's; only its pointer is kept, and it also becomes the column's
    // name in the statement text.
    const char* column;
    QVariant value;
};

// With columns a and b on table t: "INSERT INTO t (a,b) VALUES (?,?);". Names go in unquoted, and
// one '?' is written per column in the same order valuesOf binds them.
QString insertStatement(const char* table, const QVector<Set>& columns) {
    QStringList names;
    for (const Set& c : columns) {
        names << QLatin1String(c.column);
    }
    const QStringList marks(columns.size(), QStringLiteral("?"));
    return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3);")
        .arg(QLatin1String(table), names.join(QLatin1Char(',')), marks.join(QLatin1Char(',')));
}

// "UPDATE table SET a = ?,b = ? WHERE key = ?;", without a WHERE when `key` is null.
QString updateStatement(const char* table, const QVector<Set>& columns, const char* key) {
    // The key's value is not among `columns`; callers append it after valuesOf, so it binds to the
    // trailing "WHERE key = ?".
    QStringList sets;
    for (const Set& c : columns) {
        sets << QLatin1String(c.column) + QStringLiteral(" = ?");
    }
    QString sql =
        QStringLiteral("UPDATE %1 SET ").arg(QLatin1String(table)) + sets.join(QLatin1Char(','));
    if (key) {
        sql += QStringLiteral(" WHERE %1 = ?").arg(QLatin1String(key));
    }
    return sql + QLatin1Char(';');
}

QVariantList valuesOf(const QVector<Set>& columns) {
    QVariantList values;
    // One spare slot for the key value that the Update operations append with <<.
    values.reserve(columns.size() + 1);
    for (const Set& c : columns) {
        values << c.value;
    }
    return values;
}

} // namespace

// Only U+0020 is removed, unlike QString::trimmed, so tabs and line breaks at either end are kept.
// "  ab c  " becomes "ab c"; an all-space text ends with last == first and gives an empty string.
QString TrimBlanks(const QString& text) {
    qsizetype first = 0;
    while (first < text.size() && text[first] == QLatin1Char(' ')) {
        ++first;
    }
    qsizetype last = text.size();
    while (last > first && text[last - 1] == QLatin1Char(' ')) {
        --last;
    }
    return text.mid(first, last - first);
}

// trimmed drops all surrounding whitespace, so a URL of blanks alone becomes empty and selects the
// file database.
void SetDatabaseUrl(const QString& url) {
    databaseUrl() = url.trimmed();
}

QString DatabaseUrl() {
    return databaseUrl();
}

void Plow::SetApplicationFolder(const QString& folder) {
    folderOverride() = folder;
}

// Trailing slashes are chopped, but a lone "/" is left whole: "/opt/app//" gives "/opt/app".
QString Plow::ApplicationFolder() {
    QString folder = folderOverride().isEmpty() ? libraryFolder() : folderOverride();
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')))) {
        folder.chop(1);
    }
    return folder;
}

// Picks the engine by DatabaseUrl; the resulting strConnect and conDataBase serve every later
// operation on this object.
Plow::Plow() {
    if (!databaseUrl().isEmpty()) {
        // A server database: no file to look for; a server that cannot be reached fails
        // each operation as a missing file would.
        strConnect = QStringLiteral("Provider=PostgreSQL;User ID=;Data Source=") +
                     Connection::QuoteValue(databaseUrl()) +
                     QStringLiteral(";Persist Security Info=False;");
        conDataBase = std::make_unique<Connection>(strConnect);
        return;
    }
    // The SQLite file lives in a fixed subpath of this folder.
    const QString folder = ApplicationFolder();
    // Quoted as a connection string requires, so that a folder name holding ';' or quotes
    // reads back whole.
    strConnect = QStringLiteral("Provider=QSQLITE;User ID=;") + QStringLiteral("Data Source=") +
                 Connection::QuoteValue(folder + QStringLiteral("/toolshed/harvo.mgr")) +
                 QStringLiteral(";") + QStringLiteral("Persist Security Info=False;");
    // With no folder, conDataBase stays null: query then returns nullptr, and the write paths
    // throw ConnectionError.
    if (folder.isEmpty()) {
        ShowPrompt(QStringLiteral("The database cannot be found!  If the database has been ") +
                       QLatin1String(CrLf) +
                       QStringLiteral("moved or renamed it must be moved back to the original "
                                      "folder! "),
                   Title, Icon::Critical, Buttons::Ok, Answer::Ok);
        return;
    }
    conDataBase = std::make_unique<Connection>(strConnect);
}

Plow::~Plow() = default;

// Doubles every single quote for a literal inside SQL text: "O'Neil" becomes "O''Neil". The search
// resumes two past each quote, so the quote just inserted is not doubled again. NULs are then
// removed and the ends trimmed of spaces.
QString Plow::Clean(const QString& strText) const {
    QString result = strText;
    if (result.contains(QLatin1Char('\''))) {
        qsizetype position = 0;
        while (position < result.size()) {
            const qsizetype found = result.indexOf(QLatin1Char('\''), position);
            if (found < 0) {
                break;
            }
            result.insert(found + 1, QLatin1Char('\''));
            position = found + 2;
        }
    }
    result.remove(QChar(0));
    return TrimBlanks(result);
}

// Removes every space, inside the text as well as at its ends; other whitespace stays.
QString Plow::StripSpaces(const QString& strText) const {
    QString result = strText;
    result.remove(QLatin1Char(' '));
    return result;
}

QString Plow::StoredText(const QString& text) {
    // Nearly every text needs nothing done: it is handed back shared, without a copy (an
    // import stores a million of them).
    bool asItIs =
        text.isEmpty() || (text.front() != QLatin1Char(' ') && text.back() != QLatin1Char(' '));
    // The scan stops at the first NUL or surrogate. Any surrogate, even a well-formed pair, sends
    // the text to the copying path below, where well-formed pairs survive.
    for (qsizetype i = 0; asItIs && i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        asItIs = c != 0 && !QChar::isSurrogate(c);
    }
    if (asItIs) {
        return text;
    }
    QString result = text;
    result.remove(QChar(0));
    // A lone half of a surrogate pair would take the next character with it on the way to
    // the engine's encoding.
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (!c.isSurrogate()) {
            continue;
        }
        // A high half directly followed by a low half is kept as one character, and both are
        // stepped over.
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        // A lone half becomes U+FFFD, so the text's length stays the same.
        result[i] = QChar(QChar::ReplacementCharacter);
    }
    // Trimmed only here: the shared path above already excludes leading and trailing spaces, so "
    // a" comes back as "a".
    return TrimBlanks(result);
}

// An invalid QDateTime becomes an empty string. A midnight time gives "yyyy-MM-dd" alone, and any
// other time gives seconds precision with milliseconds dropped.
QString Plow::StoredDate(const QDateTime& date) {
    if (!date.isValid()) {
        return {};
    }
    if (date.time() == QTime(0, 0)) {
        // A day alone, as nearly every stored date is: written digit by digit, for an
        // import writes one for each of many thousand rows.
        int year = 0, month = 0, day = 0;
        date.date().getDate(&year, &month, &day);
        // The hand-built text has room for four year digits only, so years outside 1..9999 go to
        // Qt's ISO formatting.
        if (year < 1 || year > 9999) {
            return date.date().toString(Qt::ISODate);
        }
        // Each digit is taken by division and remainder: year 987 gives 0, 9, 8, 7, so "0987", and
        // month 5 gives "05".
        const char16_t text[10] = {char16_t(u'0' + year / 1000),
                                   char16_t(u'0' + year / 100 % 10),
                                   char16_t(u'0' + year / 10 % 10),
                                   char16_t(u'0' + year % 10),
                                   u'-',
                                   char16_t(u'0' + month / 10),
                                   char16_t(u'0' + month % 10),
                                   u'-',
                                   char16_t(u'0' + day / 10),
                                   char16_t(u'0' + day % 10)};
        return QString(reinterpret_cast<const QChar*>(text), 10);
    }
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// ---------------------------------------------------------------- queries

RecordsetPtr Plow::query(const QString& statement, const QVariantList& values) {
    // Every public operation clears keyTaken_, so it speaks only of the last write.
    keyTaken_ = false;
    // No connection was made in the constructor; the caller sees the same nullptr as for a failed
    // read.
    if (!conDataBase) {
        return nullptr;
    }
    // Each read is its own short read transaction: open, begin, execute, commit, close. The
    // recordset is handed back after Close.
    try {
        conDataBase->OpenAndBegin(false);
        RecordsetPtr rows = conDataBase->Execute(statement, values);
        conDataBase->CommitTrans();
        conDataBase->Close();
        return rows;
    } catch (const std::exception&) {
        conDataBase->Close();
        return nullptr;
    }
}

namespace {
// The columns of the record lists, and of one record read again by its key.
const QString CropColumns =
    QStringLiteral("CropID,CropName,Seed,SeedCost,SeedNumber,ChemCost,Yield,FertCost,Misc,Labor,"
                   "Qty,Units,Location,Supplier,YieldUnit,Weather,Temp,TempType,PlantDate,Notes");
const QString EquipColumns = QStringLiteral(
    "EquipType,EquipName,Supplier,BuyDate,Cost,CurrentValue,Description,Serial,Model,Location,"
    "EquipID");
const QString VendorColumns = QStringLiteral(
    "VendorID,Supplier,Add1,Add2,City,State,Zip,Country,Phone1,Contact,Email,WebURL,Notes");
} // namespace

// The list and single-record loads share EquipColumns, so both return the same columns in the same
// order.
RecordsetPtr Plow::LoadEquip() {
    return query(QStringLiteral("SELECT ") + EquipColumns + QStringLiteral(" FROM tblEquip;"));
}

RecordsetPtr Plow::LoadVendors() {
    return query(QStringLiteral("SELECT ") + VendorColumns + QStringLiteral(" FROM tblVendors;"));
}

RecordsetPtr Plow::LoadVendorNames() {
    return query(QStringLiteral("SELECT VendorID,Supplier FROM tblVendors;"));
}

RecordsetPtr Plow::LoadCrops() {
    return query(QStringLiteral("SELECT ") + CropColumns + QStringLiteral(" FROM tblCrops;"));
}

RecordsetPtr Plow::LoadCrop(const QString& strID) {
    return query(QStringLiteral("SELECT ") + CropColumns +
                     QStringLiteral(" FROM tblCrops WHERE CropID = ?;"),
                 {strID});
}

RecordsetPtr Plow::LoadEquipment(const QString& strID) {
    return query(QStringLiteral("SELECT ") + EquipColumns +
                     QStringLiteral(" FROM tblEquip WHERE EquipID = ?;"),
                 {strID});
}

RecordsetPtr Plow::LoadVendor(const QString& strID) {
    return query(QStringLiteral("SELECT ") + VendorColumns +
                     QStringLiteral(" FROM tblVendors WHERE VendorID = ?;"),
                 {strID});
}

// No WHERE: every row of tblConfig is returned, and the profile is kept as a single row there.
RecordsetPtr Plow::LoadConfig() {
    return query(QStringLiteral("SELECT FName,LName,Add1,Add2,City,State,Zip,") +
                 QStringLiteral("Country,Email,FullName FROM tblConfig;"));
}

// The count comes back under the alias TotalItems, which callers read by that name.
RecordsetPtr Plow::CountEquip() {
    return query(QStringLiteral("SELECT COUNT(*) AS TotalItems FROM tblEquip;"));
}

RecordsetPtr Plow::CountCrops() {
    return query(QStringLiteral("SELECT COUNT(*) AS TotalCrops FROM tblCrops;"));
}

// strID is not used. bytType is cast to RecordKind, and a value outside the four kinds reaches the
// nullptr at the end. HarvestedCrops are the crops whose Yield is above zero.
RecordsetPtr Plow::RefreshFiles(int bytType, const QString& strID) {
    Q_UNUSED(strID);
    keyTaken_ = false;
    switch (static_cast<RecordKind>(bytType)) {
    case RecordKind::Crops:
        return query(QStringLiteral("SELECT CropID FROM tblCrops;"));
    case RecordKind::Equipment:
        return query(QStringLiteral("SELECT EquipID FROM tblEquip;"));
    case RecordKind::Suppliers:
        return query(QStringLiteral("SELECT VendorID FROM tblVendors;"));
    case RecordKind::HarvestedCrops:
        return query(QStringLiteral("SELECT CropID FROM tblCrops WHERE Yield > 0;"));
    }
    return nullptr;
}

// ---------------------------------------------------------------- highest identifiers

RecordsetPtr Plow::fetchHighest(const QString& statement, const QString& function) {
    // Unlike query, a missing connection is thrown as ConnectionError rather than returned as
    // nullptr.
    keyTaken_ = false;
    if (!conDataBase) {
        throw ConnectionError(
            {ErrorNumber::ConnectionUnusable, QStringLiteral("The connection cannot be used.")});
    }
    // Taken for writing, as the insert that follows will be: a file held by another writer
    // fails here silently, not at the SELECT with an error report.
    conDataBase->OpenAndBegin(true);
    // Still null if Execute throws, so a statement error returns nullptr after its prompt. On an
    // empty table, MAX(ID) yields one row holding NULL, which callers must check.
    RecordsetPtr rows;
    try {
        rows = conDataBase->Execute(statement, {});
        conDataBase->CommitTrans();
    } catch (const StatementError& e) {
        conDataBase->RollbackTrans();
        conDataBase->Close();
        reportError(e.error(), function);
        return rows;
    }
    conDataBase->Close();
    return rows;
}

// The bracketed alias reaches the server double-quoted (see PgEngine::ServerStatement), so the
// column keeps this spelling there.
RecordsetPtr Plow::FetchEquipID() {
    return fetchHighest(QStringLiteral("SELECT MAX(ID) AS [NewEquipID] FROM tblEquip"),
                        QStringLiteral("FetchEquipID"));
}

RecordsetPtr Plow::FetchCropID() {
    return fetchHighest(QStringLiteral("SELECT MAX(ID) AS [NewCropID] FROM tblCrops"),
                        QStringLiteral("FetchCropID"));
}

RecordsetPtr Plow::FetchVendorID() {
    return fetchHighest(QStringLiteral("SELECT MAX(ID) AS [NewVendorID] FROM tblVendors"),
                        QStringLiteral("FetchSupplierID"));
}

// ---------------------------------------------------------------- writes

bool Plow::write(const QString& statement, const QVariantList& values, const QString& function,
                 Report report, const QString& recordKey, const Expect* expect,
                 const QString& keyPrefix) {
    // Reset first, so after a false return the caller can tell a record changed meanwhile or a key
    // taken from a failure already reported.
    keyTaken_ = false;
    changed_ = 0;
    changedMeanwhile_ = false;
    if (!conDataBase) {
        throw ConnectionError(
            {ErrorNumber::ConnectionUnusable, QStringLiteral("The connection cannot be used.")});
    }
    // Outside the try: whatever opening throws goes to the caller unreported.
    conDataBase->OpenAndBegin(true);
    try {
        // The check runs only when the caller passed the recordset shown and it is positioned on a
        // record. A mismatch rolls back without a prompt and sets changedMeanwhile_.
        if (expect && expect->shown && !expect->shown->IsEOF() && !unchanged(*expect)) {
            changedMeanwhile_ = true;
            conDataBase->RollbackTrans();
            conDataBase->Close();
            return false;
        }
        QVariantList bound = values;
        // For the Add operations the first bound value is the key, since their column lists put it
        // first; freeKey replaces it inside this transaction.
        if (!keyPrefix.isEmpty() && !bound.isEmpty()) {
            bound[0] = freeKey(recordKey, keyPrefix, bound[0].toString());
        }
        conDataBase->Execute(statement, bound);
        // Read before the commit; an UPDATE or DELETE whose key matched no row leaves 0 here.
        changed_ = conDataBase->Changes();
        // The key actually written, which can differ from the one proposed. Updates pass no
        // recordKey, so they leave storedKey_ as it was.
        if (!recordKey.isEmpty() && !bound.isEmpty()) {
            storedKey_ = bound[0].toString();
        }
        conDataBase->CommitTrans();
    } catch (const StatementError& e) {
        conDataBase->RollbackTrans();
        conDataBase->Close();
        // Another copy of the program stored the same new key first; the caller retries
        // with a fresh one, so this is no error to show.
        if (!recordKey.isEmpty() && e.error().takenKey.size() == 1 &&
            e.error().takenKey.front().compare(recordKey, Qt::CaseInsensitive) == 0) {
            keyTaken_ = true;
            return false;
        }
        // The profile operations use the shorter report, without a function name.
        if (report == Report::Profile) {
            reportProfileError(e.error());
        } else {
            reportError(e.error(), function);
        }
        return false;
    }
    conDataBase->Close();
    return true;
}

QString Plow::freeKey(const QString& recordKey, const QString& prefix, const QString& proposed) {
    // recordKey "tblCrops.CropID" splits into table "tblCrops" and column "CropID".
    const QString table = recordKey.section(QLatin1Char('.'), 0, 0);
    const QString column = recordKey.section(QLatin1Char('.'), 1, 1);
    const RecordsetPtr highest =
        conDataBase->Execute(QStringLiteral("SELECT MAX(ID) AS Highest FROM ") + table, {});
    // MAX(ID) is NULL on an empty table, so numbering starts at 1.
    qint64 number = 1;
    if (highest && !highest->IsEOF() && !highest->Fields(QStringLiteral("Highest")).isNull()) {
        number = highest->Fields(QStringLiteral("Highest")).toLongLong() + 1;
    }
    // A proposed key with the prefix raises the start to its own number. With prefix "C-", MAX(ID)
    // 41 and proposal "C-57", number is max(42, 57) = 57, and C-57 is tried first. A proposal such
    // as "C-abc" reads as 0 and changes nothing.
    if (proposed.startsWith(prefix)) {
        number = std::max(number, proposed.mid(prefix.size()).toLongLong());
    }
    // A key can run ahead of the IDs (a repaired or imported file): pass over those taken.
    for (;; ++number) {
        const QString key = prefix + QString::number(number);
        const RecordsetPtr taken =
            conDataBase->Execute(QStringLiteral("SELECT 1 FROM ") + table +
                                     QStringLiteral(" WHERE ") + column + QStringLiteral(" = ?"),
                                 {key});
        if (!taken || taken->IsEOF()) {
            return key;
        }
    }
}

bool Plow::unchanged(const Expect& expect) {
    // Read inside the write transaction, so nobody can change the record between this look
    // and the update. A record gone meanwhile is left to the update, which then changes no
    // row and says so.
    const RecordsetPtr stored = conDataBase->Execute(
        QStringLiteral("SELECT ") + expect.columns.join(QLatin1Char(',')) +
            QStringLiteral(" FROM ") + expect.table + QStringLiteral(" WHERE ") + expect.keyColumn +
            QStringLiteral(" = ?;"),
        {expect.key});
    // A missing record counts as unchanged; the update that follows then changes nothing, and
    // changed_ is 0.
    if (!stored || stored->IsEOF()) {
        return true;
    }
    for (const QString& column : expect.columns) {
        // Only the columns the update writes are compared, by QVariant equality between the stored
        // row and the shown row; the key column itself is not among them.
        if (stored->Fields(column) != expect.shown->Fields(column)) {
            return false;
        }
    }
    return true;
}

bool Plow::remove(const QString& statement, const QString& id, const QString& question,
                  const QString& function) {
    keyTaken_ = false;
    changed_ = 0;
    if (!conDataBase) {
        throw ConnectionError(
            {ErrorNumber::ConnectionUnusable, QStringLiteral("The connection cannot be used.")});
    }
    // A database that cannot be opened fails here, silently, as every write does; the
    // connection is closed again before the question, and a transaction that takes no
    // lock left no trace. While the question waits for its answer, perhaps for hours,
    // nobody else's save waits for this one.
    conDataBase->OpenAndBegin(false);
    conDataBase->Close();
    // No is the default answer, and any answer but Yes returns false with changed_ still 0.
    const Answer answer =
        ShowPrompt(question + QLatin1String(CrLf) + QLatin1String(CrLf) +
                       QStringLiteral("Once deleted it can't be recovered!"),
                   QStringLiteral("** WARNING **"), Icon::Question, Buttons::YesNo, Answer::No);
    if (answer != Answer::Yes) {
        return false;
    }
    // Changed() is 0 when the record was deleted meanwhile, perhaps on another computer.
    return write(statement, {id}, function);
}

namespace {

// Each crop column a window writes, and the value it takes from the record arrays.
QVector<Set> cropColumns(std::initializer_list<const char*> names, const QStringList& strText,
                         const QVector<double>& sngValues, const QDateTime& datDate,
                         QVector<Set> columns = {}) {
    using T = CropText;
    using N = CropNumber;
    // A short table searched by the name's bytes, from the one after the last found: an
    // import makes these columns for every row, in about this order.
    struct Slot {
        // The column's name, compared byte for byte with strcmp.
        const char* name;
        int text;   // a CropText, or -1
        int number; // a CropNumber, or -1
    };
    // Each entry sets exactly one of text or number; the other is -1.
    static const Slot known[] = {
        {"CropName", int(T::Name), -1},       {"SeedNumber", int(T::SeedNumber), -1},
        {"Units", int(T::Units), -1},         {"Supplier", int(T::Supplier), -1},
        {"Weather", int(T::Weather), -1},     {"TempType", int(T::TempType), -1},
        {"Notes", int(T::Notes), -1},         {"Qty", -1, int(N::Qty)},
        {"SeedCost", -1, int(N::SeedCost)},   {"FertCost", -1, int(N::FertCost)},
        {"Labor", -1, int(N::Labor)},         {"Misc", -1, int(N::Misc)},
        {"ChemCost", -1, int(N::ChemCost)},   {"Temp", -1, int(N::Temp)},
        {"YieldUnit", int(T::YieldUnit), -1}, {"Yield", -1, int(N::Yield)}};
    constexpr size_t count = std::size(known);
    size_t next = 0;
    // Searches from `next` and wraps round modulo count. Since `next` moves past each hit, names
    // asked for in the table's order are each found at the first comparison: after "Notes" at 6,
    // "Qty" at 7 is next. Other orders still succeed, just with more comparisons.
    const auto find = [&next](const char* name) -> const Slot* {
        for (size_t k = 0; k < count; ++k) {
            const size_t at = (next + k) % count;
            if (std::strcmp(known[at].name, name) == 0) {
                next = at + 1;
                return &known[at];
            }
        }
        return nullptr;
    };
    // The caller's columns are moved in and extended in place, so building a column list does not
    // copy the columns already there.
    columns.reserve(columns.size() + static_cast<qsizetype>(names.size()));
    for (const char* name : names) {
        const Slot* slot = find(name);
        // A name missing from the table takes the date; in the calls in this file that is only
        // PlantDate.
        if (!slot) {
            columns.append({name, Plow::StoredDate(datDate)}); // PlantDate
        } else if (slot->text >= 0) {
            columns.append({name, stored(strText, T(slot->text))});
        } else {
            columns.append({name, number(sngValues, N(slot->number))});
        }
    }
    return columns;
}

// Same order as valuesOf, so Expect compares exactly the columns the update writes.
QStringList columnNames(const QVector<Set>& columns) {
    QStringList names;
    for (const Set& c : columns) {
        names << QLatin1String(c.column);
    }
    return names;
}

} // namespace

namespace {
// The columns AddCrop writes, the key first; an import brings the yield along, which
// AddCrop leaves to UpdateCrop. Built in one list: an import makes one for every row.
QVector<Set> addCropColumns(const QString& key, const QStringList& strText,
                            const QVector<double>& sngValues, const QDateTime& datDate,
                            bool withYield = false) {
    QVector<Set> columns;
    // Key, 15 columns and the two yield columns: 18, so the appends never reallocate.
    columns.reserve(18);
    columns.append({"CropID", key});
    // The list goes through cropColumns by move and back, so the key stays first for write's key
    // replacement.
    columns = cropColumns({"CropName", "SeedNumber", "Units", "Supplier", "Weather", "TempType",
                           "Notes", "Qty", "SeedCost", "FertCost", "Labor", "Misc", "ChemCost",
                           "Temp", "PlantDate"},
                          strText, sngValues, datDate, std::move(columns));
    if (withYield) {
        columns =
            cropColumns({"YieldUnit", "Yield"}, strText, sngValues, datDate, std::move(columns));
    }
    return columns;
}
} // namespace

// The key is taken from the NewKey slot, while UpdateCrop takes the Key slot. Passing recordKey
// enables the taken-key retry in write, and a non-empty keyPrefix enables freeKey.
bool Plow::AddCrop(const QStringList& strText, const QVector<double>& sngValues,
                   const QDateTime& datDate, const QString& keyPrefix) {
    const QVector<Set> columns =
        addCropColumns(text(strText, CropText::NewKey), strText, sngValues, datDate);
    return write(insertStatement("tblCrops", columns), valuesOf(columns), QStringLiteral("AddCrop"),
                 Report::Standard, QStringLiteral("tblCrops.CropID"), nullptr, keyPrefix);
}

bool Plow::UpdateCrop(const QStringList& strText, const QVector<double>& sngValues,
                      const QDateTime& datDate, const Recordset* shown) {
    using T = CropText;
    // These 17 columns are both written and compared by unchanged.
    const QVector<Set> columns = cropColumns(
        {"CropName", "SeedNumber", "Units", "Supplier", "Weather", "TempType", "Notes", "YieldUnit",
         "Qty", "SeedCost", "FertCost", "ChemCost", "Labor", "Misc", "Temp", "Yield", "PlantDate"},
        strText, sngValues, datDate);
    const Expect expect{QStringLiteral("tblCrops"), QStringLiteral("CropID"), text(strText, T::Key),
                        columnNames(columns), shown};
    // The key goes last, binding to "WHERE CropID = ?".
    return write(updateStatement("tblCrops", columns, "CropID"),
                 valuesOf(columns) << text(strText, T::Key), QStringLiteral("UpdateCrop"),
                 Report::Standard, QString(), &expect);
}

bool Plow::DeleteCrop(const QString& strID) {
    return remove(QStringLiteral("DELETE FROM tblCrops WHERE CropID = ?;"), strID,
                  QStringLiteral("Delete this Crop Record?"), QStringLiteral("DeleteCrop"));
}

namespace {
// The columns AddEquipment writes, the key first.
QVector<Set> addEquipColumns(const QString& key, const QStringList& strText,
                             const QVector<double>& sngValues, const QDateTime& datDate) {
    using T = EquipText;
    using N = EquipNumber;
    // The key comes first, as write's bound[0] replacement requires.
    return {
        {"EquipID", key},
        {"EquipType", stored(strText, T::Type)},
        {"EquipName", stored(strText, T::Name)},
        {"Supplier", stored(strText, T::Supplier)},
        {"Description", stored(strText, T::Description)},
        {"Serial", stored(strText, T::Serial)},
        {"Model", stored(strText, T::Model)},
        {"Location", stored(strText, T::Location)},
        {"Cost", number(sngValues, N::Cost)},
        {"CurrentValue", number(sngValues, N::CurrentValue)},
        {"BuyDate", Plow::StoredDate(datDate)},
    };
}
} // namespace

bool Plow::AddEquipment(const QStringList& strText, const QVector<double>& sngValues,
                        const QDateTime& datDate, const QString& keyPrefix) {
    const QVector<Set> columns =
        addEquipColumns(text(strText, EquipText::Key), strText, sngValues, datDate);
    return write(insertStatement("tblEquip", columns), valuesOf(columns),
                 QStringLiteral("AddEquipment"), Report::Standard,
                 QStringLiteral("tblEquip.EquipID"), nullptr, keyPrefix);
}

bool Plow::UpdateEquipment(const QStringList& strText, const QVector<double>& sngValues,
                           const QDateTime& datDate, const Recordset* shown) {
    using T = EquipText;
    using N = EquipNumber;
    // No key column here: the key binds only to the WHERE.
    const QVector<Set> columns{
        {"EquipType", stored(strText, T::Type)},
        {"EquipName", stored(strText, T::Name)},
        {"Supplier", stored(strText, T::Supplier)},
        {"BuyDate", StoredDate(datDate)},
        {"Cost", number(sngValues, N::Cost)},
        {"CurrentValue", number(sngValues, N::CurrentValue)},
        {"Description", stored(strText, T::Description)},
        {"Serial", stored(strText, T::Serial)},
        {"Model", stored(strText, T::Model)},
        {"Location", stored(strText, T::Location)},
    };
    const Expect expect{QStringLiteral("tblEquip"), QStringLiteral("EquipID"),
                        text(strText, T::Key), columnNames(columns), shown};
    return write(updateStatement("tblEquip", columns, "EquipID"),
                 valuesOf(columns) << text(strText, T::Key), QStringLiteral("UpdateEquipment"),
                 Report::Standard, QString(), &expect);
}

bool Plow::DeleteEquipment(const QString& strID) {
    return remove(QStringLiteral("DELETE FROM tblEquip WHERE EquipID = ?;"), strID,
                  QStringLiteral("Delete this Equipment Record?"),
                  QStringLiteral("DeleteEquipment"));
}

namespace {

// The supplier columns in the order of the window's boxes and of both statements.
QVector<Set> vendorColumns(const QStringList& strText) {
    using T = VendorText;
    return {
        {"Supplier", stored(strText, T::Supplier)}, {"Add1", stored(strText, T::Add1)},
        {"Add2", stored(strText, T::Add2)},         {"City", stored(strText, T::City)},
        {"State", stored(strText, T::State)},       {"Zip", stored(strText, T::Zip)},
        {"Country", stored(strText, T::Country)},   {"Phone1", stored(strText, T::Phone1)},
        {"Contact", stored(strText, T::Contact)},   {"Email", stored(strText, T::Email)},
        {"WebURL", stored(strText, T::WebURL)},     {"Notes", stored(strText, T::Notes)},
    };
}

} // namespace

bool Plow::AddVendor(const QStringList& strText, const QString& keyPrefix) {
    // The key column goes before the shared supplier columns, so the key is bound first.
    const QVector<Set> columns =
        QVector<Set>{{"VendorID", text(strText, VendorText::Key)}} + vendorColumns(strText);
    return write(insertStatement("tblVendors", columns), valuesOf(columns),
                 QStringLiteral("AddSupplier"), Report::Standard,
                 QStringLiteral("tblVendors.VendorID"), nullptr, keyPrefix);
}

bool Plow::UpdateVendors(const QStringList& strText, const Recordset* shown) {
    const QVector<Set> columns = vendorColumns(strText);
    const Expect expect{QStringLiteral("tblVendors"), QStringLiteral("VendorID"),
                        text(strText, VendorText::Key), columnNames(columns), shown};
    return write(updateStatement("tblVendors", columns, "VendorID"),
                 valuesOf(columns) << text(strText, VendorText::Key),
                 QStringLiteral("UpdateSuppliers"), Report::Standard, QString(), &expect);
}

bool Plow::DeleteVendor(const QString& strID) {
    return remove(QStringLiteral("DELETE FROM tblVendors WHERE VendorID = ?;"), strID,
                  QStringLiteral("Delete this Supplier Record?"), QStringLiteral("DeleteSupplier"));
}

// No recordKey and no function name: a failure goes to reportProfileError.
bool Plow::AddConfig(const QStringList& strText) {
    using T = ConfigText;
    const QVector<Set> columns{
        {"FName", stored(strText, T::FName)},     {"LName", stored(strText, T::LName)},
        {"Add1", stored(strText, T::Add1)},       {"Add2", stored(strText, T::Add2)},
        {"City", stored(strText, T::City)},       {"State", stored(strText, T::State)},
        {"Country", stored(strText, T::Country)}, {"Zip", stored(strText, T::Zip)},
        {"Email", stored(strText, T::Email)},     {"FullName", stored(strText, T::FullName)},
    };
    return write(insertStatement("tblConfig", columns), valuesOf(columns), QString(),
                 Report::Profile);
}

bool Plow::UpdateConfig(const QStringList& strText) {
    using T = ConfigText;
    // valuesOf alone, with no key value appended, since the statement has no WHERE.
    const QVector<Set> columns{
        {"FName", stored(strText, T::FName)}, {"LName", stored(strText, T::LName)},
        {"Add1", stored(strText, T::Add1)},   {"Add2", stored(strText, T::Add2)},
        {"City", stored(strText, T::City)},   {"State", stored(strText, T::State)},
        {"Zip", stored(strText, T::Zip)},     {"Country", stored(strText, T::Country)},
        {"Email", stored(strText, T::Email)}, {"FullName", stored(strText, T::FullName)},
    };
    // The one profile row: no key.
    return write(updateStatement("tblConfig", columns, nullptr), valuesOf(columns), QString(),
                 Report::Profile);
}

// ---------------------------------------------------------------- many records at once

AddManyResult Plow::AddMany(RecordKind kind, const std::function<bool(NewRecord&)>& next,
                            const std::function<bool(qint64)>& progress, bool skipTaken) {
    // The same outcome fields as write, reset before anything can fail.
    keyTaken_ = false;
    changed_ = 0;
    changedMeanwhile_ = false;
    AddManyResult result;
    const char* table = nullptr;
    QString keyColumn;
    QString prefix;
    int keySlot = 0;
    // The prefix is used only for keys generated here; the key slot is where a record may bring
    // its own key.
    switch (kind) {
    case RecordKind::Crops:
        table = "tblCrops";
        keyColumn = QStringLiteral("CropID");
        prefix = QStringLiteral("C-");
        keySlot = SlotOf(CropText::Key);
        break;
    case RecordKind::Equipment:
        table = "tblEquip";
        keyColumn = QStringLiteral("EquipID");
        prefix = QStringLiteral("E-");
        keySlot = SlotOf(EquipText::Key);
        break;
    case RecordKind::Suppliers:
        table = "tblVendors";
        keyColumn = QStringLiteral("VendorID");
        prefix = QStringLiteral("S-");
        keySlot = SlotOf(VendorText::Key);
        break;
    case RecordKind::HarvestedCrops:
        // Rejected before the connection is touched, so nothing needs rolling back.
        result.error = {ErrorNumber::Internal, QStringLiteral("Not a kind of record to add.")};
        return result;
    }
    // The same columns and values as the one-record Add operations.
    const auto columnsOf = [kind](const QString& key, const NewRecord& r) {
        switch (kind) {
        case RecordKind::Crops:
            return addCropColumns(key, r.strText, r.sngValues, r.datDate, true);
        case RecordKind::Equipment:
            return addEquipColumns(key, r.strText, r.sngValues, r.datDate);
        default:
            return QVector<Set>{{"VendorID", key}} + vendorColumns(r.strText);
        }
    };

    if (!conDataBase) {
        throw ConnectionError(
            {ErrorNumber::ConnectionUnusable, QStringLiteral("The connection cannot be used.")});
    }
    // One write transaction, taken as every write takes it: on the server the program's
    // writers' turn, on the file its write lock. Readers go on reading meanwhile.
    conDataBase->OpenAndBeginLongWrite();
    try {
        // The keys stored now, read inside the transaction: nobody adds one until it ends.
        QSet<QString> keys;
        // Every stored key is read into one set, so each record's key check costs no query.
        conDataBase->Each(
            QStringLiteral("SELECT ") + keyColumn + QStringLiteral(" FROM ") + QLatin1String(table),
            {},
            {{}, [&keys](const QVector<QVariant>& cells) { keys.insert(cells[0].toString()); }});
        // Stays 0 when the table is empty and MAX(ID) is NULL.
        qint64 highest = 0;
        const RecordsetPtr top = conDataBase->Execute(
            QStringLiteral("SELECT MAX(ID) AS Highest FROM ") + QLatin1String(table), {});
        if (top && !top->IsEOF() && !top->Fields(QStringLiteral("Highest")).isNull()) {
            highest = top->Fields(QStringLiteral("Highest")).toLongLong();
        }
        qint64 number = highest + 1;

        QString statement;
        QString rowMarks;
        QVariantList pending;
        int pendingRows = 0;
        // Sends the buffered rows as one multi-row INSERT: with 3 columns and 2 rows,
        // "(?,?,?),(?,?,?)" follows the statement. result.stored counts rows sent, not yet
        // committed.
        const auto flush = [&] {
            if (pendingRows == 0) {
                return;
            }
            QString sql = statement;
            sql.reserve(statement.size() + pendingRows * (rowMarks.size() + 1));
            for (int r = 0; r < pendingRows; ++r) {
                sql += (r ? QStringLiteral(",") : QString()) + rowMarks;
            }
            conDataBase->Execute(sql, pending);
            result.stored += pendingRows;
            pending.clear();
            pendingRows = 0;
        };

        NewRecord record;
        // `index` counts every record next produced, skipped ones included, so each entry in
        // result.taken names the record's place in the input.
        for (qint64 index = 0; next(record); ++index) {
            QString key =
                TrimBlanks(keySlot < record.strText.size() ? record.strText[keySlot] : QString());
            if (!key.isEmpty()) {
                // A record's own key already stored, or used earlier in this import, is set aside
                // and not inserted.
                if (keys.contains(key)) {
                    result.taken.append({index, key});
                    continue;
                }
            } else {
                // The new-key rule: at least the highest ID plus one, past every key taken.
                number = std::max(number, highest + result.stored + pendingRows + 1);
                do {
                    key = prefix + QString::number(number++);
                } while (keys.contains(key));
            }
            // Added for generated keys too, so no later record in this import can reuse one.
            keys.insert(key);
            const QVector<Set> columns = columnsOf(key, record);
            // Built from the first record's columns; every record of one kind has the same column
            // list, so one statement prefix and one row group serve all.
            if (statement.isEmpty()) {
                QStringList names;
                for (const Set& c : columns) {
                    names << QLatin1String(c.column);
                }
                statement = QStringLiteral("INSERT INTO %1 (%2) VALUES ")
                                .arg(QLatin1String(table), names.join(QLatin1Char(',')));
                rowMarks = QLatin1Char('(') +
                           QStringList(columns.size(), QStringLiteral("?")).join(QLatin1Char(',')) +
                           QLatin1Char(')');
                pending.reserve(columns.size() * RowsPerStatement);
            }
            for (const Set& c : columns) {
                pending << c.value;
            }
            // A batch goes out every RowsPerStatement rows. progress is asked only when
            // result.stored is a multiple of five batches, and a false answer cancels.
            if (++pendingRows == RowsPerStatement) {
                flush();
                if (progress && result.stored % (RowsPerStatement * 5) == 0 &&
                    !progress(result.stored)) {
                    result.status = AddManyResult::Status::Cancelled;
                    break;
                }
            }
        }
        // The last partial batch is sent even when keys were taken, but the commit happens only in
        // the final branch. With taken keys and skipTaken false, the whole import is rolled back
        // below.
        if (result.status != AddManyResult::Status::Cancelled) {
            flush();
            if (!result.taken.isEmpty() && !skipTaken) {
                result.status = AddManyResult::Status::KeysTaken;
            } else if (progress && !progress(result.stored)) {
                result.status = AddManyResult::Status::Cancelled;
            } else {
                conDataBase->CommitTrans();
                result.status = AddManyResult::Status::Stored;
                changed_ = result.stored;
            }
        }
    } catch (const StatementError& e) {
        // The engine's error is handed to the caller in the result; no prompt is shown here.
        result.status = AddManyResult::Status::Failed;
        result.error = e.error();
    }
    // Any outcome but Stored rolls everything back and reports zero rows stored, even when batches
    // had already been sent.
    if (result.status != AddManyResult::Status::Stored) {
        result.stored = 0;
        conDataBase->RollbackTrans();
    }
    conDataBase->Close();
    return result;
}

// ---------------------------------------------------------------- error reports

void Plow::reportError(const EngineError& error, const QString& function) {
    // The function name is kept in strFunction. The prompt reads "ERROR # <number>", a blank line,
    // the description, then the function; on the server the number is PgEngine::ErrorNumber's,
    // e.g. 23505.
    strFunction = function;
    const QString crlf = QLatin1String(CrLf);
    const QString message = QStringLiteral("ERROR # ") + QString::number(error.number) + crlf +
                            crlf + error.description + crlf +
                            QStringLiteral("In the Dynamic Link Library") + crlf +
                            QStringLiteral("Function: ") + strFunction;
    ShowPrompt(message, Title, Icon::Critical, Buttons::Ok, Answer::Ok);
}

// The profile's shorter form, "ERROR: <number>  -  <description>", shown with no icon.
void Plow::reportProfileError(const EngineError& error) {
    ShowPrompt(QStringLiteral("ERROR: ") + QString::number(error.number) + QStringLiteral("  -  ") +
                   error.description,
               Title, Icon::None, Buttons::Ok, Answer::Ok);
}

} // namespace sowery
