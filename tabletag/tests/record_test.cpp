/*
 * Checks the parts of a record that need no files: what Init leaves in the fields, the two static
 * string helpers, and the table of status messages. Some expected texts are given as raw CP932
 * bytes, so that they do not depend on the converter used for the others.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/cp932.h"
#include "platform/paths.h"
#include "tabletag/table_tag.h"

namespace {

TEST(RecordTest, InitEmptiesEveryStringAndFindsVexasFolder) {
    CTableTag tag;
    // Values other than the defaults go in first; otherwise the checks would pass even if Init
    // left these fields alone.
    tag.m_nCount = 7;
    tag.m_pszWidth = " width=\"5\"";
    tag.m_pszFontFamily = "font-family:x;";
    tag.m_pszColVAlign[2] = " valign=\"TOP\"";
    tag.m_pszOutputPath = "/x/y.htm";
    tag.Init();
    EXPECT_EQ(tag.m_nCount, 100);
    for (const std::string* field : {&tag.m_pszWidth, &tag.m_pszFontFamily, &tag.m_pszColVAlign[2],
                                     &tag.m_pszOutputPath, &tag.m_pszQuestionPath, &tag.m_pszStyle}) {
        EXPECT_EQ(*field, "");
    }
    // The test program's folder holds no dat/ and may be written where it was built.
    if (::access(platform::ExecutableFolder().host.c_str(), W_OK) == 0) {
        EXPECT_EQ(tag.m_pszExeDir, platform::ExecutableFolder().cp932);
    }
    ASSERT_FALSE(tag.m_pszExeDir.empty());
    // File names are appended to this folder directly, with no separator added, so the slash has
    // to be part of it.
    EXPECT_EQ(tag.m_pszExeDir.back(), '/');
    EXPECT_FALSE(tag.m_fpQuestion || tag.m_fpAnswer || tag.m_fpOutput);
}

TEST(RecordTest, DupStringCopies) {
    const std::string text = platform::Cp932("質問.txt");
    EXPECT_EQ(CTableTag::DupString(text), text);
    EXPECT_EQ(CTableTag::DupString(""), "");
}

// Counting starts at the first byte and stops at the first that is no hex digit, so "1FG123" gives
// 2 and a leading blank or # gives 0. "0123456789" gives 6, the cap. Two literals are split
// because an escape would otherwise take the digits behind it, and the one with a zero byte is
// built with its length so that the rest is kept.
TEST(RecordTest, CountHexDigitsCountsLeadingDigitsUpToSix) {
    const struct {
        std::string text;
        int digits;
    } cases[] = {
        {"", 0},
        {"1F", 2},
        {"1FG123", 2},
        {"abcdef", 6},
        {"0123456789", 6},
        {"12345", 5},
        {"12345G", 5},
        {"123456G", 6},
        {"gG", 0},
        {" 123456", 0},
        {"#12345", 0},
        {platform::Cp932("あ") + "1234", 0},
        {"0123" + platform::Cp932("Ａ"), 4},
        {"\xE1"
         "23456",
         0},  // only a to z are upper-cased
        {std::string("12\0"
                     "456",
                     6),
         2},
    };
    for (const auto& c : cases) EXPECT_EQ(CTableTag::CountHexDigits(c.text), c.digits) << c.text;
}

TEST(RecordTest, StatusMessagesAreCp932) {
    EXPECT_EQ(g_pszStatusMsg[TS_ALL_GREEN], "\x83\x49\x81\x5B\x83\x8B\x83\x4F\x83\x8A\x81\x5B\x83\x93");
    EXPECT_EQ(g_pszStatusMsg[TS_OUTPUT_WRITE_FAILED], platform::Cp932("書き出しファイルに書き込めません"));
    // Ideographic spaces lead the lines; the text ends in its last word, no line feed.
    for (TagStatus status : {TS_TOO_FEW_QUESTIONS, TS_TOO_FEW_ANSWERS}) {
        const std::string& text = g_pszStatusMsg[status];
        EXPECT_TRUE(text.starts_with("\x81\x40")) << status;
        // The line feed pins the position: this text must open a line, not merely occur somewhere.
        EXPECT_NE(text.find("\n\x81\x40\x81\x40\x82\x50\x81\x46"), std::string::npos) << status;  // "　　１："
        EXPECT_TRUE(text.ends_with(platform::Cp932("指定質問数"))) << status;
    }
    EXPECT_TRUE(g_pszStatusMsg[TS_OVERWRITE_DECLINED].ends_with(platform::Cp932("。\n上書きしますか？")));
    for (const std::string& text : g_pszStatusMsg) EXPECT_FALSE(text.empty());
}

}  // namespace
