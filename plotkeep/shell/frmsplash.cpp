/*
 * Builds and runs the start-up splash: a fixed-size green dialog that shows the owner's name, a
 * picture, the product name, the version, the maker and a progress bar. The constructor only lays
 * the widgets out, with the bar hidden. Load fills in the texts and the picture, shows the window,
 * steps the bar to its end with Pause(0) between steps, and then gives back the arrow pointer.
 * Colours come from UseFixedColours and FixedPalette, and fonts from NamedFont given a list of
 * families.
 */
#include "shell/frmsplash.h"

#include "shell/colours.h"
#include "shell/modglobal.h"
#include "shell/toolkit.h"

#include <QGridLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>

namespace {
// Texts take the window's yellow from its palette.
QLabel* label(QWidget* parent, const QString& name, const QFont& font = QFont()) {
    auto* l = new QLabel(parent);
    l->setObjectName(name);
    // A font given by the caller, or a default QFont when none is given.
    l->setFont(font);
    return l;
}
} // namespace

frmSplash::frmSplash(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::Tool) {
    setObjectName(QStringLiteral("frmSplash"));
    // Green background and yellow text for the whole dialog; labels inherit them unless they get a
    // palette of their own.
    UseFixedColours(this, QColor(0, 128, 0), Qt::yellow);
    setCursor(Qt::ArrowCursor);
    const QStringList arial{"Arial", "Liberation Sans"};
    lblOwner = label(this, QStringLiteral("lblOwner"), NamedFont(arial, 9.75, true));
    lblOwner->setAlignment(Qt::AlignCenter);
    imgPicture = label(this, QStringLiteral("imgPicture"));
    // The picture is squeezed into a 140x140 square whatever its own size, since scaled contents
    // fill the label.
    imgPicture->setFixedSize(140, 140);
    imgPicture->setScaledContents(true);
    auto* product = label(this, QStringLiteral("lblProduct"),
                          NamedFont({"Comic Sans MS", "Liberation Sans"}, 24, true));
    product->setText(QStringLiteral("Tillora"));
    product->setAlignment(Qt::AlignCenter);
    lblVersion = label(this, QStringLiteral("lblVersion"), NamedFont(arial, 9.75, false));
    lblVersion->setAlignment(Qt::AlignRight);
    QFont small;
    small.setPointSizeF(8);
    auto* maker = label(this, QStringLiteral("lblMaker"), small);
    // Only the maker's line gets white text on the same green.
    maker->setPalette(FixedPalette(QColor(0, 128, 0), Qt::white));
    maker->setText(QString::fromLatin1(app::MakerName));
    auto* init = label(this, QStringLiteral("lblInit"));
    init->setText(QStringLiteral("Initializing..."));
    prgBar = new QProgressBar(this);
    prgBar->setObjectName(QStringLiteral("prgBar"));
    prgBar->setTextVisible(false);
    // Hidden until Load, so the bar does not show before it starts to run.
    prgBar->setVisible(false);

    auto* grid = new QGridLayout(this);
    grid->addWidget(lblOwner, 0, 0, 1, 3);
    // The picture spans rows 1 to 3 of the first column, beside the product, the version and the
    // maker.
    grid->addWidget(imgPicture, 1, 0, 3, 1);
    grid->addWidget(product, 1, 1, 1, 2);
    grid->addWidget(lblVersion, 2, 1, 1, 2);
    grid->addWidget(maker, 3, 2, Qt::AlignRight | Qt::AlignBottom);
    grid->addWidget(init, 4, 0);
    grid->addWidget(prgBar, 4, 1, 1, 2);
    grid->setColumnMinimumWidth(1, 220);
    // The window is at least 460x260, larger if the layout asks for more, and cannot be resized.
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
    // The bar is made visible before show(), so it appears together with the window.
    show();
    prgBar->setMinimum(0);
    prgBar->setMaximum(16);
    int value = 0;
    // The value goes up by two each round: setValue gets 0, 2, 4 … 16, which is nine calls with
    // Pause(0) between them, eight times; after 16 the value becomes 17 and the loop ends with the
    // bar full.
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
