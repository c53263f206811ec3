// `vexa --write` under faults, run as a user runs it: a copy of the built
// program in a folder of its own. A full disk, a kill at any moment, folders it
// may not change, a missing dat/ and inputs that vanish each end in a clear
// status, and the page and the settings file are left whole: old or new.

#include <gtest/gtest.h>
#include <signal.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "app/tests/program_copy.h"
#include "platform/cp932.h"
#include "platform/textfile.h"
#include "tabletag/TableTag.h"

namespace {

namespace fs = std::filesystem;

// The page and the settings file as they stand; empty when absent.
struct Files {
    std::string page;
    std::string settings;
};

// A whole file read at once: the pages of the kill test are large.
std::string Contents(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::string bytes(fs::exists(path) ? fs::file_size(path) : 0, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return bytes;
}

std::string Message(int status) { return platform::Utf8(g_pszStatusMsg[status]) + "\n"; }

std::string Question() { return Message(TS_OVERWRITE_DECLINED); }

std::vector<std::string> Args(int count) {
    return {"--write",  "--count", std::to_string(count), "--question", "questions.txt", "--answer", "answers.txt",
            "--output", "page"};
}

const std::vector<std::string> kHomeNames = {"answers.txt", "dat", "page.htm", "questions.txt", "vexa"};
const std::vector<std::string> kDatNames = {"init.vexa"};

class FaultsTest : public ProgramCopyTest {
protected:
    Files Current() const { return {Contents(home.PathOf("page.htm")), Contents(home.PathOf("dat/init.vexa"))}; }
    void Restore(const Files& files) const {
        home.Store("page.htm", files.page);
        home.Store("dat/init.vexa", files.settings);
    }
    // What a run with these arguments writes, in place of any old page.
    Files Written(const std::vector<std::string>& args) {
        EXPECT_EQ(Run(args, "y\n").status, 0);
        return Current();
    }

    // The names in dat/, sorted.
    std::vector<std::string> DatNames() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(home.PathOf("dat"))) {
            names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    }

    static void RemoveAllBut(const std::string& folder, const std::vector<std::string>& kept) {
        for (const auto& entry : fs::directory_iterator(folder)) {
            if (std::find(kept.begin(), kept.end(), entry.path().filename()) == kept.end()) fs::remove(entry.path());
        }
    }

    // Numbered questions of two lines and answers of one, in CP932 with CR LF.
    void StoreNumberedInput(int entries) const {
        const std::string question = platform::Cp932(" 好きな季節と、その季節にしたいことを教えてください。\r\n") +
                                     platform::Cp932("　理由もあれば書いてください。\r\n");
        const std::string answer = platform::Cp932(" 秋です。紅葉を見に山へ行きたいです。\r\n");
        std::string questions, answers;
        for (int n = 1; n <= entries; ++n) {
            const std::string prefix = std::to_string(n) + ".";
            questions += prefix + question;
            answers += prefix + answer;
        }
        home.Store("questions.txt", questions);
        home.Store("answers.txt", answers);
    }
};

// The limit sits exactly at the size of the file that should still fit, or one
// byte below it, so the new file is the only thing that may be written.
TEST_F(FaultsTest, FullDiskKeepsTheOldPageAndTheOldSettings) {
    StoreNumberedInput(300);
    ASSERT_EQ(Run(Args(300)).status, 0);
    const Files old = Current();
    const Files rows = Written(Args(299));
    const Files noRows = Written(Args(0));
    ASSERT_LT(noRows.page.size(), noRows.settings.size()) << "a page without rows must be the smaller file";

    const struct {
        const char* what;
        int count;
        size_t limit;
        int status;
        std::string err;
        Files left;
    } cases[] = {
        {"page does not fit",
         299,
         rows.settings.size(),
         TS_OUTPUT_WRITE_FAILED,
         Question() + Message(TS_OUTPUT_WRITE_FAILED),
         {old.page, rows.settings}},
        {"neither fits", 299, rows.settings.size() - 1, TS_OUTPUT_WRITE_FAILED,
         Message(TS_INIT_WRITE_FAILED) + Question() + Message(TS_OUTPUT_WRITE_FAILED), old},
        {"settings do not fit",
         0,
         noRows.page.size(),
         TS_ALL_GREEN,
         Message(TS_INIT_WRITE_FAILED) + Question(),
         {noRows.page, old.settings}},
    };
    for (const auto& c : cases) {
        Restore(old);
        const Outcome run = Run(Args(c.count), "y\n", {.fileSizeLimit = c.limit});
        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_EQ(run.err, c.err) << c.what;
        EXPECT_EQ(run.out.empty(), c.status != TS_ALL_GREEN) << c.what;
        const Files left = Current();
        EXPECT_TRUE(left.page == c.left.page) << c.what;
        EXPECT_EQ(left.settings, c.left.settings) << c.what;
        EXPECT_EQ(home.Entries(), kHomeNames) << c.what;
        EXPECT_EQ(DatNames(), kDatNames) << c.what;
    }
}

// Half the moments are spread evenly over a whole write; half are crowded
// towards its start on a log scale, where the short settings save happens.
TEST_F(FaultsTest, KillAtAnyMomentLeavesTheOldFilesOrTheNew) {
    constexpr int kEntries = 150000;  // about 20 MB of input
    constexpr int kKills = 20;
    constexpr double kEarliest = 1e-4;  // seconds
    StoreNumberedInput(kEntries);
    ASSERT_EQ(Run(Args(3)).status, 0);
    const Files old = Current();
    const auto begun = std::chrono::steady_clock::now();
    const Files fresh = Written(Args(kEntries));
    const double latest = std::chrono::duration<double>(std::chrono::steady_clock::now() - begun).count();
    io.Store("yes", "y\n");

    std::mt19937 random(20240611);
    std::uniform_real_distribution<double> share(0.0, 1.0);
    for (int kill = 0; kill < kKills; ++kill) {
        Restore(old);
        const double u = share(random);
        const double delay = kill % 2 == 0 ? u * latest : kEarliest * std::pow(latest / kEarliest, u);
        const pid_t pid = Start(Args(kEntries), io.PathOf("yes"));
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        ::kill(pid, SIGKILL);
        Wait(pid);

        const Files left = Current();
        const std::string moment = "kill " + std::to_string(kill) + " after " + std::to_string(delay) + " s";
        EXPECT_TRUE(left.page == old.page || left.page == fresh.page) << moment;
        EXPECT_TRUE(left.settings == old.settings || left.settings == fresh.settings) << moment;
        // What a kill may leave beside them is an unfinished new file under a name of its own.
        RemoveAllBut(home.Path(), kHomeNames);
        RemoveAllBut(home.PathOf("dat"), kDatNames);
    }
}

// As root, permission bits do not stop a write, so the program gives up root
// for these runs; the page and the settings file may be changed by anyone, so
// that only the folders stand in the way.
TEST_F(FaultsTest, FoldersThatMayNotChangeKeepTheirFiles) {
    ASSERT_EQ(Run(Args(3)).status, 0);
    const Files old = Current();
    const Files fresh = Written(Args(2));
    constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    constexpr fs::perms kOpen = fs::perms::all, kReadOnly = fs::perms::all & ~kWrite;
    const struct {
        const char* what;
        fs::perms home;
        fs::perms dat;
        int status;
        std::string err;
        Files left;
    } cases[] = {
        {"program's folder",
         kReadOnly,
         kOpen,
         TS_OUTPUT_OPEN_FAILED,
         Question() + Message(TS_OUTPUT_OPEN_FAILED),
         {old.page, fresh.settings}},
        {"dat", kOpen, kReadOnly, TS_ALL_GREEN, Message(TS_INIT_WRITE_FAILED) + Question(), {fresh.page, old.settings}},
        {"both", kReadOnly, kReadOnly, TS_OUTPUT_OPEN_FAILED,
         Message(TS_INIT_WRITE_FAILED) + Question() + Message(TS_OUTPUT_OPEN_FAILED), old},
    };
    for (const auto& c : cases) {
        Restore(old);
        for (const char* name : {"page.htm", "dat/init.vexa"}) {
            fs::permissions(home.PathOf(name), kWrite, fs::perm_options::add);
        }
        fs::permissions(home.PathOf("dat"), c.dat);
        fs::permissions(home.Path(), c.home);
        const Outcome run = Run(Args(2), "y\n", {.unprivileged = true});
        fs::permissions(home.Path(), fs::perms::owner_all);
        fs::permissions(home.PathOf("dat"), fs::perms::owner_all);
        if (run.status == kStillRoot) GTEST_SKIP() << "cannot run the program as an unprivileged user";

        EXPECT_EQ(run.status, c.status) << c.what;
        EXPECT_EQ(run.err, c.err) << c.what;
        EXPECT_EQ(run.out.empty(), c.status != TS_ALL_GREEN) << c.what;
        const Files left = Current();
        EXPECT_EQ(left.page, c.left.page) << c.what;
        EXPECT_EQ(left.settings, c.left.settings) << c.what;
        EXPECT_EQ(home.Entries(), kHomeNames) << c.what;
        EXPECT_EQ(DatNames(), kDatNames) << c.what;
    }
}

// The first save makes dat/; where dat/ is a link to nothing, no folder is
// made through it and the page is still written.
TEST_F(FaultsTest, MissingDatIsMadeOnTheFirstSave) {
    const Files fresh = Written(Args(3));
    const struct {
        const char* what;
        bool dangling;
        std::string err;
        std::string settings;
    } cases[] = {
        {"no dat", false, "", fresh.settings},
        {"dat a link to nothing", true, Message(TS_INIT_WRITE_FAILED), ""},
    };
    for (const auto& c : cases) {
        fs::remove(home.PathOf("page.htm"));
        fs::remove_all(home.PathOf("dat"));
        if (c.dangling) fs::create_symlink("nowhere", home.PathOf("dat"));
        const Outcome run = Run(Args(3));
        EXPECT_EQ(run.status, TS_ALL_GREEN) << c.what;
        EXPECT_EQ(run.err, c.err) << c.what;
        EXPECT_EQ(home.Load("page.htm"), fresh.page) << c.what;
        EXPECT_EQ(home.Load("dat/init.vexa"), c.settings) << c.what;
        EXPECT_EQ(fs::is_symlink(home.PathOf("dat")), c.dangling) << c.what;
    }
}

TEST_F(FaultsTest, InputThatIsALinkToNothingCannotBeOpened) {
    fs::create_symlink("removed.txt", home.PathOf("link.txt"));
    const struct {
        const char* option;
        int status;
    } cases[] = {{"--question", TS_QUESTION_OPEN_FAILED}, {"--answer", TS_ANSWER_OPEN_FAILED}};
    for (const auto& c : cases) {
        std::vector<std::string> args = Args(3);
        args.insert(args.end(), {c.option, "link.txt"});
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, c.status) << c.option;
        EXPECT_EQ(run.err, Message(c.status)) << c.option;
        EXPECT_EQ(run.out, "") << c.option;
        EXPECT_FALSE(fs::exists(home.PathOf("page.htm"))) << c.option;
    }
}

