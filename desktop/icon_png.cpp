// Draws icon 128 as the PNG that desktops show at one size: icon_png SIZE OUT.png.
// Each pixel of the picture whose size divides SIZE, the larger first, becomes
// a square of pixels, so the icon stays as sharp as it was drawn.

#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "dialog/qt/qt_icon.h"
#include "res/resources.h"

namespace {

const dialog::IconImage* SourceFor(int size) {
    const dialog::IconTemplate& icon = res::AppIcon();
    for (const dialog::IconImage* image : {&icon.large, &icon.small}) {
        if (size % image->size == 0) return image;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const int size = argc == 3 ? std::atoi(argv[1]) : 0;
    const dialog::IconImage* source = size > 0 ? SourceFor(size) : nullptr;
    if (source == nullptr) {
        std::fprintf(stderr, "usage: icon_png SIZE OUT.png, SIZE a multiple of 16\n");
        return 64;
    }
    const QImage picture =
        dialog::qt::IconPicture(*source).scaled(size, size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!picture.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "icon_png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
