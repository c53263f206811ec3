// The window menu's live preview and table copy on a scripted desktop: the page
// they take is the one the write would write, asking nothing and saving
// nothing, and what stops a write stops them with the same reason.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/page_snapshot.h"
#include "app/vexa_dlg.h"
#include "platform/cp932.h"
#include "res/ids.h"
#include "testing/scripted_desktop.h"
#include "testing/temporary_folders.h"
#include "testing/test_files.h"

namespace {

using dialog::PageEncoding;
using platform::Cp932;

std::string Numbered(int count, const std::string& text) {
    std::string file;
    for (int i = 1; i <= count; ++i) file += std::to_string(i) + ". " + text + std::to_string(i) + "\n";
    return file;
}

// Its live preview draws while a question is open, as a timer of the real one
// may fire in the question's event loop.
class DrawingDuringQuestions : public ScriptedDesktop {
public:
    std::unique_ptr<dialog::LivePreview> OpenLivePreview(std::string_view title,
                                                         dialog::PreviewSource source) override {
        auto preview = ScriptedDesktop::OpenLivePreview(title, std::move(source));
        m_preview = preview.get();
        return preview;
    }
    int ShowMessage(std::string_view text, unsigned style) override {
        if (m_preview && dialog::IsYesNoQuestion(style)) m_preview->FormChanged();
        return ScriptedDesktop::ShowMessage(text, style);
    }

private:
    dialog::LivePreview* m_preview = nullptr;
};

class PageCommandsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dlg.Create());
        window = install.desktop->LastWindow();
        dlg.Form().m_tag.m_pszExeDir = folder.Path() + "/";
        folder.Store("q.txt", Numbered(250, Cp932("質問")));
        folder.Store("a.txt", Numbered(250, Cp932("回答")));
        window->Type(res::kQuestionFileEdit, folder.PathOf("q.txt"));
        window->Type(res::kAnswerFileEdit, folder.PathOf("a.txt"));
        window->Type(res::kOutputNameEdit, "page");
        window->Type(res::kCountEdit, "2");
    }

    // What the write button writes for the form as it stands.
    std::string WrittenPage() {
        install.desktop->answers.push_back(dialog::kIdYes);
        EXPECT_EQ(dlg.WriteFile(), TS_ALL_GREEN);
        install.desktop->shown.clear();
        return folder.Load("page.htm");
    }

    const std::vector<dialog::PreviewPage>& Drawn() const { return install.desktop->drawn; }
    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : install.desktop->shown) texts.push_back(box.text);
        return texts;
    }

    const TemporaryFolders temporary;
    DesktopInstall<DrawingDuringQuestions> install;
    ScratchFolder folder;
    CVexaDlg dlg;
    DrivenWindow* window = nullptr;
};

// Each kind of change redraws: a keystroke, a list choice (which runs no
// handler of its own), a check box and a dropped file. Nothing is asked or
// written meanwhile; the count past the preview's rows draws its first 200.
TEST_F(PageCommandsTest, TheLivePreviewDrawsTheWritesPageAfterEveryChange) {
    window->ChooseSystemMenu(res::kLivePreviewCommand);
    ASSERT_EQ(install.desktop->livePreviewsOpened, std::vector<std::string>{Cp932("Vexa ライブプレビュー")});
    ASSERT_EQ(Drawn().size(), 1u);

    window->Type(res::kBorderEdit, "3");
    window->Choose(res::kAlign2List, 1);
    window->Click(res::kColgroupUseCheck);
    folder.Store("q2.txt", Numbered(250, Cp932("別の質問")));
    window->DropFile(res::kQuestionFileEdit, folder.PathOf("q2.txt"));
    window->Type(res::kCountEdit, "250");
    const std::vector<std::string> afterEach = {"border=\"3\"", "align=\"CENTER\"", "<COLGROUP align=\"CENTER\">",
                                                Cp932("別の質問1"), Cp932("別の質問200")};
    ASSERT_EQ(Drawn().size(), 1u + afterEach.size());
    for (size_t i = 0; i < afterEach.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(Drawn()[i].bytes.find(afterEach[i]), std::string::npos);
        EXPECT_NE(Drawn()[i + 1].bytes.find(afterEach[i]), std::string::npos);
        EXPECT_EQ(Drawn()[i + 1].reason, "");
        EXPECT_EQ(Drawn()[i + 1].encoding, PageEncoding::Cp932);
    }
    EXPECT_EQ(Drawn().back().bytes.find(Cp932("別の質問201")), std::string::npos);
    EXPECT_TRUE(install.desktop->shown.empty());
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.txt", "q.txt", "q2.txt"}));

    // The menu again shows the same window; the page is the write's, to the byte.
    window->ChooseSystemMenu(res::kLivePreviewCommand);
    EXPECT_EQ(install.desktop->livePreviewsOpened.size(), 1u);
    window->Type(res::kCountEdit, "200");
    EXPECT_TRUE(Drawn().back().bytes == WrittenPage());
}

