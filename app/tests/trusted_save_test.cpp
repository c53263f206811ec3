// `vexa --write` saving its page and settings file as careful editors save:
// each new file on the disk before it takes the old one's name and the folder
// after; a file that must keep its inode (a second name, a folder of
// another's) rewritten in place, its old bytes on the disk first; the old file's ACL
// and extended attributes kept; a FIFO in dat/ never waited for; the
// overwrite question answered from a short line only.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/tests/program_copy.h"
#include "app/tests/run_texts.h"
#include "platform/cp932.h"
#include "tabletag/table_tag.h"
#include "testing/temporary_folders.h"

namespace {

namespace fs = std::filesystem;

ino_t InodeOf(const std::string& path) {
    struct stat info {};
    return ::stat(path.c_str(), &info) == 0 ? info.st_ino : 0;
}

class TrustedSaveTest : public ProgramCopyTest {
protected:
    // The page and the settings file of a count of 3, then of 2, each written
    // over the other: what a run leaves, old or new.
    void SetUp() override {
        ProgramCopyTest::SetUp();
        ASSERT_EQ(Run(Args(2)).status, 0);
        freshPage = home.Load("page.htm");
        freshSettings = home.Load("dat/init.vexa");
        ASSERT_EQ(Run(Args(3), "y\n").status, 0);
        oldPage = home.Load("page.htm");
        oldSettings = home.Load("dat/init.vexa");
    }

    void ExpectOld() const {
        EXPECT_EQ(home.Load("page.htm"), oldPage);
        EXPECT_EQ(home.Load("dat/init.vexa"), oldSettings);
    }
    void ExpectFresh() const {
        EXPECT_EQ(home.Load("page.htm"), freshPage);
        EXPECT_EQ(home.Load("dat/init.vexa"), freshSettings);
    }

    std::string oldPage, oldSettings, freshPage, freshSettings;
};

// What a trace of the flushes and renames says, a call a line: "flush file",
// "flush folder PATH" or "rename PATH" (the name taken); "mark file" for a
// flush of data alone and "remove a copy" for a copy of old bytes unlinked.
std::vector<std::string> FlushesAndRenames(const std::string& trace) {
    std::vector<std::string> calls;
    std::ifstream lines(trace);
    for (std::string line; std::getline(lines, line);) {
        if (line.find("fsync(") != std::string::npos) {
            const size_t open = line.find('<'), close = line.find('>', open);
            const std::string path = line.substr(open + 1, close - open - 1);
            calls.push_back(fs::is_directory(path) ? "flush folder " + path : "flush file");
        } else if (const size_t rename = line.find("rename("); rename != std::string::npos) {
            const size_t to = line.find(", \"", rename) + 3;
            calls.push_back("rename " + line.substr(to, line.find('"', to) - to));
        } else if (line.find("fdatasync(") != std::string::npos) {
            calls.push_back("mark file");
        } else if (line.find("unlink(") != std::string::npos && line.find(".old\"") != std::string::npos) {
            calls.push_back("remove a copy");
        }
    }
    return calls;
}

// On a file system without a heuristic of its own for renames, only these
// flushes make a crash leave the old file or the new, never an empty one.
TEST_F(TrustedSaveTest, FlushesEachNewFileBeforeItsRenameAndTheFolderAfter) {
    if (!CanInjectReadErrors()) GTEST_SKIP() << "strace is not installed";
    const std::string trace = io.PathOf("trace");
    const Outcome run = Run(Args(2), "y\n",
                            {.tracer = {"strace", "-f", "-qq", "-y", "-o", trace, "-e",
                                        "trace=fsync,fdatasync,rename,renameat,renameat2"}});
    EXPECT_EQ(run.status, 0);
    const std::string dat = home.PathOf("dat");
    EXPECT_EQ(
        FlushesAndRenames(trace),
        (std::vector<std::string>{"flush file", "rename " + dat + "/init.vexa", "flush folder " + dat, "flush file",
                                  "rename " + home.PathOf("page.htm"), "flush folder " + home.Path()}));
    ExpectFresh();
}

TEST_F(TrustedSaveTest, AFailedFlushIsAFailedWriteThatKeepsTheOldFiles) {
    if (!CanInjectReadErrors()) GTEST_SKIP() << "strace is not installed";
    const Outcome run =
        Run(Args(2), "y\n", {.tracer = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "inject=fsync:error=EIO"}});
    EXPECT_EQ(run.status, TS_OUTPUT_WRITE_FAILED);
    EXPECT_EQ(run.err, About(TS_INIT_WRITE_FAILED, home.PathOf("dat/init.vexa"), "Input/output error") + Question() +
                           About(TS_OUTPUT_WRITE_FAILED, home.PathOf("page.htm"), "Input/output error"));
    ExpectOld();
    EXPECT_EQ(home.Entries(), kHomeNames);
    EXPECT_EQ(home.Entries("dat"), kDatNames);
}

