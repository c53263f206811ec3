// The modern page to the byte: its head and stylesheet from the record's
// declarations, the table's caption, column groups and header row, the rows
// in UTF-8 whatever the inputs' encoding, and its end; the classic page as it
// was whatever the modern page's choices hold.

#include <string>
#include <vector>

#include "platform/cp932.h"
#include "tabletag/tests/tabletag_fixture.h"

namespace {

// The preface line stands before the first "1. " and so reaches no cell, and the blank line
// between the entries is dropped. The bytes are CP932 while the expected text is UTF-8, so a
// matching page shows the conversion too.
const std::string kQuestions = platform::Cp932("前書き\n1. 質問一\n\n2. 質問二\n<B>続き</B>\r\n");
// The last answer has no line feed, so its cell's end tag follows the text on the same line.
const std::string kAnswers = platform::Cp932("1. 回答一\n2. 回答二");

// The page's own rules, after those of the record's declarations.
const std::string kOwnRules =
    "caption,thead th{text-align:center}\n"
    "thead th:first-child,tbody th{white-space:nowrap}\n"
    "tbody th{font-weight:normal;text-align:left}\n"
    ".credit{text-align:right;line-height:1;font-size:x-small;font-family:\"Times New Roman\"}\n"
    "@media print{thead{display:table-header-group}tr{break-inside:avoid;page-break-inside:avoid}}\n";

// The title goes in as given, so a caller passes it already escaped. The record's rules come
// before the page's own, and the text ends with the open table tag, so that a caption, column
// groups or the header row can follow at once.
std::string Head(const std::string& title, const std::string& rules) {
    return "<!DOCTYPE html>\n<html lang=\"ja\">\n<head>\n<meta charset=\"utf-8\">\n<title>" + title +
           "</title>\n<style>\n" + rules + kOwnRules + "</style>\n</head>\n<body>\n\n<!-- ここから -->\n\n<table>\n";
}

const std::string kHeaderRow =
    "<thead>\n<tr><th scope=\"col\">番号</th><th scope=\"col\">質問</th><th scope=\"col\">回答</th></tr>\n</thead>\n";

// Question and answer bring their own line ends. The leading line feed ends the line of the tbody
// tag, or leaves a blank line after the previous row.
std::string Row(int number, const std::string& question, const std::string& answer) {
    return "\n<tr>\n<th scope=\"row\">" + std::to_string(number) + "</th>\n<td>\n" + question + "</td>\n<td>\n" +
           answer + "</td>\n</tr>\n";
}

const std::string kRows = Row(1, "質問一\n", "回答一\n") + Row(2, "質問二\n<B>続き</B>\n", "回答二");

const std::string kEnd =
    "\n</tbody>\n</table>\n"
    "<p class=\"credit\"><i>Vexa is produced by T.Ugawara<br>\n"
    "<a href=\"https://lumentide.example/\">Lumentide</a></i></p>\n"
    "\n<!-- ここまで -->\n\n</body>\n</html>\n";

class ModernPageTest : public TableTagTest {
protected:
    // The base replaces m_tag with a new record, so the page's choices can be set only after it,
    // and a test's own choices must come later still. The labels are stored in CP932 and expected
    // in UTF-8.
    void Fresh() override {
        TableTagTest::Fresh();
        m_tag.m_page.style = PageStyle::Html5;
        m_tag.m_page.headerRow = true;
        m_tag.m_page.headerLabels = {platform::Cp932("番号"), platform::Cp932("質問"), platform::Cp932("回答")};
    }

