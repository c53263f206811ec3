#include "platform/paths.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <cerrno>
#include <filesystem>
#include <string>
#include <string_view>

#include "platform/cp932.h"
#include "platform/host_names.h"
#include "testing/test_files.h"

namespace {

namespace fs = std::filesystem;

TEST(ExecutableFolderTest, IsTheFolderOfTheRunningProgram) {
    const platform::ProgramFolder folder = platform::ExecutableFolder();
    EXPECT_TRUE(folder.Usable());
    EXPECT_EQ(folder.host, fs::read_symlink("/proc/self/exe").parent_path().string() + "/");
    EXPECT_EQ(folder.cp932, folder.host);  // the build folder's name is ASCII
}

// The test program's folder holds no dat/ and, for an unprivileged user, may
// not be written: Vexa's folder is then the user's data folder.
TEST(VexaFolderTest, IsTheExecutablesFolderWhereItMayBeWrittenElseTheUsersDataFolder) {
    ASSERT_FALSE(fs::exists(platform::ExecutableFolder().host + "dat"));
    if (::access(platform::ExecutableFolder().host.c_str(), W_OK) == 0) {
        EXPECT_EQ(platform::VexaFolder().host, platform::ExecutableFolder().host);
    }
    ScratchFolder home;
    const bool ran = RunUnprivileged(home.Path(), [&] {
        if (::access(platform::ExecutableFolder().host.c_str(), W_OK) == 0) return;  // not to be tested here
        const struct {
            const char* what;
            const char* xdgDataHome;  // null: unset
            std::string folder;
        } cases[] = {
            {"unset", nullptr, home.Path() + "/.local/share/vexa/"},
            {"relative, which does not count", "data", home.Path() + "/.local/share/vexa/"},
            {"absolute", "/srv/data/", "/srv/data/vexa/"},
        };
        ::setenv("HOME", home.Path().c_str(), 1);
        for (const auto& c : cases) {
            SCOPED_TRACE(c.what);
            if (c.xdgDataHome != nullptr) {
                ::setenv("XDG_DATA_HOME", c.xdgDataHome, 1);
            } else {
                ::unsetenv("XDG_DATA_HOME");
            }
            const platform::ProgramFolder folder = platform::VexaFolder();
            EXPECT_TRUE(folder.Usable());
            EXPECT_EQ(folder.host, c.folder);
            EXPECT_EQ(folder.cp932, c.folder);
        }
    });
    if (!ran) GTEST_SKIP() << "cannot give up root";
}

// A path that holds no name the system gave, as one from the settings file:
// each name of it is found in the form it exists in (a folder of one form may
// hold a file of the other), and a new one takes the given form. A name the
// system gave then names that very file, whatever exists.
TEST(HostPathTest, FindsEachNameInTheFormItExistsInUnlessTheSystemGaveIt) {
    ScratchFolder scratch;
    for (const platform::TwoForms& forms : platform::kTwoForms) {
        const std::string given(forms.given), typed(forms.typed);
        for (const bool folderTyped : {false, true}) {
            const std::string folderForm = folderTyped ? typed : given;
            const std::string fileForm = folderTyped ? given : typed;
            SCOPED_TRACE("folder " + folderForm + ", file " + fileForm);
            scratch.Empty();
            fs::create_directory(scratch.PathOf("f" + folderForm));
            scratch.Store("f" + folderForm + "/q" + fileForm + ".txt", "");
            const std::string folder = platform::Cp932(scratch.PathOf("f" + folderForm + "/"));
            EXPECT_EQ(platform::HostPath(folder + platform::Cp932("q" + fileForm + ".txt")),
                      scratch.PathOf("f" + folderForm + "/q" + fileForm + ".txt"));
            EXPECT_EQ(platform::HostPath(folder + "new.htm"), scratch.PathOf("f" + folderForm + "/new.htm"));
            EXPECT_EQ(platform::HostPath(folder + platform::Cp932("new" + typed + ".htm")),
                      scratch.PathOf("f" + folderForm + "/new" + given + ".htm"));
        }
    }
    for (const platform::TwoForms& forms : platform::kTwoForms) {
        const std::string given(forms.given), typed(forms.typed);
        SCOPED_TRACE(typed);
        scratch.Empty();
        scratch.Store("q" + given + ".txt", "");
        const std::string name = *platform::TakeHostName("q" + typed + ".txt");
        EXPECT_EQ(platform::HostPath(platform::Cp932(scratch.Path() + "/") + name),
                  scratch.PathOf("q" + typed + ".txt"));
    }
    EXPECT_EQ(platform::HostPath(platform::Cp932("/質問/q.txt")), "/質問/q.txt");
}

TEST(MakeFolderTest, MakesTheLastFolderAndTakesOneThatIsThereAlready) {
    ScratchFolder scratch;
    fs::create_symlink("nowhere", scratch.PathOf("link"));
    scratch.Store("file", "");
    const struct {
        std::string path;
        bool made;
        int error;
    } cases[] = {
        {scratch.PathOf("dat"), true, 0},
        {scratch.PathOf("dat"), true, 0},  // made a moment ago, by another run perhaps
        {scratch.PathOf("missing/dat"), false, ENOENT},
        {scratch.PathOf("file"), false, EEXIST},
        {scratch.PathOf("link"), false, EEXIST},  // no folder is made through a link to nothing
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        errno = 0;
        EXPECT_EQ(platform::MakeFolder(c.path), c.made);
        EXPECT_EQ(c.made ? 0 : errno, c.error);
    }
    EXPECT_TRUE(fs::is_directory(scratch.PathOf("dat")));
    EXPECT_FALSE(fs::exists(scratch.PathOf("nowhere")));
}

TEST(MakeFolderTest, MakeFoldersMakesEveryMissingLevel) {
    ScratchFolder scratch;
    EXPECT_TRUE(platform::MakeFolders(scratch.PathOf("a/b/c/")));
    EXPECT_TRUE(fs::is_directory(scratch.PathOf("a/b/c")));
    EXPECT_TRUE(platform::MakeFolders(scratch.PathOf("a/b")));
    scratch.Store("a/file", "");
    EXPECT_FALSE(platform::MakeFolders(scratch.PathOf("a/file/d")));
}

}  // namespace
