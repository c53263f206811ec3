// `vexa` run as a user runs it: a copy of the built program in a folder of its
// own, with its dat/ folder and input files, compared by page, settings file,
// printed messages and exit status.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/tests/program_copy.h"
#include "platform/cp932.h"
#include "tabletag/table_tag.h"

namespace {

using platform::Utf8;

// Takes the text straight from g_pszStatusMsg by index, so status must be one of the table's TS_
// values. The text passes through Utf8 because the program prints UTF-8, and the added line end is
// the one that follows each message on the stream.
std::string Message(int status) { return Utf8(g_pszStatusMsg[status]) + "\n"; }

// A message about a file, then the line that names the file and the system's reason.
std::string About(int status, const std::string& path, const char* reason) {
    // Only the message goes through Utf8; path and reason are joined as given, so callers pass the
    // path in UTF-8 and resolved as the program prints it. With TS_QUESTION_OPEN_FAILED, homeDir +
    // "none.txt" and "No such file or directory" the second line reads "vexa: ", the full path, ":
    // No such file or directory".
    return Message(status) + "vexa: " + path + ": " + reason + "\n";
}

// The page up to the TABLE start tag, the first line naming its encoding.
constexpr std::string_view kPageStart =
    "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"></HEAD><BODY>\n"
    "\n<!-- ここから -->\n\n";

// Held as UTF-8 with bare line ends, so it has to go through Stored before it is compared with a
// classic page's bytes. It stops after the DIV tag: the tests compare it with starts_with, and
// what the page holds between there and its closing comment is not pinned.
const std::string kSampleTable =
    std::string(kPageStart) +
    "<TABLE>\n"
    "\n<TR>\n<TD>1</TD>\n<TD>\n好きな季節はいつですか。\n理由も教えてください。\n</TD>\n"
    "<TD>\n秋です。\n<B>紅葉</B>がきれいだからです。\n</TD>\n</TR>\n"
    "\n<TR>\n<TD>2</TD>\n<TD>\n毎朝、何時に起きますか。\n</TD>\n<TD>\n六時半です。\n</TD>\n</TR>\n"
    "\n<TR>\n<TD>3</TD>\n<TD>\n最近読んだ本の題名を教えてください。\n</TD>\n<TD>\n「坊っちゃん」です。\n</TD>\n</TR>\n"
    "\n</TABLE>\n<DIV align=\"RIGHT\">\n";

// What the sample run leaves in dat/init.vexa, compared as a whole, so each blank, label and the
// order of the sections count as they stand, the 60s after the 90s included. Tests also find lines
// in it by their label, such as "01. 3", to edit a value; a changed label here would make those
// searches fail. The two file paths are relative only in this template: SampleSettings() puts the
// folder before them.
constexpr std::string_view kSampleSettings =
    "*** NUMBER OF QUESTION AND ANSWER ***\n"
    "01. 3\n"
    "\n*** <TABLE> TAG ATTRIBUTE ***\n"
    "11.            width: \n"
    "12.           border: \n"
    "13.      cellspacing: \n"
    "14.      cdllpadding: \n"
    "15.            rules: 0\n"
    "16.            frame: 0\n"
    "17.          bgcolor: \n"
    "18.      bordercolor: \n"
    "19.  bordercolordark: \n"
    "20. bordercolorlight: \n"
    "21.        font-size: \n"
    "22.      font-family: -1\n"
    "\n*** <TD> OR <COLGROUP> OF 1ST TAG ATTRIBUTE ***\n"
    "30.  width: \n31.  align: 0\n32. valing: 0\n"
    "\n*** <TD> OR <COLGROUP> OF 2ND TAG ATTRIBUTE ***\n"
    "40.  width: \n41.  align: 0\n42. valing: 0\n"
    "\n*** <TD> OR <COLGROUP> OF 3RD TAG ATTRIBUTE ***\n"
    "50.  width: \n51.  align: 0\n52. valing: 0\n"
    "\n*** CHECK CONTROL BOX ***\n"
    "80.  unit of width %: 1\n"
    "80. unit of width px: 0\n"
    "81.   <COLGROUP> use: 0\n"
    "81. <COLGROUP> nouse: 1\n"
    "\n*** CONTROLED FILE  ***\n"
    "90. question file path: questions.txt\n"
    "91.   answer file path: answers.txt\n"
    "92.   output file name: sample\n"
    "\n*** PAGE STYLE ***\n"
    "60.         page style: 0\n"
    "61.         header row: 1\n"
    "62.     header label 1: 番号\n"
    "63.     header label 2: 質問\n"
    "64.     header label 3: 回答\n"
    "65.            caption: \n"
    "66.       stripe color: \n"
    "67.       text as text: 0\n"
    "68.            answers: 0\n"
    "69.      summary label: 答え\n"
    "70.       blank height: 80\n"
    "71.         answer key: 0\n";

// Each test gets its own folder from the base fixture, so settings and pages pass from one run to
// the next within a test but not between tests. The helpers build the expected texts from homeDir,
// which exists only after SetUp.
class VexaRunTest : public ProgramCopyTest {
protected:
    // The override replaces the base's SetUp, so it has to call it itself, and first.
    void SetUp() override {
        ProgramCopyTest::SetUp();
        // canonical resolves symbolic links. Where the temporary folder is reached through one,
        // home.Path() and the path the program reports differ as text, and the expected messages
        // would not match without this.
        homeDir = std::filesystem::canonical(home.Path()).string() + "/";
    }

