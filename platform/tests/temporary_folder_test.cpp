/*
 * Follows a temporary folder from its making to its removal: where it is made, who may enter it,
 * what it reports when it cannot be made, and that it goes with its contents. Each test sets the
 * base folder through a TemporaryFolders object built before the TemporaryFolder that is to use
 * it. A scratch folder serves as the base where leftovers are looked for, so an empty listing
 * proves the removal.
 */
#include "platform/temporary_folder.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <new>
#include <string>
#include <vector>

#include "testing/temporary_folders.h"
#include "testing/test_files.h"

namespace {

namespace fs = std::filesystem;

TEST(TemporaryFolderTest, IsANewPrivateFolderInTmpDirGoneWithAllItHolds) {
    ScratchFolder scratch;
    const std::string base = scratch.Path() + "/";  // a trailing separator is not doubled
    const TemporaryFolders tmpDir(base.c_str());
    // Kept outside the block so that the path can still be checked once the folder object is gone.
    std::string host;
    {
        const platform::TemporaryFolder folder;
        const platform::TemporaryFolder other;
        ASSERT_TRUE(folder.Made());
        host = folder.Host();
        // Host() ends in a separator, so the first parent_path() only drops that and the second
        // gives the base folder.
        EXPECT_EQ(fs::path(host).parent_path().parent_path(), fs::path(scratch.Path()));
        EXPECT_EQ(host.back(), '/');
        EXPECT_NE(other.Host(), host);
        EXPECT_EQ(fs::status(host).permissions(), fs::perms::owner_all);
        fs::create_directory(host + "inner");
        // The unnamed stream closes at the end of the statement, so the file is complete before
        // the folder is removed.
        std::ofstream(host + "inner/page.htm") << "page";
    }
    EXPECT_FALSE(fs::exists(host));
    EXPECT_EQ(scratch.Entries(), std::vector<std::string>{});
}

TEST(TemporaryFolderTest, FallsBackToTmpAndSaysWhenNoneCanBeMade) {
    const struct {
        const char* what;
        const char* tmpDir;  // null: unset
        std::string parent;  // empty: not made
    } cases[] = {
        {"unset", nullptr, "/tmp"},
        {"relative, which does not count", "tmp", "/tmp"},
        {"a folder that is not there", "/nonexistent-vexa-folder", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const TemporaryFolders tmpDir(c.tmpDir);
        const platform::TemporaryFolder folder;
        EXPECT_EQ(folder.Made(), !c.parent.empty());
        if (folder.Made()) {
            EXPECT_EQ(fs::path(folder.Host()).parent_path().parent_path(), fs::path(c.parent));
            EXPECT_EQ(folder.Refused(), "");
            EXPECT_EQ(folder.Error(), 0);
        } else {
            EXPECT_EQ(folder.Host(), "");
            // The pattern comes back with its X's unfilled. tmpDir is not null here, as the one
            // case without a parent names a folder.
            EXPECT_EQ(folder.Refused(), std::string(c.tmpDir) + "/vexa-XXXXXX");
            EXPECT_EQ(folder.Error(), ENOENT);
        }
    }
}

// The folder is left to no destructor here: a signal that ends the program,
// or exit() (which the window system's library calls when the display goes
// away), removes it with the files in it.
TEST(TemporaryFolderTest, GoesWhenASignalOrExitEndsTheProgram) {
    ScratchFolder scratch;
    const TemporaryFolders tmpDir(scratch.Path().c_str());
    // 0 stands for ending through exit() instead of a signal.
    for (const int ending : {SIGTERM, SIGINT, SIGHUP, SIGUSR1, SIGPIPE, 0}) {
        SCOPED_TRACE(ending != 0 ? strsignal(ending) : "exit");
        const pid_t child = ::fork();
        if (child == 0) {
            // Called in the child, so the test program's own signal handling stays as it was.
            platform::PrepareForSignals();
            // Never destroyed, and no leak either.
            alignas(platform::TemporaryFolder) static unsigned char storage[sizeof(platform::TemporaryFolder)];
            const auto* folder = new (storage) platform::TemporaryFolder;
            std::ofstream(folder->Host() + "preview.htm") << "page";
            if (ending != 0) ::raise(ending);
            // std::exit runs the exit handlers, which _exit would skip. It also catches a signal
            // that failed to end the child: code 3 is then no death by signal, and the check in
            // the parent fails.
            std::exit(3);
        }
        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        if (ending != 0) {
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == ending) << status;
        } else {
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
        }
        // Looked at only after waitpid, when the child can no longer be removing anything.
        EXPECT_EQ(scratch.Entries(), std::vector<std::string>{});
        // Clears what a failed round left, so that it does not fail the next ones too.
        scratch.Empty();
    }
}

}  // namespace
