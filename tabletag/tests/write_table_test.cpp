/*
 * Runs the classic page's write command on question and answer files in a scratch folder and
 * compares the stored page with expected text. Expected rows are mostly built in UTF-8 with plain
 * line feeds and get the page's encoding and CR LF only at the comparison. An entry runs from a
 * line that starts with its number, a full stop and a blank up to the line with the next number.
 * The later tests make the command fail and check the status, the message and that the folder
 * keeps what it held. Cases in a table start with Fresh, so none sees another's files or settings.
 */
#include <cerrno>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp932.h"
#include "platform/text_buffer.h"
#include "tabletag/tests/tabletag_fixture.h"

namespace {

class WriteTableTest : public TableTagTest {
protected:
    // The whole write command past its settings: open, write, close.
    TagResult Run(int count, const std::string& questions, const std::string& answers, bool useColgroup = false) {
        Store("q.txt", questions);
        Store("a.txt", answers);
        m_tag.m_nCount = count;
        return Write(useColgroup);
    }
    // Works on files already stored, so that a test can prepare the folder itself. The first step
    // that fails ends the command and its result is returned; the failure tests then expect no
    // file left open.
    TagResult Write(bool useColgroup = false) {
        TagResult result = Open();
        if (result.Ok()) result = m_tag.WriteTable(useColgroup);
        if (result.Ok()) result = m_tag.CloseFiles();
        return result;
    }