    // Hides the base's Run, so a test that needs another option, such as a working folder, has to
    // name ProgramCopyTest::Run. The default of 0 for the file size stands for no limit: the
    // ordinary runs, which write whole files, use it.
    Outcome Run(const std::vector<std::string>& args, const std::string& input = "", rlim_t fileSizeLimit = 0) {
        return ProgramCopyTest::Run(args, input, {.fileSizeLimit = fileSizeLimit});
    }

    // The page is given with its extension, as "sample.htm". The text ends in two line ends, and
    // the worksheet test counts on that: it puts the key page's line between them.
    std::string SuccessReport(const std::string& page) const {
        return "テーブルタグファイルが正常に生成されました。\n確認して下さい\n\n　タグ書き出しファイル名：" + homeDir +
               page + "\n\n";
    }

    // A copy of the program in a folder whose path is longer than the system's
    // limit, made a folder at a time below d/; the path from the program's folder.
    std::string MakeFoldersDeeperThanTheLimit() const {
        // Below the usual limit of 255 bytes for a single name, so that each folder can be made
        // and only the whole path is too long.
        const std::string name(200, 'd');
        std::string path = "d";
        // The folders are made relative to an open descriptor, because a call that took the full
        // path would itself fail once the path passed the limit.
        int folder = ::open(home.Path().c_str(), O_DIRECTORY);
        // With a PATH_MAX of 4096 the levels run from 0 to 21: "d" first, then 21 names of 200
        // letters. The relative path alone then has 1 + 21 * 201 = 4222 characters, past the limit
        // whatever the length of the folder's own path. The checks inside are EXPECT and not
        // ASSERT, since ASSERT returns without a value and this function returns a string.
        for (int level = 0; level <= PATH_MAX / 200 + 1; ++level) {
            const std::string next = level == 0 ? "d" : name;
            EXPECT_EQ(::mkdirat(folder, next.c_str(), 0755), 0);
            const int inside = ::openat(folder, next.c_str(), O_DIRECTORY);
            ::close(folder);
            // The parent was closed once its child was open, so one descriptor is held at a time
            // and the last one names the deepest folder.
            folder = inside;
            if (level > 0) path += "/" + name;
        }
        // The program is read whole and written through the folder's descriptor, as no path could
        // reach the target. The mode of 0755 makes the copy one that can be run.
        const std::string program = home.Load("vexa");
        const int copy = ::openat(folder, "vexa", O_WRONLY | O_CREAT, 0755);
        EXPECT_EQ(::write(copy, program.data(), program.size()), static_cast<ssize_t>(program.size()));
        ::close(copy);
        ::close(folder);
        return path;
    }

    // The settings the sample run stores, its relative paths made absolute.
    std::string SampleSettings() const {
        // Each name is found once in the template and gets homeDir before it, so "90. question
        // file path: questions.txt" ends in the absolute path. The result is still UTF-8 with bare
        // line ends: callers edit it first if they need to and pass it through Stored before they
        // store or compare it.
        std::string text(kSampleSettings);
        for (const std::string name : {"questions.txt", "answers.txt"}) {
            text.replace(text.find(name), name.size(), homeDir + name);
        }
        return text;
    }

    // The file names are relative, so they are found only when the working folder holds the
    // inputs. Tests change a value by appending the option again to a copy of this list: the last
    // one wins, so "--count", "5" at the end replaces the 3.
    const std::vector<std::string> kSampleArgs = {"--write",  "--count",     "3",        "--question", "questions.txt",
                                                  "--answer", "answers.txt", "--output", "sample"};
    std::string homeDir;  // the folder as the program finds itself, with its '/'
};

// The page is checked at its two ends and the settings file byte for byte. The form is remembered
// with absolute paths although the arguments were relative.
TEST_F(VexaRunTest, WritesTheSamplePageAndRemembersTheForm) {
    const Outcome run = Run(kSampleArgs);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, SuccessReport("sample.htm"));
    EXPECT_EQ(run.err, "");
    const std::string page = home.Load("sample.htm");
    EXPECT_TRUE(page.starts_with(Stored(kSampleTable))) << Utf8(page);
    EXPECT_TRUE(page.ends_with(Stored("\n<!-- ここまで -->\n\n</BODY></HTML>")));
    EXPECT_EQ(home.Load("dat/init.vexa"), Stored(SampleSettings()));
}

