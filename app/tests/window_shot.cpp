// Shows the main window as the README's pictures want it and says "ready" on
// standard output once it is drawn, then waits to be ended:
//   window_shot live SAMPLES_DIR PREVIEW_LIBRARY      the sample in the live preview beside it
//   window_shot menu SAMPLES_DIR PREVIEW_LIBRARY      the window menu open over it
// scripts/screenshot.sh takes the picture of the screen.

#include <QApplication>
#include <QLineEdit>
#include <QMenu>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <cstdio>
#include <cstring>

#include "app/vexa_dlg.h"
#include "dialog/qt/qt_desktop.h"
#include "dialog/qt/qt_text.h"
#include "res/ids.h"
#include "testing/scripted_desktop.h"

namespace {

void SayReady() {
    std::puts("ready");
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4 || (std::strcmp(argv[1], "live") != 0 && std::strcmp(argv[1], "menu") != 0)) {
        std::fprintf(stderr, "usage: window_shot live|menu SAMPLES_DIR PREVIEW_LIBRARY\n");
        return 64;
    }
    const bool menu = std::strcmp(argv[1], "menu") == 0;
    const QString samples = QString::fromLocal8Bit(argv[2]);
    QApplication application(argc, argv);
    DesktopInstall<dialog::qt::QtDesktop> install;
    install.desktop->livePreviewLibrary = argv[3];
    install.desktop->onShown = [](QWidget& shown) {
        if (qobject_cast<QMenu*>(&shown)) SayReady();
    };
    QTemporaryDir folder;
    CVexaDlg dlg;
    if (!dlg.Create()) return 1;
    dialog::qt::QtWindow& window = *install.desktop->LastWindow();
    dlg.Form().m_tag.m_pszExeDir = dialog::qt::ToCp932(folder.path() + "/");
    window.Dialog().move(0, 0);
    window.Dialog().show();
    // The sample with a border and room in its cells, as the browser's picture has it.
    const struct {
        int box;
        QString text;
    } typed[] = {
        {res::kCountEdit, "3"},
        {res::kBorderEdit, "1"},
        {res::kCellPaddingEdit, "6"},
        {res::kQuestionFileEdit, samples + "/questions.txt"},
        {res::kAnswerFileEdit, samples + "/answers.txt"},
        {res::kOutputNameEdit, "sample"},
    };
    for (const auto& [box, text] : typed) {
        auto* edit = qobject_cast<QLineEdit*>(window.Control(box));
        edit->selectAll();
        QTest::keyClicks(edit, text);
    }
    window.Control(res::kCountEdit)->setFocus();
    if (menu) {
        window.Dialog().ShowWindowMenu(window.Dialog().mapToGlobal(QPoint(window.Dialog().width() / 3, 40)), false);
        return 0;
    }
    dlg.OnSysCommand(res::kLivePreviewCommand, 0);
    auto* preview = window.Dialog().findChild<QWidget*>("vexaLivePreview");
    if (preview == nullptr) {
        std::fprintf(stderr, "window_shot: the live preview did not open from %s\n", argv[3]);
        return 1;
    }
    QObject::connect(preview->findChild<QWebEngineView*>()->page(), &QWebEnginePage::loadFinished, [] { SayReady(); });
    return QApplication::exec();
}
