// One table of writes, each run three ways: through the write session alone,
// through the main window on Qt's offscreen platform, typed and clicked as a
// user would, and as `vexa --write` in a process of its own. All three give
// the same page, the same settings file and the same messages in the same
// order, each as its front end says them.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "app/tests/program_copy.h"
#include "app/vexa_dlg.h"
#include "dialog/qt/qt_desktop.h"
#include "dialog/qt/qt_text.h"
#include "form/fields.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "res/ids.h"
#include "session/write_session.h"
#include "testing/scratch_folder.h"
#include "testing/scripted_desktop.h"

namespace {

using session::MessageKind;

struct Case {
    const char* name;
    const char* count;
    const char* question;  // in the inputs' folder; "missing.txt" is not there
    const char* output;
    bool pageThere;           // a page of the name is there before the write
    bool overwrite;           // the answer to the overwrite question
    bool datIsAFile = false;  // where the settings folder belongs
};

const Case kCases[] = {
    {"a page of two rows", "2", "q.txt", "page", false, false},
    {"an empty table", "0", "q.txt", "page", false, false},
    {"too few questions", "5", "q.txt", "page", false, false},
    {"no output name", "2", "q.txt", "", false, false},
    {"a question file that is not there", "2", "missing.txt", "page", false, false},
    {"an old page kept", "2", "q.txt", "page", true, false},
    {"an old page replaced", "2", "q.txt", "page", true, true},
    {"settings that cannot be saved", "2", "q.txt", "page", false, false, true},
};

void PrintTo(const Case& c, std::ostream* os) { *os << c.name; }

// What a write came to, its folder written as <vexa>/ in the messages.
struct Result {
    std::string page;
    std::string settings;
    std::vector<std::string> reports;  // UTF-8, on standard output or in an OK box
    std::vector<std::string> others;   // every other message and question, in order
    std::string fileNotes;             // the console's lines about files
};

class Inputs {
public:
    Inputs() {
        m_folder.Store("q.txt", platform::Cp932("1. 春と秋のどちらが好きですか。\n2. 朝は早いですか。\n"));
        m_folder.Store("a.txt", platform::Cp932("1. 秋です。\n2. いいえ。\n"));
    }
    std::string PathOf(const char* name) const { return m_folder.PathOf(name); }

private:
    ScratchFolder m_folder;
};

std::string Normalised(std::string text, const std::string& folder) {
    for (size_t at = 0; (at = text.find(folder, at)) != std::string::npos;) text.replace(at, folder.size(), "<vexa>/");
    return text;
}

void Collect(Result& result, const ScratchFolder& vexa, const std::string& folder) {
    result.page = vexa.Load("page.htm");
    result.settings = std::filesystem::is_directory(vexa.PathOf("dat")) ? vexa.Load("dat/init.vexa") : "";
    for (std::vector<std::string>* texts : {&result.reports, &result.others}) {
        for (std::string& text : *texts) text = Normalised(text, folder);
    }
    result.fileNotes = Normalised(result.fileNotes, folder);
}

// The session's voice, keeping what it is told.
class RecordingVoice : public session::Voice {
public:
    explicit RecordingVoice(Result& result, bool yes) : m_result(result), m_yes(yes) {}
    bool Ask(const std::string& question) override {
        m_result.others.push_back(platform::Utf8(question));
        return m_yes;
    }
    void Tell(MessageKind kind, const std::string& text) override {
        (kind == MessageKind::Report ? m_result.reports : m_result.others).push_back(platform::Utf8(text));
    }
    void NoteFileError(const std::string& path, int error) override {
        m_result.fileNotes += "vexa: " + platform::HostPath(path) + ": " + std::strerror(error) + "\n";
    }

private:
    Result& m_result;
    bool m_yes;
};

class ThreePathsTest : public ProgramCopyTest, public ::testing::WithParamInterface<Case> {
protected:
    void Prepare(const ScratchFolder& vexa) const {
        if (GetParam().pageThere) vexa.Store("page.htm", "old");
        if (GetParam().datIsAFile) {
            std::filesystem::remove(vexa.PathOf("dat"));
            vexa.Store("dat", "a file");
        }
    }
    std::string QuestionPath() const { return inputs.PathOf(GetParam().question); }

    Result ThroughTheSession() const {
        Result result;
        ScratchFolder vexa;
        Prepare(vexa);
        RecordingVoice voice(result, GetParam().overwrite);
        session::WriteSession write(voice);
        write.Start();
        write.Form().m_tag.m_pszExeDir = vexa.Path() + "/";
        write.Form().UpdateOutputPath();
        write.Type(form::kCount, GetParam().count);
        write.Type(form::kQuestionFile, QuestionPath());
        write.Type(form::kAnswerFile, inputs.PathOf("a.txt"));
        write.Type(form::kOutputName, GetParam().output);
        write.Write();
        Collect(result, vexa, vexa.Path() + "/");
        return result;
    }

