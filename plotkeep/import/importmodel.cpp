/*
 * Describes the three record types' fields and turns a CSV table's rows into records under the
 * record windows' rules. TypeOf supplies each type's field table. LooksLikeHeader, AutoMap and
 * ApplyMapOption build a Mapping from file columns to fields. Checker inverts that mapping,
 * CheckAll runs Convert on every data row and then checks keys against stored keys and earlier
 * rows, and Store runs Convert again on the good rows inside Plow::AddMany. Checker holds
 * references to the RecordType and the csv::Table, so both must outlive it and every Store call
 * made with it.
 */
#include "import/importmodel.h"

#include "shell/numbers.h"
#include "shell/spreadsheettext.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>

#include <charconv>
#include <limits>

namespace import {

namespace {

using sowery::CropNumber;
using sowery::CropText;
using sowery::EquipNumber;
using sowery::EquipText;
using sowery::SlotOf;
using sowery::VendorText;
using T = FieldType;

// The fields as the Add windows (and, for the yield, the Update Crop window) have them:
// captions, limits, the messages of their checks and their first state. The tests hold
// these against the windows themselves. Combo boxes let one type any length; the import
// holds their texts to the length of the window's text boxes.
RecordType crops() {
    // The slot counts set how many strText and sngValues entries Convert gives every record;
    // fields start empty and are filled below.
    RecordType t{Kind::Crops,
                 QStringLiteral("crops"),
                 QStringLiteral("Crops"),
                 sowery::RecordKind::Crops,
                 sowery::SlotCount<CropText>(),
                 sowery::SlotCount<CropNumber>(),
                 {}};
    // Every cost field is a Number limited to 10 characters with no missing message, so an empty
    // cost cell is stored as 0 rather than refused.
    const auto cost = [](const char* column, const char* caption, CropNumber slot,
                         const char* message, QStringList aliases) {
        return Field{.column = column,
                     .caption = caption,
                     .type = T::Number,
                     .limit = 10,
                     .number = SlotOf(slot),
                     .notNumber = message,
                     .aliases = aliases};
    };
    // The key must stay first: Checker takes its key slot from fields.front(), and CheckAll
    // reports key problems under that caption. Units has both a missing message and a fallback, so
    // a file without a Units column still imports with "Pounds", but a mapped Units column with an
    // empty cell fails.
    t.fields = {
        {.column = "CropID", .caption = "Crop ID", .type = T::Key, .text = SlotOf(CropText::Key)},
        {.column = "CropName",
         .caption = "Crop Name / Type",
         .limit = 35,
         .text = SlotOf(CropText::Name),
         .missing = "Crop Name / Type is missing!",
         .aliases = {"Crop Name", "Crop"}},
        {.column = "SeedNumber",
         .caption = "Seed Number",
         .limit = 35,
         .text = SlotOf(CropText::SeedNumber),
         .missing = "Seed Number / Name is missing!",
         .aliases = {"Seed Name / Number", "Seed Number / Name"}},
        {.column = "Qty",
         .caption = "Quantity Planted",
         .type = T::Number,
         .limit = 6,
         .number = SlotOf(CropNumber::Qty),
         .missing = "Quantity planted is missing!",
         .notNumber = "Quantity field must contain numbers only!",
         .aliases = {"Quantity"}},
        {.column = "Units",
         .caption = "Units",
         .limit = 35,
         .text = SlotOf(CropText::Units),
         .missing = "Quantity Units is missing!",
         .fallback = "Pounds"},
        cost("SeedCost", "Seed Cost", CropNumber::SeedCost,
             "Seed Cost field must contain numbers only!", {"Seed"}),
        cost("FertCost", "Fertilizer Cost", CropNumber::FertCost,
             "Fertilizer Cost field must contain numbers only!", {"Fertilizer"}),
        cost("ChemCost", "Chemicals Cost", CropNumber::ChemCost,
             "Chemicals Cost field must contain numbers only!", {"Chemicals"}),
        cost("Labor", "Labor Cost", CropNumber::Labor,
             "Labor Cost field must contain numbers only!", {}),
        cost("Misc", "Misc. Expense", CropNumber::Misc,
             "Misc. Expense field must contain numbers only!", {"Misc Exp"}),
        {.column = "PlantDate",
         .caption = "Date Planted",
         .type = T::Date,
         .afterToday = "Date Planted can't be later than the current date!",
         .aliases = {"Planted", "Plant Date"}},
        {.column = "Supplier",
         .caption = "Supplier",
         .limit = 75,
         .text = SlotOf(CropText::Supplier),
         .fallback = "Local Co-Op"},
        {.column = "Weather", .caption = "Weather", .limit = 35, .text = SlotOf(CropText::Weather)},
        {.column = "Temp",
         .caption = "Temp at Planting",
         .type = T::Number,
         .limit = 3,
         .number = SlotOf(CropNumber::Temp),
         .notNumber = "Temperature field must contain numbers only!",
         .aliases = {"Temperature"}},
        {.column = "TempType",
         .caption = "Temperature Scale",
         .type = T::Scale,
         .text = SlotOf(CropText::TempType),
         .fallback = "Fahrenheit",
         .aliases = {"Scale"}},
        {.column = "Notes", .caption = "Notes", .limit = 254, .text = SlotOf(CropText::Notes)},
        {.column = "Yield",
         .caption = "Yield Amount",
         .type = T::Number,
         .limit = 4,
         .number = SlotOf(CropNumber::Yield),
         .notNumber = "Yield field must contain numbers only!"},
        {.column = "YieldUnit",
         .caption = "Yield Unit",
         .limit = 35,
         .text = SlotOf(CropText::YieldUnit),
         .aliases = {"Yield Units"}},
    };
    return t;
}

// EquipName has a missing message and no fallback, so Unsupplied names it when no column supplies
// it. EquipType falls back to "Hand Tool" instead.
RecordType equipment() {
    RecordType t{Kind::Equipment,
                 QStringLiteral("equipment"),
                 QStringLiteral("Equipment"),
                 sowery::RecordKind::Equipment,
                 sowery::SlotCount<EquipText>(),
                 sowery::SlotCount<EquipNumber>(),
                 {}};
    // The key again comes first, for the same reason as in crops().
    t.fields = {
        {.column = "EquipID",
         .caption = "Equipment ID",
         .type = T::Key,
         .text = SlotOf(EquipText::Key)},
        {.column = "EquipType",
         .caption = "Type",
         .limit = 35,
         .text = SlotOf(EquipText::Type),
         .missing = "Enter Equipment Type before saving!",
         .fallback = "Hand Tool"},
        {.column = "EquipName",
         .caption = "Name",
         .limit = 75,
         .text = SlotOf(EquipText::Name),
         .missing = "Enter Name of this equipment before saving!",
         .aliases = {"Equipment Name"}},
        {.column = "Supplier",
         .caption = "Supplier",
         .limit = 75,
         .text = SlotOf(EquipText::Supplier),
         .fallback = "Local Co-Op"},
        {.column = "BuyDate",
         .caption = "Date",
         .type = T::Date,
         .afterToday = "Date acquired can't be later than the current date!",
         .aliases = {"Buy Date", "Date Acquired"}},
        {.column = "Cost",
         .caption = "Cost",
         .type = T::Number,
         .limit = 10,
         .number = SlotOf(EquipNumber::Cost),
         .notNumber = "Cost field contains invalid characters!"},
        {.column = "CurrentValue",
         .caption = "Value",
         .type = T::Number,
         .limit = 10,
         .number = SlotOf(EquipNumber::CurrentValue),
         .notNumber = "Value field contains invalid characters!",
         .aliases = {"Current Value"}},
        {.column = "Description",
         .caption = "Description",
         .limit = 255,
         .text = SlotOf(EquipText::Description)},
        {.column = "Serial",
         .caption = "Serial No.",
         .limit = 75,
         .text = SlotOf(EquipText::Serial)},
        {.column = "Model", .caption = "Model No.", .limit = 75, .text = SlotOf(EquipText::Model)},
        {.column = "Location",
         .caption = "Location",
         .limit = 75,
         .text = SlotOf(EquipText::Location)},
    };
    return t;
}

// No number slots, so each supplier record gets an empty sngValues and no field is a Number.
RecordType suppliers() {
    RecordType t{Kind::Suppliers,
                 QStringLiteral("suppliers"),
                 QStringLiteral("Suppliers"),
                 sowery::RecordKind::Suppliers,
                 sowery::SlotCount<VendorText>(),
                 0,
                 {}};
    // Every supplier box is a 75-character text; an empty `missing` (the default) makes the field
    // optional.
    const auto box = [](const char* column, const char* caption, VendorText slot,
                        const char* missing = "", TextCase textCase = TextCase::AsGiven,
                        QStringList aliases = {}) {
        return Field{.column = column,
                     .caption = caption,
                     .limit = 75,
                     .text = SlotOf(slot),
                     .missing = missing,
                     .aliases = aliases,
                     .textCase = textCase};
    };
    using C = TextCase;
    // Supplier, Add1, City, State and Contact are needed and have no fallback, so Unsupplied names
    // each one that is not mapped. Convert upper-cases State, Zip and Country and lower-cases
    // Email and WebURL.
    t.fields = {
        {.column = "VendorID",
         .caption = "Supplier ID",
         .type = T::Key,
         .text = SlotOf(VendorText::Key)},
        box("Supplier", "Supplier Name", VendorText::Supplier,
            "Enter Supplier Name before saving!"),
        box("Add1", "Address", VendorText::Add1, "Enter main addresse before saving!"),
        box("Add2", "Address 2", VendorText::Add2),
        box("City", "City", VendorText::City, "Enter City Name before saving!"),
        box("State", "State / Province", VendorText::State, "Enter State / Province before saving!",
            C::Upper, {"State / Prov"}),
        box("Zip", "Postal Code", VendorText::Zip, "", C::Upper),
        box("Country", "Country", VendorText::Country, "", C::Upper),
        box("Phone1", "Telephone", VendorText::Phone1),
        box("Contact", "Contact Name", VendorText::Contact, "Enter Contact Name before saving!"),
        box("Email", "Email", VendorText::Email, "", C::Lower),
        box("WebURL", "Web Site URL", VendorText::WebURL, "", C::Lower),
        {.column = "Notes", .caption = "Notes", .limit = 254, .text = SlotOf(VendorText::Notes)},
    };
    return t;
}

// Suppliers breaks out of the switch, so it and any value not listed get "S-".
QString keyPrefix(Kind kind) {
    switch (kind) {
    case Kind::Crops:
        return QStringLiteral("C-");
    case Kind::Equipment:
        return QStringLiteral("E-");
    case Kind::Suppliers:
        break;
    }
    return QStringLiteral("S-");
}

// A plain decimal number, as the program's export writes numbers in every region.
bool plainNumber(const QString& text, double* value) {
    // Compiled once. It accepts "12" and "-0.5" but refuses "+1", ".5", "1." and "1,5".
    static const QRegularExpression plain(QStringLiteral("^-?[0-9]+(\\.[0-9]+)?$"));
    if (!plain.match(text).hasMatch()) {
        return false;
    }
    bool ok = false;
    *value = text.toDouble(&ok);
    return ok;
}

// Digits, perhaps after a minus, perhaps with one decimal point: the form most files hold.
// The regional number test reads it as the plain form does unless the region groups
// thousands with a point ("1.500"), so that is left to the test.
bool simpleNumber(QStringView text, bool groupIsPoint, double* value) {
    // `i` skips a leading minus, and each character is written to bytes[i], so the byte buffer
    // mirrors the text index for index.
    qsizetype i = text.startsWith(QLatin1Char('-')) ? 1 : 0;
    const qsizetype digitsFrom = i;
    bool point = false;
    char bytes[16];
    // At most 15 characters after the minus, so even "-" plus 15 digits fits the 16 bytes. Longer
    // numbers are left to the slower tests.
    if (text.size() - digitsFrom > 15) {
        return false;
    }
    bytes[0] = '-'; // the minus, when there is one; digits from `digitsFrom` overwrite it
    for (; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // One point only, never first or last, and only where the region does not group with a
        // point. "12.5" passes; ".5" and "5." reach the digit test and fail; with groupIsPoint,
        // "1.500" fails here so the regional test can read it.
        if (c == u'.' && !point && !groupIsPoint && i > digitsFrom && i + 1 < text.size()) {
            point = true;
        } else if (c < u'0' || c > u'9') {
            return false;
        }
        bytes[i] = char(c);
    }
    // An empty text or a lone "-" has no digits.
    if (i == digitsFrom) {
        return false;
    }
    // The characters are plain ASCII by now: read them as C does, correctly rounded.
    const auto read = std::from_chars(bytes, bytes + i, *value);
    return read.ec == std::errc() && read.ptr == bytes + i;
}

// A day at midnight. Kept in UTC: only its day is stored, and a local time would look up
// the time zone (a file read) for each of a hundred thousand rows.
QDateTime dayOnly(QDate day) {
    return QDateTime(day, QTime(0, 0), Qt::UTC);
}

// "YYYY-MM-DD" read from its digits, as most files write a day; invalid for any other form.
QDate isoDay(QStringView text) {
    // The shape is checked before any digit is read, so "2024-3-05" fails at once.
    if (text.size() != 10 || text[4] != QLatin1Char('-') || text[7] != QLatin1Char('-')) {
        return {};
    }
    int parts[3] = {0, 0, 0};
    const int from[3] = {0, 5, 8}, length[3] = {4, 2, 2};
    for (int p = 0; p < 3; ++p) {
        for (int k = from[p]; k < from[p] + length[p]; ++k) {
            const char16_t c = text[k].unicode();
            if (c < u'0' || c > u'9') {
                return {};
            }
            parts[p] = parts[p] * 10 + (c - u'0');
        }
    }
    // Year 0 gives an invalid day; QDate is invalid for month 13 or day 31 in a 30-day month, and
    // Convert then tries readDate.
    return parts[0] > 0 ? QDate(parts[0], parts[1], parts[2]) : QDate();
}

// Blanks (spaces only, as the record windows trim) off both ends, without a copy.
QStringView trimmed(QStringView text) {
    // Only U+0020 is removed; tabs and other white space stay in the value.
    while (!text.isEmpty() && text.front() == QLatin1Char(' ')) {
        text = text.mid(1);
    }
    while (!text.isEmpty() && text.back() == QLatin1Char(' ')) {
        text.chop(1);
    }
    return text;
}

// The regional short date (four-digit year), its two-digit form, or ISO 8601 with or
// without a time.
QDateTime readDate(const QString& text) {
    // The first ten characters are tried as an ISO day. A longer text is read whole as an ISO
    // date-time, then as "yyyy-MM-dd HH:mm:ss", and keeps its time; if neither form matches, the
    // result is invalid.
    QDate day = QDate::fromString(QStringView(text).left(10), Qt::ISODate);
    if (day.isValid()) {
        if (text.size() == 10) {
            return dayOnly(day);
        }
        QDateTime stamp = QDateTime::fromString(text, Qt::ISODate);
        if (!stamp.isValid()) {
            stamp = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        }
        return stamp;
    }
    // The program's short-date reading is tried first, then the system locale's short format;
    // either result becomes a UTC midnight.
    day = ParseShortDate(text);
    if (!day.isValid()) {
        day = QLocale().toDate(text, QLocale::ShortFormat);
    }
    return day.isValid() ? dayOnly(day) : QDateTime();
}

} // namespace

// Indexed by the Kind value, so this array's order must match the enum. The three tables are built
// once, on the first call.
const RecordType& TypeOf(Kind kind) {
    static const RecordType types[] = {crops(), equipment(), suppliers()};
    return types[static_cast<int>(kind)];
}

// Case-insensitive, so "CROPS" and "Crops" both name Kind::Crops; any other name gives nullopt.
std::optional<Kind> KindNamed(const QString& name) {
    for (const Kind kind : {Kind::Crops, Kind::Equipment, Kind::Suppliers}) {
        if (TypeOf(kind).name.compare(name, Qt::CaseInsensitive) == 0) {
            return kind;
        }
    }
    return std::nullopt;
}

// Drops every white-space character and U+FEFF, a byte order mark left at the start of a first
// header, so "Crop Name", "cropname" and "CROP NAME" all match.
QString MatchForm(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        if (!c.isSpace() && c != QChar(0xFEFF)) {
            out += c.toLower();
        }
    }
    return out;
}

