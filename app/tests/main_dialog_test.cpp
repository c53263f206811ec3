// The main window driven as a user drives it, on a scripted desktop.

#include <gtest/gtest.h>

#include <array>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/vexa_dlg.h"
#include "form/fields.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "res/ids.h"
#include "res/resources.h"
#include "testing/scripted_desktop.h"
#include "testing/temporary_folders.h"
#include "testing/test_files.h"

namespace {

using platform::Cp932;

std::string Load(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

std::string Numbered(const std::vector<std::string>& entries) {
    std::string text;
    for (size_t i = 0; i < entries.size(); ++i) text += std::to_string(i + 1) + ". " + entries[i] + "\n";
    return text;
}

// The window opens beside the test program, which has no settings folder, so it
// starts on its defaults; what it writes is sent to a scratch folder instead.
class VexaDlgTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_FALSE(std::filesystem::exists(platform::ExecutableFolder().host + "dat"))
            << "a settings folder beside the test program would change the start-up";
        ASSERT_TRUE(dlg.Create());
        window = install.desktop->LastWindow();
        dlg.Form().m_tag.m_pszExeDir = folder.Path() + "/";
    }

    const std::string& Text(int id) const { return window->Control(id).text; }
    int State(int id) const { return window->Control(id).checkState; }
    const std::vector<ScriptedDesktop::Shown>& Shown() const { return install.desktop->shown; }
    std::vector<std::string> ShownTexts() const {
        std::vector<std::string> texts;
        for (const auto& box : Shown()) texts.push_back(box.text);
        return texts;
    }

    // Input files of two entries each and a page named page, ready to write.
    void PrepareWrite(int count = 2) {
        folder.Store("q.txt", Numbered({Cp932("春"), Cp932("夏")}));
        folder.Store("a.txt", Numbered({Cp932("はい"), Cp932("いいえ")}));
        window->Type(res::kCountEdit, std::to_string(count));
        window->Type(res::kQuestionFileEdit, folder.PathOf("q.txt"));
        window->Type(res::kAnswerFileEdit, folder.PathOf("a.txt"));
        window->Type(res::kOutputNameEdit, "page");
    }

    std::string SuccessReport() const {
        return Cp932("テーブルタグファイルが正常に生成されました。\n確認して下さい\n\n　タグ書き出しファイル名：") +
               folder.PathOf("page.htm") + "\n";
    }

    DesktopInstall<> install;
    ScratchFolder folder;
    CVexaDlg dlg;
    DrivenWindow* window = nullptr;
};

TEST_F(VexaDlgTest, StartsOnTheDefaultsWithoutASettingsFile) {
    EXPECT_EQ(Text(res::kCountEdit), "100");
    EXPECT_EQ(dlg.Form().m_tag.m_nCount, 100);
    for (int box : {res::kWidthEdit, res::kBorderEdit, res::kCellSpacingEdit, res::kCellPaddingEdit, res::kBgColorEdit,
                    res::kFontSizeEdit, res::kColWidth1Edit, res::kQuestionFileEdit, res::kOutputNameEdit}) {
        EXPECT_EQ(Text(box), "") << box;
    }
    EXPECT_EQ(State(res::kPercentCheck), 1);
    EXPECT_EQ(State(res::kPixelCheck), 0);
    EXPECT_EQ(State(res::kColgroupUseCheck), 0);
    EXPECT_EQ(State(res::kColgroupNoUseCheck), 1);
    EXPECT_TRUE(dlg.Form().m_bPercent);
    EXPECT_FALSE(dlg.Form().m_bUseColgroup);
    for (int list : {res::kRulesList, res::kFrameList, res::kAlign1List, res::kVAlign1List, res::kAlign2List,
                     res::kVAlign2List, res::kAlign3List, res::kVAlign3List}) {
        EXPECT_EQ(window->Control(list).selection, 0) << list;
    }
    EXPECT_EQ(window->Control(res::kFontFamilyList).selection, -1);
    EXPECT_EQ(window->Control(res::kFontFamilyList).items.size(), 5u);
    EXPECT_EQ(window->Control(res::kFontFamilyList).dropDownWidth, 125);  // with or without a font list
    // An empty name makes the folder alone plus ".htm", which the write reports.
    EXPECT_EQ(dlg.Form().m_tag.m_pszOutputPath, platform::VexaFolder().cp932 + ".htm");
    const std::vector<std::pair<unsigned, std::string>> menu = {{32u, Cp932("ブラウザで確認(&P)")},
                                                                {64u, Cp932("ライブプレビュー(&L)\tCtrl+L")},
                                                                {80u, Cp932("表をコピー(&C)\tCtrl+Shift+C")},
                                                                {96u, Cp932("入力ファイルをチェック(&K)")},
                                                                {16u, Cp932("Vexa のﾊﾞｰｼﾞｮﾝ情報(&A)...")}};
    EXPECT_EQ(window->SystemMenu(), menu);
    for (const dialog::ControlTemplate& c : res::MainDialog().controls) {
        const bool takesFiles = c.id == res::kQuestionFileEdit || c.id == res::kBrowseQuestionButton ||
                                c.id == res::kAnswerFileEdit || c.id == res::kBrowseAnswerButton;
        EXPECT_EQ(window->Control(c.id).takesFiles, takesFiles) << c.id;
    }
    EXPECT_EQ(dlg.OnQueryDragIcon(), &res::AppIcon());
}

TEST_F(VexaDlgTest, CountBoxHoldsANegativeCountAsZeroAndKeepsTheText) {
    const struct {
        const char* typed;
        int count;
    } cases[] = {{"-7", 0}, {"12abc", 12}, {"abc", 0}, {"  +5", 5}, {"0", 0}};
    for (const auto& c : cases) {
        window->Type(res::kCountEdit, c.typed);
        EXPECT_EQ(dlg.Form().m_tag.m_nCount, c.count) << c.typed;
        EXPECT_EQ(Text(res::kCountEdit), c.typed);
    }
}