    // The page of the inputs, as the write command makes it.
    std::string Page(int count, const std::string& questions, const std::string& answers, bool useColgroup = false,
                     int rowLimit = 1000) {
        Store("q.txt", questions);
        Store("a.txt", answers);
        m_tag.m_nCount = count;
        // Each step runs only when the one before succeeded, so the message shown is that of the
        // first failure. The check is an EXPECT because an ASSERT cannot stand in a function that
        // returns a value.
        TagResult result = Open();
        if (result.Ok()) result = m_tag.WriteTable(useColgroup, rowLimit);
        if (result.Ok()) result = m_tag.CloseFiles();
        EXPECT_TRUE(result.Ok()) << platform::Utf8(result.message);
        // The file is loaded by its name within the folder, taken from behind the last slash, so a
        // test may change the output path first.
        return Load(m_tag.m_pszOutputPath.substr(m_tag.m_pszOutputPath.rfind('/') + 1));
    }
};

TEST_F(ModernPageTest, WritesTheWholePageToTheByte) {
    ModernLook& look = m_tag.m_page.look;
    look.table = "border-width:2px;";
    look.cell = "padding:3px;";
    look.headerCell = "border-bottom:1px solid #000000;";
    look.column[1] = "text-align:center;";
    look.width[0] = "width:40px;";
    look.stripe = "background-color:#EEEEEE;";
    m_tag.m_page.caption = platform::Cp932("アンケート");
    // Columns count from 0 in the record and from 1 in the selectors: width[0] gives nth-child(1)
    // and column[1] gives nth-child(2). Entries left empty, such as column[0], give no rule.
    const std::string rules =
        "table{border-width:2px;}\n"
        "th,td{padding:3px;}\n"
        "thead th{border-bottom:1px solid #000000;}\n"
        "tbody>tr>:nth-child(1){width:40px;}\n"
        "tbody>tr>:nth-child(2){text-align:center;}\n"
        "tbody>tr:nth-child(even){background-color:#EEEEEE;}\n";
    EXPECT_EQ(Page(2, kQuestions, kAnswers), WithCrLf(Head("page", rules) + "<caption>アンケート</caption>\n" +
                                                      kHeaderRow + "<tbody>" + kRows + kEnd));
}

// In COLGROUP mode the widths go on the column groups; the alignments stay on
// the cells, where every browser draws them.
TEST_F(ModernPageTest, ColgroupModeWritesTheWidthsOnTheColumnGroups) {
    // The empty second width gives no rule, yet its column group is still written; without it
    // nth-of-type(3) would match nothing. Column 3 has both kinds of rule, and the one for its
    // cells comes first.
    m_tag.m_page.look.width = {"width:40px;", "", "width:300px;"};
    m_tag.m_page.look.column[2] = "vertical-align:top;";
    const std::string rules =
        "colgroup:nth-of-type(1){width:40px;}\n"
        "tbody>tr>:nth-child(3){vertical-align:top;}\n"
        "colgroup:nth-of-type(3){width:300px;}\n";
    EXPECT_EQ(Page(2, kQuestions, kAnswers, true),
              WithCrLf(Head("page", rules) + "<colgroup></colgroup>\n<colgroup></colgroup>\n<colgroup></colgroup>\n" +
                       kHeaderRow + "<tbody>" + kRows + kEnd));
}

TEST_F(ModernPageTest, WritesTheSamePiecesWhateverTheInputsAndChoices) {
    const struct {
        const char* name;
        int count;
        std::string questions;
        std::string answers;
        void (*choose)(CTableTag&);
        std::string expected;  // UTF-8, "\n" line ends: the page from the table's start
    } cases[] = {
        {"no header row", 2, kQuestions, kAnswers, [](CTableTag& t) { t.m_page.headerRow = false; },
         "<table>\n<tbody>" + kRows + kEnd},
        {"labels and caption as text", 1, kQuestions, kAnswers,
         [](CTableTag& t) {
             // The angle brackets, the ampersand and the quotation mark must come out as entities.
             // The empty label on the next line still gets its header cell.
             t.m_page.caption = "<b>&\"";
             t.m_page.headerLabels = {"", "Q&A", "<i>"};
         },
         "<table>\n<caption>&lt;b&gt;&amp;&quot;</caption>\n<thead>\n<tr><th scope=\"col\"></th><th "
         "scope=\"col\">Q&amp;A</th><th scope=\"col\">&lt;i&gt;</th></tr>\n</thead>\n<tbody>" +
             Row(1, "質問一\n", "回答一\n") + kEnd},
        {"UTF-8 inputs, copied as stored", 2,
         "\xEF\xBB\xBF"
         "1. 質問一\n2. 質問二\n",
         "1. 回答一\n2. 回答二\n", [](CTableTag&) {},
         "<table>\n" + kHeaderRow + "<tbody>" + Row(1, "質問一\n", "回答一\n") + Row(2, "質問二\n", "回答二\n") + kEnd},
        {"no rows", 0, kQuestions, kAnswers, [](CTableTag&) {}, "<table>\n" + kHeaderRow + "<tbody>" + kEnd},
        {"entries as text", 2, kQuestions, kAnswers, [](CTableTag& t) { t.m_page.entriesAsText = true; },
         "<table>\n" + kHeaderRow + "<tbody>" + Row(1, "質問一\n", "回答一\n") +
             Row(2, "質問二\n<br>&lt;B&gt;続き&lt;/B&gt;\n", "回答二") + kEnd},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        c.choose(m_tag);
        const std::string page = Page(c.count, c.questions, c.answers);
        // The page is compared in two overlapping parts: the expected head ends with the table tag
        // and each case's text begins with it, so together they cover the page without repeating
        // the head in the cases.
        const size_t table = page.find("<table>");
        ASSERT_NE(table, std::string::npos);
        EXPECT_EQ(page.substr(table), WithCrLf(c.expected));
        EXPECT_TRUE(page.starts_with(WithCrLf(Head("page", ""))));
    }
}

// A worksheet's answer cells are empty and as tall as asked, the height
// written for a worksheet only; a folded answer opens under its label, which
// is text; the classic page folds nothing.
TEST_F(ModernPageTest, TheAnswersShowAsChosen) {
    const std::string folded = "</details>\n</td>\n</tr>\n";
    const std::string summary = "<details><summary>答え &lt;1&gt;</summary>\n";
    const struct {
        const char* name;
        AnswerShow answers;
        std::string blankAnswer;
        std::string rules;
        std::string rows;
    } cases[] = {
        {"blank", AnswerShow::Blank, "height:80px;", "tbody>tr>:nth-child(3){height:80px;}\n",
         Row(1, "質問一\n", "") + Row(2, "質問二\n<B>続き</B>\n", "")},
        {"blank, no height", AnswerShow::Blank, "", "", Row(1, "質問一\n", "") + Row(2, "質問二\n<B>続き</B>\n", "")},
        {"shown, a height for blanks", AnswerShow::Shown, "height:80px;", "", kRows},
        {"folded", AnswerShow::Folded, "height:80px;", "",
         "\n<tr>\n<th scope=\"row\">1</th>\n<td>\n質問一\n</td>\n<td>\n" + summary + "回答一\n" + folded +
             "\n<tr>\n<th scope=\"row\">2</th>\n<td>\n質問二\n<B>続き</B>\n</td>\n<td>\n" + summary + "回答二" +
             folded},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Fresh();
        m_tag.m_page.answers = c.answers;
        m_tag.m_page.summaryLabel = platform::Cp932("答え <1>");
        m_tag.m_page.look.blankAnswer = c.blankAnswer;
        EXPECT_EQ(Page(2, kQuestions, kAnswers),
                  WithCrLf(Head("page", c.rules) + kHeaderRow + "<tbody>" + c.rows + kEnd));
    }
}

TEST_F(ModernPageTest, ThePagesNameIsItsTitle) {
    // The folder and the extension stay out of the title, and the ampersand and angle brackets
    // come out as entities.
    m_tag.m_pszOutputPath = PathOf("Q&A <1>.htm");
    EXPECT_NE(Page(1, kQuestions, kAnswers).find("<title>Q&amp;A &lt;1&gt;</title>"), std::string::npos);
}

// A preview's first rows are those of the whole page, which ends as any page.
TEST_F(ModernPageTest, APreviewOfTheFirstRowsEndsAsThePage) {
    // The count stays 2 and only the row limit is 1, so the writing stops after the first row and
    // still adds the end.
    EXPECT_EQ(Page(2, kQuestions, kAnswers, false, 1),
              WithCrLf(Head("page", "") + kHeaderRow + "<tbody>" + Row(1, "質問一\n", "回答一\n") + kEnd));
}

// The classic page is the same to the byte whatever the modern page's choices hold.
TEST_F(ModernPageTest, TheClassicPageIgnoresTheModernChoices) {
    // Clears what Fresh chose for the modern page, header row and labels included, to get a page
    // from the default choices.
    m_tag.m_page = {};
    const std::string classic = Page(2, kQuestions, kAnswers);
    // Empties the folder and brings the header row and labels back, so the second page is made
    // with these, the caption and the table look all set.
    Fresh();
    m_tag.m_page.style = PageStyle::Classic;
    m_tag.m_page.caption = "caption";
    m_tag.m_page.look.table = "border-width:2px;";
    EXPECT_EQ(Page(2, kQuestions, kAnswers), classic);
    EXPECT_TRUE(classic.starts_with("<HTML><HEAD>"));
}

}  // namespace
