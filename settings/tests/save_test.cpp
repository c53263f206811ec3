#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "fixture.h"
#include "testing/test_files.h"

namespace {

const std::vector<std::string> kOnlyTheFile = {"init.vexa"};

}  // namespace

TEST_F(SettingsTest, WritesEveryLineToTheByteAndReplacesTheOldFile) {
    Store("dat/init.vexa", "an older file\r\n");
    auto form = FormWith(KnownValues());
    EXPECT_TRUE(form->SaveSettings());
    EXPECT_EQ(Load("dat/init.vexa"), Joined(KnownLines()));
    EXPECT_EQ(Entries("dat"), kOnlyTheFile);
}

TEST_F(SettingsTest, EveryValueComesBackFromASavedFile) {
    Values longTexts = KnownValues();
    longTexts["m_strCount"] = std::string(260, '9');
    longTexts["m_strQuestionFile"] = "/home/" + std::string(300, 'q') + platform::Cp932("/質問.txt");
    longTexts["m_strAnswerFile"] = "100% sure";
    for (const Values& values : {KnownValues(), PresetValues(), longTexts}) {
        SCOPED_TRACE(values.at("m_strCount"));
        EXPECT_TRUE(FormWith(values)->SaveSettings());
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

TEST_F(SettingsTest, FirstSaveMakesTheFolder) {
    auto form = FormWith(KnownValues());
    EXPECT_EQ(form->LoadSettings(), 0);
    EXPECT_TRUE(form->SaveSettings());
    EXPECT_TRUE(std::filesystem::is_directory(m_dir + "dat"));
    EXPECT_EQ(Load("dat/init.vexa"), Joined(KnownLines()));
}

TEST_F(SettingsTest, AFileThatCannotBeWrittenIsAFailedSave) {
    const struct {
        const char* what;
        std::string exeDir;
        std::function<void()> prepare;
    } cases[] = {
        {"a file in the place of dat", m_dir, [this] { Store("dat", "not a folder"); }},
        {"a folder in the place of init.vexa", m_dir,
         [this] { std::filesystem::create_directories(m_dir + "dat/init.vexa"); }},
        {"a file in the place of Vexa's folder", m_dir + "gone/", [this] { Store("gone", "not a folder"); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        std::filesystem::remove_all(m_dir + "dat");
        std::filesystem::remove_all(m_dir + "gone");
        c.prepare();
        auto form = FormWith(KnownValues());
        form->m_tag.m_pszExeDir = c.exeDir;
        const std::vector<std::string> before = Entries();
        EXPECT_FALSE(form->SaveSettings());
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
        EXPECT_FALSE(FormWith(PresetValues())->SaveSettings());
        EXPECT_EQ(Load("dat/init.vexa"), Joined(KnownLines()));
        EXPECT_EQ(Entries("dat"), kOnlyTheFile);
    });
    if (!ran) GTEST_SKIP() << "cannot give up root";
}

TEST_F(SettingsTest, FullDiskKeepsTheOldFile) {
    constexpr rlim_t kMaxFileBytes = 512;
    Store("dat/init.vexa", Joined(KnownLines()));
    Values large = KnownValues();
    large["m_strQuestionFile"] = std::string(4 * kMaxFileBytes, 'q');
    auto form = FormWith(large);
    EXPECT_EQ(RunOnAFullDisk([&] { return form->SaveSettings() ? 1 : 0; }, kMaxFileBytes), 0);
    EXPECT_EQ(Load("dat/init.vexa"), Joined(KnownLines()));
    EXPECT_EQ(Entries("dat"), kOnlyTheFile);
}