// The page's choices go into the form as the window's controls take them,
// and the form remembers them; --style may stand before --write too.
TEST_F(VexaRunTest, WritesTheModernPageOfThePagesChoices) {
    // Puts --style before --write by starting the list with it and adding the sample's arguments
    // after. The other choices follow at the end, one of them in the --name=value form.
    std::vector<std::string> args = {"--style", "html5"};
    args.insert(args.end(), kSampleArgs.begin(), kSampleArgs.end());
    for (const char* choice : {"--header1=No.", "--caption", "表 <1>", "--stripe", "eeeeee", "--text", "yes"}) {
        args.push_back(choice);
    }
    const Outcome run = Run(args);
    EXPECT_EQ(run.status, 0) << run.err;
    const std::string page = home.Load("sample.htm");
    // The pieces of the modern page are compared without Stored: it is written in UTF-8 with CR LF
    // line ends, unlike the classic page. The pieces also show that a caption is escaped, that a
    // typed stripe colour of eeeeee comes out in capitals, and that --text yes turns the answer's
    // B tags into visible text.
    EXPECT_TRUE(page.starts_with("<!DOCTYPE html>\r\n<html lang=\"ja\">\r\n")) << page;
    for (const char* piece :
         {"<title>sample</title>", "tbody>tr:nth-child(even){background-color:#EEEEEE;}",
          "<caption>表 &lt;1&gt;</caption>", "<th scope=\"col\">No.</th>", "&lt;B&gt;紅葉&lt;/B&gt;"}) {
        EXPECT_NE(page.find(piece), std::string::npos) << piece;
    }
    const std::string settings = home.Load("dat/init.vexa");
    for (const char* line : {"60.         page style: 1\n", "62.     header label 1: No.\n",
                             "66.       stripe color: EEEEEE\n", "67.       text as text: 1\n"}) {
        EXPECT_NE(settings.find(Stored(line)), std::string::npos) << line;
    }
    // The count and the files are not given here, so they come from the settings the first run
    // saved, and the "y" answers the question about the page it wrote. The caption and the stripe
    // colour are not cleared, yet the classic page matches the plain sample: they do not show in
    // it.
    ASSERT_EQ(Run({"--write", "--style=classic", "--header", "no", "--text", "no"}, "y\n").status, 0);
    EXPECT_TRUE(home.Load("sample.htm").starts_with(Stored(kSampleTable)));
}

// A worksheet and its key in one run, the choices remembered; folded answers
// under the label given; each page's overwrite question on a line of its own.
TEST_F(VexaRunTest, WritesAWorksheetAndItsKey) {
    // The choices are added to the sample's arguments, and the runs further down give only what
    // they change: style, key and files are taken from the settings file that the run before left.
    std::vector<std::string> args = kSampleArgs;
    for (const char* choice : {"--style", "html5", "--answers", "blank", "--blank-height=120", "--key"}) {
        args.push_back(choice);
    }
    const Outcome run = Run(args);
    ASSERT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.err, "");
    // Inserting at size minus one puts the key page's line between the two closing line ends: the
    // page's line, then the key's line, then the empty line that ends the report. No question is
    // asked in this run, as neither page exists yet.
    EXPECT_EQ(run.out, SuccessReport("sample.htm")
                           .insert(SuccessReport("sample.htm").size() - 1,
                                   "　解答ページ書き出しファイル名：" + homeDir + "sample_key.htm\n"));
    const std::string worksheet = home.Load("sample.htm");
    const std::string key = home.Load("sample_key.htm");
    // A blank answer leaves its column a fixed height, taken from --blank-height, and the answer's
    // text goes to the key page alone. The searches for the Japanese word work on the raw bytes
    // because these pages are in UTF-8.
    EXPECT_NE(worksheet.find("tbody>tr>:nth-child(3){height:120px;}"), std::string::npos);
    EXPECT_EQ(worksheet.find("紅葉"), std::string::npos);  // of the first answer
    EXPECT_NE(key.find("紅葉"), std::string::npos);
    const std::string settings = home.Load("dat/init.vexa");
    for (const char* line :
         {"68.            answers: 1\n", "70.       blank height: 120\n", "71.         answer key: 1\n"}) {
        EXPECT_NE(settings.find(Stored(line)), std::string::npos) << line;
    }

    // Two lines of input for two questions: "y" lets the worksheet be replaced and "n" keeps the
    // key. The run still exits with 7, the status of a declined overwrite, and prints no success
    // report, although one of its two pages was written.
    const Outcome folded = Run({"--write", "--answers", "folded", "--summary", "答えを見る"}, "y\nn\n");
    EXPECT_EQ(folded.status, 7);
    EXPECT_EQ(folded.out, "");
    EXPECT_EQ(folded.err, Message(TS_OVERWRITE_DECLINED) +
                              "解答ページ書き出しファイル名に同名ファイルが存在します。\n上書きしますか？\n" +
                              "タグ書き出しファイルは生成されましたが、解答ページは書き出せませんでした。\n"
                              "　解答ページ書き出しファイル名：" +
                              homeDir + "sample_key.htm\n");
    // The refusal covers the key alone: the page already has its folded answers, while the key
    // file keeps the bytes of the first run.
    EXPECT_NE(home.Load("sample.htm").find("<details><summary>答えを見る</summary>"), std::string::npos);
    EXPECT_EQ(home.Load("sample_key.htm"), key);

    // With --no-key one question is left, so a single "y" is enough. The choice is saved as 0,
    // which turns the remembered key off for later runs as well.
    ASSERT_EQ(Run({"--write", "--no-key", "--answers=shown"}, "y\n").status, 0);
    EXPECT_NE(home.Load("sample.htm").find("紅葉"), std::string::npos);
    EXPECT_NE(home.Load("dat/init.vexa").find(Stored("71.         answer key: 0\n")), std::string::npos);

    // A value outside the list is refused with 64 before any question is asked, so this run needs
    // no input. The option --key on its own is refused too, since it says something about a page
    // that only --write or --check deals with.
    const Outcome refused = Run({"--write", "--answers", "hidden"});
    EXPECT_EQ(refused.status, 64);
    EXPECT_TRUE(refused.err.starts_with("vexa: --answers takes shown, blank or folded, not 'hidden'\n")) << refused.err;
    EXPECT_TRUE(Run({"--key"}).err.starts_with("vexa: --key needs --write or --check\n"));
}

