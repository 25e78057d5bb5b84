// Writes the window's icon as PNG files of the given sizes, for the desktop's icon theme.
#include "zelvo/wizard/icon.h"

#include <QGuiApplication>
#include <QImage>
#include <QPixmap>
#include <cstdio>

int main(int argc, char** argv) {
    if (argc < 3 || (argc - 1) % 2 != 0) {
        std::fprintf(stderr, "usage: zelvo-icon-png SIZE FILE [SIZE FILE ...]\n");
        return 2;
    }
    // Image readers are plug-ins; they need an application object, not a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QImage base = zelvo::wizard::transparentIcon().pixmap(16, 16).toImage().convertToFormat(
        QImage::Format_ARGB32);
    for (int i = 1; i + 1 < argc; i += 2) {
        const int size = QByteArray(argv[i]).toInt();
        if (size <= 0) {
            std::fprintf(stderr, "zelvo-icon-png: bad size \"%s\"\n", argv[i]);
            return 2;
        }
        const QImage scaled = base.scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
        if (!scaled.save(QString::fromLocal8Bit(argv[i + 1]), "PNG")) {
            std::fprintf(stderr, "zelvo-icon-png: cannot write %s\n", argv[i + 1]);
            return 1;
        }
    }
    return 0;
}
