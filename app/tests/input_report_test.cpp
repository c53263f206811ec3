// The check's findings as the console and the window tell them, from checks
// of small files: every finding on its line, then the count both files hold.

#include "app/input_report.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/cp932.h"
#include "testing/scratch_folder.h"

namespace {

// Runs the input check on a question and an answer file written to a scratch folder. Check fills
// the shared tag and returns the findings; the tests then pass both to CheckLines or CheckReport,
// so the tag must still be the one the check was made with.
class InputReportTest : public ::testing::Test {
protected:
    // Each call writes q.txt and a.txt anew, so the cases of a loop can share one folder and the
    // same expected paths.
    InputCheck Check(int count, const std::string& questions, const std::string& answers) {
        folder.Store("q.txt", questions);
        folder.Store("a.txt", answers);
        // Init goes before the three assignments, so that nothing it sets can replace them.
        tag.Init();
        tag.m_nCount = count;
        tag.m_pszQuestionPath = folder.PathOf("q.txt");
        tag.m_pszAnswerPath = folder.PathOf("a.txt");
        return CheckInputs(tag);
    }

    ScratchFolder folder;
    CTableTag tag;
};

TEST_F(InputReportTest, TheConsoleHasALineForEachFindingAtItsLine) {
    const std::string q = folder.PathOf("q.txt");
    const std::string a = folder.PathOf("a.txt");
    struct Case {
        std::string questions, answers, lines;
    };
    const Case cases[] = {
        {"Title\n1. one\n2. two\n3. three\n", "1. one\n2. two\n3. three",
         q + ":2: entries 1 to 3, the last at line 4\n" + a + ":1: entries 1 to 3, the last at line 3\n" +
             "both files hold 3 entries; the count is 3\n"},
        {"1. one\n2. two\n4. four\n", "1. one\n3. three\n2. two\n2. again\n",
         q + ":1: entries 1 to 2, the last at line 2\n" + q +
             ":3: \"3. \" expected after entry 2; this line begins with \"4. \", a later number\n" + a +
             ":1: entries 1 to 2, the last at line 3\n" + a +
             ":2: \"3. \" stands here, before entry 2 at line 3: out of order\n" + a +
             ":4: \"3. \" expected after entry 2; the file ends here\n" + a +
             ":4: begins with \"2. \" again, its entry's own number, which the write drops\n" +
             "both files hold 2 entries; the count is 3\n"},
        {"1.one\n", "",
         q + ":1: no line begins with \"1. \"; this line begins with \"1.\" without the blank after it\n" + a +
             ": no line begins with \"1. \"; the file is empty\n" + "both files hold 0 entries; the count is 3\n"},
    };
    for (const Case& c : cases) {
        const InputCheck check = Check(3, c.questions, c.answers);
        EXPECT_EQ(CheckLines(check, tag), c.lines);
    }
}

TEST_F(InputReportTest, TheWindowReportsInJapanese) {
    std::string repeated = "1. one\n2. two\n";
    for (int i = 0; i < 5; ++i) repeated += "2. again\n";
    const InputCheck check = Check(3, platform::Cp932("1. 一\n3. 三\n2. 二\n３．三\n"), repeated);
    EXPECT_EQ(platform::Utf8(CheckReport(check, tag)),
              "質問ファイル：1～2番（1～3行目）\n"
              "　3番は2行目にあり、2番（3行目）より前です\n"
              "　3番がありません。4行目は番号3が全角で書かれています\n"
              "回答ファイル：1～2番（1～2行目）\n"
              "　3番がありません。ファイルは7行目で終わります\n"
              "　3行目は自分の番号「2. 」で始まっています（書き出すと番号は消えます）\n"
              "　4行目は自分の番号「2. 」で始まっています（書き出すと番号は消えます）\n"
              "　5行目は自分の番号「2. 」で始まっています（書き出すと番号は消えます）\n"
              "　ほかにも自分の番号で始まる行が2行あります\n"
              "\n両方のファイルにある数：2（指定質問数：3）");
}

}  // namespace