// A write waiting on its overwrite question keeps its files: the preview
// draws nothing then, and the page once the write is done.
TEST_F(PageCommandsTest, TheLivePreviewLeavesAWriteInProgressAlone) {
    const std::string first = WrittenPage();
    window->ChooseSystemMenu(res::kLivePreviewCommand);
    window->Type(res::kBorderEdit, "4");
    const size_t before = Drawn().size();
    install.desktop->answers.push_back(dialog::kIdYes);
    window->Click(res::kWriteFileButton);
    ASSERT_EQ(Drawn().size(), before + 2);
    EXPECT_TRUE(Drawn()[before].bytes.empty() && Drawn()[before].reason.empty());
    const std::string second = folder.Load("page.htm");
    EXPECT_NE(second.find("border=\"4\""), std::string::npos);
    EXPECT_TRUE(Drawn().back().bytes == second);
    EXPECT_NE(first, second);
}

// While the form cannot make a page the preview is given the write's reason in
// one line (the status message's first, less its indent), and no page; the
// page comes back once the input is there.
TEST_F(PageCommandsTest, TheLivePreviewSaysWhyWhileThereIsNoPage) {
    const struct {
        const char* what;
        int box;
        std::string typed;
        std::string reason;
    } cases[] = {
        {"no question file", res::kQuestionFileEdit, "", Cp932("質問ファイルが指定されていません")},
        {"an answer file that is not there", res::kAnswerFileEdit, folder.PathOf("missing.txt"),
         Cp932("回答ファイルが開けません")},
        {"too few entries", res::kQuestionFileEdit, folder.PathOf("short.txt"), Cp932("質問の数が足りません。")},
    };
    folder.Store("short.txt", Numbered(1, "q"));
    window->ChooseSystemMenu(res::kLivePreviewCommand);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = window->Control(c.box).text;
        window->Type(c.box, c.typed);
        EXPECT_EQ(Drawn().back().reason, c.reason);
        EXPECT_TRUE(Drawn().back().bytes.empty());
        EXPECT_TRUE(install.desktop->shown.empty());
        dlg.WriteFile();
        ASSERT_FALSE(ShownTexts().empty());
        EXPECT_NE(ShownTexts()[0].find(c.reason), std::string::npos);
        install.desktop->shown.clear();

        window->Type(c.box, before);
        EXPECT_EQ(Drawn().back().reason, "");
        EXPECT_NE(Drawn().back().bytes.find(Cp932("回答2")), std::string::npos);
    }
}

TEST_F(PageCommandsTest, WithoutTheLivePreviewTheBrowsersPreviewIsOffered) {
    install.desktop->livePreviewInstalled = false;
    for (const int answer : {dialog::kIdNo, dialog::kIdYes}) {
        SCOPED_TRACE(answer);
        install.desktop->answers.push_back(answer);
        window->ChooseSystemMenu(res::kLivePreviewCommand);
        ASSERT_EQ(ShownTexts(), std::vector<std::string>{
                                    Cp932("ライブプレビューはインストールされていません。ブラウザで確認しますか？")});
        EXPECT_EQ(install.desktop->shown[0].style, dialog::kMbYesNo | dialog::kMbIconQuestion);
        EXPECT_EQ(install.desktop->browsed.size(), answer == dialog::kIdYes ? 1u : 0u);
        install.desktop->shown.clear();
    }
}