    // The fragments that reach the page begin with a blank because they follow the tag name or
    // another fragment directly. Index 0 is the number column, 1 the question and 2 the answer;
    // each gets a different set, so a fragment in the wrong cell shows. Call it after Fresh, which
    // starts a new record.
    void SetRealisticFragments() {
        m_tag.m_pszWidth = " width=\"80%\"";
        m_tag.m_pszBorder = " border=\"2\"";
        m_tag.m_pszCellSpacing = " cellspacing=\"1\"";
        m_tag.m_pszCellPadding = " cellpadding=\"3\"";
        m_tag.m_pszRules = " rules=\"ROWS\"";
        m_tag.m_pszFrame = " frame=\"BOX\"";
        m_tag.m_pszBgColor = " bgcolor=\"#FFFFEE\"";
        m_tag.m_pszBorderColor = " bordercolor=\"#000000\"";
        m_tag.m_pszBorderColorDark = " bordercolordark=\"#111111\"";
        m_tag.m_pszBorderColorLight = " bordercolorlight=\"#EEEEEE\"";
        m_tag.m_pszStyle = " style=\"font-size:12pt;\"";
        m_tag.m_pszFontSize = "font-size:12pt;";  // feeds the style only, never the page
        m_tag.m_pszColWidth[0] = " width=\"10%\"";
        m_tag.m_pszColAlign[0] = " align=\"CENTER\"";
        m_tag.m_pszColWidth[1] = " width=\"45%\"";
        m_tag.m_pszColVAlign[2] = " valign=\"TOP\"";
    }
};

// The small fixture of the full-page tests and the pieces of its page.
const std::string kQuestions = platform::Cp932("前書き\n1. 質問一\n\n2. 質問二\n<B>続き</B>\r\n");
const std::string kAnswers = platform::Cp932("1. 回答一\n2. 回答二");

// The page's first line, which names its encoding.
std::string HeadLine(const std::string& charset) {
    return "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset +
           "\"></HEAD><BODY>\n";
}

// The page up to the TABLE tag with the realistic fragments and `style`.
std::string PageHead(const std::string& charset, const std::string& style) {
    return HeadLine(charset) +
           "\n<!-- ここから -->\n\n"
           "<TABLE width=\"80%\" border=\"2\" cellspacing=\"1\" cellpadding=\"3\" rules=\"ROWS\" frame=\"BOX\""
           " bgcolor=\"#FFFFEE\" bordercolor=\"#000000\" bordercolordark=\"#111111\" bordercolorlight=\"#EEEEEE\"" +
           style + ">\n";
}

const std::string kPageHead = PageHead("Shift_JIS", " style=\"font-size:12pt;\"");

const std::string kPageTail =
    "\n</TABLE>\n"
    "<DIV align=\"RIGHT\">\n"
    "<SPAN style=\"line-height:1\">\n"
    "<FONT size=\"1\" face=\"Times New Roman\">\n"
    "<I>\n"
    "Vexa is produced by T.Ugawara<BR>\n"
    "<A href=\"https://lumentide.example/\">Lumentide</A>\n"
    "</I>\n"
    "</FONT>\n"
    "</SPAN>\n"
    "</DIV>\n"
    "\n<!-- ここまで -->\n"
    "\n</BODY></HTML>";

// A row with bare cells, as text with plain line feeds.
std::string Row(int number, const std::string& question, const std::string& answer) {
    return "\n<TR>\n<TD>" + std::to_string(number) + "</TD>\n<TD>\n" + question + "</TD>\n<TD>\n" + answer +
           "</TD>\n</TR>\n";
}

// The rows with every answer cell emptied, as a worksheet holds them.
std::string Blanked(const std::string& rows) {
    // This text ends one cell and opens the next, so within a row its first match leads into the
    // question and its second into the answer. It fits only the bare cells of Row; a cell tag with
    // attributes would not match.
    constexpr std::string_view kCellStart = "</TD>\n<TD>\n";
    std::string blanked;
    size_t from = 0;
    for (size_t row; (row = rows.find("\n<TR>\n", from)) != std::string::npos;) {
        // The inner search finds the first match, and the outer one starts a byte later to reach
        // the second. Adding the length gives the position of the answer's first character.
        const size_t answer = rows.find(kCellStart, rows.find(kCellStart, row) + 1) + kCellStart.size();
        blanked += rows.substr(from, answer - from);
        // Copying goes on at the cell's end tag, which skips the answer: of Row(1, "Q\n", "A\n")
        // only "A\n" is dropped. What follows the last row is added by the return, and so is a
        // text without rows.
        from = rows.find("</TD>\n</TR>\n", answer);
    }
    return blanked + rows.substr(from);
}

// The rows of the small fixture with the realistic fragments.
const std::string kRealisticRows =
    "\n<TR>\n<TD width=\"10%\" align=\"CENTER\">1</TD>\n<TD width=\"45%\">\n質問一\n</TD>\n"
    "<TD valign=\"TOP\">\n回答一\n</TD>\n</TR>\n"
    "\n<TR>\n<TD width=\"10%\" align=\"CENTER\">2</TD>\n<TD width=\"45%\">\n質問二\n<B>続き</B>\n</TD>\n"
    "<TD valign=\"TOP\">\n回答二</TD>\n</TR>\n";

TEST_F(WriteTableTest, WritesTheWholePageToTheByte) {
    SetRealisticFragments();
    ASSERT_TRUE(Run(2, kQuestions, kAnswers).Ok());
    const std::string page = Load("page.htm");
    EXPECT_EQ(page, Stored(kPageHead + kRealisticRows + kPageTail));
    // The comment's bytes and the CR LF are written out here, so that a mistake shared by the page
    // and the helper behind the expected text would still show.
    EXPECT_TRUE(
        page.starts_with(WithCrLf(HeadLine("Shift_JIS")) + "\r\n<!-- \x82\xB1\x82\xB1\x82\xA9\x82\xE7 -->\r\n\r\n"));
    EXPECT_TRUE(page.ends_with("\r\n<!-- \x82\xB1\x82\xB1\x82\xDC\x82\xC5 -->\r\n\r\n</BODY></HTML>"));
    // Outside COLGROUP mode the column fragments stay in the record; in that mode the write
    // empties them.
    EXPECT_EQ(m_tag.m_pszColWidth[0], " width=\"10%\"");
    EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt", "page.htm", "q.txt"}));
}

// The markup between two rows goes into the page buffer as one text: one
// longer than the whole buffer goes in whole all the same.
TEST_F(WriteTableTest, ACellOpeningLongerThanThePageBufferIsWrittenWhole) {
    const std::string style = " style=\"" + std::string(platform::kBufferSize + 100, 'x') + "\"";
    m_tag.m_pszColAlign[1] = style;
    ASSERT_TRUE(Run(2, kQuestions, kAnswers).Ok());
    const std::string rows = "\n<TR>\n<TD>1</TD>\n<TD" + style + ">\n質問一\n</TD>\n<TD>\n回答一\n</TD>\n</TR>\n" +
                             "\n<TR>\n<TD>2</TD>\n<TD" + style +
                             ">\n質問二\n<B>続き</B>\n</TD>\n<TD>\n回答二</TD>\n</TR>\n";
    // Compared as a bool, since EXPECT_EQ would print both texts on a mismatch, each with the long
    // style in it twice.
    EXPECT_TRUE(RowsOf(Load("page.htm")) == Stored(rows));
}

TEST_F(WriteTableTest, ColgroupModeMovesTheColumnAttributesOutOfTheCells) {
    SetRealisticFragments();
    ASSERT_TRUE(Run(2, kQuestions, kAnswers, true).Ok());
    const std::string colgroups =
        "\n<COLGROUP width=\"10%\" align=\"CENTER\"></COLGROUP>\n"
        "<COLGROUP width=\"45%\"></COLGROUP>\n"
        "<COLGROUP valign=\"TOP\"></COLGROUP>\n";
    const std::string rows = Row(1, "質問一\n", "回答一\n") + Row(2, "質問二\n<B>続き</B>\n", "回答二");
    EXPECT_EQ(Load("page.htm"), Stored(kPageHead + colgroups + rows + kPageTail));
    // The write empties the three column arrays in this mode, so a caller that writes again from
    // the same record has to set them again. The table's own fragments are kept.
    for (const auto* column : {&m_tag.m_pszColWidth, &m_tag.m_pszColAlign, &m_tag.m_pszColVAlign}) {
        for (const std::string& fragment : *column) EXPECT_EQ(fragment, "");
    }
    EXPECT_EQ(m_tag.m_pszWidth, " width=\"80%\"");
}

struct PageCase {
    const char* name;
    int count;
    std::string questions;
    std::string answers;
    std::string rows;  // UTF-8, plain line feeds
};

// A UTF-8 page: the head names it, the comments and the font family (CP932
// in the record) are in UTF-8, UTF-8 entries are copied as stored less the
// byte order mark.
TEST_F(WriteTableTest, WritesAWholeUtf8PageToTheByte) {
    SetRealisticFragments();
    m_tag.m_pszStyle = platform::Cp932(" style=\"font-size:12.0pt;font-family:ＭＳ ゴシック\"");
    // The questions carry a byte order mark and the answers do not. The expected page begins with
    // the HTML tag and holds no mark, so one copied along with the preface or an entry would fail
    // the comparison.
    const std::string questions = "\xEF\xBB\xBF前書き\n1. 質問一\n\n2. 質問二\n<B>続き</B>\r\n";
    ASSERT_TRUE(Run(2, questions, "1. 回答一\n2. 回答二").Ok());
    const std::string page = Load("page.htm");
    EXPECT_EQ(page, WithCrLf(PageHead("UTF-8", " style=\"font-size:12.0pt;font-family:ＭＳ ゴシック\"") +
                             kRealisticRows + kPageTail));
    EXPECT_TRUE(page.starts_with(WithCrLf(HeadLine("UTF-8")) +
                                 "\r\n<!-- \xE3\x81\x93\xE3\x81\x93\xE3\x81\x8B\xE3\x82\x89 -->\r\n\r\n"));
}

// CP932 questions in the page of UTF-8 answers: converted line by line, what
// CP932 does not assign, or a lead byte without its trail, as U+FFFD.
TEST_F(WriteTableTest, ConvertsCp932EntriesIntoAUtf8Page) {
    // The literal is cut after \x40 because the d that follows is a hex digit and would be read as
    // part of the escape.
    const std::string questions = platform::Cp932("題\n1. 質問一\n") +
                                  "\x82\n"       // a lead byte before the line feed
                                  "a\x82 b\r\n"  // a lead byte before a blank
                                  "c\x85\x40"
                                  "d\n"             // a well-formed pair that is not assigned
                                  "\xA0\xFD\r\n"    // single bytes that are not assigned
                                  "\x83\x5C\\~\n"   // a trail byte that is a backslash, and ASCII
                                  "\x82\r\n\r\n"    // blank lines still go, after one that is not
                                  "2. \xB1\xB2\n";  // half-width kana
    ASSERT_TRUE(Run(2, questions, "1. 答え\n2. ２番\n").Ok());
    const std::string replacement = "\xEF\xBF\xBD";
    // A lead byte without its trail becomes one U+FFFD and takes nothing with it: after the first
    // \x82 the line feed still ends the line, and in "a\x82 b" the blank stays. The unassigned
    // pair \x85\x40 gives one replacement, while the single bytes \xA0 and \xFD give two. The pair
    // \x83\x5C is one letter, so its second byte must not come out as a backslash; the one after
    // it does.
    const std::string firstQuestion = "質問一\n" + replacement + "\na" + replacement + " b\nc" + replacement + "d\n" +
                                      replacement + replacement + "\nソ\\~\n" + replacement + "\n";
    const std::string page = Load("page.htm");
    EXPECT_EQ(RowsOf(page), WithCrLf(Row(1, firstQuestion, "答え\n") + Row(2, "ｱｲ\n", "２番\n")));
    EXPECT_TRUE(page.starts_with(WithCrLf(HeadLine("UTF-8") + "\n<!-- ここから -->\n\n<TABLE>\n")));
    EXPECT_TRUE(page.ends_with(WithCrLf(kPageTail)));
}

TEST_F(WriteTableTest, AByteOrderMarkHidesNoEntry) {
    // Kept as a string of its own: in one literal the digit 1 after \xBF would be taken into the
    // escape.
    const std::string mark = "\xEF\xBB\xBF";
    // In the first case both files are plain ASCII apart from the mark, so the mark alone makes
    // the page UTF-8. Were it left on the line, "1. " would not stand at the line's start and the
    // first question would be missed.
    const PageCase cases[] = {
        {"before 1. in the questions", 1, mark + "1. Q\n", "1. A\n", Row(1, "Q\n", "A\n")},
        {"before 1. in both", 2, mark + "1. Q\r\n2. R\n", mark + "1. A\n2. B",
         Row(1, "Q\n", "A\n") + Row(2, "R\n", "B")},
        {"before 1. beside CP932 answers", 1, mark + "1. Q\n", platform::Cp932("1. 回答\n"), Row(1, "Q\n", "回答\n")},
        {"before CP932 questions' title", 1, platform::Cp932("1. 質問\n"), mark + "title\n1. A\n",
         Row(1, "質問\n", "A\n")},
        {"before a blank first line", 1, mark + "\r\n1. Q\n", "1. A\n", Row(1, "Q\n", "A\n")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        const TagResult result = Run(c.count, c.questions, c.answers);
        EXPECT_TRUE(result.Ok()) << platform::Utf8(result.message);
        const std::string page = Load("page.htm");
        EXPECT_TRUE(page.starts_with(WithCrLf(HeadLine("UTF-8"))));
        EXPECT_EQ(RowsOf(page), WithCrLf(c.rows));
    }
}

TEST_F(WriteTableTest, CellsTakeTheirEntriesLinesWhole) {
    const std::string longLine(300, 'x');
    const std::string line254(254, 'y');
    // A prefix is the number, a full stop and one blank at the start of a line: "3.c" remains text
    // of entry 2, and "2.  y" leaves " y". With count 1, "10. ten" is text of entry 1, while "2.
    // extra" ends that entry and is no error. A prefix alone on its line starts an entry but adds
    // no line, so "2. " at the end of the file gives an empty cell. A count of 0 or below gives no
    // rows and still succeeds, as both files have a first entry.
    const PageCase cases[] = {
        {"blank lines and CR LF", 2, "1. Q1\n\nmore\r\n\r\n2. Q2\n", "1. A1\r\n2. A2\n",
         Row(1, "Q1\nmore\n", "A1\n") + Row(2, "Q2\n", "A2\n")},
        {"prefix-only lines, the last without a line feed", 2, "1. \nQ1\n2. ", "1. A1\n2. \nA2\n",
         Row(1, "Q1\n", "A1\n") + Row(2, "", "A2\n")},
        {"10 and 11 are not 1", 1, "10. before\n1. one\n10. ten\n11. eleven\n", "1. A\n",
         Row(1, "one\n10. ten\n11. eleven\n", "A\n")},
        {"a prefix ends in its blank", 3, "1. a\n2. b\n3.c\n3. c\n", "1. x\n2.  y\n3. z\n",
         Row(1, "a\n", "x\n") + Row(2, "b\n3.c\n", " y\n") + Row(3, "c\n", "z\n")},
        {"no line feed at the end, a one-character last line kept", 1, "1. Q", "1. A\nB", Row(1, "Q", "A\nB")},
        {"long lines kept whole", 2, "1. " + longLine + "2. inside\n" + line254 + "\nnext\n2. Q2\n", "1. A\n2. B\n",
         Row(1, longLine + "2. inside\n" + line254 + "\nnext\n", "A\n") + Row(2, "Q2\n", "B\n")},
        {"text before the first and after the last entry", 1, "title\n\n1. Q\n2. extra\nmore\n", "intro\n1. A\n2. B\n",
         Row(1, "Q\n", "A\n")},
        {"a repeated prefix loses it too", 2, "1. a\n2. b\n2. again\n", "1. x\n2. y\n",
         Row(1, "a\n", "x\n") + Row(2, "b\nagain\n", "y\n")},
        {"CP932 text and markup pass unchanged", 1, platform::Cp932("1. 表<b>&amp;</b>\n"), "1. \x83\x5C\n",
         Row(1, "表<b>&amp;</b>\n", "ソ\n")},
        {"count 0", 0, "1. a\n", "1. b\n", ""},
        {"a negative count", -5, "1. a\n", "1. b\n", ""},
    };
    // A worksheet's answer cells are there and empty, its questions as ever.
    for (const auto& c : cases) {
        for (const AnswerShow answers : {AnswerShow::Shown, AnswerShow::Blank}) {
            SCOPED_TRACE(std::string(c.name) + (answers == AnswerShow::Blank ? ", blank" : ""));
            Fresh();
            m_tag.m_page.answers = answers;
            const TagResult result = Run(c.count, c.questions, c.answers);
            EXPECT_TRUE(result.Ok()) << platform::Utf8(result.message);
            EXPECT_EQ(RowsOf(Load("page.htm")), Stored(answers == AnswerShow::Blank ? Blanked(c.rows) : c.rows));
        }
    }
}

// The cases pass a title when no first question is found and an empty one when the questions run
// out later; the line feeds after it stay in both. Callers convert the text to CP932 and put the
// status message behind it.
std::string QuestionReport(const std::string& title, int found, int specified) {
    return title + "\n\n　ファイルから読み出した質問数：" + std::to_string(found) + "\n　ユーザが指定した質問数：" +
           std::to_string(specified) + "\n\n";
}

// A page of the first rows only, as a preview writes it, says what the whole
// page would say of those rows: the count it reports is the user's.
TEST_F(WriteTableTest, FirstRowsOnlyAreWrittenAndReportedAsInTheWholePage) {
    const std::string three = "1. a\n2. b\n3. c\n";
    const std::string two = "1. a\n2. b\n";
    // The row limit is 2 for all of these. In the last case rows 1 and 2 have their entries, but
    // the count of 3 asks for a third question that is not there, so the command must fail
    // although the limit keeps that row from being written.
    const struct {
        const char* what;
        int count;
        std::string questions;
        int status;
        std::string rows;
    } cases[] = {
        {"more entries than rows", 3, three, TS_ALL_GREEN, Row(1, "a\n", "a\n") + Row(2, "b\n", "b\n")},
        {"the count below the limit", 1, three, TS_ALL_GREEN, Row(1, "a\n", "a\n")},
        {"the entries end in the last row", 3, two, TS_TOO_FEW_QUESTIONS, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Fresh();
        Store("q.txt", c.questions);
        Store("a.txt", three);
        m_tag.m_nCount = c.count;
        TagResult result = Open();
        if (result.Ok()) result = m_tag.WriteTable(false, 2);
        if (result.Ok()) result = m_tag.CloseFiles();
        EXPECT_EQ(result.status, c.status);
        if (result.Ok()) {
            EXPECT_EQ(RowsOf(Load("page.htm")), Stored(c.rows));
        } else {
            EXPECT_EQ(result.message, platform::Cp932(QuestionReport("", 2, 3)) + g_pszStatusMsg[c.status]);
        }
    }
}

TEST_F(WriteTableTest, NumbersCarryIntoMoreDigits) {
    std::string questions, answers, rows;
    // Going to 101 takes the number from 9 to 10 and from 99 to 100, the places where it gains a
    // digit.
    for (int n = 1; n <= 101; ++n) {
        const std::string number = std::to_string(n);
        questions += number + ". q" + number + "\n";
        answers += number + ". a" + number + "\n";
        rows += Row(n, "q" + number + "\n", "a" + number + "\n");
    }
    ASSERT_TRUE(Run(101, questions, answers).Ok());
    EXPECT_EQ(RowsOf(Load("page.htm")), Stored(rows));
}

struct FailureCase {
    const char* name;
    int count;
    std::string questions;
    std::string answers;
    TagStatus status;
    std::string report;  // UTF-8, before the status message
};

std::string AnswerReport(int found, int specified) {
    return "回答数エラー\n\n　ファイルから読み出した回答数：" + std::to_string(found) + "\n　ユーザが指定した質問数：" +
           std::to_string(specified) + "\n\n";
}

TEST_F(WriteTableTest, TooFewEntriesAreReportedAndThePageStaysAsItWas) {
    // When both files lack a first entry, the questions are the ones reported. Count 0 still needs
    // a first question. In the gap case "4. d" is not the expected "3. ", so it does not count as
    // an entry and 2 are found. Adding one to the largest count would overflow a 32-bit int, and
    // the report must give that count back unchanged.
    const FailureCase cases[] = {
        {"no first question", 100, "2. q\n", "1. a\n", TS_TOO_FEW_QUESTIONS, QuestionReport("質問数エラー", 0, 100)},
        {"neither file has a first entry", 3, "q\n", "a\n", TS_TOO_FEW_QUESTIONS, QuestionReport("質問数エラー", 0, 3)},
        {"no first entry with count 0", 0, "q\n", "1. a\n", TS_TOO_FEW_QUESTIONS, QuestionReport("質問数エラー", 0, 0)},
        {"no first answer", 100, "1. q\n", "", TS_TOO_FEW_ANSWERS, AnswerReport(0, 100)},
        {"a gap in the numbering", 4, "1. a\n2. b\n4. d\n", "1. \n2. \n3. \n4. \n", TS_TOO_FEW_QUESTIONS,
         QuestionReport("", 2, 4)},
        {"fewer answers than questions", 3, "1. a\n2. b\n3. c\n", "1. x\n2. y\n", TS_TOO_FEW_ANSWERS,
         AnswerReport(2, 3)},
        {"the largest count", 2147483647, "1. a\n", "1. b\n", TS_TOO_FEW_QUESTIONS, QuestionReport("", 1, 2147483647)},
        // A UTF-8 page reports in CP932 as ever.
        {"UTF-8 entries, too few answers", 2, "1. あ\n2. い\n", "1. う\n", TS_TOO_FEW_ANSWERS, AnswerReport(1, 2)},
        {"CP932 questions into a UTF-8 page, too few", 2, platform::Cp932("1. 質問\n"), "1. う\n2. え\n",
         TS_TOO_FEW_QUESTIONS, QuestionReport("", 1, 2)},
        {"a byte order mark alone", 1, "\xEF\xBB\xBF", "1. a\n", TS_TOO_FEW_QUESTIONS,
         QuestionReport("質問数エラー", 0, 1)},
    };
    // A worksheet, which copies no answer, reads them all the same.
    for (const auto& c : cases) {
        for (const bool pageExists : {false, true}) {
            for (const AnswerShow answers : {AnswerShow::Shown, AnswerShow::Blank}) {
                SCOPED_TRACE(std::string(c.name) + (pageExists ? ", the page existing" : "") +
                             (answers == AnswerShow::Blank ? ", blank" : ""));
                Fresh();
                m_tag.m_page.answers = answers;
                if (pageExists) Store("page.htm", "old");
                const TagResult result = Run(c.count, c.questions, c.answers);
                EXPECT_EQ(result.status, c.status);
                EXPECT_EQ(result.message, platform::Cp932(c.report) + g_pszStatusMsg[c.status]);
                EXPECT_TRUE(NoFileOpen());
                // The folder must list what it held before the run: neither a new page nor a
                // temporary file may stay behind.
                const std::vector<std::string> before = pageExists
                                                            ? std::vector<std::string>{"a.txt", "page.htm", "q.txt"}
                                                            : std::vector<std::string>{"a.txt", "q.txt"};
                EXPECT_EQ(Entries(), before);
                if (pageExists) {
                    EXPECT_EQ(Load("page.htm"), "old");
                }
            }
        }
    }
}

TEST_F(WriteTableTest, AnUnreadableInputFailsAsUnopened) {
    // The process's memory reads as a regular file whose first byte cannot be read.
    for (const auto& [status, answers] :
         {std::pair{TS_QUESTION_OPEN_FAILED, AnswerShow::Shown}, std::pair{TS_ANSWER_OPEN_FAILED, AnswerShow::Shown},
          std::pair{TS_ANSWER_OPEN_FAILED, AnswerShow::Blank}}) {
        Fresh();
        m_tag.m_page.answers = answers;
        (status == TS_QUESTION_OPEN_FAILED ? m_tag.m_pszQuestionPath : m_tag.m_pszAnswerPath) = "/proc/self/mem";
        // Run stores both inputs, so the one not under test can be read; the path changed above
        // makes the command read the other from elsewhere.
        const TagResult result = Run(1, "1. q\n", "1. a\n");
        EXPECT_EQ(result.status, status);
        // No report of counts stands before the message: a failed read must not pass for a file
        // with too few entries.
        EXPECT_EQ(result.message, g_pszStatusMsg[status]);
        EXPECT_EQ(result.path, "/proc/self/mem");  // the file named with the system's reason
        EXPECT_EQ(result.error, EIO);
        EXPECT_TRUE(NoFileOpen());
        EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt", "q.txt"}));
    }
}

TEST_F(WriteTableTest, AFullDiskFailsTheWriteAndKeepsTheOldPage) {
    // A page that outgrows the limit only at the final flush, and one long before it.
    for (const int count : {1500, 20000}) {
        Fresh();
        std::string questions, answers;
        for (int n = 1; n <= count; ++n) {
            questions += std::to_string(n) + ". the question of entry " + std::to_string(n) + "\n";
            answers += std::to_string(n) + ". its answer\n";
        }
        Store("page.htm", "old");
        // The inputs are stored before the limit applies, and the body below calls Write and not
        // Run, so the failure cannot come from storing them.
        Store("q.txt", questions);
        Store("a.txt", answers);
        const int failedAsAWrite = RunOnAFullDisk([&] {
            m_tag.m_nCount = count;
            const TagResult result = Write();
            // EFBIG is the system's error for a file that would grow past its size limit. The path
            // in the result must be that of the page itself, and the body answers 0 only when all
            // these checks hold.
            const bool told = result.message == g_pszStatusMsg[TS_OUTPUT_WRITE_FAILED] &&
                              result.path == PathOf("page.htm") && result.error == EFBIG;
            return result.status == TS_OUTPUT_WRITE_FAILED && told && NoFileOpen() ? 0 : 1;
        });
        EXPECT_EQ(failedAsAWrite, 0) << count;
        EXPECT_EQ(Load("page.htm"), "old") << count;
        EXPECT_EQ(Entries(), (std::vector<std::string>{"a.txt", "page.htm", "q.txt"})) << count;
    }
}

}  // namespace
