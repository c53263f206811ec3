// Writes one of icon 128's pictures as the PNG that desktops show at its size:
// icon_png SIZE OUT.png, SIZE 16 or 32, pixel for pixel as the window has it.

#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "dialog/qt/qt_icon.h"
#include "res/resources.h"

namespace {

const dialog::IconImage* PictureOf(int size) {
    const dialog::IconTemplate& icon = res::AppIcon();
    for (const dialog::IconImage* image : {&icon.large, &icon.small}) {
        if (image->size == size) return image;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const dialog::IconImage* picture = argc == 3 ? PictureOf(std::atoi(argv[1])) : nullptr;
    if (picture == nullptr) {
        std::fprintf(stderr, "usage: icon_png SIZE OUT.png, SIZE 16 or 32\n");
        return 64;
    }
    if (!dialog::qt::IconPicture(*picture).save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "icon_png: cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