    Result ThroughTheWindow() const {
        Result result;
        ScratchFolder vexa;
        Prepare(vexa);
        DesktopInstall<dialog::qt::QtDesktop> install;
        install.desktop->onShown = [&](QWidget& shown) {
            auto* box = qobject_cast<QMessageBox*>(&shown);
            if (box == nullptr) return;
            const std::string text = box->text().toStdString();
            const bool question = box->button(QMessageBox::Yes) != nullptr;
            (!question && box->icon() != QMessageBox::Critical && box->icon() != QMessageBox::Warning ? result.reports
                                                                                                      : result.others)
                .push_back(text);
            if (question) {
                box->button(GetParam().overwrite ? QMessageBox::Yes : QMessageBox::No)->click();
            } else {
                box->buttons().front()->click();
            }
        };
        CVexaDlg dlg;
        dlg.Create();
        dlg.Form().m_tag.m_pszExeDir = vexa.Path() + "/";
        dlg.Form().UpdateOutputPath();
        auto& window = *install.desktop->LastWindow();
        window.Dialog().show();
        const auto type = [&](int id, const std::string& cp932) {
            auto& edit = *qobject_cast<QLineEdit*>(window.Control(id));
            edit.setFocus();
            edit.selectAll();
            QTest::keyClicks(&edit, dialog::qt::FromCp932(cp932));
        };
        type(res::kCountEdit, GetParam().count);
        type(res::kQuestionFileEdit, QuestionPath());
        type(res::kAnswerFileEdit, inputs.PathOf("a.txt"));
        type(res::kOutputNameEdit, GetParam().output);
        QTest::mouseClick(window.Control(res::kWriteFileButton), Qt::LeftButton);
        Collect(result, vexa, vexa.Path() + "/");
        return result;
    }

    // The streams say the same as the session's record, in the same order.
    Result ThroughTheProcess(std::string& out, std::string& err) {
        Result result;
        Prepare(home);
        std::vector<std::string> args = {
            "--write",      "--count",  GetParam().count,       "--question",
            QuestionPath(), "--answer", inputs.PathOf("a.txt"), "--output=" + std::string(GetParam().output)};
        const Outcome run = Run(args, GetParam().overwrite ? "y\n" : "n\n");
        const std::string folder = std::filesystem::canonical(home.Path()).string() + "/";
        out = Normalised(run.out, folder);
        err = Normalised(run.err, folder);
        Collect(result, home, folder);
        return result;
    }

    Inputs inputs;
};

TEST_P(ThreePathsTest, GiveTheSamePagesAndMessages) {
    const Result session = ThroughTheSession();
    const Result window = ThroughTheWindow();
    std::string out, err;
    const Result process = ThroughTheProcess(out, err);

    for (const Result* other : {&window, &process}) {
        EXPECT_EQ(other->page, session.page);
        EXPECT_EQ(other->settings, session.settings);
    }
    EXPECT_EQ(window.reports, session.reports);
    EXPECT_EQ(window.others, session.others);

    std::string reports, others;
    for (const std::string& text : session.reports) reports += text + "\n";
    for (const std::string& text : session.others) others += text + "\n";
    EXPECT_EQ(out, reports);
    // A file's line follows the message about it, the last one told.
    EXPECT_EQ(err, others + session.fileNotes);
    EXPECT_FALSE(session.reports.empty() && session.others.empty()) << "every write says something";
}

std::string CaseName(const ::testing::TestParamInfo<Case>& info) {
    std::string name;
    for (const char* c = info.param.name; *c != '\0'; ++c) {
        if (std::isalnum(static_cast<unsigned char>(*c))) name.push_back(*c);
    }
    return name;
}

INSTANTIATE_TEST_SUITE_P(Writes, ThreePathsTest, ::testing::ValuesIn(kCases), CaseName);

}  // namespace

// The application is made once the tests run, not while they are only listed.
class Application : public ::testing::Environment {
public:
    Application(int& argc, char** argv) : m_argc(argc), m_argv(argv) {}
    void SetUp() override { m_application = std::make_unique<QApplication>(m_argc, m_argv); }
    void TearDown() override { m_application.reset(); }

private:
    int& m_argc;
    char** m_argv;
    std::unique_ptr<QApplication> m_application;
};

int main(int argc, char** argv) {
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::AddGlobalTestEnvironment(new Application(argc, argv));
    return RUN_ALL_TESTS();
}