// A blank or all-space header gives -1, so it never maps to a field.
int FieldNamed(const RecordType& type, QStringView header) {
    const QString wanted = MatchForm(header);
    if (wanted.isEmpty()) {
        return -1;
    }
    // First pass: captions and columns only, in field order, so the earliest field whose own name
    // matches wins.
    for (int f = 0; f < type.fields.size(); ++f) {
        const Field& field = type.fields[f];
        if (MatchForm(field.caption) == wanted || MatchForm(field.column) == wanted) {
            return f;
        }
    }
    // Other names only after every caption and column, so that an alias never takes a
    // header that is another field's own name.
    for (int f = 0; f < type.fields.size(); ++f) {
        // Second pass, for example "Date Acquired" in equipment reaches BuyDate only through its
        // alias.
        for (const QString& alias : type.fields[f].aliases) {
            if (MatchForm(alias) == wanted) {
                return f;
            }
        }
    }
    return -1;
}

// Only row 0 is looked at; a single cell naming any field is enough.
bool LooksLikeHeader(const RecordType& type, const csv::Table& table) {
    if (table.rowCount() == 0) {
        return false;
    }
    for (int c = 0; c < table.columnCount(0); ++c) {
        if (FieldNamed(type, table.cell(0, c)) >= 0) {
            return true;
        }
    }
    return false;
}

