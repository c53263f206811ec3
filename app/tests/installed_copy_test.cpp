// Where `vexa --write` keeps its files: an installed copy (in the bin/ of an
// installation, known by the man page or the window library installed beside
// that bin/) in the user's own $XDG_DATA_HOME/vexa, whoever runs it, root
// too; a portable copy beside itself. One user's run never writes into the
// installation, so that it cannot break another's.

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "app/tests/program_copy.h"

namespace {

namespace fs = std::filesystem;

class InstalledCopyTest : public ProgramCopyTest {
protected:
    // $XDG_DATA_HOME for the runs, put back after.
    void SetUp() override {
        ProgramCopyTest::SetUp();
        const char* before = std::getenv("XDG_DATA_HOME");
        if (before != nullptr) m_dataHomeBefore = before;
        ::setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    }
    void TearDown() override {
        if (m_dataHomeBefore.empty()) {
            ::unsetenv("XDG_DATA_HOME");
        } else {
            ::setenv("XDG_DATA_HOME", m_dataHomeBefore.c_str(), 1);
        }
    }

    ScratchFolder data;  // the user's $XDG_DATA_HOME

private:
    std::string m_dataHomeBefore;
};

// Owned by the user nobody, so that a run as nobody may write there.
void GiveToNobody(const std::string& folder) {
    const UnprivilegedUser nobody = Nobody();
    ASSERT_EQ(::chown(folder.c_str(), nobody.uid, nobody.gid), 0);
    for (const auto& entry : fs::recursive_directory_iterator(folder)) {
        ASSERT_EQ(::lchown(entry.path().c_str(), nobody.uid, nobody.gid), 0);
    }
}

TEST_F(InstalledCopyTest, AnInstalledCopyKeepsItsFilesInTheUsersDataFolderAPortableOneBesideItself) {
    const std::vector<std::string> args = {"--write",  "--count",     "3",        "--question", "questions.txt",
                                           "--answer", "answers.txt", "--output", "page"};
    const struct {
        const char* what;
        std::vector<std::string> installed;  // the files beside the program, by their paths in the prefix
        bool userOwnsThePrefix;              // a per-user prefix such as ~/.local, else the system's
        bool unprivileged;
        bool installedCopy;
    } cases[] = {
        {"system prefix, root", {"share/man/man1/vexa.1"}, false, false, true},
        {"system prefix, a user", {"share/man/man1/vexa.1"}, false, true, true},
        {"system prefix, root, a dat/ left in bin/", {"share/man/man1/vexa.1", "bin/dat/"}, false, false, true},
        {"system prefix, window only, root", {"lib/vexa/libvexa_qt.so"}, false, false, true},
        {"per-user prefix, its user", {"share/man/man1/vexa.1", "lib/vexa/libvexa_qt.so"}, true, true, true},
        {"per-user prefix, root", {"share/man/man1/vexa.1"}, true, false, true},
        {"a build folder's bin/, root", {}, false, false, false},
        {"a copy with its window library, root", {"bin/libvexa_qt.so"}, false, false, false},
        {"a copy of a user's own, with its dat/", {"bin/dat/"}, true, true, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const char* made : {"bin", "share", "lib"}) fs::remove_all(home.PathOf(made));
        data.Empty();
        fs::create_directories(home.PathOf("bin"));
        fs::copy_file(home.PathOf("vexa"), home.PathOf("bin/vexa"));
        for (const std::string& file : c.installed) {
            fs::create_directories(fs::path(home.PathOf(file)).parent_path());
            if (!file.ends_with('/')) home.Store(file, "");
        }
        fs::permissions(home.Path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                         fs::perms::others_read | fs::perms::others_exec);
        if (c.userOwnsThePrefix && ::geteuid() == 0) GiveToNobody(home.Path());
        if (::geteuid() == 0) GiveToNobody(data.Path());
        const std::vector<std::string> before = home.Entries("bin");

        const Outcome run = Run(args, "", {.unprivileged = c.unprivileged, .program = "bin/vexa"});
        if (run.status == kStillRoot) GTEST_SKIP() << "cannot run the program as an unprivileged user";
        EXPECT_EQ(run.status, 0) << run.err;
        const std::string folder = c.installedCopy ? data.PathOf("vexa/") : home.PathOf("bin/");
        EXPECT_TRUE(fs::is_regular_file(folder + "page.htm"));
        EXPECT_TRUE(fs::is_regular_file(folder + "dat/init.vexa"));
        if (c.installedCopy) {
            EXPECT_EQ(home.Entries("bin"), before);
        } else {
            EXPECT_EQ(data.Entries(), std::vector<std::string>{});
        }
    }
}

}  // namespace
