// `vexa --write` rewriting a page that must keep its inode (a second name, a
// folder the user may not write), under lasting faults, kills and many runs
// at once: the page is always the whole old or the whole new one, or, where
// the old bytes could not go back, the message names their copy and the next
// start puts them back and says so. No copy is ever left behind otherwise.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "app/tests/program_copy.h"
#include "app/tests/run_texts.h"
#include "platform/cp932.h"
#include "tabletag/table_tag.h"
#include "testing/temporary_folders.h"

namespace {

namespace fs = std::filesystem;

// The lines the program says about copies of old bytes, in UTF-8.
std::string Damaged(const std::string& copy) {
    return "ファイルは壊れています。元の内容は次の控えに残してあり、Vexaの次の起動で戻します：\n" + copy + "\n";
}
std::string PutBack(const std::string& file) { return "中断された書き出しの前の内容に戻しました：" + file + "\n"; }
std::string Removed(const std::string& file) {
    return "中断された書き出しの控えを削除しました。ファイルは完全です：" + file + "\n";
}

class InPlaceTest : public ProgramCopyTest {
protected:
    // A page of more than one piece of the rewrite's copying (1 MiB), old and
    // new, and a second name for it.
    void SetUp() override {
        ProgramCopyTest::SetUp();
        StoreInput("Read by the fire.");
        ASSERT_EQ(Run(Args(19000)).status, 0);
        fresh = home.Load("page.htm");
        StoreInput("Walk in the hills, for the leaves.");
        ASSERT_EQ(Run(Args(20000), "y\n").status, 0);
        old = home.Load("page.htm");
        ASSERT_GT(old.size(), size_t{2} << 20);
        StoreInput("Read by the fire.");
        fs::create_hard_link(home.PathOf("page.htm"), other.PathOf("published.htm"));
    }

    void StoreInput(const std::string& answer) const {
        std::string questions, answers;
        for (int n = 1; n <= 20000; ++n) {
            questions += std::to_string(n) + ". What would you like to do in autumn, and why?\r\n";
            answers += std::to_string(n) + ". " + answer + "\r\n";
        }
        home.Store("questions.txt", questions);
        home.Store("answers.txt", answers);
    }

    // The copies of old bytes in the program's folder and dat/, by path.
    std::vector<std::string> Copies() const {
        std::vector<std::string> copies;
        for (const char* folder : {"", "dat"}) {
            for (const std::string& name : home.Entries(folder)) {
                if (name.ends_with(".old"))
                    copies.push_back(home.PathOf(*folder ? std::string(folder) + "/" + name : name));
            }
        }
        return copies;
    }

    // The page as both its names show it, kept whole (the same bytes) or not.
    std::string Page() const {
        const std::string page = home.Load("page.htm");
        EXPECT_TRUE(other.Load("published.htm") == page);
        return page;
    }

    // The program's folder made one the unprivileged user may not write, the
    // page and the settings file theirs to change, dat/ open.
    void ReadOnlyFolder() const {
        fs::permissions(home.PathOf("page.htm"), kReadWriteForAll);
        fs::permissions(home.PathOf("dat/init.vexa"), kReadWriteForAll);
        fs::permissions(home.PathOf("dat"), fs::perms::all);
        fs::permissions(home.Path(), fs::perms::all & ~(fs::perms::group_write | fs::perms::others_write));
    }

    static std::vector<std::string> Traced(const std::string& injection, const std::string& path) {
        std::vector<std::string> words = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "inject=" + injection};
        if (!path.empty()) words.insert(words.end(), {"-P", path});
        return words;
    }

    ScratchFolder other;
    std::string old, fresh;
};