// A negative count from the settings file is held as it is; typing the very
// text the box shows replaces it all the same, and the handler holds it as 0.
TEST_F(VexaDlgTest, TypingTheShownNegativeCountHoldsItAsZero) {
    window->Type(res::kCountEdit, "-3");
    dlg.Form().m_tag.m_nCount = -3;  // as start-up leaves a stored -3
    window->Type(res::kCountEdit, "-3");
    EXPECT_EQ(dlg.Form().m_tag.m_nCount, 0);
    EXPECT_EQ(Text(res::kCountEdit), "-3");
}

// Each box is wired to the rule of its own attribute.
TEST_F(VexaDlgTest, EditBoxesRebuildTheirFragmentsAsTheyChange) {
    using Field = const std::string& (*)(const CTableTag&);
    const struct {
        int box;
        const char* typed;
        Field field;
        const char* fragment;
    } cases[] = {
        {res::kWidthEdit, "80", [](const CTableTag& t) -> const std::string& { return t.m_pszWidth; },
         " width=\"80%\""},
        {res::kBorderEdit, "2", [](const CTableTag& t) -> const std::string& { return t.m_pszBorder; },
         " border=\"2\""},
        {res::kCellSpacingEdit, "4", [](const CTableTag& t) -> const std::string& { return t.m_pszCellSpacing; },
         " cellspacing=\"4\""},
        {res::kCellPaddingEdit, "3", [](const CTableTag& t) -> const std::string& { return t.m_pszCellPadding; },
         " cellpadding=\"3\""},
        {res::kBgColorEdit, "ff00aa", [](const CTableTag& t) -> const std::string& { return t.m_pszBgColor; },
         " bgcolor=\"#FF00AA\""},
        {res::kBorderColorEdit, "00ff00", [](const CTableTag& t) -> const std::string& { return t.m_pszBorderColor; },
         " bordercolor=\"#00FF00\""},
        {res::kBorderColorDarkEdit, "111111",
         [](const CTableTag& t) -> const std::string& { return t.m_pszBorderColorDark; },
         " bordercolordark=\"#111111\""},
        {res::kBorderColorLightEdit, "222222",
         [](const CTableTag& t) -> const std::string& { return t.m_pszBorderColorLight; },
         " bordercolorlight=\"#222222\""},
        {res::kFontSizeEdit, "12", [](const CTableTag& t) -> const std::string& { return t.m_pszStyle; },
         " style=\"font-size:12.0pt\""},
        {res::kColWidth1Edit, "10", [](const CTableTag& t) -> const std::string& { return t.m_pszColWidth[0]; },
         " width=\"10\""},
        {res::kColWidth2Edit, "20", [](const CTableTag& t) -> const std::string& { return t.m_pszColWidth[1]; },
         " width=\"20\""},
        {res::kColWidth3Edit, "30", [](const CTableTag& t) -> const std::string& { return t.m_pszColWidth[2]; },
         " width=\"30\""},
    };
    for (const auto& c : cases) {
        window->Type(c.box, c.typed);
        EXPECT_EQ(c.field(dlg.Form().m_tag), c.fragment) << c.box;
    }
    EXPECT_EQ(Text(res::kBgColorEdit), "FF00AA");
}

TEST_F(VexaDlgTest, ChoosingAListItemRunsNothingUntilTheWrite) {
    PrepareWrite();
    window->Choose(res::kAlign2List, 1);
    window->Choose(res::kRulesList, 1);
    EXPECT_EQ(dlg.Form().m_tag.m_pszColAlign[1], "");
    EXPECT_EQ(dlg.Form().m_tag.m_pszRules, "");

    window->Click(res::kWriteFileButton);
    const std::string page = folder.Load("page.htm");
    EXPECT_NE(page.find("<TABLE rules=\"ROWS\">"), std::string::npos);
    EXPECT_NE(page.find("<TD align=\"CENTER\">\r\n" + Cp932("夏")), std::string::npos);
}

TEST_F(VexaDlgTest, WidthUnitPairChecksExactlyTheClickedBox) {
    window->Type(res::kWidthEdit, "80");
    window->Click(res::kPixelCheck);
    EXPECT_EQ(State(res::kPixelCheck), 1);
    EXPECT_EQ(State(res::kPercentCheck), 0);
    EXPECT_FALSE(dlg.Form().m_bPercent);
    EXPECT_EQ(dlg.Form().m_tag.m_pszWidth, " width=\"80\"");

    for (int click = 0; click < 2; ++click) {  // the second click lands on a checked box
        window->Click(res::kPercentCheck);
        EXPECT_EQ(State(res::kPercentCheck), 1);
        EXPECT_EQ(State(res::kPixelCheck), 0);
        EXPECT_TRUE(dlg.Form().m_bPercent);
        EXPECT_EQ(dlg.Form().m_tag.m_pszWidth, " width=\"80%\"");
    }
}

TEST_F(VexaDlgTest, ColgroupPairSetsTheFlagAndNoFragment) {
    window->Type(res::kColWidth1Edit, "10");
    for (int click = 0; click < 2; ++click) {
        window->Click(res::kColgroupUseCheck);
        EXPECT_EQ(State(res::kColgroupUseCheck), 1);
        EXPECT_EQ(State(res::kColgroupNoUseCheck), 0);
        EXPECT_TRUE(dlg.Form().m_bUseColgroup);
    }
    EXPECT_EQ(dlg.Form().m_tag.m_pszColWidth[0], " width=\"10\"");
    window->Click(res::kColgroupNoUseCheck);
    EXPECT_EQ(State(res::kColgroupUseCheck), 0);
    EXPECT_EQ(State(res::kColgroupNoUseCheck), 1);
    EXPECT_FALSE(dlg.Form().m_bUseColgroup);
}