// Options may stand on either side of --write; a later run starts from the
// settings the first one saved and asks before it overwrites the page.
TEST_F(VexaRunTest, NextRunStartsFromTheSavedForm) {
    // Leaves out the first argument, --write, and puts it at the end, so the options are read
    // before the mode they belong to is known.
    std::vector<std::string> optionsFirst(kSampleArgs.begin() + 1, kSampleArgs.end());
    optionsFirst.push_back("--write");
    ASSERT_EQ(Run(optionsFirst).status, 0);
    const std::string page = home.Load("sample.htm");

    const Outcome again = Run({"--write"}, "y\n");
    EXPECT_EQ(again.status, 0);
    // The question is printed on the error stream even when the answer is yes, so a successful
    // overwrite does not leave that stream empty. The page has the same bytes either way; the
    // success report is what shows that it was written again.
    EXPECT_EQ(again.err, Message(TS_OVERWRITE_DECLINED));
    EXPECT_EQ(again.out, SuccessReport("sample.htm"));
    EXPECT_EQ(home.Load("sample.htm"), page);
}

// Case and blanks around the word do not matter, nor does a missing line end or a CR before it. No
// input at all is No, and "yess" shows that the whole word has to match. In "\ny\n" the first line
// is empty and decides alone: the "y" on the second is not read as the answer.
TEST_F(VexaRunTest, OverwriteQuestionTakesOneLineOfYesOrElseNo) {
    ASSERT_EQ(Run(kSampleArgs).status, 0);
    // A content no run would produce, so that a declined overwrite can be told from one that wrote
    // the page again.
    home.Store("sample.htm", "old");
    const struct {
        const char* input;
        int status;
    } cases[] = {{"y\n", 0}, {"  YES \n", 0}, {"Yes", 0},    {"yes\r\n", 0},
                 {"", 7},    {"n\n", 7},      {"yess\n", 7}, {"\ny\n", 7}};
    for (const auto& c : cases) {
        const Outcome run = Run(kSampleArgs, c.input);
        EXPECT_EQ(run.status, c.status) << c.input;
        EXPECT_EQ(run.err, Message(TS_OVERWRITE_DECLINED)) << c.input;
        EXPECT_EQ(run.out, c.status == 0 ? SuccessReport("sample.htm") : "") << c.input;
        if (c.status != 0) {
            EXPECT_EQ(home.Load("sample.htm"), "old") << c.input;
        }
        // An accepted case has replaced the page. Storing "old" again gives the next case a file
        // to be asked about and known bytes to compare.
        home.Store("sample.htm", "old");
    }
}

TEST_F(VexaRunTest, EachFailureIsPrintedOnceAndIsTheExitStatus) {
    // Two answers for the sample's count of 3, one too few.
    home.Store("two-answers.txt", Stored("1. はい\n2. いいえ\n"));
    // A folder under the output's name makes the opening fail. The expected text for this case
    // holds no overwrite question, so the name of a folder is not offered for replacement.
    std::filesystem::create_directory(home.PathOf("blocked.htm"));
    const std::string tooFewQuestions = "\n\n　ファイルから読み出した質問数：3\n　ユーザが指定した質問数：5\n\n";
    const std::string tooFewAnswers =
        "回答数エラー\n\n　ファイルから読み出した回答数：2\n　ユーザが指定した質問数：3\n\n";
    const struct {
        std::vector<std::string> typed;
        int status;
        std::string err;
    } cases[] = {
        {{"--question", ""}, TS_NO_QUESTION_FILE, Message(TS_NO_QUESTION_FILE)},
        {{"--answer", ""}, TS_NO_ANSWER_FILE, Message(TS_NO_ANSWER_FILE)},
        {{"--output", ""}, TS_NO_OUTPUT_NAME, Message(TS_NO_OUTPUT_NAME)},
        {{"--question", "none.txt"},
         TS_QUESTION_OPEN_FAILED,
         About(TS_QUESTION_OPEN_FAILED, homeDir + "none.txt", "No such file or directory")},
        {{"--answer", "none.txt"},
         TS_ANSWER_OPEN_FAILED,
         About(TS_ANSWER_OPEN_FAILED, homeDir + "none.txt", "No such file or directory")},
        {{"--output", "blocked"},
         TS_OUTPUT_OPEN_FAILED,
         About(TS_OUTPUT_OPEN_FAILED, homeDir + "blocked.htm", "Is a directory")},
        {{"--count", "5"}, TS_TOO_FEW_QUESTIONS, tooFewQuestions + Message(TS_TOO_FEW_QUESTIONS)},
        {{"--answer", "two-answers.txt"}, TS_TOO_FEW_ANSWERS, tooFewAnswers + Message(TS_TOO_FEW_ANSWERS)},
    };
    // Each case appends its option to the full sample arguments, so the last value wins and the
    // other three are typed anew. What an earlier case saved in the settings file, such as an
    // empty question path, therefore does not reach the next one.
    for (const auto& c : cases) {
        std::vector<std::string> args = kSampleArgs;
        args.insert(args.end(), c.typed.begin(), c.typed.end());
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, c.status);
        EXPECT_EQ(run.err, c.err) << c.status;
        EXPECT_EQ(run.out, "") << c.status;
        EXPECT_FALSE(std::filesystem::exists(home.PathOf("sample.htm"))) << c.status;
        // The form is saved before the page is attempted, so a failed write still leaves a
        // settings file. It is not removed between the cases, so from the second case on this
        // holds from the first one's file.
        EXPECT_TRUE(std::filesystem::exists(home.PathOf("dat/init.vexa"))) << c.status;
    }
}

