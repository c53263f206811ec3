/*
 * Checks how a form's settings are saved to dat/init.vexa and read back, on real files in a
 * scratch folder. Tests typically put files in place, build a form from a map of values, save it,
 * then compare the returned status, path and errno, the file's bytes and the folder's entries. A
 * load leaves its outcome in the form, and the next save on that same form refuses if a file was
 * there but could not be read through. Tests that save without loading therefore exercise the
 * writing alone. Failure cases also check that the old file and its surroundings are unchanged.
 */
#include <sys/stat.h>

#include <cerrno>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "settings/tests/settings_fixture.h"
#include "testing/test_files.h"

namespace {

// Expected content of dat after a save, failed or not. Comparing the whole listing also catches a
// temporary file left beside the settings.
const std::vector<std::string> kOnlyTheFile = {"init.vexa"};

}  // namespace

TEST_F(SettingsTest, WritesEveryLineToTheByteAndReplacesTheOldFile) {
    Store("dat/init.vexa", "an older file\r\n");
    auto form = FormWith(KnownValues());
    EXPECT_TRUE(form->SaveSettings().Ok());
    // The expected text ends its lines with CRLF while SettingsText joins them with a bare LF, so
    // the match also depends on the writer's conversion. The 42 known lines are followed by the 14
    // page lines, which this form has at their starting values.
    EXPECT_EQ(Load("dat/init.vexa"), Joined(WithStartPageLines(KnownLines())));
    EXPECT_EQ(Entries("dat"), kOnlyTheFile);
}

TEST_F(SettingsTest, EveryValueComesBackFromASavedFile) {
    Values longTexts = KnownValues();
    // Texts have no length limit of their own here: 260 digits and a path of over 300 bytes must
    // survive, and the percent sign below must pass as plain text.
    longTexts["m_strCount"] = std::string(260, '9');
    longTexts["m_strQuestionFile"] = "/home/" + std::string(300, 'q') + platform::Cp932("/質問.txt");
    longTexts["m_strAnswerFile"] = "100% sure";
    for (const Values& values : {KnownValues(), PresetValues(), longTexts}) {
        // The count tells the three rounds apart: "25", "untouched" and the 260 nines.
        SCOPED_TRACE(values.at("m_strCount"));
        EXPECT_TRUE(FormWith(values)->SaveSettings().Ok());
        // A fresh form is loaded, so values that match can only have come from the file.
        auto form = NewForm();
        EXPECT_EQ(form->LoadSettings(), 1);
        EXPECT_EQ(ValuesOf(*form), values);
    }
}

TEST_F(SettingsTest, ListsWithoutSelectionAreStoredAsMinusOne) {
    NewForm()->SaveSettings();
    const std::vector<std::string> lines = Split(Load("dat/init.vexa"));
    // Must stop the test on a mismatch, since the loop below indexes the lines without a check.
    // The expected size is 42 + 14 = 56.
    ASSERT_EQ(lines.size(), 42u + StartPageLines().size());
    for (const ValueLine& v : ValueLines()) {
        // Searching backwards from position 0 can match only at the start, so this keeps the list
        // fields and passes over texts, boxes and flags.
        if (v.name.rfind("m_cb", 0) != 0) continue;
        EXPECT_EQ(lines[static_cast<size_t>(v.line - 1)].substr(v.column), "-1") << v.name;
    }
}

TEST_F(SettingsTest, FirstSaveMakesTheFolder) {
    auto form = FormWith(KnownValues());
    // A missing file gives 0 but no unread error, so the save that follows on the same form is
    // still allowed. Its first open fails for want of dat, and it opens again after making the
    // folder.
    EXPECT_EQ(form->LoadSettings(), 0);
    EXPECT_TRUE(form->SaveSettings().Ok());
    EXPECT_TRUE(std::filesystem::is_directory(m_dir + "dat"));
    EXPECT_EQ(Load("dat/init.vexa"), Joined(WithStartPageLines(KnownLines())));
}

// The failure names the settings file, also where its folder could not be made.
TEST_F(SettingsTest, AFileThatCannotBeWrittenIsAFailedSave) {
    const struct {
        const char* what;
        std::string exeDir;
        std::function<void()> prepare;
        int error;
    } cases[] = {
        {"a file in the place of dat", m_dir, [this] { Store("dat", "not a folder"); }, EEXIST},
        {"a folder in the place of init.vexa", m_dir,
         [this] { std::filesystem::create_directories(m_dir + "dat/init.vexa"); }, EISDIR},
        {"a file in the place of Vexa's folder", m_dir + "gone/", [this] { Store("gone", "not a folder"); }, EEXIST},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs a clean start: the plain file that the first one leaves at dat would
        // keep the second from creating a folder there.
        std::filesystem::remove_all(m_dir + "dat");
        std::filesystem::remove_all(m_dir + "gone");
        c.prepare();
        auto form = FormWith(KnownValues());
        // NewForm has already set the scratch folder here, so the case's own folder must be put in
        // after FormWith and before the save.
        form->m_tag.m_pszExeDir = c.exeDir;
        // Taken after the obstacle is in place, so the comparison at the end shows that the failed
        // save added and removed nothing.
        const std::vector<std::string> before = Entries();
        const TagResult saved = form->SaveSettings();
        EXPECT_EQ(saved.status, TS_INIT_WRITE_FAILED);
        EXPECT_EQ(saved.message, g_pszStatusMsg[TS_INIT_WRITE_FAILED]);
        EXPECT_EQ(saved.path, c.exeDir + "dat/init.vexa");
        EXPECT_EQ(saved.error, c.error);
        EXPECT_EQ(Entries(), before);
    }
}