TEST_F(VexaDlgTest, FileBoxesSetThePathsAsTyped) {
    window->Type(res::kQuestionFileEdit, Cp932("質問%d.txt"));
    window->Type(res::kAnswerFileEdit, "a.txt");
    window->Type(res::kOutputNameEdit, "out/page.html");
    EXPECT_EQ(dlg.Form().m_tag.m_pszQuestionPath, Cp932("質問%d.txt"));
    EXPECT_EQ(dlg.Form().m_tag.m_pszAnswerPath, "a.txt");
    EXPECT_EQ(dlg.Form().m_tag.m_pszOutputPath, folder.Path() + "/out/page.html.htm");
}

TEST_F(VexaDlgTest, BrowseButtonsFillTheirBoxOrLeaveItOnCancel) {
    const struct {
        int button;
        int box;
        const char* filter;
        std::string CTableTag::*path;
    } cases[] = {
        {res::kBrowseQuestionButton, res::kQuestionFileEdit, "質問ファイル|*.txt||", &CTableTag::m_pszQuestionPath},
        {res::kBrowseAnswerButton, res::kAnswerFileEdit, "回答ファイル|*.txt||", &CTableTag::m_pszAnswerPath},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.filter);
        window->Type(c.box, "old.txt");
        install.desktop->fileRequests.clear();
        window->Click(c.button);  // no file queued: cancelled
        EXPECT_EQ(Text(c.box), "old.txt");
        EXPECT_EQ(dlg.Form().m_tag.*c.path, "old.txt");
        EXPECT_EQ(install.desktop->fileRequests.size(), 1u);
        for (const dialog::FileOpenRequest& request : install.desktop->fileRequests) {
            EXPECT_EQ(request.filter, Cp932(c.filter));
            EXPECT_EQ(request.defaultExtension, "txt");
        }

        // The dialog names the file as the system does; the box holds it in CP932.
        install.desktop->chosenFiles.push_back("/home/利用者/アンケート.txt");
        window->Click(c.button);
        EXPECT_EQ(Text(c.box), Cp932("/home/利用者/アンケート.txt"));
        EXPECT_EQ(dlg.Form().m_tag.*c.path, Cp932("/home/利用者/アンケート.txt"));
    }
}

// The dialog opens in the folder of the box's file, where that folder is there;
// for an empty box, or one whose folder is gone, in the other box's; else in
// the folder of the file last chosen in the dialog; else in the home folder,
// never in Vexa's folder, where no one keeps question files.
TEST_F(VexaDlgTest, TheFileDialogOpensWhereTheFormsFilesLie) {
    for (const char* name : {"質問", "回答", "home", "chosen"}) std::filesystem::create_directory(folder.PathOf(name));
    const char* oldHome = std::getenv("HOME");
    const std::string keptHome = oldHome != nullptr ? oldHome : "";
    ::setenv("HOME", folder.PathOf("home").c_str(), 1);
    const struct {
        const char* what;
        std::string box;  // CP932
        std::string otherBox;
        std::string opensIn;
    } cases[] = {
        {"a file in a folder that is there", Cp932(folder.PathOf("質問/q.txt")), "", folder.PathOf("質問")},
        {"a file that is not there, in a folder that is", Cp932(folder.PathOf("質問/gone.txt")),
         Cp932(folder.PathOf("回答/a.txt")), folder.PathOf("質問")},
        {"a name alone, in the working folder", "q.txt", "", std::filesystem::current_path().string()},
        {"an empty box beside a filled one", "", Cp932(folder.PathOf("回答/a.txt")), folder.PathOf("回答")},
        {"a folder that is not there beside a filled box", folder.PathOf("gone/q.txt"),
         Cp932(folder.PathOf("回答/a.txt")), folder.PathOf("回答")},
        {"both empty, nothing chosen yet", "", "", folder.PathOf("home")},
        {"both in folders that are not there", folder.PathOf("gone/q.txt"), folder.PathOf("gone/a.txt"),
         folder.PathOf("home")},
    };
    const std::pair<int, int> boxes[] = {{res::kQuestionFileEdit, res::kAnswerFileEdit},
                                         {res::kAnswerFileEdit, res::kQuestionFileEdit}};
    const std::map<int, int> buttons = {{res::kQuestionFileEdit, res::kBrowseQuestionButton},
                                        {res::kAnswerFileEdit, res::kBrowseAnswerButton}};
    const auto opensIn = [&](int box) {
        install.desktop->fileRequests.clear();
        window->Click(buttons.at(box));
        return install.desktop->fileRequests.size() == 1 ? install.desktop->fileRequests[0].folder : "(no dialog)";
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        for (const auto& [box, other] : boxes) {
            window->Type(box, c.box);
            window->Type(other, c.otherBox);
            EXPECT_EQ(opensIn(box), c.opensIn);
        }
    }

    // A file chosen in the dialog leaves its folder for the boxes emptied later.
    install.desktop->chosenFiles.push_back(folder.PathOf("chosen/q.txt"));
    EXPECT_EQ(opensIn(res::kQuestionFileEdit), folder.PathOf("home"));
    EXPECT_EQ(Text(res::kQuestionFileEdit), Cp932(folder.PathOf("chosen/q.txt")));
    for (const auto& [box, other] : boxes) {
        window->Type(box, "");
        window->Type(other, "");
        EXPECT_EQ(opensIn(box), folder.PathOf("chosen"));
    }
    std::filesystem::remove(folder.PathOf("chosen"));
    EXPECT_EQ(opensIn(res::kAnswerFileEdit), folder.PathOf("home"));

    if (oldHome != nullptr) {
        ::setenv("HOME", keptHome.c_str(), 1);
    } else {
        ::unsetenv("HOME");
    }
}