// Every row goes, from the first marker to the last, in the page's own
// encoding; a UTF-8 input makes it UTF-8, as it makes the page.
TEST_F(PageCommandsTest, TheCopyTakesTheWholeTableOfTheWritesPage) {
    window->Type(res::kCountEdit, "250");
    window->Type(res::kBgColorEdit, "FF0000");
    window->ChooseSystemMenu(res::kCopyTableCommand);
    EXPECT_TRUE(install.desktop->shown.empty());
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.txt", "q.txt"}));
    const auto& [copied, encoding] = install.desktop->Clipboard();
    const std::string page = WrittenPage();
    const std::string from = Cp932("<!-- ここから -->");
    const std::string to = Cp932("<!-- ここまで -->");
    const size_t begin = page.find(from);
    ASSERT_NE(begin, std::string::npos);
    EXPECT_TRUE(copied == page.substr(begin, page.find(to) + to.size() - begin));
    EXPECT_EQ(encoding, PageEncoding::Cp932);
    EXPECT_NE(copied.find(Cp932("回答250")), std::string::npos);
    EXPECT_NE(copied.find("bgcolor=\"#FF0000\""), std::string::npos);

    folder.Store("a.txt", "\xEF\xBB\xBF" + Numbered(250, "回答"));
    window->ChooseSystemMenu(res::kCopyTableCommand);
    EXPECT_EQ(install.desktop->Clipboard().second, PageEncoding::Utf8);
    EXPECT_TRUE(install.desktop->Clipboard().first.starts_with("<!-- ここから -->"));
    EXPECT_TRUE(install.desktop->Clipboard().first.ends_with("<!-- ここまで -->"));
    EXPECT_NE(install.desktop->Clipboard().first.find("質問250"), std::string::npos);
}

// What stops a write stops the copy with the same message, the clipboard kept.
TEST_F(PageCommandsTest, TheCopyFailsAsTheWriteDoes) {
    window->ChooseSystemMenu(res::kCopyTableCommand);
    const std::string kept = install.desktop->Clipboard().first;
    const struct {
        const char* what;
        int box;
        std::string typed;
    } cases[] = {
        {"no answer file", res::kAnswerFileEdit, ""},
        {"a question file that is not there", res::kQuestionFileEdit, folder.PathOf("missing.txt")},
        {"a count too large", res::kCountEdit, "300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string before = window->Control(c.box).text;
        window->Type(c.box, c.typed);
        window->ChooseSystemMenu(res::kCopyTableCommand);
        const std::vector<std::string> copied = ShownTexts();
        install.desktop->shown.clear();
        dlg.WriteFile();
        ASSERT_EQ(copied.size(), 1u);
        EXPECT_EQ(copied, ShownTexts());
        EXPECT_TRUE(install.desktop->Clipboard().first == kept);
        install.desktop->shown.clear();
        window->Type(c.box, before);
    }
}

// The table's parts joined, as the clipboard holds them.
std::string TableText(std::string_view page, PageEncoding encoding) {
    std::string text;
    for (std::string_view part : TableParts(page, encoding)) text += part;
    return text;
}

TEST(TableText, IsThePartBetweenTheMarkersOrTheWholePage) {
    const std::string from = Cp932("<!-- ここから -->");
    const std::string to = Cp932("<!-- ここまで -->");
    const struct {
        std::string page;
        std::string table;
    } cases[] = {
        {"<HTML>" + from + "<TABLE>" + to + "</HTML>", from + "<TABLE>" + to},
        {"<HTML><TABLE></HTML>", "<HTML><TABLE></HTML>"},
        {to + "<TABLE>" + from, to + "<TABLE>" + from},
    };
    for (const auto& c : cases) EXPECT_EQ(TableText(c.page, PageEncoding::Cp932), c.table) << c.page;
    EXPECT_EQ(TableText("a<!-- ここから -->b<!-- ここまで -->c", PageEncoding::Utf8),
              "<!-- ここから -->b<!-- ここまで -->");
}

// The modern page's table goes with its stylesheet, which gives it its look.
TEST(TableText, OfTheModernPageFollowsItsStyleSheet) {
    const std::string page =
        "<!DOCTYPE html>\r\n<head>\r\n<style>\r\ntable{}\r\n</style>\r\n</head>\r\n<body>\r\n"
        "<!-- ここから -->\r\n<table></table>\r\n<!-- ここまで -->\r\n</body>";
    EXPECT_EQ(EncodingNamedBy(page), PageEncoding::Utf8);
    EXPECT_EQ(TableText(page, PageEncoding::Utf8),
              "<style>\r\ntable{}\r\n</style>\r\n<!-- ここから -->\r\n<table></table>\r\n<!-- ここまで -->");
}

}  // namespace