// A published copy of the page and a settings file shared with a second
// portable copy stay the same files: both names see the new bytes.
TEST_F(TrustedSaveTest, FilesWithASecondNameAreRewrittenInPlace) {
    ScratchFolder other;
    fs::create_hard_link(home.PathOf("page.htm"), other.PathOf("published.htm"));
    fs::create_hard_link(home.PathOf("dat/init.vexa"), other.PathOf("init.vexa"));
    const ino_t page = InodeOf(home.PathOf("page.htm")), settings = InodeOf(home.PathOf("dat/init.vexa"));
    const TemporaryFolders temporary;

    EXPECT_EQ(Run(Args(2), "y\n").status, 0);
    ExpectFresh();
    EXPECT_EQ(other.Load("published.htm"), freshPage);
    EXPECT_EQ(other.Load("init.vexa"), freshSettings);
    EXPECT_EQ(InodeOf(home.PathOf("page.htm")), page);
    EXPECT_EQ(InodeOf(home.PathOf("dat/init.vexa")), settings);
    EXPECT_EQ(home.Entries(), kHomeNames);
    EXPECT_EQ(home.Entries("dat"), kDatNames);
    EXPECT_EQ(other.Entries(), (std::vector<std::string>{"init.vexa", "published.htm"}));
    EXPECT_EQ(fs::directory_iterator(temporary.Path()), fs::directory_iterator());
}

// The old bytes of a page with a second name are on the disk before it is
// overwritten, and the removal of their copy once it holds the new ones: a
// power cut anywhere leaves the old page or its copy, or the new page alone.
TEST_F(TrustedSaveTest, ARewriteInPlaceFlushesItsCopyFirstAndTheCopysRemovalLast) {
    if (!CanInjectReadErrors()) GTEST_SKIP() << "strace is not installed";
    ScratchFolder other;
    fs::create_hard_link(home.PathOf("page.htm"), other.PathOf("published.htm"));
    const std::string trace = io.PathOf("trace");
    const Outcome run =
        Run(Args(2), "y\n",
            {.tracer = {"strace", "-f", "-qq", "-y", "-o", trace, "-e", "trace=fsync,fdatasync,rename,unlink"}});
    EXPECT_EQ(run.status, 0);
    const std::string dat = home.PathOf("dat");
    EXPECT_EQ(FlushesAndRenames(trace),
              (std::vector<std::string>{"flush file", "rename " + dat + "/init.vexa", "flush folder " + dat,
                                        "flush file", "flush folder " + home.Path(), "flush file", "mark file",
                                        "remove a copy", "flush folder " + home.Path()}));
    ExpectFresh();
    EXPECT_EQ(other.Load("published.htm"), freshPage);
    EXPECT_EQ(home.Entries(), kHomeNames);
}

// A folder where anyone makes files but only their owner renames them: the
// user may write the page and the settings file, not rename over them.
TEST_F(TrustedSaveTest, FilesOfAnotherInAStickyFolderAreRewrittenInPlace) {
    constexpr fs::perms kSticky = fs::perms::all | fs::perms::sticky_bit;
    fs::permissions(home.Path(), kSticky);
    fs::permissions(home.PathOf("dat"), kSticky);
    fs::permissions(home.PathOf("page.htm"), kReadWriteForAll);
    fs::permissions(home.PathOf("dat/init.vexa"), kReadWriteForAll);
    const Outcome run = Run(Args(2), "y\n", {.unprivileged = true});
    if (run.status == kStillRoot) GTEST_SKIP() << "cannot run the program as an unprivileged user";
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.err, Question());
    ExpectFresh();
    EXPECT_EQ(home.Entries(), kHomeNames);
    EXPECT_EQ(home.Entries("dat"), kDatNames);
}