// A file chosen in the dialog or dropped onto a file box or its button goes
// into that box as the program holds names, and its handler runs; a name that
// CP932 cannot hold, or one with a line end, is refused with a message and
// changes nothing.
TEST_F(VexaDlgTest, NamesFromTheDesktopFillTheirBoxOrAreRefused) {
    enum class Way { FileDialog, DropOntoTheBox, DropOntoTheButton };
    const std::pair<Way, const char*> ways[] = {
        {Way::FileDialog, "file dialog"},
        {Way::DropOntoTheBox, "dropped onto the box"},
        {Way::DropOntoTheButton, "dropped onto the button"},
    };
    const auto give = [this](Way way, int box, int button, const std::string& name) {
        switch (way) {
            case Way::FileDialog:
                install.desktop->chosenFiles.push_back(name);
                return window->Click(button);
            case Way::DropOntoTheBox:
                return window->DropFile(box, name);
            case Way::DropOntoTheButton:
                return window->DropFile(button, name);
        }
    };
    const struct {
        int box;
        int button;
        std::string CTableTag::*path;
    } boxes[] = {
        {res::kQuestionFileEdit, res::kBrowseQuestionButton, &CTableTag::m_pszQuestionPath},
        {res::kAnswerFileEdit, res::kBrowseAnswerButton, &CTableTag::m_pszAnswerPath},
    };
    const std::string refused = Cp932("ファイル名に使えない文字が含まれています。\n確認して下さい");
    for (const auto& [way, how] : ways) {
        for (const auto& b : boxes) {
            SCOPED_TRACE(std::string(how) + ", box " + std::to_string(b.box));
            window->Type(b.box, "old.txt");
            install.desktop->shown.clear();
            give(way, b.box, b.button, "/home/利用者/アンケート.txt");
            EXPECT_EQ(Text(b.box), Cp932("/home/利用者/アンケート.txt"));
            EXPECT_EQ(dlg.Form().m_tag.*b.path, Cp932("/home/利用者/アンケート.txt"));
            EXPECT_TRUE(Shown().empty());

            for (const char* name : {"/home/Ä/q.txt", "/home/price¥.txt", "/tmp/\xff.txt"}) {
                SCOPED_TRACE(name);
                window->Type(b.box, "old.txt");
                install.desktop->shown.clear();
                give(way, b.box, b.button, name);
                EXPECT_EQ(Text(b.box), "old.txt");
                EXPECT_EQ(dlg.Form().m_tag.*b.path, "old.txt");
                EXPECT_EQ(ShownTexts(), std::vector<std::string>{refused});
                EXPECT_EQ(Shown().back().style, dialog::kMbIconExclamation);
            }
        }
    }
    // Nothing else takes files.
    window->DropFile(res::kCountEdit, "/tmp/q.txt");
    window->DropFile(res::kOutputNameEdit, "/tmp/q.txt");
    EXPECT_EQ(Text(res::kCountEdit), "100");
    EXPECT_EQ(Text(res::kOutputNameEdit), "");
}

TEST_F(VexaDlgTest, WriteSavesReportsAndLeavesTheCompletePage) {
    PrepareWrite();
    window->Click(res::kWriteFileButton);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, SuccessReport());
    EXPECT_EQ(Shown()[0].style, dialog::kMbOk);
    const std::string page = folder.Load("page.htm");
    EXPECT_NE(page.find("<TD>2</TD>\r\n<TD>\r\n" + Cp932("夏") + "\r\n</TD>"), std::string::npos);
    EXPECT_TRUE(page.starts_with(
        "<HTML><HEAD><META http-equiv=\"Content-Type\" content=\"text/html; charset=Shift_JIS\"></HEAD><BODY>\r\n"));
    EXPECT_TRUE(page.ends_with("\r\n</BODY></HTML>"));
    EXPECT_TRUE(std::filesystem::exists(folder.PathOf("dat/init.vexa")));
}

