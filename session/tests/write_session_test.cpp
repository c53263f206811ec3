// The write session alone, as the command line drives it: what typing keeps,
// the check box pairs, a file from the desktop, and the write's question.

#include "session/write_session.h"

#include <gtest/gtest.h>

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
    bool Ask(const std::string& question) override {
        asked.push_back(question);
        if (during) during();
        return false;
    }
    void Tell(MessageKind kind, const std::string& text) override { told.push_back({kind, text}); }
    void NoteFileError(const std::string&, int) override {}

    struct Told {
        MessageKind kind;
        std::string text;
    };
    std::vector<std::string> asked;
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

// While the overwrite question waits, a write is under way; a declined one
// says nothing more.
TEST_F(WriteSessionTest, AWriteWaitsWhileItsQuestionIsOpen) {
    folder.Store("q.txt", "1. q\n");
    folder.Store("a.txt", "1. a\n");
    folder.Store("page.htm", "old");
    write.Type(form::kCount, "1");
    write.Type(form::kQuestionFile, folder.PathOf("q.txt"));
    write.Type(form::kAnswerFile, folder.PathOf("a.txt"));
    write.Type(form::kOutputName, "page");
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

}  // namespace
