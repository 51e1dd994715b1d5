/*
 * Builds the About dialog, which is modal and fixed in size and uses a fixed grey palette. It
 * shows the title, the version, the About text converted from an RTF file to HTML, the maker's
 * name and a site button. OK accepts the dialog. The site button calls VisitSite, which opens the
 * maker's address with the opener command read from the registry, or with the desktop's own URL
 * opener when that command is empty.
 */
#include "shell/frmabout.h"

#include "shell/colours.h"
#include "shell/modglobal.h"
#include "shell/rtfreader.h"
#include "shell/toolkit.h"

#include <QFile>
#include <QIcon>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QTextBrowser>
#include <QVBoxLayout>

frmAbout::frmAbout(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
    setObjectName(QStringLiteral("frmAbout"));
    setModal(true);
    UseFixedColours(this, QColor(224, 224, 224));
    const QIcon icon(app::AppPath(QStringLiteral("/images/quillfen.ico")));
    // If the icon file is missing or unreadable, the window keeps its default icon.
    if (!icon.isNull()) {
        setWindowIcon(icon);
    }
    setWindowTitle(QStringLiteral("About ") + QString::fromLatin1(app::Title));

    auto* header = new QLabel(QString::fromLatin1(app::Title), this);
    header->setObjectName(QStringLiteral("lblHeader"));
    header->setAlignment(Qt::AlignCenter);
    header->setFont(NamedFont({"Arial Black", "Liberation Sans"}, 14.25, true));
    lblVersion = new QLabel(app::VersionCaption(QStringLiteral(".1")), this);
    lblVersion->setObjectName(QStringLiteral("lblVersion"));
    lblVersion->setAlignment(Qt::AlignCenter);
    lblVersion->setFont(NamedFont({"Arial Black", "Liberation Sans"}, 9, true));
    txtAbout = new QTextBrowser(this);
    txtAbout->setObjectName(QStringLiteral("txtAbout"));
    // Clicking a link in the text does not make the browser follow it.
    txtAbout->setOpenLinks(false);
    txtAbout->setAccessibleName(QStringLiteral("About ") + QString::fromLatin1(app::Title));
    QFile rtf(app::AppPath(QStringLiteral("/text/About.rtf")));
    // If the RTF file cannot be opened, the text area stays empty and the dialog still opens.
    if (rtf.open(QIODevice::ReadOnly)) {
        txtAbout->setHtml(RtfToHtml(rtf.readAll()));
    }
    auto* maker = new QLabel(QString::fromLatin1(app::MakerName), this);
    maker->setObjectName(QStringLiteral("lblMaker"));
    maker->setAlignment(Qt::AlignCenter);
    QFont hand = NamedFont({"Lucida Handwriting", "Liberation Serif"}, 9.75, true);
    hand.setItalic(true);
    maker->setFont(hand);
    auto* site = new QLabel(QStringLiteral("Click here to visit our web site at"), this);
    site->setObjectName(QStringLiteral("lblSite"));
    site->setAlignment(Qt::AlignCenter);
    site->setFont(NamedFont({"Arial", "Liberation Sans"}, 8.25, false));
    cmdSite = new QPushButton(QString::fromLatin1(app::MakerName), this);
    cmdSite->setObjectName(QStringLiteral("cmdSite"));
    cmdSite->setToolTip(QStringLiteral(" Click to visit Quillfen "));
    cmdSite->setFont(NamedFont({"Comic Sans MS", "Liberation Sans"}, 12, true));
    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(header);
    layout->addWidget(lblVersion);
    // Stretch 1 gives the text area all the height the fixed size leaves over; the other rows keep
    // their natural height.
    layout->addWidget(txtAbout, 1);
    layout->addWidget(maker);
    layout->addWidget(site);
    layout->addWidget(cmdSite, 0, Qt::AlignHCenter);
    layout->addWidget(cmdOK, 0, Qt::AlignRight);
    // The fixed size stops the user from resizing the dialog; the text area scrolls when the text
    // is longer than its height.
    setFixedSize(460, 440);

    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    connect(cmdSite, &QPushButton::clicked, this, &frmAbout::VisitSite);
}

void frmAbout::VisitSite() {
    const QString command = ReadRegistryValue(
        KeyRoot::ClassesRoot, QStringLiteral("htmlfile\\shell\\open\\command"), QString());
    const QString url = QString::fromLatin1(app::MakerUrl);
    if (command.isEmpty()) {
        // No opener configured: the desktop's own URL opener.
        tk().OpenUrl(QUrl(url));
        return;
    }
    // The configured opener, started directly with the address as its last argument.
    QStringList parts = QProcess::splitCommand(command);
    // A command made only of blanks splits into nothing, and then nothing is opened.
    if (parts.isEmpty()) {
        return;
    }
    const QString program = parts.takeFirst();
    tk().StartProcess(program, parts << url);
}
