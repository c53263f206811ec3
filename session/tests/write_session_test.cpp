// The write session alone, as the command line drives it: what typing keeps,
// the check box pairs, a file from the desktop, and the write's question.

#include "session/write_session.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "platform/cp932.h"
#include "testing/scratch_folder.h"

namespace {

using platform::Cp932;
using session::MessageKind;

class Voice : public session::Voice {
public:
    // Each question takes the next of `answers`, No when none is left.
    bool Ask(const std::string& question) override {
        asked.push_back(question);
        if (during) during();
        return asked.size() <= answers.size() && answers[asked.size() - 1];
    }
    void Tell(MessageKind kind, const std::string& text) override { told.push_back({kind, text}); }
    void NoteFileError(const std::string&, int) override {}

    struct Told {
        MessageKind kind;
        std::string text;
    };
    std::vector<std::string> asked;
    std::vector<bool> answers;
    std::vector<Told> told;
    std::function<void()> during;
};

class WriteSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        write.Start();
        write.Form().m_tag.m_pszExeDir = folder.Path() + "/";
    }

    Voice voice;
    session::WriteSession write{voice};
    ScratchFolder folder;
};

// The limit counts CP932 bytes and never keeps half a character; only an
// upper-case box raises letters, and only the Latin ones.
TEST_F(WriteSessionTest, TypingKeepsWhatTheBoxKeeps) {
    const struct {
        const form::TextField* field;
        std::string typed;
        std::string kept;
    } cases[] = {
        {&form::kBgColor, "ff00aa7", "FF00AA"},
        {&form::kBgColor, "abcde" + Cp932("あ"), "ABCDE"},
        {&form::kBgColor, Cp932("ａ") + "b", Cp932("ａ") + "B"},
        {&form::kFontSize, "abc", "abc"},
        {&form::kOutputName, std::string(300, 'x'), std::string(300, 'x')},
    };
    for (const auto& c : cases) {
        write.Type(*c.field, c.typed);
        EXPECT_EQ(write.Form().*c.field->value, c.kept) << c.typed;
    }
    write.Type(form::kBgColor, "ffcc00");
    EXPECT_EQ(write.Form().m_tag.m_pszBgColor, " bgcolor=\"#FFCC00\"");  // the field's rule ran
}

// Typing the count runs its rule: a negative one is held as 0, its text kept.
TEST_F(WriteSessionTest, TheCountsRuleRunsOnEveryTyping) {
    write.Form().m_strCount = "-3";
    write.Form().UpdateCountAndPaths();
    EXPECT_EQ(write.Form().m_tag.m_nCount, -3);
    write.Type(form::kCount, "-3");
    EXPECT_EQ(write.Form().m_tag.m_nCount, 0);
    EXPECT_EQ(write.Form().m_strCount, "-3");
}

TEST_F(WriteSessionTest, AClickChecksExactlyThatBoxOfItsPair) {
    write.Form().m_strWidth = "80";
    write.Click(form::kPixel);
    EXPECT_EQ(write.Form().m_pchkPixel.State(), 1);
    EXPECT_EQ(write.Form().m_pchkPercent.State(), 0);
    EXPECT_FALSE(write.Form().m_bPercent);
    EXPECT_EQ(write.Form().m_tag.m_pszWidth, " width=\"80\"");
    write.Click(form::kColgroupUse);
    write.Click(form::kColgroupUse);
    EXPECT_TRUE(write.Form().m_bUseColgroup);
    EXPECT_EQ(write.Form().m_pchkColgroupNoUse.State(), 0);
}

TEST_F(WriteSessionTest, AFileNameThatCp932CannotHoldIsToldAndNotTaken) {
    write.TakeFile(form::kQuestionFile, "/tmp/Fragen_\xC3\xBC.txt");
    EXPECT_EQ(write.Form().m_strQuestionFile, "");
    ASSERT_EQ(voice.told.size(), 1u);
    EXPECT_EQ(voice.told[0].kind, MessageKind::Caution);
    write.TakeFile(form::kQuestionFile, "/tmp/質問.txt");
    EXPECT_EQ(write.Form().m_tag.m_pszQuestionPath, Cp932("/tmp/質問.txt"));
}

// The form of a one-entry pair of inputs and the page "page".
void TypeOneEntryForm(session::WriteSession& write, ScratchFolder& folder) {
    folder.Store("q.txt", "1. q\n");
    folder.Store("a.txt", "1. a\n");
    write.Type(form::kCount, "1");
    write.Type(form::kQuestionFile, folder.PathOf("q.txt"));
    write.Type(form::kAnswerFile, folder.PathOf("a.txt"));
    write.Type(form::kOutputName, "page");
}

// While the overwrite question waits, a write is under way; a declined one
// says nothing more.
TEST_F(WriteSessionTest, AWriteWaitsWhileItsQuestionIsOpen) {
    TypeOneEntryForm(write, folder);
    folder.Store("page.htm", "old");
    bool waiting = false;
    voice.during = [&] { waiting = write.WriteWaiting(); };
    EXPECT_FALSE(write.WriteWaiting());
    EXPECT_EQ(write.Write(), TS_OVERWRITE_DECLINED);
    EXPECT_TRUE(waiting);
    EXPECT_FALSE(write.WriteWaiting());
    EXPECT_EQ(voice.asked, std::vector<std::string>{g_pszStatusMsg[TS_OVERWRITE_DECLINED]});
    EXPECT_TRUE(voice.told.empty());
    EXPECT_EQ(folder.Load("page.htm"), "old");
}