Mapping AutoMap(const RecordType& type, const csv::Table& table, bool header) {
    // Sized to the table's width, so columns past the header row's end stay -1.
    Mapping mapping(table.width(), -1);
    if (!header || table.rowCount() == 0) {
        return mapping;
    }
    // When two headers name one field (say "Qty" and "Quantity"), only the leftmost is mapped and
    // the other stays -1.
    QVector<bool> taken(type.fields.size(), false);
    for (int c = 0; c < table.columnCount(0); ++c) {
        const int f = FieldNamed(type, table.cell(0, c));
        if (f >= 0 && !taken[f]) {
            mapping[c] = f;
            taken[f] = true;
        }
    }
    return mapping;
}

bool ApplyMapOption(const RecordType& type, const csv::Table& table, const QString& option,
                    Mapping& mapping, QString* error) {
    // Empty parts are skipped, so a trailing comma is harmless; a header that itself holds a comma
    // cannot be named here.
    for (const QString& pair : option.split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const qsizetype eq = pair.indexOf(QLatin1Char('='));
        // A pair without '=' is a header alone, which leaves fieldName empty and maps that column
        // to nothing.
        const QString header = (eq < 0 ? pair : pair.left(eq)).trimmed();
        const QString fieldName = eq < 0 ? QString() : pair.mid(eq + 1).trimmed();
        int column = -1;
        // Headers are looked up in row 0 in match form. In an empty table no header is found, so
        // the first pair fails.
        for (int c = 0; table.rowCount() > 0 && c < table.columnCount(0); ++c) {
            if (MatchForm(table.cell(0, c)) == MatchForm(header)) {
                column = c;
                break;
            }
        }
        if (column < 0) {
            *error = QStringLiteral("The file has no column \"%1\".").arg(header);
            return false;
        }
        int field = -1;
        if (!fieldName.isEmpty()) {
            // Only captions and columns count here, not aliases. The loop does not stop, so the
            // last field that matches wins.
            for (int f = 0; f < type.fields.size(); ++f) {
                if (MatchForm(type.fields[f].caption) == MatchForm(fieldName) ||
                    MatchForm(type.fields[f].column) == MatchForm(fieldName)) {
                    field = f;
                }
            }
            if (field < 0) {
                *error = QStringLiteral("%1 have no field \"%2\".").arg(type.title, fieldName);
                return false;
            }
            // A field is filled from one column: the one named here.
            for (int& m : mapping) {
                if (m == field) {
                    m = -1;
                }
            }
        }
        // A later pair naming the same header overrides an earlier one.
        mapping[column] = field;
    }
    return true;
}

