#include "shell/frmconnecting.h"

#include "shell/modglobal.h"

#include <QGridLayout>
#include <QIcon>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QUrl>

// With CustomizeWindowHint only the title and close button are kept, so the dialog has no minimise
// or maximise button.
frmConnecting::frmConnecting(const QString& server, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmConnecting"));
    setWindowTitle(QString::fromLatin1(app::Title));
    const QIcon icon(app::AppPath(QStringLiteral("/images/quillfen.ico")));
    // A missing or unreadable icon file leaves the default window icon.
    if (!icon.isNull()) {
        setWindowIcon(icon);
    }
    auto* what = new QLabel(QStringLiteral("Connecting to the database server"), this);
    what->setObjectName(QStringLiteral("lblConnecting"));
    lblServer = new QLabel(server, this);
    lblServer->setObjectName(QStringLiteral("lblServer"));
    // Plain text, so a server text holding markup characters such as '<' shows exactly as written.
    lblServer->setTextFormat(Qt::PlainText);
    lblServer->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* bar = new QProgressBar(this);
    bar->setObjectName(QStringLiteral("prgBusy"));
    bar->setRange(0, 0); // no end known: the bar only shows that something goes on
    bar->setTextVisible(false);
    auto* hint = new QLabel(QStringLiteral("If the server does not answer, press Cancel and "
                                           "check the network or ask whoever runs it."),
                            this);
    hint->setWordWrap(true);
    cmdCancel = new QPushButton(QStringLiteral("Cancel"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    // As the default button, Enter presses Cancel.
    cmdCancel->setDefault(true);
    connect(cmdCancel, &QPushButton::clicked, this, &frmConnecting::reject);

    auto* grid = new QGridLayout(this);
    grid->addWidget(what, 0, 0, 1, 2);
    grid->addWidget(lblServer, 1, 0, 1, 2);
    grid->addWidget(bar, 2, 0, 1, 2);
    grid->addWidget(hint, 3, 0, 1, 2);
    grid->addWidget(cmdCancel, 4, 1, Qt::AlignRight);
    grid->setColumnStretch(0, 1);
    setMinimumWidth(380);
}

void frmConnecting::reject() {
    // The flag is never reset, so once a user cancels, Cancelled() stays true for this dialog.
    cancelled_ = true;
    hide();
}

QString ServerOf(const QString& url) {
    const QString text = url.trimmed();
    QString hosts, port;
    const qsizetype scheme = text.indexOf(QLatin1String("://"));
    // The scheme is matched without regard to case; for both prefixes the first "://" is the one
    // just after the scheme, so rest starts at the authority.
    if (scheme >= 0 && (text.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive) ||
                        text.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive))) {
        const QString rest = text.mid(scheme + 3);
        const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[/?]")));
        QString authority = end < 0 ? rest : rest.left(end);
        // Everything up to the last '@' (user and password) is dropped; with no '@', lastIndexOf
        // gives -1 and mid(0) keeps the whole authority, so the example gives "db1:5433,db2".
        authority = authority.mid(authority.lastIndexOf(QLatin1Char('@')) + 1);
        hosts = QUrl::fromPercentEncoding(authority.toUtf8());
        // A socket folder or host may also come as a parameter: "...?host=/run/pg".
        const qsizetype query = rest.indexOf(QLatin1Char('?'));
        if (hosts.isEmpty() && query >= 0) {
            for (const QString& item : rest.mid(query + 1).split(QLatin1Char('&'))) {
                if (item.startsWith(QLatin1String("host="))) {
                    hosts = QUrl::fromPercentEncoding(item.mid(5).toUtf8());
                } else if (item.startsWith(QLatin1String("port="))) {
                    port = item.mid(5);
                }
            }
        }
    } else {
        // Keyword pairs, each value either single-quoted or a run of non-space characters.
        // Example: "host=db1 port=5433 dbname=farm" gives "db1:5433".
        static const QRegularExpression setting(
            QStringLiteral("(host|hostaddr|port)\\s*=\\s*('[^']*'|\\S+)"));
        for (const QRegularExpressionMatch& m : setting.globalMatch(text)) {
            QString value = m.captured(2);
            if (value.startsWith(QLatin1Char('\''))) {
                // The pattern guarantees a closing quote, so both quotes are cut off: "'my db'"
                // becomes "my db".
                value = value.mid(1, value.size() - 2);
            }
            if (m.captured(1) == QLatin1String("port")) {
                port = value;
            } else if (hosts.isEmpty() || m.captured(1) == QLatin1String("host")) {
                hosts = value;
            }
        }
    }
    if (hosts.isEmpty()) {
        hosts = QStringLiteral("this computer");
    }
    // The port is joined with a colon only when one was found.
    return port.isEmpty() ? hosts : hosts + QLatin1Char(':') + port;
}
