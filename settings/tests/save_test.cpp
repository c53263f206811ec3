#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "platform/tests/test_files.h"

namespace {

const std::vector<std::string> kOnlyTheFile = {"init.vexa"};

}  // namespace

TEST_F(SettingsTest, WritesEveryLineToTheByteAndReplacesTheOldFile) {
    Store("dat/init.vexa", "an older file\r\n");
    auto form = FormWith(KnownValues());
    form->SaveSettings();
    EXPECT_EQ(Load("dat/init.vexa"), Joined(KnownLines()));
    EXPECT_EQ(Entries("dat"), kOnlyTheFile);
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SettingsTest, EveryValueComesBackFromASavedFile) {
    Values longTexts = KnownValues();
    longTexts["m_strCount"] = std::string(260, '9');
    longTexts["m_strQuestionFile"] = "/home/" + std::string(300, 'q') + platform::Cp932("/質問.txt");
    longTexts["m_strAnswerFile"] = "100% sure";
    for (const Values& values : {KnownValues(), PresetValues(), longTexts}) {
        SCOPED_TRACE(values.at("m_strCount"));
        FormWith(values)->SaveSettings();
        auto form = NewForm();
        EXPECT_EQ(form->LoadSettings(), 1);
        EXPECT_EQ(ValuesOf(*form), values);
    }
}

TEST_F(SettingsTest, ListsWithoutSelectionAreStoredAsMinusOne) {
    NewForm()->SaveSettings();
    const std::vector<std::string> lines = Split(Load("dat/init.vexa"));
    ASSERT_EQ(lines.size(), 42u);
    for (const ValueLine& v : ValueLines()) {
        if (v.name.rfind("m_cb", 0) != 0) continue;
        EXPECT_EQ(lines[static_cast<size_t>(v.line - 1)].substr(v.column), "-1") << v.name;
    }
}

TEST_F(SettingsTest, FirstSaveMakesTheFolderWithoutAMessage) {
    auto form = FormWith(KnownValues());
    EXPECT_EQ(form->LoadSettings(), 0);
    form->SaveSettings();
    EXPECT_TRUE(std::filesystem::is_directory(m_dir + "dat"));
    EXPECT_EQ(Load("dat/init.vexa"), Joined(KnownLines()));
    EXPECT_TRUE(Boxes().empty());
}

TEST_F(SettingsTest, AFileThatCannotBeWrittenShowsMessageEightOnce) {
    const struct {
        const char* what;
        std::string exeDir;
        std::function<void()> prepare;
    } cases[] = {
        {"a file in the place of dat", m_dir, [this] { Store("dat", "not a folder"); }},
        {"a folder in the place of init.vexa", m_dir,
         [this] { std::filesystem::create_directories(m_dir + "dat/init.vexa"); }},
        {"no executable directory", m_dir + "gone/", [] {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_dir + "dat");
        m_desktop->shown.clear();
        c.prepare();
        auto form = FormWith(KnownValues());
        form->m_tag.m_pszExeDir = c.exeDir;
        const std::vector<std::string> before = Entries();
        form->SaveSettings();
        EXPECT_EQ(Boxes(), WriteFailedBox());
        EXPECT_EQ(Entries(), before);
    }
}

TEST_F(SettingsTest, ReadOnlyFileIsReadButNotReplaced) {
    const bool ran = RunUnprivileged(m_dir, [&] {
        Store("dat/init.vexa", Joined(KnownLines()));
        ASSERT_EQ(::chmod((m_dir + "dat/init.vexa").c_str(), 0444), 0);
        auto form = FormWith(PresetValues());
        EXPECT_EQ(form->LoadSettings(), 1);
        EXPECT_EQ(ValuesOf(*form), KnownValues());
        FormWith(PresetValues())->SaveSettings();
        EXPECT_EQ(Load("dat/init.vexa"), Joined(KnownLines()));
        EXPECT_EQ(Entries("dat"), kOnlyTheFile);
        EXPECT_EQ(Boxes(), WriteFailedBox());
    });
    if (!ran) GTEST_SKIP() << "cannot give up root";
}

// The save runs in a child whose files may not grow past a few hundred bytes;
// it sends back the boxes it showed, one "style text" a line.
TEST_F(SettingsTest, FullDiskKeepsTheOldFileAndShowsMessageEight) {
    constexpr rlim_t kMaxFileBytes = 512;
    Store("dat/init.vexa", Joined(KnownLines()));
    Values large = KnownValues();
    large["m_strQuestionFile"] = std::string(4 * kMaxFileBytes, 'q');
    auto form = FormWith(large);

    int report[2];
    ASSERT_EQ(::pipe(report), 0);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::close(report[0]);
        ::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{kMaxFileBytes, kMaxFileBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        form->SaveSettings();
        std::string shown;
        for (const std::string& box : Boxes()) shown += box + "\n";
        const bool sent = ::write(report[1], shown.data(), shown.size()) == static_cast<ssize_t>(shown.size());
        ::_exit(sent ? 0 : 1);
    }
    ::close(report[1]);
    std::string shown;
    char buffer[256];
    for (ssize_t got; (got = ::read(report[0], buffer, sizeof buffer)) > 0;) {
        shown.append(buffer, static_cast<size_t>(got));
    }
    ::close(report[0]);
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);

    EXPECT_EQ(Split(shown, "\n"), WriteFailedBox());
    EXPECT_EQ(Load("dat/init.vexa"), Joined(KnownLines()));
    EXPECT_EQ(Entries("dat"), kOnlyTheFile);
}
