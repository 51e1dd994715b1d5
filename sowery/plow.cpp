#include "plow.h"

#include <QFileInfo>

#include <dlfcn.h>

namespace sowery {

namespace {

QString& folderOverride() {
    static QString folder;
    return folder;
}

QString libraryFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&libraryFolder), &info) != 0 && info.dli_fname) {
        return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absolutePath();
    }
    return {};
}

QString& databaseUrl() {
    static QString url;
    return url;
}

const QString Title = QStringLiteral("sowery");

// Missing trailing elements read as empty: the windows always pass full arrays, and a
// short one must not read past its end.
QString text(const QStringList& list, int i) {
    return i < list.size() ? list[i] : QString();
}
double number(const QVector<double>& list, int i) {
    return i < list.size() ? list[i] : 0.0;
}

} // namespace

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

void SetDatabaseUrl(const QString& url) {
    databaseUrl() = url.trimmed();
}

QString DatabaseUrl() {
    return databaseUrl();
}

void Plow::SetApplicationFolder(const QString& folder) {
    folderOverride() = folder;
}

QString Plow::ApplicationFolder() {
    QString folder = folderOverride().isEmpty() ? libraryFolder() : folderOverride();
    while (folder.size() > 1 && (folder.endsWith(QLatin1Char('/')))) {
        folder.chop(1);
    }
    return folder;
}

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
    const QString folder = ApplicationFolder();
    // Quoted as a connection string requires, so that a folder name holding ';' or quotes
    // reads back whole.
    strConnect = QStringLiteral("Provider=QSQLITE;User ID=;") + QStringLiteral("Data Source=") +
                 Connection::QuoteValue(folder + QStringLiteral("/toolshed/harvo.mgr")) +
                 QStringLiteral(";") + QStringLiteral("Persist Security Info=False;");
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

QString Plow::StripSpaces(const QString& strText) const {
    QString result = strText;
    result.remove(QLatin1Char(' '));
    return result;
}

QString Plow::StoredText(const QString& text) {
    QString result = text;
    result.remove(QChar(0));
    // A lone half of a surrogate pair would take the next character with it on the way to
    // the engine's encoding.
    for (qsizetype i = 0; i < result.size(); ++i) {
        const QChar c = result.at(i);
        if (!c.isSurrogate()) {
            continue;
        }
        if (c.isHighSurrogate() && i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
            ++i;
            continue;
        }
        result[i] = QChar(QChar::ReplacementCharacter);
    }
    return TrimBlanks(result);
}

QString Plow::StoredDate(const QDateTime& date) {
    if (!date.isValid()) {
        return {};
    }
    if (date.time() == QTime(0, 0)) {
        return date.date().toString(Qt::ISODate);
    }
    return date.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
}

// ---------------------------------------------------------------- queries

RecordsetPtr Plow::query(const QString& statement) {
    keyTaken_ = false;
    if (!conDataBase) {
        return nullptr;
    }
    try {
        conDataBase->OpenAndBegin(false);
        RecordsetPtr rows = conDataBase->Execute(statement, {});
        conDataBase->CommitTrans();
        conDataBase->Close();
        return rows;
    } catch (const std::exception&) {
        conDataBase->Close();
        return nullptr;
    }
}

RecordsetPtr Plow::LoadEquip() {
    return query(QStringLiteral("SELECT EquipType,EquipName,Supplier,BuyDate,Cost,CurrentValue,") +
                 QStringLiteral("Description,Serial,Model,Location,EquipID FROM tblEquip;"));
}

RecordsetPtr Plow::LoadVendors() {
    return query(QStringLiteral("SELECT VendorID,Supplier,Add1,Add2,City,State,Zip,Country,") +
                 QStringLiteral("Phone1,Contact,Email,WebURL,Notes FROM tblVendors;"));
}

RecordsetPtr Plow::LoadVendorNames() {
    return query(QStringLiteral("SELECT VendorID,Supplier FROM tblVendors;"));
}

RecordsetPtr Plow::LoadCrops() {
    return query(QStringLiteral("SELECT CropID,CropName,Seed,SeedCost,SeedNumber,ChemCost,Yield,") +
                 QStringLiteral("FertCost,Misc,Labor,Qty,Units,Location,Supplier,YieldUnit,") +
                 QStringLiteral("Weather,Temp,TempType,PlantDate,Notes FROM tblCrops;"));
}

RecordsetPtr Plow::LoadConfig() {
    return query(QStringLiteral("SELECT FName,LName,Add1,Add2,City,State,Zip,") +
                 QStringLiteral("Country,Email,FullName FROM tblConfig;"));
}

RecordsetPtr Plow::CountEquip() {
    return query(QStringLiteral("SELECT COUNT(*) AS TotalItems FROM tblEquip;"));
}

RecordsetPtr Plow::CountCrops() {
    return query(QStringLiteral("SELECT COUNT(*) AS TotalCrops FROM tblCrops;"));
}