// The attribute's bytes, empty when there is none.
std::string Attribute(const std::string& path, const char* name) {
    std::string value(4096, '\0');
    const ssize_t size = ::getxattr(path.c_str(), name, value.data(), value.size());
    value.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return value;
}

// A page shared with one more user through an ACL stays shared, and its group
// keeps what it had; an attribute of the user's own stays too.
TEST_F(TrustedSaveTest, TheOldFilesAclAndAttributesPassToTheNewFile) {
    const std::vector<std::string> files = {home.PathOf("page.htm"), home.PathOf("dat/init.vexa")};
    for (const std::string& file : files) {
        if (std::system(("setfacl -m u:nobody:rw " + file + " 2>/dev/null").c_str()) != 0) {
            GTEST_SKIP() << "no ACLs here (setfacl from the package acl)";
        }
        ASSERT_EQ(::setxattr(file.c_str(), "user.vexa", "kept", 4, 0), 0);
    }
    const std::string acl = Attribute(files[0], "system.posix_acl_access");
    ASSERT_FALSE(acl.empty());
    const fs::perms mode = fs::status(files[0]).permissions();

    EXPECT_EQ(Run(Args(2), "y\n").status, 0);
    ExpectFresh();
    for (const std::string& file : files) {
        SCOPED_TRACE(file);
        EXPECT_EQ(Attribute(file, "system.posix_acl_access"), acl);
        EXPECT_EQ(Attribute(file, "user.vexa"), "kept");
        EXPECT_EQ(fs::status(file).permissions(), mode);
    }
}

// A FIFO in place of the settings file or the font list is never waited for:
// the start goes on, and the save names it as a file not read through.
TEST_F(TrustedSaveTest, AFifoInDatIsNeitherWaitedForNorReplaced) {
    for (const char* name : {"dat/init.vexa", "dat/font.vexa"}) {
        SCOPED_TRACE(name);
        fs::remove(home.PathOf(name));
        ASSERT_EQ(::mkfifo(home.PathOf(name).c_str(), 0600), 0);
        io.Store("yes", "y\n");
        const pid_t pid = Start(Args(2), io.PathOf("yes"));
        // A run that waits for a writer is ended here rather than left to hang;
        // Wait then collects it.
        siginfo_t ended{};
        for (int tenth = 0; tenth < 100; ++tenth) {
            if (::waitid(P_PID, static_cast<id_t>(pid), &ended, WEXITED | WNOHANG | WNOWAIT) == 0 && ended.si_pid != 0)
                break;
            ::usleep(100000);
        }
        if (ended.si_pid == 0) ::kill(pid, SIGKILL);
        const Outcome run = Wait(pid);
        EXPECT_EQ(run.status, 0);
        EXPECT_EQ(run.err, About(TS_INIT_WRITE_FAILED, home.PathOf(name), "Operation not supported") + Question());
        EXPECT_EQ(fs::symlink_status(home.PathOf(name)).type(), fs::file_type::fifo);
        EXPECT_EQ(home.Load("page.htm"), freshPage);
        fs::remove(home.PathOf(name));
        home.Store("dat/init.vexa", oldSettings);
        home.Store("page.htm", oldPage);
    }
}

// The answer is a short line: a longer one is No, and an endless one is not
// held, under a memory limit that a line of it would soon pass.
TEST_F(TrustedSaveTest, TheOverwriteQuestionReadsAShortLineAtMost) {
    const struct {
        const char* what;
        std::string input;  // empty: /dev/zero
        int status;
    } cases[] = {
        {"yes", "yes\n", TS_ALL_GREEN},
        {"yes after a few blanks", std::string(100, ' ') + "y\n", TS_ALL_GREEN},
        {"yes after a line's worth of blanks", std::string(8192, ' ') + "y\n", TS_OVERWRITE_DECLINED},
        {"an endless line", "", TS_OVERWRITE_DECLINED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.input.empty() && !CanLimitMemory()) continue;
        io.Store("answer", c.input);
        const Outcome run = Wait(Start(Args(2), c.input.empty() ? "/dev/zero" : io.PathOf("answer"),
                                       {.memoryLimit = c.input.empty() ? rlim_t{256} << 20 : 0}));
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, Question());
        EXPECT_EQ(home.Load("page.htm"), c.status == TS_ALL_GREEN ? freshPage : oldPage);
        home.Store("page.htm", oldPage);
    }
}

}  // namespace
