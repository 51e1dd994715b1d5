#include "shell/frmsplash.h"

#include "shell/colours.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>

namespace {
QLabel* label(QWidget* parent, const QString& name, const QString& style) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    l->setStyleSheet(style);
    return l;
}
} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::Tool) {
    setObjectName(QStringLiteral("frmSplash"));
    UseFixedColours(this, QColor(0, 128, 0), Qt::yellow);
    setCursor(Qt::ArrowCursor);
    const QString yellow = QStringLiteral("color: yellow;");
    lblOwner = label(this, QStringLiteral("lblOwner"),
                     yellow + "font-family: Arial, 'Liberation Sans'; font-size: 9.75pt; "
                              "font-weight: bold;");
    lblOwner->setAlignment(Qt::AlignCenter);
    imgPicture = label(this, QStringLiteral("imgPicture"), QString());
    imgPicture->setFixedSize(140, 140);
    imgPicture->setScaledContents(true);
    auto* product = label(this, QStringLiteral("lblProduct"),
                          yellow + "font-family: 'Comic Sans MS', 'Liberation Sans'; "
                                   "font-size: 24pt; font-weight: bold;");
    product->setText(QStringLiteral("Tillora"));
    product->setAlignment(Qt::AlignCenter);
    lblVersion = label(this, QStringLiteral("lblVersion"),
                       yellow + "font-family: Arial, 'Liberation Sans'; font-size: 9.75pt;");
    lblVersion->setAlignment(Qt::AlignRight);
    auto* maker =
        label(this, QStringLiteral("lblMaker"), QStringLiteral("color: white; font-size: 8pt;"));
    maker->setText(QString::fromLatin1(app::MakerName));
    auto* init = label(this, QStringLiteral("lblInit"), yellow);
    init->setText(QStringLiteral("Initializing..."));
    prgBar = new QProgressBar(this);
    prgBar->setObjectName(QStringLiteral("prgBar"));
    prgBar->setTextVisible(false);
    prgBar->setVisible(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblOwner, 0, 0, 1, 3);
    grid->addWidget(imgPicture, 1, 0, 3, 1);
    grid->addWidget(product, 1, 1, 1, 2);
    grid->addWidget(lblVersion, 2, 1, 1, 2);
    grid->addWidget(maker, 3, 2, Qt::AlignRight | Qt::AlignBottom);
    grid->addWidget(init, 4, 0);
    grid->addWidget(prgBar, 4, 1, 1, 2);
    grid->setColumnMinimumWidth(1, 220);
    setFixedSize(sizeHint().expandedTo(QSize(460, 260)));
}

void frmSplash::Load() {
    tk().SetScreenPointer(Pointer::Hourglass);
    setWindowTitle(QStringLiteral("Initializing the database, please wait..."));
    lblVersion->setText(app::VersionCaption(QStringLiteral(".1")));
    lblOwner->setText(app::strOwnerName);
    const QPixmap picture(app::AppPath(QStringLiteral("/images/tl-06.svg")));
    if (!picture.isNull()) {
        imgPicture->setPixmap(picture);
    }
    prgBar->setVisible(true);
    show();
    prgBar->setMinimum(0);
    prgBar->setMaximum(16);
    int value = 0;
    for (;;) {
        prgBar->setValue(value);
        ++value;
        if (value >= 16) {
            break;
        }
        Pause(0);
        ++value;
    }
    setCursor(Qt::ArrowCursor);
    tk().SetScreenPointer(Pointer::Arrow);
}