RecordsetPtr Plow::RefreshFiles(int bytType, const QString& strID) {
    Q_UNUSED(strID);
    keyTaken_ = false;
    switch (bytType) {
    case 1:
        return query(QStringLiteral("SELECT CropID FROM tblCrops;"));
    case 2:
        return query(QStringLiteral("SELECT EquipID FROM tblEquip;"));
    case 3:
        return query(QStringLiteral("SELECT VendorID FROM tblVendors;"));
    case 4:
        return query(QStringLiteral("SELECT CropID FROM tblCrops WHERE Yield > 0;"));
    default:
        return nullptr;
    }
}

// ---------------------------------------------------------------- highest identifiers

RecordsetPtr Plow::fetchHighest(const QString& statement, const QString& function) {
    keyTaken_ = false;
    if (!conDataBase) {
        throw ConnectionError({3709, QStringLiteral("The connection cannot be used.")});
    }
    // Taken for writing, as the insert that follows will be: a file held by another writer
    // fails here silently, not at the SELECT with an error report.
    conDataBase->OpenAndBegin(true);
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
                 Report report, const QString& recordKey) {
    keyTaken_ = false;
    changed_ = 0;
    if (!conDataBase) {
        throw ConnectionError({3709, QStringLiteral("The connection cannot be used.")});
    }
    conDataBase->OpenAndBegin(true);
    try {
        conDataBase->Execute(statement, values);
        changed_ = conDataBase->Changes();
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

bool Plow::remove(const QString& statement, const QString& id, const QString& question,
                  const QString& function) {
    keyTaken_ = false;
    changed_ = 0;
    if (!conDataBase) {
        throw ConnectionError({3709, QStringLiteral("The connection cannot be used.")});
    }
    // A database that cannot be opened fails here, silently, as every write does; the
    // connection is closed again before the question, and a transaction that takes no
    // lock left no trace. While the question waits for its answer, perhaps for hours,
    // nobody else's save waits for this one.
    conDataBase->OpenAndBegin(false);
    conDataBase->Close();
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

bool Plow::AddCrop(const QStringList& strText, const QVector<double>& sngValues,
                   const QDateTime& datDate) {
    const QString sql =
        QStringLiteral("INSERT INTO tblCrops (CropID,CropName,SeedNumber,Units,Supplier,") +
        QStringLiteral("Weather,TempType,Notes,Qty,SeedCost,FertCost,Labor,Misc,") +
        QStringLiteral("ChemCost,Temp,PlantDate) VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?,?,?,?);");
    QVariantList values{text(strText, 7)};
    for (int i : {0, 1, 2, 3, 4, 5, 6}) {
        values << StoredText(text(strText, i));
    }
    for (int i : {0, 1, 2, 4, 5, 3, 6}) {
        values << number(sngValues, i);
    }
    values << StoredDate(datDate);
    return write(sql, values, QStringLiteral("AddCrop"), Report::Standard,
                 QStringLiteral("tblCrops.CropID"));
}

bool Plow::UpdateCrop(const QStringList& strText, const QVector<double>& sngValues,
                      const QDateTime& datDate) {
    const QString sql =
        QStringLiteral("UPDATE tblCrops SET CropName = ?,SeedNumber = ?,Units = ?,Supplier = ?,"
                       "Weather = ?,TempType = ?,Notes = ?,YieldUnit = ?,Qty = ?,SeedCost = ?,"
                       "FertCost = ?,ChemCost = ?,Labor = ?,Misc = ?,Temp = ?,Yield = ?,"
                       "PlantDate = ? WHERE CropID = ?;");
    QVariantList values;
    for (int i = 0; i <= 7; ++i) {
        values << StoredText(text(strText, i));
    }
    for (int i = 0; i <= 7; ++i) {
        values << number(sngValues, i);
    }
    values << StoredDate(datDate) << text(strText, 8);
    return write(sql, values, QStringLiteral("UpdateCrop"));
}

bool Plow::DeleteCrop(const QString& strID) {
    return remove(QStringLiteral("DELETE FROM tblCrops WHERE CropID = ?;"), strID,
                  QStringLiteral("Delete this Crop Record?"), QStringLiteral("DeleteCrop"));
}

bool Plow::AddEquipment(const QStringList& strText, const QVector<double>& sngValues,
                        const QDateTime& datDate) {
    const QString sql =
        QStringLiteral("INSERT INTO tblEquip (EquipID,EquipType,EquipName,Supplier,Description,") +
        QStringLiteral("Serial,Model,Location,Cost,CurrentValue,BuyDate") +
        QStringLiteral(") VALUES (?,?,?,?,?,?,?,?,?,?,?);");
    QVariantList values{text(strText, 7)};
    for (int i = 0; i <= 6; ++i) {
        values << StoredText(text(strText, i));
    }
    values << number(sngValues, 0) << number(sngValues, 1) << StoredDate(datDate);
    return write(sql, values, QStringLiteral("AddEquipment"), Report::Standard,
                 QStringLiteral("tblEquip.EquipID"));
}

bool Plow::UpdateEquipment(const QStringList& strText, const QVector<double>& sngValues,
                           const QDateTime& datDate) {
    const QString sql = QStringLiteral(
        "UPDATE tblEquip SET EquipType = ?,EquipName = ?,Supplier = ?,BuyDate = ?,Cost = ?,"
        "CurrentValue = ?,Description = ?,Serial = ?,Model = ?,Location = ? WHERE EquipID = ?;");
    QVariantList values;
    for (int i = 0; i <= 2; ++i) {
        values << StoredText(text(strText, i));
    }
    values << StoredDate(datDate) << number(sngValues, 0) << number(sngValues, 1);
    for (int i = 3; i <= 6; ++i) {
        values << StoredText(text(strText, i));
    }
    values << text(strText, 7);
    return write(sql, values, QStringLiteral("UpdateEquipment"));
}

bool Plow::DeleteEquipment(const QString& strID) {
    return remove(QStringLiteral("DELETE FROM tblEquip WHERE EquipID = ?;"), strID,
                  QStringLiteral("Delete this Equipment Record?"),
                  QStringLiteral("DeleteEquipment"));
}

bool Plow::AddVendor(const QStringList& strText) {
    const QString sql =
        QStringLiteral("INSERT INTO tblVendors (VendorID,Supplier,Add1,Add2,City,") +
        QStringLiteral("State,Zip,Country,Phone1,Contact,Email,WebURL,Notes") +
        QStringLiteral(") VALUES (?,?,?,?,?,?,?,?,?,?,?,?,?);");
    QVariantList values{text(strText, 12)};
    for (int i = 0; i <= 11; ++i) {
        values << StoredText(text(strText, i));
    }
    return write(sql, values, QStringLiteral("AddSupplier"), Report::Standard,
                 QStringLiteral("tblVendors.VendorID"));
}

bool Plow::UpdateVendors(const QStringList& strText) {
    const QString sql = QStringLiteral(
        "UPDATE tblVendors SET Supplier = ?,Add1 = ?,Add2 = ?,City = ?,State = ?,Zip = ?,"
        "Country = ?,Phone1 = ?,Contact = ?,Email = ?,WebURL = ?,Notes = ? WHERE VendorID = ?;");
    QVariantList values;
    for (int i = 0; i <= 11; ++i) {
        values << StoredText(text(strText, i));
    }
    values << text(strText, 12);
    return write(sql, values, QStringLiteral("UpdateSuppliers"));
}

bool Plow::DeleteVendor(const QString& strID) {
    return remove(QStringLiteral("DELETE FROM tblVendors WHERE VendorID = ?;"), strID,
                  QStringLiteral("Delete this Supplier Record?"), QStringLiteral("DeleteSupplier"));
}

bool Plow::AddConfig(const QStringList& strText) {
    const QString sql =
        QStringLiteral("INSERT INTO tblConfig (FName,LName,Add1,Add2,City,State,Country,") +
        QStringLiteral("Zip,Email,FullName) VALUES (?,?,?,?,?,?,?,?,?,?);");
    QVariantList values;
    for (int i : {0, 1, 2, 3, 4, 5, 7, 6, 8, 9}) {
        values << StoredText(text(strText, i));
    }
    return write(sql, values, QString(), Report::Profile);
}

bool Plow::UpdateConfig(const QStringList& strText) {
    const QString sql = QStringLiteral(
        "UPDATE tblConfig SET FName = ?,LName = ?,Add1 = ?,Add2 = ?,City = ?,State = ?,Zip = ?,"
        "Country = ?,Email = ?,FullName = ?;");
    QVariantList values;
    for (int i = 0; i <= 9; ++i) {
        values << StoredText(text(strText, i));
    }
    return write(sql, values, QString(), Report::Profile);
}

// ---------------------------------------------------------------- error reports

void Plow::reportError(const EngineError& error, const QString& function) {
    strFunction = function;
    const QString crlf = QLatin1String(CrLf);
    const QString message = QStringLiteral("ERROR # ") + QString::number(error.number) + crlf +
                            crlf + error.description + crlf +
                            QStringLiteral("In the Dynamic Link Library") + crlf +
                            QStringLiteral("Function: ") + strFunction;
    ShowPrompt(message, Title, Icon::Critical, Buttons::Ok, Answer::Ok);
}

void Plow::reportProfileError(const EngineError& error) {
    ShowPrompt(QStringLiteral("ERROR: ") + QString::number(error.number) + QStringLiteral("  -  ") +
                   error.description,
               Title, Icon::None, Buttons::Ok, Answer::Ok);
}

} // namespace sowery
