// The window library's one export: it starts Qt and hands out the desktop.

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <type_traits>

#include "dialog/qt/qt_desktop.h"
#include "dialog/window_module.h"

namespace {

std::string& StartupWarning() {
    static std::string warning;
    return warning;
}

// Qt ends the process when it cannot reach the display; say why in one line, as
// the program does for its other start-up failures, instead of Qt's several.
void ReportStartupTrouble(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type != QtFatalMsg) {
        if (StartupWarning().empty()) StartupWarning() = message.toUtf8().toStdString();
        return;
    }
    const std::string reason = StartupWarning().empty() ? message.section(u'\n', 0, 0).toStdString() : StartupWarning();
    std::fprintf(stderr, "vexa: cannot open the window: %s\n", reason.c_str());
    std::fflush(stderr);
    std::_Exit(1);
}

}  // namespace

extern "C" __attribute__((visibility("default"))) dialog::Desktop* VexaCreateWindowDesktop(int* argc, char** argv) {
    const QtMessageHandler previous = qInstallMessageHandler(ReportStartupTrouble);
    auto application = std::make_unique<QApplication>(*argc, argv);
    qInstallMessageHandler(previous);
    // The desktop entry installed as vexa.desktop, whose icon and name Wayland desktops show for the window.
    QGuiApplication::setDesktopFileName("vexa");
    return new dialog::qt::QtDesktop(std::move(application));
}

// The factory has the type that the loader looks for.
static_assert(std::is_same_v<decltype(VexaCreateWindowDesktop), dialog::CreateWindowDesktopFunction>);