// A line end inside a value would move every later value to another line.
TEST_F(SettingsTest, AValueHoldingALineEndIsNeverStored) {
    Store("dat/init.vexa", Joined(KnownLines()));
    for (const char* name : {"m_strCount", "m_strBorder", "m_strColWidth3", "m_strQuestionFile", "m_strOutputName"}) {
        for (const char* lineEnd : {"\n", "\r", "\r\n"}) {
            SCOPED_TRACE(std::string(name) + " with " + (lineEnd[0] == '\n' ? "LF" : "CR"));
            Values values = KnownValues();
            values[name] = "3" + std::string(lineEnd) + "4";
            const TagResult saved = FormWith(values)->SaveSettings();
            EXPECT_EQ(saved.status, TS_INIT_WRITE_FAILED);
            EXPECT_EQ(saved.path, m_dir + "dat/init.vexa");
            EXPECT_EQ(saved.error, EINVAL);
            EXPECT_EQ(Load("dat/init.vexa"), Joined(KnownLines()));
            EXPECT_EQ(Entries("dat"), kOnlyTheFile);
        }
    }
}

// An installed copy's folder is made on the first write, where the page goes
// too, even when the settings cannot be saved.
TEST_F(SettingsTest, VexasOwnFolderIsMadeEvenWhereTheSettingsCannotBeSaved) {
    Values values = KnownValues();
    values["m_strQuestionFile"] = "/home/user/q\n.txt";
    auto form = FormWith(values);
    form->m_tag.m_pszExeDir = m_dir + "share/vexa/";
    EXPECT_EQ(form->SaveSettings().error, EINVAL);
    // Both missing levels are made, but no dat: the value is refused before the settings file is
    // opened, and dat is made only after a failed open.
    EXPECT_EQ(Entries(), (std::vector<std::string>{"share/", "share/vexa/"}));
}

TEST_F(SettingsTest, ReadOnlyFileIsReadButNotReplaced) {
    // File modes do not hold root back, so the body has to run without its rights for the 0444
    // below to matter.
    const bool ran = RunUnprivileged(m_dir, [&] {
        Store("dat/init.vexa", Joined(KnownLines()));
        ASSERT_EQ(::chmod((m_dir + "dat/init.vexa").c_str(), 0444), 0);
        auto form = FormWith(PresetValues());
        EXPECT_EQ(form->LoadSettings(), 1);
        EXPECT_EQ(ValuesOf(*form), KnownValues());
        // A second form is used because the first now holds the file's values. Replacing a file by
        // renaming needs write permission on the folder only, so EACCES shows that the file's own
        // mode is respected.
        const TagResult saved = FormWith(PresetValues())->SaveSettings();
        EXPECT_EQ(saved.status, TS_INIT_WRITE_FAILED);
        EXPECT_EQ(saved.error, EACCES);
        EXPECT_EQ(Load("dat/init.vexa"), Joined(KnownLines()));
        EXPECT_EQ(Entries("dat"), kOnlyTheFile);
    });
    if (!ran) GTEST_SKIP() << "cannot give up root";
}