QStringList Unsupplied(const RecordType& type, const Mapping& mapping) {
    QStringList names;
    for (int f = 0; f < type.fields.size(); ++f) {
        const Field& field = type.fields[f];
        // A field is needed when it has a missing message; a fallback excuses it, as does any
        // column mapped to it.
        if (!field.missing.isEmpty() && field.fallback.isEmpty() && !mapping.contains(f)) {
            names << field.caption;
        }
    }
    return names;
}

// Reads the region's group separator once per Checker. It assumes the key field exists, because it
// reads fields.front().
Checker::Checker(const RecordType& type, const csv::Table& table, Mapping mapping, bool header,
                 QDate today)
    : type_(type), table_(table), mapping_(std::move(mapping)), columnOf_(type.fields.size(), -1),
      first_(header ? 1 : 0), today_(today), keySlot_(type.fields.front().text),
      groupIsPoint_(QLocale().groupSeparator() == QStringLiteral(".")) {
    // Inverts the mapping into columnOf_; indices outside the field list are ignored. After
    // ApplyMapOption or AutoMap, each field has at most one column.
    for (int c = 0; c < mapping_.size(); ++c) {
        if (mapping_[c] >= 0 && mapping_[c] < columnOf_.size()) {
            columnOf_[mapping_[c]] = c;
        }
    }
}