// A fault once a part of the new bytes has gone over the old ones: the old
// bytes go back, and their copy goes. One that lasts from one call of the
// rewrite on: where it keeps the copy from being made, the page is untouched;
// where it comes once the page is being overwritten, the old bytes cannot go
// back either. Nothing is left in the temporary folder.
TEST_F(InPlaceTest, LastingFaultsLeaveTheOldPageOrItsCopyNamedAndTheNextStartPutsItBack) {
    if (!CanInjectReadErrors()) GTEST_SKIP() << "strace is not installed";
    const struct {
        const char* injection;
        const char* reason;
        bool damaged;
    } faults[] = {
        {"pwrite64:error=ENOSPC:when=2", "No space left on device", false},
        {"pwrite64:error=ENOSPC:when=2+", "No space left on device", true},
        {"fsync:error=EIO:when=1+", "Input/output error", true},
        {"ftruncate:error=EIO:when=1+", "Input/output error", false},  // the old bytes go back, being longer
        {"pread64:error=EIO:when=1+", "Input/output error", false},    // no copy, no rewrite
    };
    const TemporaryFolders temporary;
    fs::permissions(temporary.Path(), fs::perms::all);
    for (const bool readOnly : {false, true}) {
        for (const auto& fault : faults) {
            SCOPED_TRACE(std::string(fault.injection) + (readOnly ? ", in a read-only folder" : ", hard-linked"));
            home.Store("page.htm", old);
            if (readOnly) ReadOnlyFolder();
            const Outcome run =
                Run(Args(19000), "y\n",
                    {.unprivileged = readOnly, .tracer = Traced(fault.injection, home.PathOf("page.htm"))});
            if (run.status == kStillRoot) GTEST_SKIP() << "cannot run the program as an unprivileged user";
            EXPECT_EQ(run.status, TS_OUTPUT_WRITE_FAILED);
            const std::vector<std::string> copies = Copies();
            const std::string reason = "vexa: " + home.PathOf("page.htm") + ": " + fault.reason + "\n";
            if (fault.damaged) {
                ASSERT_EQ(copies.size(), 1u);
                EXPECT_EQ(copies[0].starts_with(home.PathOf(readOnly ? "dat/." : ".")), true) << copies[0];
                EXPECT_EQ(run.err, Question() + Message(TS_OUTPUT_WRITE_FAILED) + Damaged(copies[0]) + reason);
            } else {
                EXPECT_EQ(copies, std::vector<std::string>{});
                EXPECT_EQ(run.err, Question() + Message(TS_OUTPUT_WRITE_FAILED) + reason);
                EXPECT_TRUE(Page() == old);
            }

            const Outcome next = Run({"--write"}, "n\n", {.unprivileged = readOnly});
            EXPECT_EQ(next.status, TS_OVERWRITE_DECLINED);
            EXPECT_EQ(next.err, (fault.damaged ? PutBack(home.PathOf("page.htm")) : "") + Question());
            EXPECT_TRUE(Page() == old);
            EXPECT_EQ(Copies(), std::vector<std::string>{});
            EXPECT_EQ(fs::directory_iterator(temporary.Path()), fs::directory_iterator());
            fs::permissions(home.Path(), fs::perms::owner_all);
        }
    }
}

// SIGKILL, which nothing holds back, in the middle of the rewrite or once the
// page is whole and new, or a removal of the copy that fails: the next start
// puts the old page back, or removes the copy, and says which.
TEST_F(InPlaceTest, AnInterruptedRewriteIsMendedByTheNextStart) {
    if (!CanInjectReadErrors()) GTEST_SKIP() << "strace is not installed";
    const struct {
        const char* what;
        const char* injection;
        const char* path;  // the file whose calls count; empty: any
        bool whole;        // the page new by then
    } ends[] = {
        {"killed in the middle", "pwrite64:signal=SIGKILL:when=2", "page.htm", false},
        {"killed once whole", "fdatasync:signal=SIGKILL:when=1", "", true},
        {"the copy not removed", "unlink:error=EIO", "", true},
    };
    for (const auto& end : ends) {
        SCOPED_TRACE(end.what);
        home.Store("page.htm", old);
        const Outcome run =
            Run(Args(19000), "y\n", {.tracer = Traced(end.injection, *end.path ? home.PathOf(end.path) : "")});
        const std::vector<std::string> copies = Copies();
        ASSERT_EQ(copies.size(), 1u);
        if (std::string_view(end.injection).starts_with("unlink")) {
            EXPECT_EQ(run.status, TS_ALL_GREEN);
            EXPECT_EQ(run.err, Question() + "元の内容の控えを削除できませんでした：" + copies[0] +
                                   "\nvexa: " + copies[0] + ": Input/output error\n");
        } else {
            EXPECT_EQ(run.signal, SIGKILL);
        }
        if (!end.whole) {
            EXPECT_FALSE(Page() == old || Page() == fresh);
        }

        const Outcome next = Run({"--write"}, "n\n");
        const std::string page = home.PathOf("page.htm");
        EXPECT_EQ(next.err, (end.whole ? Removed(page) : PutBack(page)) + Question());
        EXPECT_TRUE(Page() == (end.whole ? fresh : old));
        EXPECT_EQ(Copies(), std::vector<std::string>{});
    }
}