TEST_F(VexaRunTest, UnwritableSettingsAreReportedAndThePageIsStillWritten) {
    // The folder has to be empty for remove to succeed, which it is before the first run. The file
    // then stored under its name blocks the settings but not the page, which lies beside it.
    std::filesystem::remove(home.PathOf("dat"));
    home.Store("dat", "a file where the folder belongs");
    const Outcome run = Run(kSampleArgs);
    EXPECT_EQ(run.status, 0);
    // The reason "File exists" is the one for making a folder where a file has the name; opening a
    // path below a plain file would give "Not a directory" instead. The exit status stays 0, so
    // this message is the only sign that the form was not saved.
    EXPECT_EQ(run.err, About(TS_INIT_WRITE_FAILED, homeDir + "dat/init.vexa", "File exists"));
    EXPECT_EQ(run.out, SuccessReport("sample.htm"));
    EXPECT_TRUE(home.Load("sample.htm").starts_with(Stored(kSampleTable)));
}

TEST_F(VexaRunTest, PageThatCannotBeCompletedExitsWithItsStatus) {
    std::string questions, answers;
    // Each question is at least 37 characters long without its line end, so 300 of them need over
    // 11,000 bytes on the page, well past the limit of 4096 set below. The text is plain ASCII
    // with its CR LF written out, so it can be stored without a conversion.
    for (int n = 1; n <= 300; ++n) {
        questions += std::to_string(n) + ". question number " + std::to_string(n) + " of the long list\r\n";
        answers += std::to_string(n) + ". answer\r\n";
    }
    home.Store("questions.txt", questions);
    home.Store("answers.txt", answers);
    std::vector<std::string> args = kSampleArgs;
    args.insert(args.end(), {"--count", "300"});

    const Outcome run = Run(args, "", 4096);  // room for the settings, not for the page
    EXPECT_EQ(run.status, TS_OUTPUT_WRITE_FAILED);
    // "File too large" is the system's reason when a write passes the process's file size limit.
    // It arises while the page is being written, hence the status of a failed write and not of a
    // failed opening.
    EXPECT_EQ(run.err, About(TS_OUTPUT_WRITE_FAILED, homeDir + "sample.htm", "File too large"));
    EXPECT_EQ(run.out, "");
    EXPECT_TRUE(std::filesystem::exists(home.PathOf("dat/init.vexa")));
}

