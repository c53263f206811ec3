#pragma once
// The program's icons are palette pictures in its resources; this paints them
// into the pixmaps that windows and labels show.

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "dialog/dialog_template.h"

namespace dialog::qt {

// The picture alone, which needs no display.
QImage IconPicture(const IconImage& image);
QPixmap IconPixmap(const IconImage& image);
// Both sizes of the icon, for the title bar, the task bar and the switcher.
QIcon MakeIcon(const IconTemplate& icon);

}  // namespace dialog::qt
