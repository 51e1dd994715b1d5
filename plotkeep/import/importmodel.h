#pragma once

#include "import/csvreader.h"
#include "plow.h"

#include <QDate>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVector>

#include <functional>
#include <optional>

// What an import knows of the records: their fields and the record windows' rules, the
// mapping of a file's columns to fields, and the check of every row. Shows nothing, so the
// wizard and the command line share it whole.
namespace import {

enum class Kind { Crops, Equipment, Suppliers };

enum class FieldType {
    Key,    // CropID, EquipID, VendorID: empty gets a new key
    Text,   // trimmed of blanks, at most `limit` characters
    Number, // the program's number test in the regional form, or a plain 12.5
    Date,   // the regional short date (four-digit year) or ISO 8601; not after today
    Scale,  // Fahrenheit or Celsius (F, C), as the window's two option buttons
};

enum class TextCase { AsGiven, Upper, Lower };

// One field of a record as its record window has it.
struct Field {
    QString column;  // the table's column
    QString caption; // the window's caption, trimmed
    FieldType type = FieldType::Text;
    int limit = 0;   // characters the window lets one type; 0: none
    int text = -1;   // strText slot
    int number = -1; // sngValues slot
    // The window's message when the field is empty; empty for a field that may be.
    QString missing{};
    QString notNumber{};  // the window's message for a number it refuses
    QString afterToday{}; // the window's message for a date after today
    // What the field holds when no column supplies it: the window's first state. Empty
    // for a needed field without one (the file is then refused, naming the field); a date
    // is today, as the date picker starts.
    QString fallback{};
    QStringList aliases{}; // other headers it goes by (the reports' column captions)
    TextCase textCase = TextCase::AsGiven;
};

struct RecordType {
    Kind kind;
    QString name;  // "crops", as the command line names it
    QString title; // "Crops"
    sowery::RecordKind recordKind;
    int texts = 0;
    int numbers = 0;
    QVector<Field> fields; // the key first
};

const RecordType& TypeOf(Kind kind);
std::optional<Kind> KindNamed(const QString& name);

// A header or field name as headers are matched: lower case, without white space.
QString MatchForm(QStringView text);
// The field a header names (by caption, column or alias); -1 for none.
int FieldNamed(const RecordType& type, QStringView header);

// For each column of the file, the field it fills; -1 for none. A field is filled by one
// column at most.
using Mapping = QVector<int>;

// True when the first row names at least one field: then it is taken as headers.
bool LooksLikeHeader(const RecordType& type, const csv::Table& table);
// Each header mapped to the field it names; without headers, nothing is mapped.
Mapping AutoMap(const RecordType& type, const csv::Table& table, bool header);
// Applies "CSV header=Field,..." (Field by caption or column; nothing after '=' maps the
// column to nothing) over `mapping`. False with `error` naming the header or field unknown.
bool ApplyMapOption(const RecordType& type, const csv::Table& table, const QString& option,
                    Mapping& mapping, QString* error);
// The captions of fields the record needs that no column supplies and that have no first
// state to take.
QStringList Unsupplied(const RecordType& type, const Mapping& mapping);

// One failing cell of a row.
struct Problem {
    qint64 row = 0; // the row in the file, counted as a spreadsheet counts (headers are 1)
    QString field;  // the field's caption
    QString reason;
};

// The whole file checked: which rows are good, and why the others fail.
struct CheckResult {
    QVector<Problem> problems;
    QVector<bool> good; // per data row
    qint64 goodRows = 0;
    qint64 badRows() const { return good.size() - goodRows; }
    qint64 dataRows() const { return good.size(); }
};

// Checks rows and turns them into records, as the record windows do.
class Checker {
  public:
    Checker(const RecordType& type, const csv::Table& table, Mapping mapping, bool header,
            QDate today);

    const RecordType& type() const { return type_; }
    qsizetype dataRows() const { return table_.rowCount() - first_; }
    // The file row of data row `i` (spreadsheet numbering).
    qint64 fileRow(qsizetype i) const { return first_ + i + 1; }

    // Data row `i` as it will be stored; false, with the reasons added to `problems`,
    // when a cell fails. The key is checked for its form here, not for being taken.
    bool Convert(qsizetype i, sowery::NewRecord& record, QVector<Problem>* problems) const;
    // Every row: the cells, then the keys (repeated within the file, or among
    // `storedKeys`). `progress` (data rows done) may return false to stop; the rows not
    // reached count as failing then.
    CheckResult CheckAll(const QSet<QString>& storedKeys,
                         const std::function<bool(qsizetype)>& progress = {}) const;
    // The record's key slot.
    int keySlot() const { return keySlot_; }

  private:
    const RecordType& type_;
    const csv::Table& table_;
    Mapping mapping_;
    QVector<int> columnOf_; // per field, the file column that fills it; -1 none
    qsizetype first_;       // the first data row of the table
    QDate today_;
    int keySlot_;
    bool groupIsPoint_; // the region writes 1.500 for fifteen hundred
};

// The keys stored now, read for the check (the insert reads them again in its own
// transaction). Empty when they cannot be read.
QSet<QString> StoredKeys(sowery::Plow& plow, Kind kind);

// The failing rows as a CSV text (UTF-8 with its byte order mark): row, field, reason.
QByteArray ProblemsCsv(const QVector<Problem>& problems);

// How the import goes in.
enum class Policy {
    GoodRowsOnly, // failing rows are left out
    AllOrNothing, // nothing is stored while any row fails
};

// Stores the rows the check found good (all rows, under AllOrNothing, only when none
// failed) through Plow::AddMany. Rows whose key another user stored since the check fail
// as the check would have failed them: left out under GoodRowsOnly, else nothing stored.
sowery::AddManyResult Store(sowery::Plow& plow, const Checker& checker, const CheckResult& check,
                            Policy policy, const std::function<bool(qint64)>& progress = {});

// "harvo-before-import-YYYY-MM-DD-HHMMSS.mgr": the copy taken before an import.
QString BackupName(const QDateTime& when);

} // namespace import
