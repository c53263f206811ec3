// Prints the size in pixels, as WIDTHxHEIGHT, that the main window's template
// takes on this display: what the start-up test expects its picture to measure.

#include <QApplication>
#include <cstdio>

#include "dialog/qt/dialog_units.h"
#include "res/resources.h"

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    const dialog::DialogTemplate& tpl = res::MainDialog();
    const QSize size = dialog::qt::MeasureBaseUnits(dialog::qt::DialogFont(tpl)).ToPixels(tpl.cx, tpl.cy);
    std::puts(qPrintable(QString("%1x%2").arg(size.width()).arg(size.height())));
    return 0;
}
