#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

// Takes every write bit off a tree, as an installed program's folder is for a user, and
// gives the owner's back when it goes, so that the temporary folder can be removed.
class ReadOnlyTree {
  public:
    explicit ReadOnlyTree(const QString& root) : root_(root) { set(root_, false); }
    ~ReadOnlyTree() { set(root_, true); }
    ReadOnlyTree(const ReadOnlyTree&) = delete;
    ReadOnlyTree& operator=(const ReadOnlyTree&) = delete;

  private:
    static void set(const QString& path, bool writable) {
        const QFileInfo info(path);
        if (info.isSymLink()) {
            return;
        }
        const QFile::Permissions all =
            QFile::WriteOwner | QFile::WriteUser | QFile::WriteGroup | QFile::WriteOther;
        if (writable) {
            QFile::setPermissions(path, info.permissions() | QFile::WriteOwner);
        }
        if (info.isDir()) {
            const QDir::Filters entries = QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden;
            for (const QFileInfo& entry : QDir(path).entryInfoList(entries)) {
                set(entry.filePath(), writable);
            }
        }
        if (!writable) {
            QFile::setPermissions(path, info.permissions() & ~all);
        }
    }
    QString root_;
};
