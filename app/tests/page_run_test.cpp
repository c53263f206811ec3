// What `vexa --write` puts in the page as a browser reads it: the encoding
// the inputs call for, named in the first line, and the form's choices as
// HTML knows them.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/tests/program_copy.h"
#include "platform/cp932.h"

namespace {

class PageRunTest : public ProgramCopyTest {
protected:
    // Writes the page from q.txt and a.txt with the form of the settings
    // file as the first run saved it, `edits` (a line's start, its new value)
    // made to it.
    std::string WritePage(int count, const std::vector<std::pair<std::string, std::string>>& edits = {}) {
        const std::vector<std::string> args = {"--write",    "--count",  std::to_string(count),
                                               "--question", "q.txt",    "--answer",
                                               "a.txt",      "--output", "page"};
        EXPECT_EQ(Run(args, "y\n").status, 0);
        std::string settings = home.Load("dat/init.vexa");
        for (const auto& [start, value] : edits) {
            const size_t at = settings.find(start);
            EXPECT_NE(at, std::string::npos) << start;
            settings.replace(at, settings.find('\r', at) - at, start + value);
        }
        home.Store("dat/init.vexa", settings);
        const Outcome run = Run(args, "y\n");
        EXPECT_EQ(run.status, 0) << run.err;
        return home.Load("page.htm");
    }
};

// The first line of a page in that encoding, stored.
std::string HeadLine(const std::string& charset) {
    return "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=" + charset +
           "\"></HEAD><BODY>\r\n";
}

TEST_F(PageRunTest, Utf8InputsMakeAUtf8Page) {
    home.Store("q.txt",
               "\xEF\xBB\xBF"
               "1. 好きな季節は？\r\n\r\n2. 朝は何時？\n");
    home.Store("a.txt", Stored("1. 秋\n2. ") + "\x82\r\n");  // CP932, a lead byte without its trail in it
    const std::string page = WritePage(2, {{"21.        font-size: ", "12"}, {"22.      font-family: ", "1"}});
    const std::string expected =
        "\n<!-- ここから -->\n\n<TABLE style=\"font-size:12.0pt;font-family:ＭＳ ゴシック\">\n"
        "\n<TR>\n<TD>1</TD>\n<TD>\n好きな季節は？\n</TD>\n<TD>\n秋\n</TD>\n</TR>\n"
        "\n<TR>\n<TD>2</TD>\n<TD>\n朝は何時？\n</TD>\n<TD>\n\xEF\xBF\xBD\n</TD>\n</TR>\n"
        "\n</TABLE>\n";
    EXPECT_TRUE(page.starts_with(HeadLine("UTF-8") + WithCrLf(expected))) << page;
    EXPECT_TRUE(page.ends_with(WithCrLf("\n<!-- ここまで -->\n\n</BODY></HTML>")));
}

TEST_F(PageRunTest, Cp932InputsMakeAShiftJisPage) {
    home.Store("q.txt", Stored("1. 好きな季節は？\n"));
    home.Store("a.txt", "1. Autumn\n");
    const std::string page = WritePage(1);
    EXPECT_TRUE(page.starts_with(HeadLine("Shift_JIS") + Stored("\n<!-- ここから -->\n\n<TABLE>\n"))) << page;
    EXPECT_NE(page.find(Stored("<TD>\n好きな季節は？\n</TD>")), std::string::npos);
}

// The settings file holds the frame's index, so a stored choice reads back as
// the item that now stands there.
TEST_F(PageRunTest, StoredFrameChoicesReadBackAsTheFramesBrowsersKnow) {
    home.Store("q.txt", "1. q\n");
    home.Store("a.txt", "1. a\n");
    const struct {
        const char* index;
        const char* frame;
    } cases[] = {{"6", " frame=\"HSIDES\""}, {"7", " frame=\"VSIDES\""}, {"5", " frame=\"RHS\""}};
    for (const auto& c : cases) {
        const std::string page = WritePage(1, {{"12.           border: ", "1"}, {"16.            frame: ", c.index}});
        EXPECT_NE(page.find("\r\n<TABLE border=\"1\"" + std::string(c.frame) + ">\r\n"), std::string::npos) << c.index;
    }
}

}  // namespace