// Each failure is shown once by whoever met it; the settings are saved first.
TEST_F(VexaDlgTest, WriteFailuresShowOneMessageAndStop) {
    using FileError = std::vector<std::pair<std::string, int>>;
    const struct {
        int box;
        std::string typed;
        int status;
        FileError fileError;  // what the desktop is told beside the box
    } cases[] = {
        {res::kQuestionFileEdit, "", TS_NO_QUESTION_FILE, {}},
        {res::kAnswerFileEdit, "", TS_NO_ANSWER_FILE, {}},
        {res::kOutputNameEdit, "", TS_NO_OUTPUT_NAME, {}},
        {res::kQuestionFileEdit,
         folder.PathOf("missing.txt"),
         TS_QUESTION_OPEN_FAILED,
         {{folder.PathOf("missing.txt"), ENOENT}}},
        {res::kAnswerFileEdit,
         folder.PathOf("missing.txt"),
         TS_ANSWER_OPEN_FAILED,
         {{folder.PathOf("missing.txt"), ENOENT}}},
        {res::kOutputNameEdit,
         "no-such-folder/page",
         TS_OUTPUT_OPEN_FAILED,
         {{folder.PathOf("no-such-folder/page.htm"), ENOENT}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("status " + std::to_string(c.status));
        PrepareWrite();
        window->Type(c.box, c.typed);
        install.desktop->shown.clear();
        install.desktop->fileErrors.clear();
        std::filesystem::remove_all(folder.PathOf("dat"));

        EXPECT_EQ(dlg.WriteFile(), c.status);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{g_pszStatusMsg[c.status]});
        EXPECT_EQ(Shown().back().style, dialog::kMbIconStop);
        EXPECT_EQ(install.desktop->fileErrors, c.fileError);
        EXPECT_TRUE(std::filesystem::exists(folder.PathOf("dat/init.vexa")));
        EXPECT_FALSE(std::filesystem::exists(folder.PathOf("page.htm")));
    }
}

// A name picked in the file dialog may hold a line end, which no line of the
// settings file can: the save fails as any failed save does (message 8, the
// old file kept), and the page is written from that file all the same.
TEST_F(VexaDlgTest, AFileNameWithALineEndIsReadButNotStored) {
    PrepareWrite();
    window->Click(res::kWriteFileButton);
    const std::string saved = folder.Load("dat/init.vexa");
    for (const char* name : {"q\n.txt", "q\r.txt"}) {
        SCOPED_TRACE(name[1] == '\n' ? "LF" : "CR");
        folder.Store(name, Numbered({"A", "B"}));
        install.desktop->chosenFiles.push_back(folder.PathOf(name));
        window->Click(res::kBrowseQuestionButton);
        install.desktop->shown.clear();
        install.desktop->answers.push_back(dialog::kIdYes);

        EXPECT_EQ(dlg.WriteFile(), TS_ALL_GREEN);
        EXPECT_EQ(ShownTexts(), (std::vector<std::string>{g_pszStatusMsg[TS_INIT_WRITE_FAILED],
                                                          g_pszStatusMsg[TS_OVERWRITE_DECLINED], SuccessReport()}));
        EXPECT_EQ(folder.Load("dat/init.vexa"), saved);
        EXPECT_NE(folder.Load("page.htm").find("<TD>\r\nB\r\n</TD>"), std::string::npos);
        folder.Store("page.htm", "old");
    }
}

TEST_F(VexaDlgTest, SecondWriteAsksBeforeOverwritingThePage) {
    PrepareWrite();
    window->Click(res::kWriteFileButton);
    const std::string first = folder.Load("page.htm");
    folder.Store("q.txt", Numbered({"A", "B"}));

    install.desktop->shown.clear();
    window->Click(res::kWriteFileButton);  // no answer queued: No
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].text, g_pszStatusMsg[TS_OVERWRITE_DECLINED]);
    EXPECT_EQ(Shown()[0].style, dialog::kMbYesNo | dialog::kMbIconQuestion);
    EXPECT_EQ(folder.Load("page.htm"), first);

    install.desktop->shown.clear();
    install.desktop->answers.push_back(dialog::kIdYes);
    window->Click(res::kWriteFileButton);
    ASSERT_EQ(Shown().size(), 2u);
    EXPECT_EQ(Shown()[1].text, SuccessReport());
    EXPECT_NE(folder.Load("page.htm").find("<TD>\r\nB\r\n</TD>"), std::string::npos);
}

// The boxes of one write show its order: the settings are saved (message 8
// here), then every fragment is rebuilt (each rule's copy in meets the long
// colour), and only then are the files opened (the overwrite question).
TEST_F(VexaDlgTest, WriteSavesThenRebuildsThenOpens) {
    PrepareWrite();
    folder.Store("page.htm", "old");
    folder.Store("dat", "a file where the folder belongs");
    window->SetText(res::kBorderColorLightEdit, "ABCDEF12");  // as a hand-edited settings file gives it
    install.desktop->shown.clear();

    EXPECT_EQ(dlg.WriteFile(), TS_OVERWRITE_DECLINED);
    const std::string tooLong = Cp932("6 文字以下で入力してください。");
    const std::vector<std::string> boxes = {
        tooLong,  // the command's own copy in
        g_pszStatusMsg[TS_INIT_WRITE_FAILED],
        tooLong,
        tooLong,
        tooLong,
        tooLong,
        tooLong,
        tooLong,
        tooLong,  // the rebuild's copies in
        g_pszStatusMsg[TS_OVERWRITE_DECLINED],
    };
    EXPECT_EQ(ShownTexts(), boxes);
}

TEST_F(VexaDlgTest, WriteWorksAgainAfterTheCountIsCorrected) {
    PrepareWrite(3);
    EXPECT_EQ(dlg.WriteFile(), TS_TOO_FEW_QUESTIONS);
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_TRUE(Shown()[0].text.ends_with(g_pszStatusMsg[TS_TOO_FEW_QUESTIONS]));
    EXPECT_EQ(Shown()[0].style, dialog::kMbIconStop);

    window->Type(res::kCountEdit, "2");
    EXPECT_EQ(dlg.WriteFile(), TS_ALL_GREEN);
    EXPECT_EQ(Shown().back().text, SuccessReport());
}

