#include "shell/userfolder.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

namespace app {

namespace {

const QString Database = QStringLiteral("/toolshed/harvo.mgr");
// The parts a user never changes: shared with the install, so an upgrade reaches them.
const char* const SharedParts[] = {"images", "Help", "text"};

constexpr QFile::Permissions FolderMode = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther |
                                          QFile::ExeOther;
constexpr QFile::Permissions FileMode =
    QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther;

// The database appears whole or not at all: it is copied into a staging folder that is then
// renamed to toolshed/. A second copy of the program laying out the same folder at the same
// moment loses the rename and keeps the first one's database.
void placeDatabase(const QString& templateFolder, const QString& userFolder) {
    QTemporaryDir staging(userFolder + QStringLiteral("/toolshed.new-XXXXXX"));
    if (!staging.isValid()) {
        return;
    }
    const QString copy = staging.path() + QStringLiteral("/harvo.mgr");
    // A plain copy is whole: the template is made with the rollback journal and, being
    // installed read-only, is never opened for writing.
    if (!QFile::copy(templateFolder + Database, copy)) {
        return;
    }
    // The installed template is read-only; the user's copy is the user's to write.
    QFile::setPermissions(copy, FileMode);
    QFile::setPermissions(staging.path(), FolderMode);
    QDir().rename(staging.path(), userFolder + QStringLiteral("/toolshed"));
}

bool copyTree(const QString& from, const QString& to) {
    if (!QDir().mkpath(to)) {
        return false;
    }
    bool ok = true;
    QDirIterator it(from, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    while (it.hasNext()) {
        const QFileInfo entry(it.next());
        const QString target = to + QLatin1Char('/') + entry.fileName();
        ok = (entry.isDir() ? copyTree(entry.filePath(), target)
                            : QFile::copy(entry.filePath(), target)) &&
             ok;
    }
    return ok;
}

void linkShared(const QString& templateFolder, const QString& userFolder, const QString& part) {
    const QString source = templateFolder + QLatin1Char('/') + part;
    const QString target = userFolder + QLatin1Char('/') + part;
    if (!QFileInfo(source).isDir()) {
        return;
    }
    const QFileInfo present(target);
    if (present.exists()) {
        return; // a link that works, or the user's own folder
    }
    if (present.isSymLink()) {
        QFile::remove(target); // points where the program no longer is
    }
    // A second copy starting at the same moment may have made the link meanwhile.
    if (!QFile::link(source, target) && !QFileInfo::exists(target)) {
        copyTree(source, target);
    }
}

} // namespace

bool FolderWritable(const QString& folder) {
    const QByteArray path = QFile::encodeName(folder);
    struct stat info {};
    if (::stat(path.constData(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        return false;
    }
    if ((info.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0) {
        return false;
    }
    return ::access(path.constData(), W_OK) == 0;
}

QString UserAppFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/Tillora");
}

bool LayOutUserFolder(const QString& templateFolder, const QString& userFolder) {
    if (!QDir().mkpath(userFolder)) {
        return false;
    }
    if (!QFileInfo::exists(userFolder + QStringLiteral("/toolshed"))) {
        placeDatabase(templateFolder, userFolder);
    }
    QDir().mkpath(userFolder + QStringLiteral("/bin"));
    for (const char* part : SharedParts) {
        linkShared(templateFolder, userFolder, QString::fromLatin1(part));
    }
    return QFileInfo::exists(userFolder + Database);
}

QString ResolveAppFolder(const QString& programFolder) {
    const QString folder = QDir::cleanPath(programFolder);
    // An installed program never writes into its installed tree, whoever runs it: root may
    // write there, but a reinstall would put the template back over its records and a
    // removal would take them away.
    if (QFileInfo::exists(folder + QLatin1Char('/') + QLatin1String(InstalledMarker))) {
        const QString user = UserAppFolder();
        LayOutUserFolder(folder, user);
        return user;
    }
    // The database is written in toolshed/ (its journal beside it), so that folder counts
    // too; when it is missing, start-up says so about the program's own folder.
    const QString toolshed = folder + QStringLiteral("/toolshed");
    const bool writable =
        FolderWritable(folder) && (!QFileInfo::exists(toolshed) || FolderWritable(toolshed));
    if (writable) {
        return folder;
    }
    const QString user = UserAppFolder();
    // When the user's folder cannot be laid out, start-up says the database is not found.
    LayOutUserFolder(folder, user);
    return user;
}

} // namespace app
