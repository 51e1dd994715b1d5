#pragma once

#include "connection.h"
#include "prompt.h"
#include "recordset.h"
#include "recordslots.h"
#include "sowery_export.h"

#include <QDateTime>
#include <QPair>
#include <QStringList>
#include <QVector>

#include <functional>
#include <memory>

namespace sowery {

// The text without leading and trailing blanks (code 32 only: tabs and line breaks stay).
SOWERY_EXPORT QString TrimBlanks(const QString& text);

// The PostgreSQL database that every Plow made afterwards uses instead of the file
// toolshed/harvo.mgr: a libpq connection URI ("postgresql://user@host:5432/tillora") or
// keyword string. Empty (the default) for the file. The program sets it at start-up from
// --database or toolshed/database.ini.
SOWERY_EXPORT void SetDatabaseUrl(const QString& url);
SOWERY_EXPORT QString DatabaseUrl();

// Runs every statement the program needs against toolshed/harvo.mgr. Each operation opens
// the connection, begins a transaction, runs one statement with its values bound, commits
// or rolls back, and closes again.
//
// Failures:
//  - query operations (Load*, RefreshFiles, Count*) show nothing and return null on any
//    failure, including a file that cannot be opened;
//  - insert, update, delete and highest-identifier operations throw ConnectionError when
//    the file cannot be opened or is held by another writer (nothing is shown, nothing has
//    changed); a failing statement shows the error report and returns false (or the
//    record set held, for Fetch*ID);
//  - an Add whose record key is already stored (another copy of the program took it
//    meanwhile) shows nothing, returns false and sets KeyTaken(), so that the caller can
//    retry with a fresh key.
// One record of an import, in the arrays of the Add operations. The record key goes in the
// table's Key slot (CropText::Key, EquipText::Key, VendorText::Key); an empty key is given a
// new one. Crops also carry Yield and YieldUnit, which AddCrop leaves out.
struct NewRecord {
    QStringList strText;
    QVector<double> sngValues;
    QDateTime datDate;
};

// How an AddMany ended. Nothing is stored unless the status is Stored.
struct AddManyResult {
    enum class Status {
        Stored,
        Cancelled, // the progress callback said stop
        KeysTaken, // records came with keys already stored (and were not to be skipped)
        Failed,    // the engine refused a statement; `error` says why
    };
    Status status = Status::Failed;
    qint64 stored = 0;
    // Records whose key was already stored: their place in the order given, and the key.
    // Skipped when asked to, else the cause of KeysTaken.
    QVector<QPair<qint64, QString>> taken;
    EngineError error;
};

class SOWERY_EXPORT Plow {
  public:
    Plow();
    ~Plow();
    Plow(const Plow&) = delete;
    Plow& operator=(const Plow&) = delete;

    // The folder that holds toolshed/harvo.mgr. Defaults to the folder of this library;
    // the program and the tests may name another before creating objects.
    static void SetApplicationFolder(const QString& folder);
    static QString ApplicationFolder();

    // Data members and their accessors.
    std::unique_ptr<Connection> conDataBase;
    QString strFunction;
    QString strConnect;

    Connection* GetconDataBase() const { return conDataBase.get(); }
    const QString& GetstrFunction() const { return strFunction; }
    void SetstrFunction(const QString& value) { strFunction = value; }
    const QString& GetstrConnect() const { return strConnect; }
    void SetstrConnect(const QString& value) { strConnect = value; }