bool Checker::Convert(qsizetype i, sowery::NewRecord& record, QVector<Problem>* problems) const {
    // `first_` skips the header row, so data row 0 is table row 1 when there are headers.
    const qsizetype row = first_ + i;
    // The record is reused across calls, so each call resets it: empty texts, zero numbers, and
    // today as the date. Fields that are not set keep these values.
    record.strText = QStringList(type_.texts);
    record.sngValues = QVector<double>(type_.numbers, 0.0);
    record.datDate = dayOnly(today_);
    bool ok = true;
    // A failure only marks the row; the loop goes on, so every failing cell of a row is reported,
    // not only the first.
    const auto fail = [&](const Field& field, const QString& reason) {
        ok = false;
        if (problems) {
            problems->append({fileRow(i), field.caption, reason});
        }
    };
    for (int f = 0; f < type_.fields.size(); ++f) {
        const Field& field = type_.fields[f];
        const int column = columnOf_[f];
        // An unmapped field keeps its first state: text takes its fallback (possibly empty), the
        // key stays empty, numbers stay 0 and the date stays today.
        if (column < 0) {
            // No column supplies it: the window's first state.
            if (field.text >= 0 && field.type != T::Key) {
                record.strText[field.text] = field.fallback;
            }
            continue;
        }
        // Read from the file's text in place; only what is stored as text is copied out.
        const QStringView value = UnguardedText(trimmed(table_.cell(row, column)));
        // Limits are counted in UTF-16 units of the trimmed text; an empty cell fails only if the
        // field is needed.
        if (value.isEmpty() && !field.missing.isEmpty()) {
            fail(field, field.missing);
            continue;
        }
        if (field.limit > 0 && value.size() > field.limit) {
            fail(field, QStringLiteral("Longer than %1 characters.").arg(field.limit));
            continue;
        }
        switch (field.type) {
        case T::Key:
            if (!value.isEmpty()) {
                // One capital letter, a dash, and 1 to 10 digits without a leading zero; the
                // prefix must also match the kind and the number must fit qint32. For crops,
                // "C-12" passes, while "C-012", "E-12" and "C-3000000000" fail. An empty key
                // passes and is stored empty.
                static const QRegularExpression form(QStringLiteral("^[A-Z]-[1-9][0-9]{0,9}$"));
                const QString prefix = keyPrefix(type_.kind);
                if (!value.startsWith(prefix) || !form.match(value).hasMatch() ||
                    value.mid(2).toLongLong() > std::numeric_limits<qint32>::max()) {
                    fail(field,
                         QStringLiteral("%1 must be %2 and a number.").arg(field.caption, prefix));
                    continue;
                }
            }
            record.strText[field.text] = value.toString();
            break;
        case T::Text:
            record.strText[field.text] =
                field.textCase == TextCase::Upper   ? value.toString().toUpper()
                : field.textCase == TextCase::Lower ? value.toString().toLower()
                                                    : value.toString();
            break;
        case T::Number: {
            // Tried in order: empty is 0, then the fast digit reader, then the regional number
            // test, and finally the plain form, so "12.5" is still accepted where the regional
            // test refuses it.
            double number = 0.0;
            if (value.isEmpty()) {
                number = 0.0;
            } else if (simpleNumber(value, groupIsPoint_, &number)) {
                // The number test would give the same value; it costs a hundred times more.
            } else if (const QString text = value.toString(); IsNumberText(text)) {
                number = NumberValue(text);
            } else if (!plainNumber(text, &number)) {
                fail(field, field.notNumber);
                continue;
            }
            record.sngValues[field.number] = number;
            break;
        }
        case T::Date: {
            // Keeps the today set at the top of Convert.
            if (value.isEmpty()) {
                break; // today, as the window's date picker starts
            }
            // The digit-by-digit ISO reader comes first; any other form goes through readDate.
            // Only the calendar day is compared with today.
            const QDate iso = isoDay(value);
            const QDateTime date = iso.isValid() ? dayOnly(iso) : readDate(value.toString());
            if (!date.isValid()) {
                fail(field, QStringLiteral("\"%1\" is not a date.").arg(value));
                continue;
            }
            if (date.date() > today_) {
                fail(field, field.afterToday);
                continue;
            }
            // A record has one date, and each type shown has one Date field.
            record.datDate = date;
            break;
        }
        case T::Scale: {
            // Case-insensitive, so "c", "C" and "CELSIUS" all store "Celsius"; an empty cell
            // stores "Fahrenheit".
            const auto is = [&value](const char* name) {
                return value.compare(QLatin1String(name), Qt::CaseInsensitive) == 0;
            };
            if (value.isEmpty() || is("f") || is("fahrenheit")) {
                record.strText[field.text] = QStringLiteral("Fahrenheit");
            } else if (is("c") || is("celsius")) {
                record.strText[field.text] = QStringLiteral("Celsius");
            } else {
                fail(field, QStringLiteral("Must be Fahrenheit or Celsius."));
                continue;
            }
            break;
        }
        }
    }
    return ok;
}

