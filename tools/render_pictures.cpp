// Paints the program's pictures into the resources folder: the splash pictures
// program/StartE.jpg and program/StartC.jpg and the backgrounds PIC/BK_1.jpg and PIC/BK_2.jpg.
//
//   render_pictures <resources folder>
//
// Run it on the offscreen platform (QT_QPA_PLATFORM=offscreen) after changing ui/artwork.cpp and
// commit the pictures it writes.

#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <cstdio>

#include "ui/artwork.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: render_pictures <resources folder>\n");
        return 2;
    }
    const QDir resources(QString::fromLocal8Bit(argv[1]));
    if (!resources.mkpath("program") || !resources.mkpath("PIC")) {
        std::fprintf(stderr, "cannot create the picture folders in %s\n", argv[1]);
        return 1;
    }
    struct Picture {
        QString Path;
        QImage Image;
    };
    const Picture pictures[] = {
        {resources.filePath("program/StartE.jpg"), veloran::ui::PaintSplash(1)},
        {resources.filePath("program/StartC.jpg"), veloran::ui::PaintSplash(2)},
        {resources.filePath("PIC/BK_1.jpg"), veloran::ui::PaintBackground(1)},
        {resources.filePath("PIC/BK_2.jpg"), veloran::ui::PaintBackground(2)},
    };
    for (const auto& picture : pictures) {
        if (!picture.Image.save(picture.Path, "JPG", 92)) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(picture.Path));
            return 1;
        }
        std::printf("%s\n", qPrintable(picture.Path));
    }
    return 0;
}