// The worksheet and its key in one write: the page as chosen, then beside it
// the same table with its answers shown, each after its own question; the
// report names both.
class AnswerKeyTest : public WriteSessionTest {
protected:
    void SetUp() override {
        WriteSessionTest::SetUp();
        TypeOneEntryForm(write, folder);
        write.Form().m_pchkAnswerKey.SetState(1);
    }

    std::string PathOf(const std::string& name) const { return write.Form().m_tag.m_pszExeDir + name; }

    const std::string kKeyQuestion =
        Cp932("解答ページ書き出しファイル名に同名ファイルが存在します。\n上書きしますか？");
};

TEST_F(AnswerKeyTest, TheKeyIsThePageWithItsAnswersShown) {
    write.Form().m_cbPageStyle.Select(static_cast<int>(PageStyle::Html5));
    write.Form().m_cbAnswers.Select(static_cast<int>(AnswerShow::Blank));
    ASSERT_EQ(write.Write(), TS_ALL_GREEN);
    EXPECT_TRUE(voice.asked.empty());
    const std::string worksheet = folder.Load("page.htm");
    const std::string key = folder.Load("page_key.htm");
    EXPECT_NE(worksheet.find("<td>\r\n</td>\r\n</tr>"), std::string::npos) << worksheet;
    EXPECT_NE(worksheet.find("{height:80px;}"), std::string::npos);
    EXPECT_NE(key.find("<td>\r\na\r\n</td>"), std::string::npos) << key;
    EXPECT_NE(key.find("<title>page_key</title>"), std::string::npos);
    EXPECT_EQ(key.find("height:80px"), std::string::npos);
    ASSERT_EQ(voice.told.size(), 1u);
    EXPECT_EQ(voice.told[0].kind, MessageKind::Report);
    EXPECT_EQ(voice.told[0].text,
              Cp932("テーブルタグファイルが正常に生成されました。\n確認して下さい\n\n　タグ書き出しファイル名：") +
                  PathOf("page.htm\n") + Cp932("　解答ページ書き出しファイル名：") + PathOf("page_key.htm\n"));
    EXPECT_EQ(write.Form().m_tag.m_page.answers, AnswerShow::Blank);  // the form's own choice again
}

// The page's write spends the column attributes of COLGROUP mode: the key has
// them all the same, the classic key of shown answers the page to the byte.
TEST_F(AnswerKeyTest, TheKeyHasTheColumnsOfThePage) {
    write.Click(form::kColgroupUse);
    write.Type(form::kColWidth2, "300");
    ASSERT_EQ(write.Write(), TS_ALL_GREEN);
    EXPECT_NE(folder.Load("page.htm").find("<COLGROUP width=\"300\"></COLGROUP>"), std::string::npos);
    EXPECT_EQ(folder.Load("page_key.htm"), folder.Load("page.htm"));
}

// Each page has its own question; a key not replaced, or not written, leaves
// the page written and the message names the key.
TEST_F(AnswerKeyTest, TheKeysFailureLeavesThePageAndNamesTheKey) {
    const std::string failed = Cp932(
        "タグ書き出しファイルは生成されましたが、解答ページは書き出せませんでした。\n"
        "　解答ページ書き出しファイル名：");
    folder.Store("page.htm", "old page");
    folder.Store("page_key.htm", "old key");
    voice.answers = {true, false};
    EXPECT_EQ(write.Write(), TS_OVERWRITE_DECLINED);
    EXPECT_EQ(voice.asked, (std::vector<std::string>{g_pszStatusMsg[TS_OVERWRITE_DECLINED], kKeyQuestion}));
    EXPECT_NE(folder.Load("page.htm"), "old page");
    EXPECT_EQ(folder.Load("page_key.htm"), "old key");
    ASSERT_EQ(voice.told.size(), 1u);
    EXPECT_EQ(voice.told[0].kind, MessageKind::Failure);
    EXPECT_EQ(voice.told[0].text, failed + PathOf("page_key.htm"));

    // A folder where the key would go: it cannot be replaced by a page.
    std::filesystem::remove(folder.PathOf("page_key.htm"));
    std::filesystem::create_directory(folder.PathOf("page_key.htm"));
    folder.Store("page.htm", "old page");
    voice = {};
    voice.answers = {true};
    EXPECT_EQ(write.Write(), TS_OUTPUT_OPEN_FAILED);
    EXPECT_EQ(voice.asked.size(), 1u);  // a folder is no page to overwrite
    EXPECT_NE(folder.Load("page.htm"), "old page");
    EXPECT_TRUE(std::filesystem::is_directory(folder.PathOf("page_key.htm")));
    ASSERT_EQ(voice.told.size(), 1u);
    EXPECT_EQ(voice.told[0].text, failed + PathOf("page_key.htm\n\n") + g_pszStatusMsg[TS_OUTPUT_OPEN_FAILED]);
}

// Without the box the page is written alone, its report as ever.
TEST_F(AnswerKeyTest, WithoutTheBoxNoKeyIsWritten) {
    write.Form().m_pchkAnswerKey.SetState(0);
    ASSERT_EQ(write.Write(), TS_ALL_GREEN);
    EXPECT_FALSE(std::filesystem::exists(folder.PathOf("page_key.htm")));
    ASSERT_EQ(voice.told.size(), 1u);
    EXPECT_EQ(voice.told[0].text.find(Cp932("解答ページ")), std::string::npos);
}

}  // namespace