CheckResult Checker::CheckAll(const QSet<QString>& storedKeys,
                              const std::function<bool(qsizetype)>& progress) const {
    // Every row starts as failing, so rows not reached after progress stops stay counted as bad.
    CheckResult result;
    const qsizetype rows = dataRows();
    result.good = QVector<bool>(rows, false);
    const Field& keyField = type_.fields.front();
    QHash<QString, qint64> firstRowOf; // key -> file row that first gave it
    sowery::NewRecord record;
    for (qsizetype i = 0; i < rows; ++i) {
        // Progress is asked at rows 0, 1000, 2000, and so on; false stops the loop.
        if (progress && i % 1000 == 0 && !progress(i)) {
            break;
        }
        bool ok = Convert(i, record, &result.problems);
        // Only good rows with a non-empty key take part. Empty keys never clash, and a failing row
        // never claims its key. If rows 3 and 7 of the file share a key, row 7 reads "repeated
        // from row 3".
        const QString key = record.strText.value(keySlot_);
        if (ok && !key.isEmpty()) {
            if (storedKeys.contains(key)) {
                result.problems.append({fileRow(i), keyField.caption,
                                        QStringLiteral("%1 is already stored.").arg(key)});
                ok = false;
            } else if (const auto seen = firstRowOf.constFind(key); seen != firstRowOf.cend()) {
                result.problems.append(
                    {fileRow(i), keyField.caption,
                     QStringLiteral("%1 is repeated from row %2.").arg(key).arg(*seen)});
                ok = false;
            } else {
                firstRowOf.insert(key, fileRow(i));
            }
        }
        result.good[i] = ok;
        result.goodRows += ok ? 1 : 0;
    }
    // A quote left open runs to the end of the file: the last row's last cell may hold
    // rows of its own, so that row is not taken as it reads.
    if (table_.unterminatedQuote && rows > 0 && result.good[rows - 1]) {
        // The field of that row's last cell, if mapped; otherwise the problem names no field.
        const int column = table_.columnCount(first_ + rows - 1) - 1;
        const int field = column >= 0 && column < mapping_.size() ? mapping_[column] : -1;
        result.problems.append(
            {fileRow(rows - 1), field >= 0 ? type_.fields[field].caption : QString(),
             QStringLiteral("The file ends inside the quotes of this row's last cell.")});
        result.good[rows - 1] = false;
        --result.goodRows;
    }
    return result;
}

