// Creates toolshed/harvo.mgr for a fresh application folder (leaving an existing one
// alone), or the program's tables on a PostgreSQL database, or copies a file's records
// there.
#include "schema.h"

#include <QString>

#include <cstdio>
#include <cstring>

namespace {

// Printed whole for --help on stdout, and after every command-line error on stderr.
const char* const Usage =
    "usage: mkharvo PATH\n"
    "       mkharvo --database URL\n"
    "       mkharvo --copy-from FILE --database URL\n"
    "Creates the Tillora database at PATH with its empty tables, through a temporary file\n"
    "that is renamed into place. When PATH already exists it is left as it is.\n"
    "A path that starts with '-' is written ./-name.\n"
    "\n"
    "  --database URL    create the tables on an empty PostgreSQL database instead, for\n"
    "                    instance postgresql://grower@farmserver:5432/tillora (the password\n"
    "                    comes from ~/.pgpass or PGPASSWORD); a database that already has\n"
    "                    them is refused\n"
    "  --copy-from FILE  copy every row of the database file FILE into the PostgreSQL\n"
    "                    database of --database, in one transaction, making its tables when\n"
    "                    it has none; a database that already holds records is refused\n"
    "  -h, --help        show this text and exit\n";

// Exit status 2 marks a command-line mistake, apart from 1 for a database that could not be made
// or copied; arg may be empty.
int usageError(const char* what, const char* arg) {
    std::fprintf(stderr, "mkharvo: %s%s\n%s", what, arg, Usage);
    return 2;
}

int createFile(const char* path) {
    QString error;
    // The path is converted from the local 8-bit encoding, as the shell passes it.
    switch (sowery::CreateDatabase(QString::fromLocal8Bit(path), &error)) {
    case sowery::CreateResult::Created:
        std::printf("created %s\n", path);
        return 0;
    // An existing file counts as success: it exits 0 and prints nothing.
    case sowery::CreateResult::AlreadyPresent:
        return 0;
    case sowery::CreateResult::Failed:
        std::fprintf(stderr, "could not create %s: %s\n", path, qPrintable(error));
        return 1;
    }
    // Reached only for a result outside the three cases.
    return 1;
}

// The URL is never echoed: it may hold a password typed on the command line.
int createOnServer(const QString& url) {
    QString error;
    switch (sowery::CreateServerTables(url, &error)) {
    case sowery::CreateResult::Created:
        std::printf("created the tables %s\n",
                    qPrintable(sowery::TableNames().join(QStringLiteral(", "))));
        return 0;
    // Unlike a file that exists, tables already on the server are an error with status 1.
    case sowery::CreateResult::AlreadyPresent:
        std::fprintf(stderr, "mkharvo: the database already has Tillora's tables; nothing was "
                             "changed\n");
        return 1;
    case sowery::CreateResult::Failed:
        std::fprintf(stderr, "mkharvo: could not create the tables: %s\n", qPrintable(error));
        return 1;
    }
    return 1;
}

int copyToServer(const char* file, const QString& url) {
    QString error;
    QVector<sowery::CopiedTable> copied;
    // copied is filled by CopyToServer and read only when the copy succeeded.
    switch (sowery::CopyToServer(QString::fromLocal8Bit(file), url, &copied, &error)) {
    case sowery::CopyResult::Copied:
        // One line per copied table, its name padded to ten columns, then its row count.
        for (const sowery::CopiedTable& table : copied) {
            std::printf("%-10s %lld rows\n", qPrintable(table.table),
                        static_cast<long long>(table.rows));
        }
        std::printf("copied %s\n", file);
        return 0;
    case sowery::CopyResult::NotEmpty:
        std::fprintf(stderr, "mkharvo: the database already holds records; nothing was "
                             "copied\n");
        return 1;
    case sowery::CopyResult::Failed:
        std::fprintf(stderr, "mkharvo: nothing was copied: %s\n", qPrintable(error));
        return 1;
    }
    return 1;
}

} // namespace

int main(int argc, char** argv) {
    // A first pass so that -h or --help anywhere wins, even after an unknown option or a missing
    // value.
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "-h") == 0 || std::strcmp(argv[i], "--help") == 0) {
            std::fputs(Usage, stdout);
            return 0;
        }
    }
    const char* database = nullptr;
    const char* copyFrom = nullptr;
    const char* path = nullptr;
    for (int i = 1; i < argc; ++i) {
        const bool isDatabase = std::strcmp(argv[i], "--database") == 0;
        const bool isCopy = std::strcmp(argv[i], "--copy-from") == 0;
        if (isDatabase || isCopy) {
            // An option at the end with no value after it is refused rather than read past argv.
            if (i + 1 >= argc) {
                return usageError("missing value after ", argv[i]);
            }
            (isDatabase ? database : copyFrom) = argv[++i];
        } else if (argv[i][0] == '-') {
            // An option is never taken for a file name: "mkharvo --force" must not create
            // a database called "--force".
            return usageError("unknown option ", argv[i]);
        } else if (path) {
            // Only one path is taken; a second bare argument is an error.
            return usageError("more than one path: ", argv[i]);
        } else {
            path = argv[i];
        }
    }
    // --database chooses the server: with --copy-from it copies that file, else it creates empty
    // tables; a path given alongside is refused.
    if (database) {
        if (path) {
            return usageError("a path and --database together: ", path);
        }
        const QString url = QString::fromLocal8Bit(database);
        return copyFrom ? copyToServer(copyFrom, url) : createOnServer(url);
    }
    // --copy-from has no target without --database.
    if (copyFrom) {
        return usageError("--copy-from needs --database", "");
    }
    // No arguments at all print the usage to stderr and exit 2, the same status as a usage error,
    // but with no message line.
    if (!path) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // Only a lone path reaches here, and it becomes the database file.
    return createFile(path);
}
