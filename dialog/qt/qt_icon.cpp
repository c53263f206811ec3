/*
 * Turns rows of hex digits into an image, each digit choosing a palette colour, and wraps such
 * images as pixmaps and icons.
 */
#include "dialog/qt/qt_icon.h"

namespace dialog::qt {
namespace {

// Either case works, so 'c' and 'C' both give 12; any other character counts as 0 and takes the
// first palette entry.
int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 0;
}

}  // namespace

QImage IconPicture(const IconImage& image) {
    QImage picture(image.size, image.size, QImage::Format_ARGB32);
    // A new QImage starts uninitialised, so without this, pixels that short or missing rows never
    // reach would show garbage.
    picture.fill(Qt::transparent);
    for (int y = 0; y < image.size && y < static_cast<int>(image.rows.size()); ++y) {
        const std::string_view row = image.rows[static_cast<size_t>(y)];
        for (int x = 0; x < image.size && x < static_cast<int>(row.size()); ++x) {
            const int index = HexDigit(row[static_cast<size_t>(x)]);
            picture.setPixel(x, y, image.palette[static_cast<size_t>(index)]);
        }
    }
    return picture;
}

QPixmap IconPixmap(const IconImage& image) { return QPixmap::fromImage(IconPicture(image)); }

QIcon MakeIcon(const IconTemplate& icon) {
    QIcon result;
    result.addPixmap(IconPixmap(icon.large));
    result.addPixmap(IconPixmap(icon.small));
    return result;
}

}  // namespace dialog::qt
