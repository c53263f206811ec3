// The window's table copy beside its write of the same page: the main window
// as the program makes it, on Qt's offscreen platform, the form set to COUNT
// entries of the two files; each round runs the write command (the page
// removed before, every box answered) and then the copy, and times each call.
// Prints the median of each, the median of the rounds' ratios, the length of
// the clipboard's text, and the peak resident memory after the first write and
// after the first copy beside it.
//
//   bench_copy Q A COUNT [ROUNDS]

#include <sys/resource.h>

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMimeData>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <utility>
#include <vector>

#include "app/vexa_dlg.h"
#include "dialog/qt/qt_desktop.h"
#include "dialog/qt/qt_text.h"
#include "res/ids.h"
#include "testing/scripted_desktop.h"

namespace {

// Answers every box as its default would be taken: Yes, or OK.
class AnsweringDesktop : public dialog::qt::QtDesktop {
public:
    int ShowMessage(std::string_view, unsigned) override { return dialog::kIdYes; }
};

double Milliseconds(const std::function<void()>& run) {
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

long PeakMegabytes() {
    rusage usage{};
    ::getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss / 1024;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 4) {
        std::fprintf(stderr, "usage: bench_copy Q A COUNT [ROUNDS]\n");
        return 64;
    }
    const int rounds = argc > 4 ? std::atoi(argv[4]) : 5;
    QApplication application(argc, argv);
    DesktopInstall<AnsweringDesktop> install;
    QTemporaryDir folder;
    CVexaDlg dlg;
    if (!dlg.Create()) return 1;
    dlg.Form().m_tag.m_pszExeDir = dialog::qt::ToCp932(folder.path() + "/");
    // Each box's change runs as a typed one does.
    const std::pair<int, QString> form[] = {
        {res::kCountEdit, argv[3]},
        {res::kQuestionFileEdit, argv[1]},
        {res::kAnswerFileEdit, argv[2]},
        {res::kOutputNameEdit, "page"},
    };
    for (const auto& [box, text] : form) {
        qobject_cast<QLineEdit*>(install.desktop->LastWindow()->Control(box))->setText(text);
    }
    const QString page = folder.filePath("page.htm");

    std::vector<double> writes, copies, ratios;
    long afterWrite = 0, afterCopy = 0;
    for (int round = 0; round < rounds; ++round) {
        QFile::remove(page);
        int status = 0;
        writes.push_back(Milliseconds([&] { status = dlg.WriteFile(); }));
        afterWrite = afterWrite ? afterWrite : PeakMegabytes();
        copies.push_back(Milliseconds([&] { dlg.OnSysCommand(res::kCopyTableCommand, 0); }));
        afterCopy = afterCopy ? afterCopy : PeakMegabytes();
        ratios.push_back(copies.back() / writes.back());
        if (status != 0 || !QFile::exists(page)) {
            std::fprintf(stderr, "bench_copy: the write failed (status %d)\n", status);
            return 1;
        }
    }
    const qsizetype copied = QGuiApplication::clipboard()->mimeData()->text().size();
    std::printf("write %8.1f ms   copy %8.1f ms   copy/write %5.2f   %lld characters   peak %ld MB, %ld MB\n",
                Median(writes), Median(copies), Median(ratios), static_cast<long long>(copied), afterWrite, afterCopy);
    return 0;
}