// What was not read must not be lost: a file that is there but could not be
// read through is not replaced in that run, and the failure names it. The
// memory of the process at 0 is a regular file whose first read fails; a FIFO
// is never waited for and counts as not read through. A font list that does
// not open is as good as none.
TEST_F(SettingsTest, AFileNotReadThroughIsNotReplaced) {
    enum class Unreadable { ReadError, WriteOnly, Fifo, Folder };
    const struct {
        const char* what;
        const char* unreadable;  // dat/ name of the file that cannot be read
        Unreadable how;
        int error;  // of the save, naming the file; 0 when the settings are saved
    } cases[] = {
        {"settings file, read error", "init.vexa", Unreadable::ReadError, EIO},
        {"font list, read error", "font.vexa", Unreadable::ReadError, EIO},
        {"settings file, write-only", "init.vexa", Unreadable::WriteOnly, EACCES},
        {"font list, write-only", "font.vexa", Unreadable::WriteOnly, 0},
        {"settings file, a FIFO", "init.vexa", Unreadable::Fifo, ENOTSUP},
        {"font list, a FIFO", "font.vexa", Unreadable::Fifo, ENOTSUP},
        {"font list, a folder", "font.vexa", Unreadable::Folder, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Kept as a function so that the same steps can run directly or under RunUnprivileged. An
        // ASSERT in it returns from this function only, not from the test.
        const auto check = [&] {
            std::filesystem::remove_all(m_dir + "dat");
            Store("dat/init.vexa", Joined(KnownLines()));
            Store("dat/font.vexa", "Arial\n");
            const std::string unreadable = m_dir + "dat/" + c.unreadable;
            // Read before the file is made unreadable; the write-only cases compare against it
            // once the mode is restored.
            const std::string kept = Load(std::string("dat/") + c.unreadable);
            switch (c.how) {
                case Unreadable::WriteOnly:
                    // Opening for reading now fails with EACCES. For the settings file that counts
                    // as unread and blocks the save; for the font list only ENOTSUP does so among
                    // failed opens, hence the 0 in its case.
                    ASSERT_EQ(::chmod(unreadable.c_str(), 0200), 0);
                    break;
                case Unreadable::ReadError:
                    std::filesystem::remove(unreadable);
                    std::filesystem::create_symlink("/proc/self/mem", unreadable);
                    break;
                case Unreadable::Fifo:
                    std::filesystem::remove(unreadable);
                    ASSERT_EQ(::mkfifo(unreadable.c_str(), 0600), 0);
                    break;
                case Unreadable::Folder:
                    std::filesystem::remove(unreadable);
                    std::filesystem::create_directory(unreadable);
                    break;
            }
            auto form = FormWith(PresetValues());
            // The result differs by case and is not checked; the call matters because it records
            // the unread file for the save below.
            form->LoadSettings();
            form->m_strCount = "26";  // so that a save shows
            const TagResult saved = form->SaveSettings();
            if (c.error != 0) {
                EXPECT_EQ(saved.status, TS_INIT_WRITE_FAILED);
                EXPECT_EQ(saved.message, g_pszStatusMsg[TS_INIT_WRITE_FAILED]);
                EXPECT_EQ(saved.path, unreadable);
                EXPECT_EQ(saved.error, c.error);
            } else {
                EXPECT_TRUE(saved.Ok());
            }
            if (c.how == Unreadable::WriteOnly) {
                ASSERT_EQ(::chmod(unreadable.c_str(), 0600), 0);
                EXPECT_EQ(Load(std::string("dat/") + c.unreadable), kept);
            } else {
                // symlink_status does not follow the link, so a link that had been replaced by a
                // regular file would be noticed.
                EXPECT_EQ(std::filesystem::symlink_status(unreadable).type(),
                          c.how == Unreadable::ReadError ? std::filesystem::file_type::symlink
                          : c.how == Unreadable::Fifo    ? std::filesystem::file_type::fifo
                                                         : std::filesystem::file_type::directory);
            }
            if (std::string_view(c.unreadable) != "init.vexa") {
                std::vector<std::string> lines = KnownLines();
                if (c.error == 0) {
                    lines[1] = "01. 26";
                    lines = WithStartPageLines(lines);
                }
                EXPECT_EQ(Load("dat/init.vexa"), Joined(lines));
            }
        };
        // Root may read any file, but not its memory once it has given up root.
        if (c.how != Unreadable::WriteOnly) {
            check();
        } else if (!RunUnprivileged(m_dir, check)) {
            GTEST_SKIP() << "cannot give up root";
        }
    }
}

TEST_F(SettingsTest, MissingFilesAreNoReasonToKeepTheOldForm) {
    for (const std::string missing : {"dat/init.vexa", "dat/font.vexa", "dat"}) {
        SCOPED_TRACE(missing);
        Store("dat/init.vexa", Joined(KnownLines()));
        Store("dat/font.vexa", "Arial\n");
        // Works for a single file and for the whole folder. The load's result is left unchecked
        // since it is 1 when only the font list is gone and 0 otherwise.
        std::filesystem::remove_all(m_dir + missing);
        auto form = FormWith(KnownValues());
        form->LoadSettings();
        EXPECT_TRUE(form->SaveSettings().Ok());
    }
}

TEST_F(SettingsTest, FullDiskKeepsTheOldFile) {
    constexpr rlim_t kMaxFileBytes = 512;
    Store("dat/init.vexa", Joined(KnownLines()));
    Values large = KnownValues();
    // This one value is 4 * 512 = 2048 bytes, past the limit by itself, so the new text cannot fit
    // whatever the other lines hold.
    large["m_strQuestionFile"] = std::string(4 * kMaxFileBytes, 'q');
    auto form = FormWith(large);
    // The disk is made "full" by a limit on file size, which is why the error is EFBIG and not
    // ENOSPC. The old file is stored before the limit is passed in.
    EXPECT_EQ(RunOnAFullDisk([&] { return form->SaveSettings().error; }, kMaxFileBytes), EFBIG);
    EXPECT_EQ(Load("dat/init.vexa"), Joined(KnownLines()));
    EXPECT_EQ(Entries("dat"), kOnlyTheFile);
}
