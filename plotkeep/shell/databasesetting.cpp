#include "shell/databasesetting.h"

#include <QStringList>

namespace {

bool isKeyChar(QChar c) {
    return c.isLetterOrNumber() || c == QLatin1Char('_') || c == QLatin1Char('-') ||
           c == QLatin1Char('.');
}

bool isKey(const QString& key) {
    if (key.isEmpty()) {
        return false;
    }
    for (const QChar c : key) {
        if (!isKeyChar(c)) {
            return false;
        }
    }
    return true;
}

// Why `value` (quotes already taken off) cannot name a database; empty when it can.
QString whyNotAnAddress(const QString& value) {
    if (value.isEmpty()) {
        return QStringLiteral("the url has no value");
    }
    for (const QChar c : value) {
        if (c.category() == QChar::Other_Control) {
            return QStringLiteral("the url holds a control character");
        }
    }
    if (value.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
        value.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive)) {
        return {};
    }
    // A keyword string: "keyword=value" items separated by blanks, the first a plain word.
    const qsizetype equals = value.indexOf(QLatin1Char('='));
    if (equals > 0 && isKey(value.left(equals).trimmed())) {
        return {};
    }
    return QStringLiteral("the url is neither a postgresql:// address nor keyword=value "
                          "settings (such as host=farmserver dbname=tillora)");
}

} // namespace

DatabaseSetting ReadDatabaseSetting(const QByteArray& text, const QString& fileName) {
    DatabaseSetting setting;
    const auto refuse = [&](int line, const QString& why) {
        setting.url.clear();
        setting.refusal = QStringLiteral("%1, line %2: %3.").arg(fileName).arg(line).arg(why);
        return setting;
    };
    QByteArray content = text;
    if (content.startsWith("\xEF\xBB\xBF")) {
        content.remove(0, 3); // a byte order mark some editors write
    }
    const QList<QByteArray> lines = content.split('\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const int number = static_cast<int>(i + 1);
        const QString line = QString::fromUtf8(lines[i]).trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')) ||
            line.startsWith(QLatin1Char(';')) ||
            (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']')))) {
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        const QString key = equals < 0 ? QString() : line.left(equals).trimmed();
        if (!isKey(key)) {
            // Most often the rest of the line above, cut by a line break.
            return refuse(number, QStringLiteral("this line is not a setting (name = value)"));
        }
        if (key.compare(QLatin1String("url"), Qt::CaseInsensitive) != 0) {
            // A keyword string cut by a line break leaves "dbname=tillora" on a line of
            // its own; the file holds no other setting to mistake it for.
            return refuse(number, QStringLiteral("the only setting here is url, not %1").arg(key));
        }
        QString value = line.mid(equals + 1).trimmed();
        if (value.startsWith(QLatin1Char('"')) || value.startsWith(QLatin1Char('\''))) {
            const QChar quote = value.front();
            const qsizetype close = value.indexOf(quote, 1);
            if (close < 0) {
                return refuse(number, QStringLiteral("the url opens a quote (%1) that the line "
                                                     "does not close")
                                          .arg(quote));
            }
            // After the closing quote, only a comment may follow.
            const QString rest = value.mid(close + 1).trimmed();
            if (!rest.isEmpty() && !rest.startsWith(QLatin1Char('#')) &&
                !rest.startsWith(QLatin1Char(';'))) {
                return refuse(number, QStringLiteral("text follows the url's closing quote"));
            }
            value = value.mid(1, close - 1).trimmed();
        } else if (value.endsWith(QLatin1Char('"')) || value.endsWith(QLatin1Char('\''))) {
            return refuse(number, QStringLiteral("the url closes a quote that it never opens"));
        }
        const QString why = whyNotAnAddress(value);
        if (!why.isEmpty()) {
            return refuse(number, why);
        }
        setting.url = value;
    }
    return setting;
}

DatabaseSetting DatabaseArgument(const QStringList& arguments) {
    DatabaseSetting setting;
    bool given = false;
    for (qsizetype i = 1; i < arguments.size(); ++i) {
        if (arguments[i] == QLatin1String("--database") && i + 1 < arguments.size()) {
            setting.url = arguments[i + 1];
            given = true;
        } else if (arguments[i].startsWith(QLatin1String("--database="))) {
            setting.url = arguments[i].mid(11);
            given = true;
        }
    }
    // An empty option names no database, as none at all: the file's setting then holds.
    setting.url = setting.url.trimmed();
    if (!given || setting.url.isEmpty()) {
        setting.url.clear();
        return setting;
    }
    // The same rule as the file's, so a mistyped option is named, not blamed on a server.
    const QString why = whyNotAnAddress(setting.url);
    if (!why.isEmpty()) {
        setting.refusal = QStringLiteral("--database: %1.").arg(why);
        setting.url.clear();
    }
    return setting;
}