// In a folder of a group, a page and settings file of another member, which
// the user may change: a new file could not have their owner and group, so
// they are rewritten in place and keep them.
TEST_F(InPlaceTest, FilesWhoseOwnerANewFileCannotHaveAreRewrittenInPlace) {
    constexpr gid_t kGroup = 100;
    fs::remove(other.PathOf("published.htm"));
    home.Store("page.htm", old);
    for (const char* name : {"page.htm", "dat/init.vexa"}) {
        ASSERT_EQ(::chown(home.PathOf(name).c_str(), 0, kGroup), 0);
        fs::permissions(home.PathOf(name), kReadWriteForAll);
    }
    fs::permissions(home.Path(), fs::perms::all);
    fs::permissions(home.PathOf("dat"), fs::perms::all);
    const std::string settings = home.Load("dat/init.vexa");
    const Outcome run = Run(Args(19000), "y\n", {.unprivileged = true});
    if (run.status == kStillRoot) GTEST_SKIP() << "cannot run the program as an unprivileged user";
    EXPECT_EQ(run.status, TS_ALL_GREEN);
    EXPECT_EQ(run.err, Question());
    EXPECT_TRUE(home.Load("page.htm") == fresh);
    EXPECT_NE(home.Load("dat/init.vexa"), settings);
    for (const char* name : {"page.htm", "dat/init.vexa"}) {
        struct stat info {};
        ASSERT_EQ(::stat(home.PathOf(name).c_str(), &info), 0);
        EXPECT_EQ(info.st_uid, 0u) << name;
        EXPECT_EQ(info.st_gid, kGroup) << name;
    }
    EXPECT_EQ(home.Entries(), kHomeNames);
    EXPECT_EQ(home.Entries("dat"), kDatNames);
}

// Each run holds the page's lock for its whole write, so that the last one's
// page stands, whole.
TEST_F(InPlaceTest, TwentyWritersAtOnceLeaveOneOfTheirPages) {
    constexpr int kWriters = 20;
    constexpr int kRounds = 3;
    std::vector<std::string> pages;
    for (int count = 1; count <= kWriters; ++count) {
        ASSERT_EQ(Run(Args(count * 500), "y\n").status, 0);
        pages.push_back(home.Load("page.htm"));
    }
    io.Store("yes", "y\n");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        home.Store("page.htm", old);
        std::vector<pid_t> runs;
        for (int count = 1; count <= kWriters; ++count) {
            runs.push_back(Start(Args(count * 500), io.PathOf("yes"), {.outputs = std::to_string(count) + "."}));
        }
        for (const pid_t pid : runs) EXPECT_EQ(Wait(pid).status, TS_ALL_GREEN);
        EXPECT_NE(std::find(pages.begin(), pages.end(), Page()), pages.end());
        EXPECT_EQ(Copies(), std::vector<std::string>{});
        EXPECT_EQ(home.Entries(), kHomeNames);
    }
}

}  // namespace
