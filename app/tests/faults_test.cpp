// `vexa --write` under faults, run as a user runs it: a copy of the built
// program in a folder of its own. A full disk, a signal at any moment, folders
// and files it may not change or read, a missing dat/, inputs that vanish or
// come through pipes, links, names of two forms, two runs at once and a
// memory limit each end in a clear status, and the page and the settings file
// are left whole: old or new, where they were.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "app/tests/program_copy.h"
#include "app/tests/run_texts.h"
#include "platform/cp932.h"
#include "platform/text_reader.h"
#include "tabletag/table_tag.h"
#include "testing/temporary_folders.h"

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

    // What the program's folder and dat/ hold beyond their own files, by path
    // from the program's folder.
    std::vector<std::string> NewNames() const {
        std::vector<std::string> names;
        for (const auto& [folder, own] : {std::pair{"", kHomeNames}, std::pair{"dat/", kDatNames}}) {
            for (const std::string& name : home.Entries(folder)) {
                if (std::find(own.begin(), own.end(), name) == own.end()) names.push_back(folder + name);
            }
        }
        return names;
    }

    // Whether `name` is the page or the settings file as the commit leaves it
    // just before the rename: whole, under its hidden name ".NAME.XXXXXX.tmp"
    // beside the file it replaces.
    bool IsCommittingNewFile(const std::string& name, const Files& fresh) const {
        const struct {
            std::string_view hidden;  // the name up to its unique part
            const std::string& bytes;
        } commits[] = {{".page.htm.", fresh.page}, {"dat/.init.vexa.", fresh.settings}};
        constexpr std::string_view kUnique = "XXXXXX.tmp";
        for (const auto& c : commits) {
            if (name.size() == c.hidden.size() + kUnique.size() && name.starts_with(c.hidden) &&
                name.ends_with(".tmp")) {
                return Contents(home.PathOf(name)) == c.bytes;
            }
        }
        return false;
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
// byte below it, so the new file is the only thing that may be written. It is
// set as `ulimit -f` sets it: a write beyond it must fail as a write, not end
// the program by SIGXFSZ.
TEST_F(FaultsTest, FullDiskKeepsTheOldPageAndTheOldSettings) {
    StoreNumberedInput(300);
    ASSERT_EQ(Run(Args(300)).status, 0);
    const Files old = Current();
    const Files rows = Written(Args(299));
    const Files noRows = Written(Args(0));
    const std::string pageFull = About(TS_OUTPUT_WRITE_FAILED, home.PathOf("page.htm"), "File too large");
    const std::string settingsFull = About(TS_INIT_WRITE_FAILED, home.PathOf("dat/init.vexa"), "File too large");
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
         Question() + pageFull,
         {old.page, rows.settings}},
        {"neither fits", 299, rows.settings.size() - 1, TS_OUTPUT_WRITE_FAILED, settingsFull + Question() + pageFull,
         old},
        {"settings do not fit",
         0,
         noRows.page.size(),
         TS_ALL_GREEN,
         settingsFull + Question(),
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
// TERM, INT and HUP end the program as they do, its new files removed. KILL,
// which nothing holds back, leaves no new file but in the moment between its
// naming and its rename at the commit: then that one, whole, under its hidden
// name. How often a kill falls there is no measure: that moment is as long as
// the system takes over the two calls, which a busy journal or a preempted
// process stretches to milliseconds.
TEST_F(FaultsTest, SignalsAtAnyMomentLeaveTheOldFilesOrTheNewAndNoNewFile) {
    constexpr int kEntries = 150000;  // about 20 MB of input
    constexpr int kSignals[] = {SIGTERM, SIGINT, SIGHUP, SIGKILL};
    constexpr int kKills = 32;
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
        const int ending = kSignals[kill % std::size(kSignals)];
        const double u = share(random);
        const bool early = kill / std::size(kSignals) % 2 == 1;  // each signal both ways
        const double delay = early ? kEarliest * std::pow(latest / kEarliest, u) : u * latest;
        const pid_t pid = Start(Args(kEntries), io.PathOf("yes"));
        std::this_thread::sleep_for(std::chrono::duration<double>(delay));
        ::kill(pid, ending);
        const Outcome run = Wait(pid);

        const Files left = Current();
        const std::string moment = std::string(strsignal(ending)) + ", kill " + std::to_string(kill) + " after " +
                                   std::to_string(delay) + " s";
        EXPECT_TRUE(run.signal == ending || run.status == TS_ALL_GREEN) << moment;
        EXPECT_TRUE(left.page == old.page || left.page == fresh.page) << moment;
        EXPECT_TRUE(left.settings == old.settings || left.settings == fresh.settings) << moment;
        const std::vector<std::string> leftBehind = NewNames();
        if (ending == SIGKILL) {
            EXPECT_LE(leftBehind.size(), 1u) << moment;
            for (const std::string& name : leftBehind) {
                EXPECT_TRUE(IsCommittingNewFile(name, fresh)) << moment << ": " << name;
            }
        } else {
            EXPECT_EQ(leftBehind, std::vector<std::string>{}) << moment;
        }
        RemoveAllBut(home.Path(), kHomeNames);
        RemoveAllBut(home.PathOf("dat"), kDatNames);
    }
}

// As root, permission bits do not stop a write, so the program gives up root
// for these runs. A page or settings file that the user may change, in a
// folder that they may not, is rewritten in place, its old bytes copied to
// Vexa's folder or its dat/ meanwhile (never to the temporary folder, which
// may not outlast a power cut); where neither takes the copy, or the files may
// not be changed, they stay.
TEST_F(FaultsTest, FoldersThatMayNotChangeHaveTheirWritableFilesRewrittenInPlace) {
    ASSERT_EQ(Run(Args(3)).status, 0);
    const Files old = Current();
    const Files fresh = Written(Args(2));
    const TemporaryFolders temporary;
    fs::permissions(temporary.Path(), fs::perms::all);
    constexpr fs::perms kWrite = fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write;
    constexpr fs::perms kOpen = fs::perms::all, kReadOnly = fs::perms::all & ~kWrite;
    constexpr fs::perms kNotListed = fs::perms::all & ~(fs::perms::group_read | fs::perms::others_read);
    const std::string pageRefused = About(TS_OUTPUT_OPEN_FAILED, home.PathOf("page.htm"), "Permission denied");
    const std::string settingsRefused = About(TS_INIT_WRITE_FAILED, home.PathOf("dat/init.vexa"), "Permission denied");
    const struct {
        const char* what;
        fs::perms home;
        fs::perms dat;
        bool filesWritable;
        int status;
        std::string err;
        Files left;
    } cases[] = {
        {"program's folder", kReadOnly, kOpen, true, TS_ALL_GREEN, Question(), fresh},
        {"dat", kOpen, kReadOnly, true, TS_ALL_GREEN, Question(), fresh},
        // The folders cannot be opened to be flushed: their file system is.
        {"both may be written and entered, not read", kNotListed, kNotListed, true, TS_ALL_GREEN, Question(), fresh},
        {"both", kReadOnly, kReadOnly, true, TS_OUTPUT_WRITE_FAILED,
         settingsRefused + Question() + About(TS_OUTPUT_WRITE_FAILED, home.PathOf("page.htm"), "Permission denied"),
         old},
        {"both, and the files too", kReadOnly, kReadOnly, false, TS_OUTPUT_OPEN_FAILED, settingsRefused + pageRefused,
         old},
    };
    for (const auto& c : cases) {
        Restore(old);
        for (const char* name : {"page.htm", "dat/init.vexa"}) {
            fs::permissions(home.PathOf(name), kWrite,
                            c.filesWritable ? fs::perm_options::add : fs::perm_options::remove);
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
        EXPECT_EQ(fs::directory_iterator(temporary.Path()), fs::directory_iterator()) << c.what;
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
        {"dat a link to nothing", true, About(TS_INIT_WRITE_FAILED, home.PathOf("dat/init.vexa"), "File exists"), ""},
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
        EXPECT_EQ(run.err, About(c.status, home.PathOf("link.txt"), "No such file or directory")) << c.option;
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
// One in what the write does not need is none of its business.
TEST_F(FaultsTest, ReadErrorInTheLastEntryFailsTheWrite) {
    if (!CanInjectReadErrors()) GTEST_SKIP() << "strace is not installed";
    home.Store("page.htm", "old");
    // The file that fails is copied as stored, or, beside one marked as UTF-8,
    // converted from CP932.
    const std::string utf8Mark = "\xEF\xBB\xBF";
    const struct {
        const char* file;
        int status;
        std::string questionMark, answerMark;
    } cases[] = {{"questions.txt", TS_QUESTION_OPEN_FAILED, "", ""},
                 {"answers.txt", TS_ANSWER_OPEN_FAILED, "", ""},
                 {"questions.txt", TS_QUESTION_OPEN_FAILED, "", utf8Mark},
                 {"answers.txt", TS_ANSWER_OPEN_FAILED, utf8Mark, ""}};
    // Read twice, on the program's thread; or read ahead, the read that
    // fails the thread's.
    const struct {
        size_t buffers;
        int failingRead;
    } sizes[] = {{2, 2}, {6, 4}};
    for (const auto& c : cases) {
        for (const auto& size : sizes) {
            SCOPED_TRACE(std::string(c.file) + (c.questionMark.empty() && c.answerMark.empty() ? "" : ", converted") +
                         ", read " + std::to_string(size.failingRead) + " fails");
            const std::string entries = "1. first\n2. " + std::string(size.buffers * platform::kBufferSize, 'x') + "\n";
            home.Store("questions.txt", c.questionMark + entries);
            home.Store("answers.txt", c.answerMark + entries);
            const Outcome run = Run(Args(2), "y\n", {.readError = {c.file, size.failingRead}});
            EXPECT_EQ(run.status, c.status);
            EXPECT_EQ(run.err, Question() + About(c.status, home.PathOf(c.file), "Input/output error"));
            EXPECT_EQ(run.out, "");
            EXPECT_EQ(home.Load("page.htm"), "old");
            EXPECT_EQ(home.Entries(), kHomeNames);
            // Beyond the entries the count asks for, even read ahead, it fails nothing.
            const Outcome first = Run(Args(1), "y\n", {.readError = {c.file, size.failingRead}});
            EXPECT_EQ(first.status, TS_ALL_GREEN) << first.err;
            EXPECT_NE(home.Load("page.htm"), "old");
            home.Store("page.htm", "old");
        }
    }
}

// As an unprivileged user the program's folder and dat/ are open to all, and
// the settings file may be read and written by anyone.
void OpenToAll(const ScratchFolder& home) {
    fs::permissions(home.Path(), fs::perms::all);
    fs::permissions(home.PathOf("dat"), fs::perms::all);
    fs::permissions(home.PathOf("dat/init.vexa"), kReadWriteForAll);
}

// A page that may be written but not read does not open for reading and
// writing, as a page that is replaced must: status 6 without the question,
// the page as it was.
TEST_F(FaultsTest, AWriteOnlyPageIsNeitherAskedAboutNorReplaced) {
    ASSERT_EQ(Run(Args(3)).status, 0);
    const Files old = Current();
    OpenToAll(home);
    const UnprivilegedUser nobody = Nobody();
    ASSERT_EQ(::chown(home.PathOf("page.htm").c_str(), nobody.uid, nobody.gid), 0);
    fs::permissions(home.PathOf("page.htm"), fs::perms::owner_write);
    const Outcome run = Run(Args(2), "y\n", {.unprivileged = true});
    if (run.status == kStillRoot) GTEST_SKIP() << "cannot run the program as an unprivileged user";
    EXPECT_EQ(run.status, TS_OUTPUT_OPEN_FAILED);
    EXPECT_EQ(run.err, About(TS_OUTPUT_OPEN_FAILED, home.PathOf("page.htm"), "Permission denied"));
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(Current().page, old.page);
    EXPECT_EQ(home.Entries(), kHomeNames);
}

// The defaults that a run falls back on never replace settings that it could
// not read: the save fails as any failed save does, and the page is written.
TEST_F(FaultsTest, SettingsThatCouldNotBeReadThroughAreKept) {
    home.Store("dat/font.vexa", "Arial\n");
    ASSERT_EQ(Run(Args(3)).status, 0);
    const std::string settings = home.Load("dat/init.vexa");
    const struct {
        const char* what;
        Conditions conditions;
        const char* unread;  // the file that the message names
        const char* reason;
    } cases[] = {
        {"a read error in the settings file", {.readError = {"dat/init.vexa"}}, "dat/init.vexa", "Input/output error"},
        {"a read error in the font list", {.readError = {"dat/font.vexa"}}, "dat/font.vexa", "Input/output error"},
        {"a settings file that may only be written", {.unprivileged = true}, "dat/init.vexa", "Permission denied"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (!c.conditions.readError.file.empty() && !CanInjectReadErrors()) {
            GTEST_SKIP() << "strace is not installed";
        }
        fs::remove(home.PathOf("page.htm"));
        if (c.conditions.unprivileged) {
            OpenToAll(home);
            const UnprivilegedUser nobody = Nobody();
            ASSERT_EQ(::chown(home.PathOf("dat/init.vexa").c_str(), nobody.uid, nobody.gid), 0);
            fs::permissions(home.PathOf("dat/init.vexa"), fs::perms::owner_write);
        }
        const Outcome run = Run(Args(2), "", c.conditions);
        if (run.status == kStillRoot) GTEST_SKIP() << "cannot run the program as an unprivileged user";
        EXPECT_EQ(run.status, TS_ALL_GREEN);
        EXPECT_EQ(run.err, About(TS_INIT_WRITE_FAILED, home.PathOf(c.unread), c.reason));
        EXPECT_EQ(home.Load("dat/init.vexa"), settings);
        EXPECT_TRUE(fs::exists(home.PathOf("page.htm")));
        EXPECT_EQ(DatNames(), (std::vector<std::string>{"font.vexa", "init.vexa"}));
    }
}

// A font list of one enormous name, or a settings file with an enormous line,
// under a memory limit far below it: a line is held up to 1 MiB, the rest of
// it passed over, and the run goes on as for a short line. The files are
// sparse, a hole (NUL bytes, which end a stored text) after their first bytes.
TEST_F(FaultsTest, EnormousLinesOfTheFontListAndTheSettingsAreHeldShort) {
    if (!CanLimitMemory()) GTEST_SKIP() << "a sanitized program cannot run under a memory limit";
    constexpr rlim_t kMemory = rlim_t{256} << 20;
    constexpr std::streamoff kHole = std::streamoff{1} << 30;
    ASSERT_EQ(Run(Args(3)).status, 0);
    const std::string settings = home.Load("dat/init.vexa");
    const Files fresh = Written(Args(2));
    const size_t countLine = settings.find("01. ") + 4;
    const struct {
        const char* what;
        const char* file;
        std::string before, after;  // the hole between
    } cases[] = {
        {"a font name of 1 GiB", "dat/font.vexa", std::string(size_t{3} << 20, 'F'), "\n"},
        {"a settings file of one line of 1 GiB", "dat/init.vexa", std::string(size_t{3} << 20, 'S'), ""},
        {"a count value of 1 GiB", "dat/init.vexa", settings.substr(0, countLine) + std::string(size_t{3} << 20, '9'),
         settings.substr(settings.find('\n', countLine) - 1)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Restore({fresh.page, settings});
        {
            std::ofstream out(home.PathOf(c.file), std::ios::binary | std::ios::trunc);
            out << c.before;
            out.seekp(static_cast<std::streamoff>(c.before.size()) + kHole);
            out << c.after;
        }
        const Outcome run = Run(Args(2), "y\n", {.memoryLimit = kMemory});
        fs::remove(home.PathOf("dat/font.vexa"));
        EXPECT_EQ(run.status, TS_ALL_GREEN);
        EXPECT_EQ(run.err, Question());
        EXPECT_EQ(home.Load("page.htm"), fresh.page);
        EXPECT_LT(fs::file_size(home.PathOf("dat/init.vexa")), size_t{1} << 20);
    }
}

// A settings file or a page shared through a link stays shared: the file the
// link points to is replaced, in its own folder; as root, a page of another
// user stays that user's, with its mode.
TEST_F(FaultsTest, LinkedFilesAreReplacedWhereTheyLieAndKeepTheirOwner) {
    const Files fresh = Written(Args(2));
    ASSERT_EQ(Run(Args(3), "y\n").status, 0);
    fs::create_directory(home.PathOf("shared"));
    fs::rename(home.PathOf("page.htm"), home.PathOf("shared/page.htm"));
    fs::rename(home.PathOf("dat/init.vexa"), home.PathOf("shared/init.vexa"));
    fs::create_symlink("shared/page.htm", home.PathOf("page.htm"));
    fs::create_symlink("../shared/init.vexa", home.PathOf("dat/init.vexa"));
    const UnprivilegedUser nobody = Nobody();
    const bool root = ::geteuid() == 0;
    const uid_t owner = root ? nobody.uid : ::geteuid();
    ASSERT_EQ(::lchown(home.PathOf("shared/page.htm").c_str(), owner, static_cast<gid_t>(-1)), 0);
    fs::permissions(home.PathOf("shared/page.htm"),
                    fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);

    const Outcome run = Run(Args(2), "y\n");
    EXPECT_EQ(run.status, TS_ALL_GREEN);
    EXPECT_EQ(run.err, Question());
    EXPECT_TRUE(fs::is_symlink(home.PathOf("page.htm")));
    EXPECT_TRUE(fs::is_symlink(home.PathOf("dat/init.vexa")));
    EXPECT_EQ(home.Load("shared/page.htm"), fresh.page);
    EXPECT_EQ(home.Load("shared/init.vexa"), fresh.settings);
    struct stat page {};
    ASSERT_EQ(::stat(home.PathOf("shared/page.htm").c_str(), &page), 0);
    EXPECT_EQ(page.st_mode & 07777, 0640u);
    EXPECT_EQ(page.st_uid, owner);
    std::vector<std::string> shared;
    for (const auto& entry : fs::directory_iterator(home.PathOf("shared"))) shared.push_back(entry.path().filename());
    std::sort(shared.begin(), shared.end());
    EXPECT_EQ(shared, (std::vector<std::string>{"init.vexa", "page.htm"}));
    EXPECT_EQ(DatNames(), kDatNames);
}

// The CP932 converter where it cannot be loaded, the size of the rewrite's new
// bytes where it cannot be had, a page's link where it cannot be looked at
// once: each is a failure that keeps the old file, never wrong bytes, a crash
// or a link turned into a file.
TEST_F(FaultsTest, FaultsThatOnceGaveWrongFilesFailAndKeepTheOldOnes) {
    if (!CanInjectReadErrors()) GTEST_SKIP() << "strace is not installed";
    ASSERT_EQ(Run(Args(3)).status, 0);
    const Files old = Current();
    const Files fresh = Written(Args(2));
    std::string converter;
    for (const auto& entry : fs::directory_iterator("/usr/lib")) {
        if (fs::exists(entry.path() / "gconv/CP932.so")) converter = entry.path() / "gconv/CP932.so";
    }
    const std::string page = home.PathOf("page.htm");
    fs::create_directory(home.PathOf("shared"));
    const struct {
        const char* what;
        std::string injection, path;
        const char* setUp;  // "link": the page a second name; "symlink": a link to the page in shared/
        int status;
        std::string err;  // how the standard error ends
        bool settingsKept;
    } cases[] = {
        {"no converter", "openat:error=EMFILE", converter, "", TS_OUTPUT_WRITE_FAILED,
         About(TS_INIT_WRITE_FAILED, home.PathOf("dat/init.vexa"), "Invalid argument") + Question() +
             About(TS_OUTPUT_WRITE_FAILED, page, "Invalid argument"),
         true},
        {"no size", "lseek:error=EIO", "", "link", TS_OUTPUT_WRITE_FAILED,
         Question() + About(TS_OUTPUT_WRITE_FAILED, page, "Input/output error"), false},
        {"a link not looked at", "newfstatat:error=EIO:when=2", page, "symlink", TS_OUTPUT_OPEN_FAILED,
         About(TS_OUTPUT_OPEN_FAILED, page, "Input/output error"), false},
        {"a link not looked at the second time", "newfstatat:error=EIO:when=3", page, "symlink", TS_OUTPUT_OPEN_FAILED,
         About(TS_OUTPUT_OPEN_FAILED, page, "Input/output error"), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.path.empty() && c.injection.starts_with("openat")) continue;  // no CP932 module where looked for
        fs::remove(page);
        fs::remove(home.PathOf("shared/page.htm"));
        const std::string file = std::string(c.setUp) == "symlink" ? "shared/page.htm" : "page.htm";
        home.Store(file, old.page);
        home.Store("dat/init.vexa", old.settings);
        if (std::string(c.setUp) == "symlink") fs::create_symlink("shared/page.htm", page);
        if (std::string(c.setUp) == "link") fs::create_hard_link(page, home.PathOf("shared/published.htm"));
        std::vector<std::string> tracer = {"strace", "-f", "-qq", "-o", "/dev/null", "-e", "inject=" + c.injection};
        if (!c.path.empty()) tracer.insert(tracer.end(), {"-P", c.path});
        const Outcome run = Run(Args(2), "y\n", {.tracer = tracer});
        fs::remove(home.PathOf("shared/published.htm"));

        EXPECT_EQ(run.status, c.status);
        EXPECT_TRUE(run.err.ends_with(c.err)) << run.err;
        EXPECT_EQ(home.Load(file), old.page);
        EXPECT_EQ(home.Load("dat/init.vexa"), c.settingsKept ? old.settings : fresh.settings);
        EXPECT_EQ(fs::is_symlink(page), std::string(c.setUp) == "symlink");
        EXPECT_EQ(NewNames(), std::vector<std::string>{"shared"});
    }
}

// Both make dat/, or find it made a moment ago by the other.
TEST_F(FaultsTest, TwoFirstRunsAtOnceBothSaveTheirSettings) {
    constexpr int kRounds = 30;
    const Files fresh = Written(Args(3));
    io.Store("yes", "y\n");
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE("round " + std::to_string(round));
        fs::remove_all(home.PathOf("dat"));
        fs::remove(home.PathOf("page.htm"));
        const pid_t first = Start(Args(3), io.PathOf("yes"));
        const pid_t second = Start(Args(3), io.PathOf("yes"), {.outputs = "second."});
        for (const Outcome& run : {Wait(first), Wait(second)}) {
            EXPECT_EQ(run.status, TS_ALL_GREEN);
            EXPECT_EQ(run.err.find(Message(TS_INIT_WRITE_FAILED)), std::string::npos) << run.err;
        }
        EXPECT_EQ(Current().settings, fresh.settings);
        EXPECT_EQ(DatNames(), kDatNames);
    }
}

// Unicode has two forms of each of these characters that CP932 holds once: a
// name given in either is the file read and written, and the same name read
// back from the settings file is found again.
// A CP932 answer file beside a UTF-8 question file is converted on its way
// into the page: a huge line of it costs its own size once, not thrice.
TEST_F(FaultsTest, AHugeLineConvertedIntoAUtf8PageFitsWhereItIsRead) {
    if (!CanLimitMemory()) GTEST_SKIP() << "a sanitized program cannot run under a memory limit";
    constexpr rlim_t kMemory = rlim_t{320} << 20;
    home.Store("questions.txt", "1. 質問です\n");  // UTF-8
    home.Store("answers.txt", "1. " + std::string(size_t{150} << 20, 'A') + platform::Cp932("。") + "\n");
    const Outcome run = Run(Args(1), "", {.memoryLimit = kMemory});
    EXPECT_EQ(run.status, TS_ALL_GREEN) << run.err;
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(fs::file_size(home.PathOf("page.htm")) > (size_t{150} << 20), true);
}

TEST_F(FaultsTest, NamesOfEitherFormAreTheFilesTheyName) {
    const std::string questions = home.Load("questions.txt");
    for (const platform::TwoForms& forms : platform::kTwoForms) {
        for (const std::string_view form : {forms.given, forms.typed}) {
            SCOPED_TRACE(form);
            // The question file in the other form, given in the same run.
            const std::string_view other = form == forms.given ? forms.typed : forms.given;
            const std::string question = "質問" + std::string(other) + ".txt";
            const std::string page = "結果" + std::string(form) + "2024.htm";
            home.Store(question, questions);
            // The page's name first: the question's, of the other form, comes last.
            const std::vector<std::string> args = {
                "--write",  "--count",     "3",          "--output", page.substr(0, page.size() - 4),
                "--answer", "answers.txt", "--question", question};
            const Outcome first = Run(args);
            EXPECT_EQ(first.status, TS_ALL_GREEN);
            EXPECT_EQ(first.err, "");
            EXPECT_NE(first.out.find(home.PathOf(page)), std::string::npos) << first.out;  // the report names it so
            const std::string written = home.Load(page);
            EXPECT_FALSE(written.empty());

            const Outcome again = Run({"--write"}, "y\n");
            EXPECT_EQ(again.status, TS_ALL_GREEN);
            EXPECT_EQ(again.err, Question());
            EXPECT_EQ(home.Load(page), written);
            std::vector<std::string> names = {"answers.txt", "dat", "questions.txt", "vexa", question, page};
            std::sort(names.begin(), names.end());
            EXPECT_EQ(home.Entries(), names);
            fs::remove(home.PathOf(question));
            fs::remove(home.PathOf(page));
        }
    }
}

TEST_F(FaultsTest, AProgramFolderNamedInEitherFormKeepsItsFilesThere) {
    for (const platform::TwoForms& forms : platform::kTwoForms) {
        for (const std::string_view form : {forms.given, forms.typed}) {
            SCOPED_TRACE(form);
            const std::string folder = "copy" + std::string(form);
            fs::create_directory(home.PathOf(folder));
            fs::copy_file(VEXA_EXECUTABLE, home.PathOf(folder + "/vexa"));
            const Outcome run = Run(Args(3), "", {.program = folder + "/vexa"});
            EXPECT_EQ(run.status, TS_ALL_GREEN);
            EXPECT_EQ(run.err, "");
            EXPECT_TRUE(fs::exists(home.PathOf(folder + "/dat/init.vexa")));
            EXPECT_TRUE(fs::exists(home.PathOf(folder + "/page.htm")));
            std::vector<std::string> names = {"answers.txt", "dat", "questions.txt", "vexa", folder};
            std::sort(names.begin(), names.end());
            EXPECT_EQ(home.Entries(), names);
            fs::remove_all(home.PathOf(folder));
        }
    }
}

// A pipe is read as the stream it is: an answer file that is a FIFO with a
// writer, a question file on the standard input. Where the page exists, the
// question cannot take its answer from a stream that an input is read from:
// the answer is No and the stream is left to the input.
TEST_F(FaultsTest, InputsFromPipesAreReadAsStreams) {
    const Files fresh = Written(Args(3));
    const std::string questions = home.Load("questions.txt");
    const std::string answers = home.Load("answers.txt");
    ASSERT_EQ(::mkfifo(home.PathOf("answers.fifo").c_str(), 0600), 0);
    const struct {
        const char* what;
        const char* option;
        const char* path;
        bool pageThere;
        int status;
    } cases[] = {
        {"an answer FIFO", "--answer", "answers.fifo", false, TS_ALL_GREEN},
        {"questions on the standard input", "--question", "/dev/stdin", false, TS_ALL_GREEN},
        {"questions on the standard input, the page there", "--question", "/dev/stdin", true, TS_OVERWRITE_DECLINED},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove(home.PathOf("page.htm"));
        if (c.pageThere) home.Store("page.htm", "old");
        std::vector<std::string> args = Args(3);
        args.insert(args.end(), {c.option, c.path});
        // The standard input a pipe that holds the questions, and a writer for the FIFO.
        int input[2];
        ASSERT_EQ(::pipe2(input, O_CLOEXEC), 0);
        EXPECT_EQ(::write(input[1], questions.data(), questions.size()), static_cast<ssize_t>(questions.size()));
        ::close(input[1]);
        std::thread writer([&] {
            // A reader that leaves early fails the write rather than ending the test.
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            const int fifo = ::open(home.PathOf("answers.fifo").c_str(), O_WRONLY);
            EXPECT_EQ(::write(fifo, answers.data(), answers.size()), static_cast<ssize_t>(answers.size()));
            ::close(fifo);
        });
        const pid_t pid = Start(args, "/dev/fd/" + std::to_string(input[0]));
        ::close(input[0]);
        const Outcome run = Wait(pid);
        const int unblock = ::open(home.PathOf("answers.fifo").c_str(), O_RDONLY | O_NONBLOCK);  // if never opened
        writer.join();
        ::close(unblock);

        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.pageThere ? Question() : "");
        EXPECT_EQ(home.Load("page.htm"), c.pageThere ? "old" : fresh.page);
    }
}

}  // namespace
