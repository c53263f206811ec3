// `vexa --check` run as a user runs it, in a folder of its own: each finding
// at its line, the count both files hold, the exit status the write would
// end with, and nothing written.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/program_copy.h"
#include "app/tests/run_texts.h"

namespace {

// Runs the built program with --check and compares its exit status, standard output and standard
// error with what the input files should give. The first test stores pairs of files through Check,
// then runs --write on the same pair, which ties the two statuses together. The other tests call
// Run themselves, for the stored settings, for files that cannot be read and for refused options.
// Files stay in the folder from one run to the next within a test, so the order of the steps
// matters.
class CheckRunTest : public ProgramCopyTest {
protected:
    // The check of q.txt and a.txt in the program's folder at the count.
    Outcome Check(int count, const std::string& questions, const std::string& answers) {
        // Both names are fixed, so each call replaces the pair of the call before.
        home.Store("q.txt", questions);
        home.Store("a.txt", answers);
        return Run({"--check", "--count", std::to_string(count), "--question", "q.txt", "--answer", "a.txt"});
    }
    // The findings name a file by its full path, though the arguments give the bare name.
    std::string Q() const { return home.PathOf("q.txt"); }
    std::string A() const { return home.PathOf("a.txt"); }
};

// The sound half of most pairs, so that the findings under test come from the other file alone.
const std::string kThree = "1. one\n2. two\n3. three\n";

TEST_F(CheckRunTest, EachFindingStandsAtItsLineAndTheStatusIsTheWrites) {
    const struct {
        const char* name;
        std::string questions, answers;
        int status;
        std::string out;
    } cases[] = {
        {"a clean pair", "Title\n1. one\n2. two\n3. three\n", kThree, 0,
         Q() + ":2: entries 1 to 3, the last at line 4\n" + A() + ":1: entries 1 to 3, the last at line 3\n" +
             "both files hold 3 entries; the count is 3\n"},
        {"a missing number", "1. one\n2. two\nmore\n4. four\n", kThree, TS_TOO_FEW_QUESTIONS,
         Q() + ":1: entries 1 to 2, the last at line 2\n" + Q() +
             ":4: \"3. \" expected after entry 2; this line begins with \"4. \", a later number\n" + A() +
             ":1: entries 1 to 3, the last at line 3\n" + "both files hold 2 entries; the count is 3\n"},
        {"a repeated number", kThree, "1. one\n2. two\n2. two again\n3. three\n", 0,
         Q() + ":1: entries 1 to 3, the last at line 3\n" + A() + ":1: entries 1 to 3, the last at line 4\n" + A() +
             ":3: begins with \"2. \" again, its entry's own number, which the write drops\n" +
             "both files hold 3 entries; the count is 3\n"},
        {"a number out of order", kThree, "1. one\n3. three\n2. two\n", TS_TOO_FEW_ANSWERS,
         Q() + ":1: entries 1 to 3, the last at line 3\n" + A() + ":1: entries 1 to 2, the last at line 3\n" + A() +
             ":2: \"3. \" stands here, before entry 2 at line 3: out of order\n" + A() +
             ":3: \"3. \" expected after entry 2; the file ends here\n" +
             "both files hold 2 entries; the count is 3\n"},
        {"a file shorter than the count", kThree, "1. one\n2. two\n3.three\n", TS_TOO_FEW_ANSWERS,
         Q() + ":1: entries 1 to 3, the last at line 3\n" + A() + ":1: entries 1 to 2, the last at line 2\n" + A() +
             ":3: \"3. \" expected after entry 2; this line begins with \"3.\" without the blank after it\n" +
             "both files hold 2 entries; the count is 3\n"},
    };
    for (const auto& c : cases) {
        const Outcome run = Check(3, c.questions, c.answers);
        EXPECT_EQ(run.status, c.status) << c.name;
        // Compared whole, so the order counts too: the question file's lines, the answer file's,
        // then the count.
        EXPECT_EQ(run.out, c.out) << c.name;
        // Findings belong to standard output even when the status is not 0.
        EXPECT_EQ(run.err, "") << c.name;
        // The write meets what the check said.
        const Outcome write =
            Run({"--write", "--count", "3", "--question", "q.txt", "--answer", "a.txt", "--output", "page"}, "y\n");
        // The first pair leaves page.htm behind, so later writes find a page there; the "y" allows
        // its replacement.
        EXPECT_EQ(write.status, c.status) << c.name;
    }
}

TEST_F(CheckRunTest, ItStartsFromTheStoredFormAndWritesNothing) {
    // The sample settings name the sample files and a count of 3.
    ASSERT_EQ(
        Run({"--write", "--count", "3", "--question", "questions.txt", "--answer", "answers.txt", "--output", "sample"},
            "y\n")
            .status,
        0);
    // Taken after the write has saved its form and before any check runs, to be compared at the
    // end.
    const std::string settings = home.Load("dat/init.vexa");
    // With the page gone, a check that wrote one would add a name to the tree; rewriting an
    // existing page would not show there.
    std::filesystem::remove(home.PathOf("sample.htm"));
    const std::vector<std::string> names = home.Tree();

    const Outcome run = Run({"--check"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.out.ends_with("both files hold 3 entries; the count is 3\n")) << run.out;
    // The option outdoes the stored count of 3 for this run, and the settings compared below show
    // that the 4 is not saved.
    EXPECT_EQ(Run({"--check", "--count", "4"}).status, TS_TOO_FEW_QUESTIONS);
    EXPECT_EQ(home.Tree(), names);
    EXPECT_EQ(home.Load("dat/init.vexa"), settings);
}

TEST_F(CheckRunTest, FilesThatCannotBeReadAreToldAsTheWriteTellsThem) {
    home.Store("q.txt", kThree);
    const Outcome missing = Run({"--check", "--question", "q.txt", "--answer", "none.txt"});
    EXPECT_EQ(missing.status, TS_ANSWER_OPEN_FAILED);
    // The question file is readable, yet its findings are not printed when the other file fails.
    EXPECT_EQ(missing.out, "");
    EXPECT_EQ(missing.err, About(TS_ANSWER_OPEN_FAILED, home.PathOf("none.txt"), "No such file or directory"));

    // A read that fails after the first is a failure, never the file's end.
    if (!CanInjectReadErrors()) GTEST_SKIP() << "strace is not installed";
    // Now both files exist, so only the injected error can fail the run.
    home.Store("a.txt", kThree);
    // The 2 picks the second read of q.txt: the first has already delivered text, and still no
    // finding may be printed from it.
    const Outcome failing =
        Run({"--check", "--question", "q.txt", "--answer", "a.txt"}, "", {.readError = {"q.txt", 2}});
    EXPECT_EQ(failing.status, TS_QUESTION_OPEN_FAILED);
    EXPECT_EQ(failing.out, "");
    EXPECT_EQ(failing.err, About(TS_QUESTION_OPEN_FAILED, home.PathOf("q.txt"), "Input/output error"));
}

TEST_F(CheckRunTest, ItTakesTheOptionsOfTheWriteAlone) {
    const Outcome both = Run({"--check", "--write"});
    EXPECT_EQ(both.status, 64);
    // Only the start is compared, because the usage follows the reason.
    EXPECT_TRUE(both.err.starts_with("vexa: --write and --check go one at a time\n")) << both.err;
    EXPECT_EQ(Run({"--check", "-reverse"}).status, 64);
}

}  // namespace
