// Renders the program's SVG artwork to the PNG sizes of an icon theme, at build time.
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <QDir>

#include <cstdio>

namespace {

// Printed on stderr whenever the arguments cannot be used.
const char* const Usage = "usage: svgicon SVG THEMEDIR NAME SIZE...\n"
                          "Writes THEMEDIR/SIZExSIZE/apps/NAME.png for every SIZE.\n";

} // namespace

// Exits with 2 for bad arguments and with 1 when the SVG cannot be read or a PNG cannot be
// written.
int main(int argc, char** argv) {
    if (argc < 5) {
        std::fputs(Usage, stderr);
        return 2;
    }
    // Drawing needs a GUI application object, never a screen.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        // Set only when unset, so a platform the caller chose is kept.
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QGuiApplication application(argc, argv);
    QSvgRenderer svg(QString::fromLocal8Bit(argv[1]));
    if (!svg.isValid()) {
        std::fprintf(stderr, "svgicon: cannot read %s\n", argv[1]);
        return 1;
    }
    const QString theme = QString::fromLocal8Bit(argv[2]);
    const QString name = QString::fromLocal8Bit(argv[3]);
    for (int i = 4; i < argc; ++i) {
        bool ok = false;
        // For example "48" gives 48, while "0", "-3" or "48px" are refused before anything more is
        // written.
        const int size = QString::fromLatin1(argv[i]).toInt(&ok);
        if (!ok || size <= 0) {
            std::fprintf(stderr, "svgicon: not a size: %s\n%s", argv[i], Usage);
            return 2;
        }
        const QString folder = theme + QStringLiteral("/%1x%1/apps").arg(size);
        QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
        // Transparent start, so whatever the artwork leaves uncovered stays transparent in the
        // PNG.
        image.fill(Qt::transparent);
        {
            // The painter lives in its own block so it has finished drawing before the image is
            // saved.
            QPainter painter(&image);
            painter.setRenderHint(QPainter::Antialiasing);
            svg.render(&painter);
        }
        // For example, THEMEDIR "icons", NAME "app" and SIZE 48 give icons/48x48/apps/app.png.
        if (!QDir().mkpath(folder) || !image.save(folder + QLatin1Char('/') + name + ".png")) {
            std::fprintf(stderr, "svgicon: cannot write %s\n", qPrintable(folder));
            return 1;
        }
    }
    return 0;
}
