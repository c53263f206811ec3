// How soon the live preview shows a change: the main window and the preview,
// as the program opens them, on a page of 200 rows; each round types a border
// value, a background colour and a column width into their boxes and times
// each from the keystrokes until the preview's page, asked through
// runJavaScript in the window's own world, holds the new attribute. Each value
// is typed at a person's pace, a key every 150 ms and timed from its last key,
// or back to back, all at once as soon as the one before shows.
//
//   bench_live_preview Q A PREVIEW_LIBRARY [ROUNDS [paced|back-to-back]]
// Run on Qt's offscreen platform with QTWEBENGINE_DISABLE_SANDBOX=1 where it
// runs as root (bench/live_preview.sh does both).

#include <QApplication>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QWebEnginePage>
#include <QWebEngineScript>
#include <QWebEngineView>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "app/vexa_dlg.h"
#include "dialog/qt/qt_desktop.h"
#include "dialog/qt/qt_text.h"
#include "res/ids.h"
#include "testing/scripted_desktop.h"

namespace {

using Clock = std::chrono::steady_clock;

QString Evaluate(QWebEngineView& view, const QString& script) {
    std::optional<QString> result;
    view.page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                               [&result](const QVariant& value) { result = value.toString(); });
    while (!result) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return *result;
}

// `text` typed into `edit`, in place of what it holds or after it.
void Type(QLineEdit& edit, const QString& text, bool replacing = true) {
    edit.setFocus();
    if (replacing) edit.selectAll();
    QTest::keyClicks(&edit, text);
}

// A person's pace: a key every so often, the page never waited for.
constexpr int kKeyPaceMs = 150;

// All but the last key of `text` typed into `edit` in place of what it holds,
// at a person's pace; the time the last key is due.
Clock::time_point TypeAllButTheLastKey(QLineEdit& edit, const QString& text) {
    QTest::qWait(kKeyPaceMs);
    edit.setFocus();
    edit.selectAll();
    for (const QChar key : text.chopped(1)) {
        QTest::keyClicks(&edit, QString(key));
        QTest::qWait(kKeyPaceMs);
    }
    return Clock::now();
}

// One attribute typed into its box and read back from the page.
struct Change {
    const char* what;
    int box;
    QString (*value)(int round);
    const char* readBack;  // a script giving the attribute as typed, throwing nothing while the page loads
};

const Change kChanges[] = {
    {"border", res::kBorderEdit, [](int round) { return QString::number(round % 9 + 1); },
     "document.querySelector('table')?.getAttribute('border')"},
    {"bgcolor", res::kBgColorEdit,
     [](int round) { return QString("%1").arg(round * 4099 % 0x1000000, 6, 16, QChar('0')).toUpper(); },
     "document.querySelector('table')?.getAttribute('bgcolor')?.slice(1)"},
    {"column width", res::kColWidth1Edit, [](int round) { return QString::number(round + 10); },
     "document.querySelector('td')?.getAttribute('width')"},
};

double Milliseconds(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

void Report(const char* what, std::vector<double> times) {
    std::sort(times.begin(), times.end());
    std::printf("%-13s median %6.1f ms   90th %6.1f ms   max %6.1f ms   (%zu changes)\n", what, times[times.size() / 2],
                times[times.size() * 9 / 10], times.back(), times.size());
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_live_preview Q A PREVIEW_LIBRARY [ROUNDS [paced|back-to-back]]\n");
        return 64;
    }
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 40;
    const bool paced = argc <= 5 || std::string(argv[5]) != "back-to-back";
    QApplication application(argc, argv);
    DesktopInstall<dialog::qt::QtDesktop> install;
    install.desktop->livePreviewLibrary = argv[3];
    QTemporaryDir folder;
    CVexaDlg dlg;
    if (!dlg.Create()) return 1;
    dialog::qt::QtWindow& window = *install.desktop->LastWindow();
    dlg.Form().m_tag.m_pszExeDir = dialog::qt::ToCp932(folder.path() + "/");
    window.Dialog().show();
    const auto edit = [&window](int id) -> QLineEdit& { return *qobject_cast<QLineEdit*>(window.Control(id)); };
    Type(edit(res::kCountEdit), "200");
    Type(edit(res::kQuestionFileEdit), argv[1]);
    Type(edit(res::kAnswerFileEdit), argv[2]);

    dlg.OnSysCommand(res::kLivePreviewCommand, 0);
    auto* preview = window.Dialog().findChild<QWidget*>("vexaLivePreview");
    if (preview == nullptr) {
        std::fprintf(stderr, "bench_live_preview: the live preview did not open from %s\n", argv[3]);
        return 1;
    }
    QWebEngineView& view = *preview->findChild<QWebEngineView*>();
    while (Evaluate(view, "document.querySelectorAll('tr').length") != "200") QTest::qWait(10);

    std::vector<double> all;
    for (const Change& change : kChanges) {
        std::vector<double> times;
        for (int round = 1; round <= rounds; ++round) {
            const QString value = change.value(round);
            const Clock::time_point start = paced ? TypeAllButTheLastKey(edit(change.box), value) : Clock::now();
            Type(edit(change.box), paced ? value.right(1) : value, !paced);
            while (Evaluate(view, change.readBack) != value) QCoreApplication::processEvents();
            times.push_back(Milliseconds(Clock::now() - start));
        }
        Report(change.what, times);
        all.insert(all.end(), times.begin(), times.end());
    }
    Report("all", all);
    return 0;
}