// The inputs are open before the overwrite question is asked: one removed
// while the question waits for its answer is still read whole.
TEST_F(FaultsTest, InputRemovedWhileTheQuestionWaitsIsStillRead) {
    const Files fresh = Written(Args(3));
    for (const char* name : {"questions.txt", "answers.txt"}) {
        const std::string kept = home.Load(name);
        home.Store("page.htm", "old");
        const std::string answer = io.PathOf("answer");
        fs::remove(answer);
        ASSERT_EQ(::mkfifo(answer.c_str(), 0600), 0);
        const pid_t pid = Start(Args(3), answer);
        const int reply = ::open(answer.c_str(), O_WRONLY);  // waits for the program to open its end
        const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (io.Load("err") != Question() && std::chrono::steady_clock::now() < giveUp) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        fs::remove(home.PathOf(name));
        EXPECT_EQ(::write(reply, "y\n", 2), 2) << name;
        ::close(reply);
        const Outcome run = Wait(pid);

        EXPECT_EQ(run.status, TS_ALL_GREEN) << name;
        EXPECT_EQ(run.err, Question()) << name;
        EXPECT_EQ(home.Load("page.htm"), fresh.page) << name;
        home.Store(name, kept);
    }
}

// A read error is never taken for the end of an input, wherever it comes: in
// the last entry too, which the write would otherwise finish with what it had.
TEST_F(FaultsTest, ReadErrorInTheLastEntryFailsTheWrite) {
    if (!CanInjectReadErrors()) GTEST_SKIP() << "strace is not installed";
    const std::string entries = "1. first\n2. " + std::string(2 * platform::kBufferSize, 'x') + "\n";  // read twice
    home.Store("page.htm", "old");
    // The file that fails is copied as stored, or, beside one marked as UTF-8,
    // converted from CP932 a line at a time.
    const std::string utf8Mark = "\xEF\xBB\xBF";
    const struct {
        const char* file;
        int status;
        std::string questionMark, answerMark;
    } cases[] = {{"questions.txt", TS_QUESTION_OPEN_FAILED, "", ""},
                 {"answers.txt", TS_ANSWER_OPEN_FAILED, "", ""},
                 {"questions.txt", TS_QUESTION_OPEN_FAILED, "", utf8Mark},
                 {"answers.txt", TS_ANSWER_OPEN_FAILED, utf8Mark, ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.file) + (c.questionMark.empty() && c.answerMark.empty() ? "" : ", converted"));
        home.Store("questions.txt", c.questionMark + entries);
        home.Store("answers.txt", c.answerMark + entries);
        const Outcome run = Run(Args(2), "y\n", {.readError = {c.file, 2}});
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, Question() + Message(c.status));
        EXPECT_EQ(run.out, "");
        EXPECT_EQ(home.Load("page.htm"), "old");
        EXPECT_EQ(home.Entries(), kHomeNames);
    }
}

}  // namespace
