#pragma once
// Dialog units to pixels: a template's positions scale with its font, a
// quarter of the average character width across and an eighth of its height down.

#include <QFont>
#include <QRect>
#include <QSize>

#include "dialog/dialog_template.h"

namespace dialog::qt {

// The template's font when it is installed, else an installed Japanese face.
QFont DialogFont(const DialogTemplate& tpl);

struct BaseUnits {
    int x;  // average character width, pixels
    int y;  // character height, pixels

    int Across(int dialogUnits) const;
    int Down(int dialogUnits) const;
    QRect ToPixels(int x, int y, int cx, int cy) const;
    QSize ToPixels(int cx, int cy) const;
};

// The average width is taken over the 52 Latin letters, as dialog layouts assume.
BaseUnits MeasureBaseUnits(const QFont& font);

}  // namespace dialog::qt