    // With `keyPrefix`, the key in strText is a proposal: the record is stored under the
    // first free key prefix + n, n at least the table's highest ID plus one, chosen inside
    // the insert's own transaction, so two copies saving at once never pick the same key.
    // StoredKey() tells the key used.
    bool AddCrop(const QStringList& strText, const QVector<double>& sngValues,
                 const QDateTime& datDate, const QString& keyPrefix = QString());
    // An update given `shown` (the record as the window showed it, from LoadCrop and the
    // like) writes only while the stored record still holds those values; otherwise it
    // writes nothing, shows nothing, returns false and sets ChangedMeanwhile().
    bool UpdateCrop(const QStringList& strText, const QVector<double>& sngValues,
                    const QDateTime& datDate, const Recordset* shown = nullptr);
    bool DeleteCrop(const QString& strID);
    bool DeleteEquipment(const QString& strID);
    bool DeleteVendor(const QString& strID);
    RecordsetPtr LoadEquip();
    RecordsetPtr LoadVendors();
    RecordsetPtr LoadVendorNames();
    RecordsetPtr LoadCrops();
    RecordsetPtr LoadConfig();
    // One record by its key, with the columns of LoadCrops, LoadEquip and LoadVendors: no
    // rows when there is none, null when it cannot be read.
    RecordsetPtr LoadCrop(const QString& strID);
    RecordsetPtr LoadEquipment(const QString& strID);
    RecordsetPtr LoadVendor(const QString& strID);
    bool AddConfig(const QStringList& strText);
    bool UpdateConfig(const QStringList& strText);
    RecordsetPtr RefreshFiles(int bytType, const QString& strID = QString());
    RecordsetPtr RefreshFiles(RecordKind kind, const QString& strID = QString()) {
        return RefreshFiles(SlotOf(kind), strID);
    }
    RecordsetPtr CountEquip();
    RecordsetPtr CountCrops();
    bool AddVendor(const QStringList& strText, const QString& keyPrefix = QString());
    bool UpdateVendors(const QStringList& strText, const Recordset* shown = nullptr);
    bool AddEquipment(const QStringList& strText, const QVector<double>& sngValues,
                      const QDateTime& datDate, const QString& keyPrefix = QString());
    bool UpdateEquipment(const QStringList& strText, const QVector<double>& sngValues,
                         const QDateTime& datDate, const Recordset* shown = nullptr);
    // Stores many new records of one kind (Crops, Equipment or Suppliers) in one write
    // transaction, with the columns and values of AddCrop (and the yield), AddEquipment and
    // AddVendor. `next` fills the next record and returns false after the last. New keys
    // follow the Add operations' rule inside this transaction: prefix + n, n at least the
    // table's highest ID plus one, passing over keys taken. A given key that is stored
    // already is skipped when `skipTaken`, else nothing is stored. `progress` is told how
    // many records have gone in, every few hundred; returning false stops and stores nothing.
    // Shows nothing; throws ConnectionError as the other writes do.
    AddManyResult AddMany(RecordKind kind, const std::function<bool(NewRecord&)>& next,
                          const std::function<bool(qint64)>& progress = {}, bool skipTaken = false);
    // Records are sent to the engine this many at a time, in one statement.
    static constexpr int RowsPerStatement = 100;

    RecordsetPtr FetchEquipID();
    RecordsetPtr FetchCropID();
    RecordsetPtr FetchVendorID();
    QString StripSpaces(const QString& strText) const;
    QString Clean(const QString& strText) const;

    // True when the last AddCrop, AddEquipment or AddVendor returned false because its
    // record key (CropID, EquipID, VendorID) was already stored; no report was shown then.
    // Every operation clears it first.
    bool KeyTaken() const { return keyTaken_; }
    // Rows the last successful write changed: 0 after an update or a delete of a record
    // that is no longer there (deleted meanwhile, perhaps from another computer).
    qint64 Changed() const { return changed_; }
    // True when the last update wrote nothing because its record no longer held the values
    // shown (another window or computer changed it since it was read).
    bool ChangedMeanwhile() const { return changedMeanwhile_; }
    // The key the last successful Add stored its record under.
    const QString& StoredKey() const { return storedKey_; }

    // The value a text takes in the database: what a quoted literal built with Clean
    // would have stored (no NULs, no outer blanks, apostrophes single), with each half of
    // a surrogate pair that stands alone replaced by U+FFFD.
    static QString StoredText(const QString& text);
    // The ISO-8601 form a date is stored in: the day, and the time when there is one.
    static QString StoredDate(const QDateTime& date);

  private:
    enum class Report { Standard, Profile };
    RecordsetPtr query(const QString& statement, const QVariantList& values = {});
    // What must still hold before an update writes: the record of `key` in `table` has
    // the values of `shown` in `columns`.
    struct Expect {
        QString table;
        QString keyColumn;
        QVariant key;
        QStringList columns;
        const Recordset* shown;
    };
    RecordsetPtr fetchHighest(const QString& statement, const QString& function);
    // `recordKey` ("table.column") names the key whose being taken is no error to report.
    bool write(const QString& statement, const QVariantList& values, const QString& function,
               Report report = Report::Standard, const QString& recordKey = QString(),
               const Expect* expect = nullptr, const QString& keyPrefix = QString());
    // The first free key prefix + n of the table `recordKey` names ("table.column"), n at
    // least its highest ID plus one and at least the number `proposed` carries; needs an
    // open write transaction.
    QString freeKey(const QString& recordKey, const QString& prefix, const QString& proposed);
    // Whether the record still holds what `expect` says was shown; needs an open write
    // transaction.
    bool unchanged(const Expect& expect);
    // Asks first, then deletes in one short transaction: no lock is held while the
    // question is on screen.
    bool remove(const QString& statement, const QString& id, const QString& question,
                const QString& function);
    void reportError(const EngineError& error, const QString& function);
    void reportProfileError(const EngineError& error);

    bool keyTaken_ = false;
    qint64 changed_ = 0;
    bool changedMeanwhile_ = false;
    QString storedKey_;
};

} // namespace sowery