QSet<QString> StoredKeys(sowery::Plow& plow, Kind kind) {
    QSet<QString> keys;
    // The first column of each row read back is taken as the key. With no rows, the set is empty
    // and only repeats within the file are found.
    const sowery::RecordsetPtr rows = plow.RefreshFiles(TypeOf(kind).recordKind);
    if (!rows) {
        return keys;
    }
    for (rows->MoveFirst(); !rows->IsEOF(); rows->MoveNext()) {
        keys.insert(rows->Fields(0).toString());
    }
    return keys;
}

QByteArray ProblemsCsv(const QVector<Problem>& problems) {
    // A UTF-8 byte order mark, then a header line; lines end in CRLF. The row number is written
    // bare, while field and reason go through CsvCell.
    QByteArray out("\xEF\xBB\xBF"
                   "Row,Field,Reason\r\n");
    for (const Problem& p : problems) {
        out += QByteArray::number(p.row) + ',' + CsvCell(p.field.toUtf8()) + ',' +
               CsvCell(p.reason.toUtf8()) + "\r\n";
    }
    return out;
}

sowery::AddManyResult Store(sowery::Plow& plow, const Checker& checker, const CheckResult& check,
                            Policy policy, const std::function<bool(qint64)>& progress) {
    // Under AllOrNothing, any bad row refuses the import before Plow is touched.
    if (policy == Policy::AllOrNothing && check.badRows() > 0) {
        sowery::AddManyResult refused;
        refused.error = {0, QStringLiteral("Some rows fail their checks; nothing was stored.")};
        return refused;
    }
    // The data rows handed over, in order: AddMany tells taken keys by this order.
    qsizetype i = 0;
    // AddMany pulls records through the callback. It skips rows the check failed, converts the
    // next good one with no problem list, and returns false when none are left. `i` is shared by
    // reference, so the callback runs one call after another. Convert reads the same table with
    // the same today, so each record matches the one that was checked.
    return plow.AddMany(
        checker.type().recordKind,
        [&](sowery::NewRecord& record) {
            while (i < check.good.size() && !check.good[i]) {
                ++i;
            }
            if (i >= check.good.size()) {
                return false;
            }
            checker.Convert(i++, record, nullptr);
            return true;
        },
        progress, policy == Policy::GoodRowsOnly);
}

// Named to the second, so two backups taken in the same second get the same name.
QString BackupName(const QDateTime& when) {
    return QStringLiteral("harvo-before-import-%1.mgr")
        .arg(when.toString(QStringLiteral("yyyy-MM-dd-HHmmss")));
}

} // namespace import