// Arguments arrive in UTF-8 and become CP932 form values; file names go back
// to the host's UTF-8 only when a file is opened.
TEST_F(VexaRunTest, JapaneseArgumentsBecomeCp932FormValues) {
    // The file has a UTF-8 name on the disk, while the settings file must hold the same name in
    // CP932. The searches below therefore pass the expected lines through Stored.
    std::filesystem::rename(home.PathOf("questions.txt"), home.PathOf("質問.txt"));
    const Outcome run =
        Run({"--write", "--count", "3", "--question", "質問.txt", "--answer", "answers.txt", "--output", "結果"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.out, SuccessReport("結果.htm"));
    EXPECT_TRUE(home.Load("結果.htm").starts_with(Stored(kSampleTable)));
    const std::string settings = home.Load("dat/init.vexa");
    EXPECT_NE(settings.find(Stored("90. question file path: " + homeDir + "質問.txt\n")), std::string::npos);
    EXPECT_NE(settings.find(Stored("92.   output file name: 結果\n")), std::string::npos);
}

// A file that ends early gives what it holds; the defaults take the count, the
// width, the border and the cellspacing back, and fill in the rest.
TEST_F(VexaRunTest, ShortSettingsFileIsCompletedByTheDefaults) {
    // The stored count of 9 does not matter here, as the run types 3. The width of 50, the border
    // of 1 and the cellspacing of 2 are dropped, and the padding of 5 is the one value from this
    // file that reaches the page.
    home.Store("dat/init.vexa", Stored("*** NUMBER OF QUESTION AND ANSWER ***\n01. 9\n\n*** <TABLE> TAG ATTRIBUTE ***\n"
                                       "11.            width: 50\n12.           border: 1\n"
                                       "13.      cellspacing: 2\n14.      cdllpadding: 5\n"));
    const Outcome run = Run(kSampleArgs);
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(home.Load("sample.htm").starts_with(Stored(std::string(kPageStart) + "<TABLE cellpadding=\"5\">\n")));
    // The expected file is the full sample with "5" put in after the padding's label. Editing it
    // after Stored works because the label and the digit are ASCII, which CP932 keeps as the same
    // bytes.
    std::string settings = Stored(SampleSettings());
    const std::string padding = "14.      cdllpadding: ";
    settings.insert(settings.find(padding) + padding.size(), "5");
    EXPECT_EQ(home.Load("dat/init.vexa"), settings);
}

TEST_F(VexaRunTest, NegativeCountFromTheSettingsFileWritesNoRows) {
    std::string settings = Stored(SampleSettings());
    // Replaces the five characters "01. 3" by "01. -3". The settings file is the way to get a
    // negative count in, as --count refuses a sign.
    settings.replace(settings.find("01. 3"), 5, "01. -3");
    home.Store("dat/init.vexa", settings);
    const Outcome run = Run({"--write"});
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(home.Load("sample.htm").starts_with(Stored(std::string(kPageStart) + "<TABLE>\n\n</TABLE>\n")));
    // The run saves the form again, and the count is still -3 in it: it is treated as no rows for
    // the page but not turned into 0.
    EXPECT_EQ(home.Load("dat/init.vexa"), settings);
}

// Start-up keeps the stored count as the file says it, so the count report of
// the next write names it; typing a count replaces it.
TEST_F(VexaRunTest, StoredNegativeCountIsTheOneTheCountReportNames) {
    std::string settings = Stored(SampleSettings());
    settings.replace(settings.find("01. 3"), 5, "01. -3");
    home.Store("dat/init.vexa", settings);
    // A file without a single numbered entry is refused as too few questions even for a count of
    // -3, so the report gets printed and can show which count it names.
    home.Store("questions.txt", "no numbered entry\n");
    const std::string report = "質問数エラー\n\n　ファイルから読み出した質問数：0\n　ユーザが指定した質問数：";
    const Outcome run = Run({"--write"});
    EXPECT_EQ(run.status, TS_TOO_FEW_QUESTIONS);
    EXPECT_EQ(run.err, report + "-3\n\n" + Message(TS_TOO_FEW_QUESTIONS));
    // The stored count is still -3 when this run starts, so the 4 in the report can only come from
    // the option.
    EXPECT_EQ(Run({"--write", "--count", "4"}).err, report + "4\n\n" + Message(TS_TOO_FEW_QUESTIONS));
}

// Nothing is read or written for a command line that cannot be taken, a name
// that CP932 cannot hold among its reasons: no `?` ever stands in for it.
TEST_F(VexaRunTest, CommandLinesThatCannotBeTakenExitWith64AndTouchNothing) {
    // The letter ü has no code in CP932. The last case runs from this folder with a relative path,
    // which is refused for the folder's name although the path as typed is plain ASCII.
    std::filesystem::create_directory(home.PathOf("Müller"));
    home.Store("Fragen_?.txt", home.Load("questions.txt"));
    // The count is limited by its digits as well as its value: 00000000003 is refused for having
    // 11 digits although it means 3, and 2147483648 is one more than an int of 32 bits holds. The
    // names show letters that CP932 lacks and a byte that is not valid UTF-8. Paths are made
    // absolute before they are checked, so the message about an answer file shows the folder too,
    // while an output name is shown as typed.
    const struct {
        std::vector<std::string> args;
        std::string folder;
        std::string firstLine;
    } cases[] = {
        {{"--bogus"}, "", "vexa: unknown option '--bogus'"},
        {{"--write", "sample"}, "", "vexa: unknown option 'sample'"},
        {{"--write=yes"}, "", "vexa: unknown option '--write=yes'"},
        {{"--write", "--count"}, "", "vexa: --count needs a value"},
        {{"--output", "x"}, "", "vexa: --count, --question, --answer and --output need --write or --check"},
        // Qt's options are the window's: --write refuses them wherever they stand.
        {{"--write", "-style", "fusion"}, "", "vexa: unknown option '-style'"},
        // With --write, --style is the page's; without, it is Qt's.
        {{"--write", "--style", "fusion"}, "", "vexa: --style takes classic or html5, not 'fusion'"},
        {{"--write", "--text=maybe"}, "", "vexa: --text takes no or yes, not 'maybe'"},
        {{"--write", "--header"}, "", "vexa: --header needs a value"},
        {{"--caption", "x", "--output", "y"}, "", "vexa: --caption needs --write or --check"},
        {{"--header=no"}, "", "vexa: --header needs --write or --check"},
        {{"-reverse", "--count=3", "--write"}, "", "vexa: unknown option '-reverse'"},
        {{"-platform", "offscreen", "--output", "x"},
         "",
         "vexa: --count, --question, --answer and --output need --write or --check"},
        {{"-style"}, "", "vexa: -style needs a value"},
        {{"-reverse=yes"}, "", "vexa: unknown option '-reverse=yes'"},
        {{"--write", "--count", "-3"}, "", "vexa: --count takes 1 to 10 digits, at most 2147483647, not '-3'"},
        {{"--write", "--count=+3"}, "", "vexa: --count takes 1 to 10 digits, at most 2147483647, not '+3'"},
        {{"--write", "--count", ""}, "", "vexa: --count takes 1 to 10 digits, at most 2147483647, not ''"},
        {{"--write", "--count", "2147483648"},
         "",
         "vexa: --count takes 1 to 10 digits, at most 2147483647, not '2147483648'"},
        {{"--write", "--count", "00000000003"},
         "",
         "vexa: --count takes 1 to 10 digits, at most 2147483647, not '00000000003'"},
        {{"--write", "--output", "a\nb"}, "", "vexa: --output holds a line end"},
        {{"--write", "--answer=a\r"}, "", "vexa: --answer holds a line end"},
        {{"--write", "--output", "Übersicht"},
         "",
         "vexa: --output 'Übersicht' holds a character that CP932 cannot hold"},
        {{"--write", "--output", "¥100"}, "", "vexa: --output '¥100' holds a character that CP932 cannot hold"},
        {{"--write", "--output", "a\xFF"}, "", "vexa: --output 'a\xFF' holds a character that CP932 cannot hold"},
        {{"--write", "--question", "/x/Fragen_ä.txt"},
         "",
         "vexa: --question '/x/Fragen_ä.txt' holds a character that CP932 cannot hold"},
        {{"--write", "--answer", "‾.txt"},
         "",
         "vexa: --answer '" + homeDir + "‾.txt' holds a character that CP932 cannot hold"},
        // A relative path takes on the working folder's name.
        {{"--write", "--question", "../questions.txt"},
         "Müller",
         "vexa: --question '" + homeDir + "Müller/../questions.txt' holds a character that CP932 cannot hold"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.firstLine);
        const Outcome run = ProgramCopyTest::Run(c.args, "", {.workingFolder = c.folder});
        EXPECT_EQ(run.status, 64);
        // The reason comes first and the usage follows on the next line; the rest of the usage
        // text is left open here.
        EXPECT_TRUE(run.err.starts_with(c.firstLine + "\nUsage: vexa")) << run.err;
        EXPECT_EQ(run.out, "");
    }
    // An empty dat/ shows that no case got as far as saving the form, and the exact list of names
    // that none left a page or another file behind.
    EXPECT_TRUE(std::filesystem::is_empty(home.PathOf("dat")));
    EXPECT_EQ(home.Entries(),
              (std::vector<std::string>{"Fragen_?.txt", "Müller", "answers.txt", "dat", "questions.txt", "vexa"}));
}

// Without --write, Qt's options, in each form Qt takes, are handed to the
// window, which this copy cannot open: it has no window library beside it.
TEST_F(VexaRunTest, QtOptionsGoToTheWindow) {
    // In the last case "--write" is the value of -qwindowtitle, the title, and so does not ask for
    // a write. Reading the arguments without knowing which options take a value would get this
    // wrong.
    const std::vector<std::string> cases[] = {
        {"-style", "fusion"},
        {"-style=fusion", "-reverse", "--platformtheme", "gtk3"},
        {"-qwindowtitle", "--write", "-geometry", "300x200+0+0", "-qmljsdebugger=port:1234", "-widgetcount"},
    };
    for (const auto& args : cases) {
        SCOPED_TRACE(args.front());
        const Outcome run = Run(args);
        EXPECT_EQ(run.status, 1);
        // Only the start and the end of the line are compared, since the part between gives the
        // reason the window could not be opened. The status is 1 and not 64: the command line
        // itself was accepted.
        EXPECT_TRUE(run.err.starts_with("vexa: ")) << run.err;
        EXPECT_TRUE(run.err.ends_with("; vexa --write writes the page without a window\n")) << run.err;
        EXPECT_EQ(run.out, "");
    }
    EXPECT_TRUE(std::filesystem::is_empty(home.PathOf("dat")));
}

// Each option also takes `--name=value`; the last of a repeated one wins, as
// typing it again would; a count keeps its leading zeros as typed; a relative
// path is stored absolute, as the working folder and the path make it.
TEST_F(VexaRunTest, OptionsAreTypedAsGivenAndPathsMadeAbsolute) {
    // The working folder lies one below the inputs, so only the paths that begin with a step up
    // lead to them. The first --answer would name a file in sub/ that does not exist; the run
    // succeeds because the later one replaces it.
    std::filesystem::create_directory(home.PathOf("sub"));
    const Outcome run =
        ProgramCopyTest::Run({"--write", "--count=0000000003", "--question=./../questions.txt", "--answer",
                              "answers.txt", "--answer=../answers.txt", "--output", "first", "--output=sample"},
                             "", {.workingFolder = "sub"});
    EXPECT_EQ(run.status, 0) << run.err;
    EXPECT_EQ(run.out, SuccessReport("sample.htm"));
    EXPECT_TRUE(home.Load("sample.htm").starts_with(Stored(kSampleTable)));
    std::string settings = SampleSettings();
    settings.replace(settings.find("01. 3"), 5, "01. 0000000003");
    // The folder and the typed path are joined as text and not tidied: "./../questions.txt" typed
    // in sub/ is stored as homeDir + "sub/./../questions.txt". Replacing just the homeDir part of
    // each line gives that result.
    settings.replace(settings.find(homeDir + "questions.txt"), homeDir.size(), homeDir + "sub/./../");
    settings.replace(settings.find(homeDir + "answers.txt"), homeDir.size(), homeDir + "sub/../");
    EXPECT_EQ(home.Load("dat/init.vexa"), Stored(settings));

    const Outcome again = Run({"--write", "--question", "", "--output", "other"});  // an empty path stays empty
    // Joined to the working folder, the empty path would no longer be empty, and the run would not
    // end with the status for a question file that was not named.
    EXPECT_EQ(again.status, TS_NO_QUESTION_FILE);
}

// A colour text too long for its box, from a hand-edited settings file, stops
// the run before anything is typed, saved or written.
TEST_F(VexaRunTest, StoredColourTooLongForItsBoxExitsWith12) {
    // The second case stores two texts that are too long, and the one line printed names bgcolor,
    // so the run stops at a single colour, whatever order the case lists them in. Its text has
    // five characters but ten bytes in CP932: it is the bytes that make it too long.
    const struct {
        std::vector<std::pair<std::string, std::string>> colours;  // line label, stored text
        std::string line;
    } cases[] = {
        {{{"20. bordercolorlight: ", "ABCDEF12"}}, "ABCDEF12 (bordercolorlight)\n"},
        {{{"19.  bordercolordark: ", "1234567"}, {"17.          bgcolor: ", "質問ですね"}}, "質問ですね (bgcolor)\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        std::string settings = SampleSettings();
        // The sample leaves these values empty, so text inserted right after a label becomes that
        // line's value. Each label includes its final blank, which keeps the line in the form the
        // program reads.
        for (const auto& [label, text] : c.colours) settings.insert(settings.find(label) + label.size(), text);
        home.Store("dat/init.vexa", Stored(settings));
        const Outcome run = Run(kSampleArgs);
        EXPECT_EQ(run.status, 12);
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(run.out, "");
        // The form is saved only by a run that gets past the start, so the hand-edited file is
        // still there, byte for byte, for its user to correct.
        EXPECT_EQ(home.Load("dat/init.vexa"), Stored(settings));
        EXPECT_FALSE(std::filesystem::exists(home.PathOf("sample.htm")));
    }
}

// Vexa's folder must serve as it is: a name CP932 cannot hold, or a path longer
// than the system's limit, stops the run with one line before anything is read
// or written (and never falls back on the working folder).
TEST_F(VexaRunTest, ProgramFolderThatCannotServeExitsWith78) {
    std::filesystem::create_directory(home.PathOf("Müller"));
    // The program takes its folder from where it lies, so each case needs a copy of its own there.
    // Running the copy in home from another working folder would not test this.
    std::filesystem::copy_file(home.PathOf("vexa"), home.PathOf("Müller/vexa"));
    const std::string deep = MakeFoldersDeeperThanTheLimit();
    const struct {
        std::string folder;
        std::string line;
    } cases[] = {
        {"Müller",
         "vexa: the name of Vexa's folder holds a character that CP932 cannot hold: " + homeDir + "Müller/\n"},
        {deep, "vexa: the path of Vexa's folder is longer than the system allows\n"},
    };
    // The inputs are given by absolute paths that CP932 can hold, so that the folder of the
    // program is the one thing wrong. A relative path would take on the name Müller and could be
    // refused for that instead.
    const std::vector<std::string> args = {
        "--write",  "--count", "3", "--question", homeDir + "questions.txt", "--answer", homeDir + "answers.txt",
        "--output", "sample"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.line);
        const Outcome run = ProgramCopyTest::Run(args, "", {.workingFolder = c.folder, .copyInWorkingFolder = true});
        EXPECT_EQ(run.status, 78);
        EXPECT_EQ(run.err, c.line);
        EXPECT_EQ(run.out, "");
    }
    // Neither the folder of the first copy nor the one that holds the inputs has gained a page,
    // and the copy's folder has not been given a dat/ either.
    EXPECT_EQ(home.Entries(), (std::vector<std::string>{"Müller", "answers.txt", "d", "dat", "questions.txt", "vexa"}));
    EXPECT_TRUE(std::filesystem::is_empty(home.PathOf("dat")));
    EXPECT_EQ(home.Entries("Müller"), std::vector<std::string>{"vexa"});
}

TEST_F(VexaRunTest, HelpAndVersionPrintOnStandardOutput) {
    for (const char* option : {"--help", "-h"}) {
        SCOPED_TRACE(option);
        const Outcome help = Run({option});
        EXPECT_EQ(help.status, 0);
        EXPECT_TRUE(help.out.starts_with("Usage: vexa")) << help.out;
        EXPECT_EQ(help.err, "");
        // Every exit status with its meaning.
        for (const char* status : {"\n   0  ", "\n   7  ", "\n  11  ", "\n  12  ", "\n  64  ", "\n  78  "}) {
            EXPECT_NE(help.out.find(status), std::string::npos) << status;
        }
        // Matches the beginning of the sentence only, so the list of Qt's options can change
        // without changing this test.
        EXPECT_NE(help.out.find("Without --write or --check, Qt's standard options (-style NAME"), std::string::npos);
    }

    const Outcome version = Run({"--version"});
    EXPECT_EQ(version.status, 0);
    EXPECT_EQ(version.out, "Vexa Version 1.03\nMIT licence\n");
    EXPECT_EQ(version.err, "");
}

// Without a display the window cannot open: one line says so, and what works without.
TEST_F(VexaRunTest, WithoutADisplayTheWindowDoesNotOpen) {
    // The program inherits this process's environment, so the variables are removed here and put
    // back after the run. An optional tells a variable that was not set from one that was set to
    // an empty text.
    std::vector<std::pair<const char*, std::optional<std::string>>> saved;
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
        const char* value = std::getenv(name);
        // The value is copied into a string before the variable is removed, as the pointer from
        // getenv may no longer hold it afterwards.
        saved.emplace_back(name, value != nullptr ? std::optional<std::string>(value) : std::nullopt);
        ::unsetenv(name);
    }
    const Outcome outcome = Run({});
    // Restored before the first check, so that no outcome of the checks can leave later tests
    // without their display. A variable that was not set before stays unset.
    for (const auto& [name, value] : saved) {
        if (value) ::setenv(name, value->c_str(), 1);
    }
    EXPECT_EQ(outcome.status, 1);
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(outcome.err,
              "vexa: no display to open the window on (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset); "
              "vexa --write writes the page without a window\n");
}

}  // namespace
