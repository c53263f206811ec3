/*
 * Picks an installed font for a template and converts dialog units to pixels with that font's
 * measurements. DialogFont supplies the font, MeasureBaseUnits turns it into a BaseUnits pair, and
 * the ToPixels methods scale by that pair. The pair must come from the font the controls are drawn
 * in, or texts and boxes no longer fit each other.
 */
#include "dialog/qt/dialog_units.h"

#include <QFontDatabase>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QStringList>

#include "dialog/qt/qt_text.h"

namespace dialog::qt {
namespace {

// The usual substitutes for the template's face, best first.
const QStringList kJapaneseFallbacks = {"IPAPGothic", "VL PGothic", "Noto Sans CJK JP"};

QString InstalledJapaneseFamily() {
    for (const QString& family : kJapaneseFallbacks) {
        if (QFontDatabase::hasFamily(family)) return family;
    }
    // With none of the substitutes installed, the first family that supports Japanese is taken,
    // and failing that the application's own.
    const QStringList japanese = QFontDatabase::families(QFontDatabase::Japanese);
    return japanese.isEmpty() ? QGuiApplication::font().family() : japanese.first();
}

// a * b / c, rounded to the nearest integer.
int ScaleRounded(int a, int b, int c) {
    // Widened so the product cannot overflow. Division truncates towards zero, so half of c is
    // added away from zero: 7 units at base 6 over 4 give (42 + 2) / 4 = 11, and -7 give -11. c
    // must be positive.
    const long long product = static_cast<long long>(a) * b;
    const long long half = c / 2;
    return static_cast<int>(product >= 0 ? (product + half) / c : (product - half) / c);
}

}  // namespace

QFont DialogFont(const DialogTemplate& tpl) {
    QString family = FromUtf8(tpl.fontName);
    if (!QFontDatabase::hasFamily(family)) family = InstalledJapaneseFamily();
    QFont font(family);
    font.setPointSize(tpl.fontPoints);
    return font;
}

int BaseUnits::Across(int dialogUnits) const { return ScaleRounded(dialogUnits, x, 4); }
int BaseUnits::Down(int dialogUnits) const { return ScaleRounded(dialogUnits, y, 8); }

QRect BaseUnits::ToPixels(int left, int top, int cx, int cy) const {
    return {Across(left), Down(top), Across(cx), Down(cy)};
}

QSize BaseUnits::ToPixels(int cx, int cy) const { return {Across(cx), Down(cy)}; }

BaseUnits MeasureBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int letters = metrics.horizontalAdvance("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz");
    // Rounds the average over 52 letters: a width of 350 gives 350 / 26 = 13, then (13 + 1) / 2 =
    // 7.
    return {(letters / 26 + 1) / 2, metrics.height()};
}

}  // namespace dialog::qt