// The preview's page is the write's page for the same form, into a private
// folder of the temporary ones; nothing is asked, saved or written beside the
// program, and the record keeps the form's page and count.
TEST_F(VexaDlgTest, PreviewShowsTheWritesPageInTheBrowser) {
    const TemporaryFolders temporary;
    PrepareWrite();
    window->Type(res::kBorderEdit, "2");
    window->Choose(res::kAlign2List, 1);
    window->Click(res::kColgroupUseCheck);
    window->ChooseSystemMenu(res::kPreviewCommand);

    EXPECT_TRUE(Shown().empty());
    ASSERT_EQ(install.desktop->browsed.size(), 1u);
    const std::string preview = install.desktop->browsed[0];
    const std::filesystem::path previewFolder = std::filesystem::path(preview).parent_path();
    EXPECT_EQ(previewFolder.parent_path(), std::filesystem::path(temporary.Path()));
    EXPECT_EQ(std::filesystem::status(previewFolder).permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(folder.Entries(), (std::vector<std::string>{"a.txt", "q.txt"}));
    EXPECT_EQ(dlg.Form().m_tag.m_pszOutputPath, folder.PathOf("page.htm"));
    EXPECT_EQ(dlg.Form().m_tag.m_nCount, 2);

    ASSERT_EQ(dlg.WriteFile(), TS_ALL_GREEN);
    const std::string page = folder.Load("page.htm");
    EXPECT_NE(page.find("<COLGROUP align=\"CENTER\"></COLGROUP>"), std::string::npos);
    EXPECT_EQ(Load(preview), page);

    // Again, after a change: the same file, rewritten without a question.
    window->Type(res::kCountEdit, "1");
    install.desktop->shown.clear();
    window->ChooseSystemMenu(res::kPreviewCommand | 0x3u);
    EXPECT_TRUE(Shown().empty());
    EXPECT_EQ(install.desktop->browsed, (std::vector<std::string>{preview, preview}));
    EXPECT_EQ(Load(preview).find(Cp932("夏")), std::string::npos);
    EXPECT_EQ(folder.Load("page.htm"), page);
}

// However many rows the count asks for, the preview holds the first 200: the
// page a write with that count would write.
TEST_F(VexaDlgTest, PreviewHoldsAtMostTheFirstRows) {
    const TemporaryFolders temporary;
    std::vector<std::string> entries(250, "x");
    folder.Store("q.txt", Numbered(entries));
    folder.Store("a.txt", Numbered(entries));
    window->Type(res::kQuestionFileEdit, folder.PathOf("q.txt"));
    window->Type(res::kAnswerFileEdit, folder.PathOf("a.txt"));
    window->Type(res::kOutputNameEdit, "page");
    for (const int count : {199, 200, 250}) {
        SCOPED_TRACE(count);
        window->Type(res::kCountEdit, std::to_string(count));
        install.desktop->browsed.clear();
        window->ChooseSystemMenu(res::kPreviewCommand);
        ASSERT_EQ(install.desktop->browsed.size(), 1u);
        window->Type(res::kCountEdit, std::to_string(std::min(count, PageCommands::kPreviewRows)));
        install.desktop->answers.push_back(dialog::kIdYes);
        ASSERT_EQ(dlg.WriteFile(), TS_ALL_GREEN);
        EXPECT_EQ(Load(install.desktop->browsed[0]), folder.Load("page.htm"));
    }
}

// What stops a write stops the preview with the same message; nothing is shown.
TEST_F(VexaDlgTest, PreviewFailuresShowAsTheWritesDo) {
    const TemporaryFolders temporary;
    const struct {
        const char* what;
        int box;
        std::string typed;
    } cases[] = {
        {"no question file", res::kQuestionFileEdit, ""},
        {"an answer file that is not there", res::kAnswerFileEdit, folder.PathOf("missing.txt")},
        {"too few entries for the count", res::kCountEdit, "3"},
        {"too few entries for a count past the preview's rows", res::kCountEdit, "300"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        PrepareWrite();
        window->Type(c.box, c.typed);
        install.desktop->shown.clear();
        window->ChooseSystemMenu(res::kPreviewCommand);
        const std::vector<std::string> previewed = ShownTexts();
        EXPECT_TRUE(install.desktop->browsed.empty());
        install.desktop->shown.clear();
        dlg.WriteFile();
        ASSERT_EQ(previewed.size(), 1u);
        EXPECT_EQ(previewed, ShownTexts());
        EXPECT_EQ(Shown()[0].style, dialog::kMbIconStop);
    }
}

TEST_F(VexaDlgTest, PreviewSaysSoWhereNoBrowserOpensOrNoFileCanBeMade) {
    PrepareWrite();
    // A folder that cannot be made is a page that cannot be opened, the
    // folder and the reason told after; nothing is shown in the browser.
    {
        const TemporaryFolders missing("/nonexistent-vexa-folder");
        window->ChooseSystemMenu(res::kPreviewCommand);
        EXPECT_EQ(install.desktop->browsed.size(), 0u);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{g_pszStatusMsg[TS_OUTPUT_OPEN_FAILED]});
        EXPECT_EQ(install.desktop->fileErrors,
                  (std::vector<std::pair<std::string, int>>{{"/nonexistent-vexa-folder/vexa-XXXXXX", ENOENT}}));
    }
    {
        const TemporaryFolders temporary;
        install.desktop->shown.clear();
        install.desktop->browserOpens = false;
        window->ChooseSystemMenu(res::kPreviewCommand);
        EXPECT_EQ(install.desktop->browsed.size(), 1u);
        EXPECT_EQ(ShownTexts(), std::vector<std::string>{Cp932("ブラウザが開けません")});
        EXPECT_EQ(Shown()[0].style, dialog::kMbIconStop);
    }
    // The folder of that preview has gone with its temporary folder: its page
    // cannot be opened.
    const TemporaryFolders missing("/nonexistent-vexa-folder");
    install.desktop->shown.clear();
    window->ChooseSystemMenu(res::kPreviewCommand);
    EXPECT_EQ(install.desktop->browsed.size(), 1u);
    EXPECT_EQ(ShownTexts(), std::vector<std::string>{g_pszStatusMsg[TS_OUTPUT_OPEN_FAILED]});
}

// The preview's folder goes with the window.
TEST_F(VexaDlgTest, PreviewFolderGoesWithTheWindow) {
    const TemporaryFolders temporary;
    PrepareWrite();
    std::string preview;
    {
        CVexaDlg other;
        ASSERT_TRUE(other.Create());
        DrivenWindow& otherWindow = *install.desktop->LastWindow();
        otherWindow.Type(res::kQuestionFileEdit, folder.PathOf("q.txt"));
        otherWindow.Type(res::kAnswerFileEdit, folder.PathOf("a.txt"));
        otherWindow.Type(res::kCountEdit, "2");
        otherWindow.ChooseSystemMenu(res::kPreviewCommand);
        ASSERT_EQ(install.desktop->browsed.size(), 1u);
        preview = install.desktop->browsed[0];
        EXPECT_TRUE(std::filesystem::exists(preview));
    }
    EXPECT_FALSE(std::filesystem::exists(std::filesystem::path(preview).parent_path()));
}

TEST_F(VexaDlgTest, SystemMenuItemOpensTheVersionBoxAndNothingElseDoes) {
    window->Type(res::kCountEdit, "7");
    window->ChooseSystemMenu(48u);
    window->ChooseSystemMenu(16u);
    window->ChooseSystemMenu(16u | 0x3u);  // the low four bits are the system's
    const std::vector<int> windows = {res::kMainDialogId, res::kVersionDialogId, res::kVersionDialogId};
    EXPECT_EQ(install.desktop->created, windows);
    EXPECT_EQ(Text(res::kCountEdit), "7");
    EXPECT_EQ(dlg.Form().m_tag.m_nCount, 7);
    EXPECT_FALSE(window->Ended());
}

TEST_F(VexaDlgTest, ClosingTheWindowSavesNothing) {
    PrepareWrite();
    window->PressEscape();
    EXPECT_TRUE(window->Ended());
    EXPECT_EQ(window->Result(), dialog::kIdCancel);
    EXPECT_FALSE(std::filesystem::exists(folder.PathOf("dat")));
}

// The window mirrors the form: each list shows the form's items and selection,
// and a choice on the window reaches the form by the next copy in.
TEST_F(VexaDlgTest, TheNineListsMirrorTheFormBothWays) {
    const struct {
        int list;
        form::ChoiceList CVexaForm::*member;
        int count;
    } cases[] = {
        {res::kFontFamilyList, &CVexaForm::m_cbFontFamily, 5}, {res::kVAlign3List, &CVexaForm::m_cbVAlign3, 4},
        {res::kVAlign2List, &CVexaForm::m_cbVAlign2, 4},       {res::kVAlign1List, &CVexaForm::m_cbVAlign1, 4},
        {res::kAlign3List, &CVexaForm::m_cbAlign3, 5},         {res::kAlign2List, &CVexaForm::m_cbAlign2, 5},
        {res::kAlign1List, &CVexaForm::m_cbAlign1, 5},         {res::kFrameList, &CVexaForm::m_cbFrame, 8},
        {res::kRulesList, &CVexaForm::m_cbRules, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.list);
        form::ChoiceList& list = dlg.Form().*c.member;
        EXPECT_EQ(window->Control(c.list).items, list.Items());
        EXPECT_EQ(static_cast<int>(list.Items().size()), c.count);
        list.Select(1);
        ASSERT_TRUE(dlg.UpdateData(false));
        EXPECT_EQ(window->Control(c.list).selection, 1);
        window->Choose(c.list, 2);
        EXPECT_EQ(list.Selection(), 1);  // nothing runs on a choice
        ASSERT_TRUE(dlg.UpdateData(true));
        EXPECT_EQ(list.Selection(), 2);
    }
    // An item the form gains reaches the window with the next copy out.
    dlg.Form().m_cbFontFamily.Select(dlg.Form().m_cbFontFamily.Append("Meiryo"));
    dlg.UpdateData(false);
    EXPECT_EQ(window->Control(res::kFontFamilyList).items.back(), "Meiryo");
    EXPECT_EQ(window->Control(res::kFontFamilyList).selection, 5);
}

TEST_F(VexaDlgTest, EachTextPairsWithItsBoxBothWays) {
    for (const form::TextField* c : form::kTexts) window->SetText(c->box, "in" + std::to_string(c->box));
    ASSERT_TRUE(dlg.UpdateData(true));
    for (const form::TextField* c : form::kTexts) {
        EXPECT_EQ(dlg.Form().*c->value, "in" + std::to_string(c->box));
        dlg.Form().*c->value = "out" + std::to_string(c->box);
    }
    ASSERT_TRUE(dlg.UpdateData(false));
    for (const form::TextField* c : form::kTexts) {
        EXPECT_EQ(Text(c->box), "out" + std::to_string(c->box));
        EXPECT_EQ(window->Control(c->box).limit, c->maxChars) << c->name;
    }
}

TEST_F(VexaDlgTest, TheBoxesFollowTheFormAndItsCheckStates) {
    dlg.Form().m_pchkPixel.SetState(1);
    dlg.Form().m_pchkPercent.SetState(0);
    dlg.UpdateData(false);
    EXPECT_EQ(State(res::kPixelCheck), 1);
    EXPECT_EQ(State(res::kPercentCheck), 0);
    window->SetCheckState(res::kColgroupUseCheck, 1);
    dlg.UpdateData(true);
    EXPECT_EQ(dlg.Form().m_pchkColgroupUse.State(), 1);
}

TEST_F(VexaDlgTest, ALongColourFromTheProgramIsShownInFull) {
    dlg.Form().m_strBorderColorLight = "ABCDEF12";
    dlg.UpdateData(false);
    EXPECT_EQ(Text(res::kBorderColorLightEdit), "ABCDEF12");
}

class ColourCheckTest : public VexaDlgTest, public ::testing::WithParamInterface<size_t> {};

// A colour over 6 characters stops the walk right after it is copied: every
// text before it and itself are copied, every text after keeps its old value.
TEST_P(ColourCheckTest, StopsTheWalkAtTheLongColour) {
    const size_t stop = GetParam();
    // Each box's own handler copies in as its text is set; the values are set after.
    for (const form::TextField* c : form::kTexts) window->SetText(c->box, "new");
    window->SetText(form::kTexts[stop]->box, "1234567");
    window->Choose(res::kRulesList, 3);
    for (const form::TextField* c : form::kTexts) dlg.Form().*c->value = "old";
    install.desktop->shown.clear();
    EXPECT_FALSE(dlg.UpdateData(true));
    for (size_t i = 0; i < form::kTexts.size(); ++i) {
        const std::string expected = i < stop ? "new" : i == stop ? "1234567" : "old";
        EXPECT_EQ(dlg.Form().*form::kTexts[i]->value, expected) << form::kTexts[i]->name;
    }
    EXPECT_EQ(dlg.Form().m_cbRules.Selection(), 3);  // the lists come before any text
    ASSERT_EQ(Shown().size(), 1u);
    EXPECT_EQ(Shown()[0].style, dialog::kMbIconExclamation);
    EXPECT_EQ(window->FocusedControl(), form::kTexts[stop]->box);
    EXPECT_TRUE(window->TextSelected());
}

INSTANTIATE_TEST_SUITE_P(FourColours, ColourCheckTest, ::testing::Values(5u, 6u, 7u, 8u));

TEST_F(VexaDlgTest, SixCharactersPassTheCheck) {
    for (const form::TextField* c : form::kTexts) window->SetText(c->box, "ABCDEF");
    EXPECT_TRUE(dlg.UpdateData(true));
    EXPECT_EQ(dlg.Form().m_strQuestionFile, "ABCDEF");
    EXPECT_TRUE(Shown().empty());
}

TEST_F(VexaDlgTest, ColourBoxesRaiseTypedLettersAndStopAtSix) {
    window->Type(res::kBgColorEdit, "ff00aa7");
    window->Type(res::kFontSizeEdit, "abc");
    dlg.UpdateData(true);
    EXPECT_EQ(dlg.Form().m_strBgColor, "FF00AA");
    EXPECT_EQ(dlg.Form().m_strFontSize, "abc");
}

// The form as a user leaves it: boxes typed into, lists chosen, nothing rebuilt yet.
class AllAttrsTest : public VexaDlgTest {
protected:
    void SetUp() override {
        VexaDlgTest::SetUp();
        const std::pair<int, const char*> typed[] = {
            {res::kWidthEdit, "80"},
            {res::kBorderEdit, "2"},
            {res::kCellSpacingEdit, "4"},
            {res::kCellPaddingEdit, "3"},
            {res::kBgColorEdit, "ffcc00"},
            {res::kBorderColorEdit, "FF8800"},
            {res::kBorderColorDarkEdit, "111111"},
            {res::kFontSizeEdit, "12"},
            {res::kColWidth1Edit, "10"},
            {res::kColWidth2Edit, "20"},
            {res::kColWidth3Edit, "30"},
        };
        for (const auto& [id, text] : typed) window->Type(id, text);
        const std::pair<int, int> chosen[] = {
            {res::kRulesList, 1},   {res::kFrameList, 6},   {res::kFontFamilyList, 4},
            {res::kAlign1List, 1},  {res::kVAlign1List, 1}, {res::kAlign2List, 2},
            {res::kVAlign2List, 0}, {res::kAlign3List, 0},  {res::kVAlign3List, 3},
        };
        for (const auto& [id, index] : chosen) window->Choose(id, index);
        dlg.Form().m_bPercent = true;
        dlg.Form().m_tag.m_nCount = 7;
        dlg.Form().m_tag.m_pszQuestionPath = "q.txt";
    }
};

TEST_F(AllAttrsTest, RebuildsEveryFragmentFromTheBoxes) {
    dlg.Session().Rebuild();
    const CTableTag& tag = dlg.Form().m_tag;
    EXPECT_EQ(tag.m_pszWidth, " width=\"80%\"");
    EXPECT_EQ(tag.m_pszBorder, " border=\"2\"");
    EXPECT_EQ(tag.m_pszRules, " rules=\"ROWS\"");
    EXPECT_EQ(tag.m_pszFrame, " frame=\"HSIDES\"");
    EXPECT_EQ(tag.m_pszCellSpacing, " cellspacing=\"4\"");
    EXPECT_EQ(tag.m_pszCellPadding, " cellpadding=\"3\"");
    EXPECT_EQ(tag.m_pszBgColor, " bgcolor=\"#FFCC00\"");  // the box raised the letters
    EXPECT_EQ(tag.m_pszBorderColorDark, " bordercolordark=\"#111111\"");
    EXPECT_EQ(tag.m_pszBorderColorLight, "");
    EXPECT_EQ(tag.m_pszBorderColor, " bordercolor=\"#FF8800\"");
    EXPECT_EQ(tag.m_pszStyle, " style=\"font-size:12.0pt;font-family:Times New Roman\"");
    EXPECT_EQ(tag.m_pszColWidth, (std::array<std::string, 3>{" width=\"10\"", " width=\"20\"", " width=\"30\""}));
    EXPECT_EQ(tag.m_pszColAlign, (std::array<std::string, 3>{" align=\"CENTER\"", " align=\"RIGHT\"", ""}));
    EXPECT_EQ(tag.m_pszColVAlign, (std::array<std::string, 3>{" valign=\"TOP\"", "", " valign=\"BASELINE\""}));
    EXPECT_EQ(tag.m_nCount, 7);
    EXPECT_EQ(tag.m_pszQuestionPath, "q.txt");
    EXPECT_TRUE(dlg.Form().m_bPercent);
    EXPECT_TRUE(install.desktop->shown.empty());
}

// A too-long colour fails each copy in: once for the width rule, once for each
// of cellspacing, cellpadding and bgcolor, and once for each column width.
// The font size lies past it in the exchange, so the style keeps the old size.
TEST_F(AllAttrsTest, ATooLongColourFailsEveryCopyAndTheStyleKeepsTheOldSize) {
    dlg.Form().m_strFontSize = "9";
    window->SetText(res::kBorderColorLightEdit, "ABCDEF12");
    window->Type(res::kFontSizeEdit, "14");  // its own copy in stops at the colour
    dlg.Form().m_strColWidth1.clear();
    install.desktop->shown.clear();
    dlg.Session().Rebuild();
    EXPECT_EQ(install.desktop->shown.size(), 7u);
    EXPECT_EQ(dlg.Form().m_tag.m_pszStyle, " style=\"font-size:9.0pt;font-family:Times New Roman\"");
    EXPECT_EQ(dlg.Form().m_tag.m_pszColWidth[0], "");
    EXPECT_EQ(dlg.Form().m_tag.m_pszWidth, " width=\"80%\"");
}

}  // namespace
