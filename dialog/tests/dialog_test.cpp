#include "dialog/dialog.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialog/headless.h"
#include "platform/cp932.h"
#include "testing/scripted_desktop.h"

namespace {

using dialog::ControlEvent;
using dialog::ControlKind;

enum : int { kName = 10, kColour = 11, kNote = 12, kList = 20, kCheck = 30, kOther = 31, kButton = 40 };

constexpr dialog::ControlTemplate kControls[] = {
    {-1, ControlKind::Label, "名前", 0, 0, 20, 10, dialog::kStyleNone},
    {kName, ControlKind::Edit, "", 20, 0, 60, 14, dialog::kAutoHScroll},
    {kColour, ControlKind::Edit, "", 20, 15, 40, 14, dialog::kUpperCase},
    {kNote, ControlKind::Edit, "", 20, 30, 60, 14, dialog::kAutoHScroll},
    {kList, ControlKind::DropList, "", 20, 45, 60, 40, dialog::kTabStop},
    {kCheck, ControlKind::CheckBox, "使用する", 20, 60, 40, 10, dialog::kTabStop},
    {kOther, ControlKind::CheckBox, "使用しない", 60, 60, 40, 10, dialog::kTabStop},
    {kButton, ControlKind::PushButton, "書き出し", 20, 75, 40, 14, dialog::kTabStop},
    {dialog::kIdOk, ControlKind::DefaultButton, "OK", 20, 90, 40, 14, dialog::kTabStop},
    {dialog::kIdCancel, ControlKind::PushButton, "キャンセル", 60, 90, 40, 14, dialog::kTabStop},
};
constexpr std::string_view kItems[] = {"", "ＭＳ 明朝", "LEFT"};
constexpr dialog::ListItemsTemplate kListItems[] = {{kList, kItems}};
constexpr dialog::DialogTemplate kTemplate = {
    1, "Probe", "ＭＳ Ｐゴシック", 9, 100, 100, kControls, kListItems, nullptr,
};

// A dialog with a list and a check box, then a name, a colour of at most 6
// characters and a note, in that exchange order; `midWalk` runs between name
// and colour, where a control event from the window would land.
class ProbeDialog : public dialog::Dialog {
public:
    ProbeDialog() : Dialog(kTemplate) {}

    std::string name, colour, note;
    std::vector<std::string> items;  // the list's, the fixed ones first
    int selection = -1;
    int checked = 0;
    std::vector<std::pair<int, ControlEvent>> events;
    std::vector<int> checkStateAtClick;
    std::vector<std::pair<int, std::string>> drops;
    void (*midWalk)(DrivenWindow&) = nullptr;
    DrivenWindow* window = nullptr;

protected:
    void DoDataExchange(dialog::DataExchange& dx) override {
        dx.List(kList, items, selection);
        dx.Check(kCheck, checked);
        dx.Text(kName, name);
        if (midWalk) midWalk(*window);
        dx.Text(kColour, colour);
        // The owner's own limit, as the main window takes its fields'.
        if (!dx.Saving()) {
            GetWindow().SetTextLimit(kColour, 6);
        } else if (colour.size() > 6) {
            dx.Fail(kColour);
        }
        dx.Text(kNote, note);
    }
    void OnEvent(int id, ControlEvent event) override {
        events.emplace_back(id, event);
        if (id == kCheck || id == kOther) checkStateAtClick.push_back(GetWindow().CheckState(id));
    }
    void OnDropFile(int id, std::string_view hostPath) override { drops.emplace_back(id, hostPath); }
};

class DialogTest : public ::testing::Test {
protected:
    DrivenWindow& Open() {
        EXPECT_TRUE(m_dialog.Create());
        m_dialog.window = m_desktop->LastWindow();
        return *m_dialog.window;
    }

    DesktopInstall<> m_install;
    ScriptedDesktop* m_desktop = m_install.desktop;
    ProbeDialog m_dialog;
};

TEST_F(DialogTest, CreateFillsTheListsThenCopiesTheValuesOut) {
    m_dialog.name = "abc";
    m_dialog.colour = "ABCDEF12";  // too long, as a hand-edited settings file can make it
    DrivenWindow& window = Open();

    const std::vector<std::string> fixed = {"", platform::Cp932("ＭＳ 明朝"), "LEFT"};
    EXPECT_EQ(window.Control(kList).items, fixed);
    EXPECT_EQ(window.Control(kList).selection, -1);
    EXPECT_EQ(window.Control(kCheck).checkState, 0);
    EXPECT_EQ(window.Control(kName).text, "abc");
    EXPECT_EQ(window.Control(kColour).text, "ABCDEF12");  // shown in full
    EXPECT_EQ(window.Control(kColour).limit, 6);
    EXPECT_EQ(window.Control(kName).limit, 0);
    EXPECT_TRUE(m_dialog.events.empty());
}

TEST_F(DialogTest, TypedTextHonoursTheLimitAndUpperCase) {
    DrivenWindow& window = Open();
    window.Type(kColour, "ff00aa7");
    window.Type(kName, std::string(2000, 'x'));
    ASSERT_TRUE(m_dialog.UpdateData(true));
    EXPECT_EQ(m_dialog.colour, "FF00AA");
    EXPECT_EQ(m_dialog.name, std::string(2000, 'x'));
}

// Copied out, the list gains the owner's items it lacks and shows the
// selection, none where it lies outside them; copied in, the owner gets what
// the window selects.
TEST_F(DialogTest, AListCopiesItsItemsOutAndItsSelectionBothWays) {
    DrivenWindow& window = Open();
    m_dialog.items = window.Control(kList).items;
    m_dialog.items.push_back("CHAR");
    for (const auto& [index, shown] : {std::pair{3, 3}, {0, 0}, {4, -1}, {-1, -1}, {-7, -1}}) {
        m_dialog.selection = index;
        ASSERT_TRUE(m_dialog.UpdateData(false));
        EXPECT_EQ(window.Control(kList).selection, shown) << index;
    }
    EXPECT_EQ(window.Control(kList).items, m_dialog.items);  // each item once, however many copies
    window.Choose(kList, 2);
    ASSERT_TRUE(m_dialog.UpdateData(true));
    EXPECT_EQ(m_dialog.selection, 2);
}

TEST_F(DialogTest, ACheckBoxTogglesBeforeTheHandlerAndTheProgramRaisesNoClick) {
    DrivenWindow& window = Open();
    window.Click(kCheck);
    window.Click(kCheck);
    window.Click(kOther);
    EXPECT_EQ(m_dialog.checkStateAtClick, (std::vector<int>{1, 0, 1}));

    m_dialog.events.clear();
    for (const auto& [state, shown] : {std::pair{1, 1}, {5, 0}, {0, 0}}) {
        m_dialog.checked = state;
        ASSERT_TRUE(m_dialog.UpdateData(false));
        EXPECT_EQ(window.Control(kCheck).checkState, shown) << state;
    }
    window.SetCheckState(kCheck, 1);
    EXPECT_TRUE(m_dialog.events.empty());
    ASSERT_TRUE(m_dialog.UpdateData(true));
    EXPECT_EQ(m_dialog.checked, 1);
}

TEST(DialogWithoutWindowTest, HasNoControlsAndCopiesNothing) {
    ProbeDialog dialog;
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_FALSE(dialog.IsOpen());
}

class DialogHoldBackTest : public DialogTest, public ::testing::WithParamInterface<bool> {};

// An event from the window in the middle of either copy is dropped, not kept for later.
TEST_P(DialogHoldBackTest, EventsDuringACopyAreDropped) {
    DrivenWindow& window = Open();
    m_dialog.midWalk = [](DrivenWindow& w) {
        w.Type(kNote, w.Control(kNote).text + "!");
        w.Click(kCheck);
        w.Choose(kList, 1);
    };
    m_dialog.name = "changed";  // copying out reports a text change too
    EXPECT_TRUE(m_dialog.UpdateData(GetParam()));
    EXPECT_TRUE(m_dialog.events.empty());

    m_dialog.midWalk = nullptr;
    window.Type(kName, "typed");
    EXPECT_EQ(m_dialog.events, (std::vector<std::pair<int, ControlEvent>>{{kName, ControlEvent::Change}}));
}

std::string DirectionName(const ::testing::TestParamInfo<bool>& param) { return param.param ? "Saving" : "Loading"; }

INSTANTIATE_TEST_SUITE_P(BothDirections, DialogHoldBackTest, ::testing::Bool(), DirectionName);

TEST_F(DialogTest, ARefusedTextStopsTheWalkAndMovesTheFocus) {
    DrivenWindow& window = Open();
    m_dialog.note = "old note";
    window.Type(kName, "new name");
    window.SetText(kColour, "ABCDEF12");
    window.Type(kNote, "new note");
    window.Choose(kList, 0);  // the focus is elsewhere before the copy

    EXPECT_FALSE(m_dialog.UpdateData(true));
    EXPECT_EQ(m_dialog.name, "new name");
    EXPECT_EQ(m_dialog.colour, "ABCDEF12");  // copied before it was checked
    EXPECT_EQ(m_dialog.note, "old note");
    EXPECT_EQ(window.FocusedControl(), kColour);
    EXPECT_TRUE(window.TextSelected());

    window.SetText(kColour, "ABCDEF");
    EXPECT_TRUE(m_dialog.UpdateData(true));
    EXPECT_EQ(m_dialog.note, "new note");
}

TEST_F(DialogTest, EnterEndsWithOkOnlyWhenTheValuesCopyIn) {
    DrivenWindow& window = Open();
    window.SetText(kColour, "1234567");
    window.PressEnter();
    EXPECT_FALSE(window.Ended());
    EXPECT_TRUE(m_dialog.IsOpen());

    window.SetText(kColour, "123456");
    window.PressEnter();
    EXPECT_TRUE(window.Ended());
    EXPECT_EQ(window.Result(), dialog::kIdOk);
    EXPECT_FALSE(m_dialog.IsOpen());
}

TEST_F(DialogTest, TheOkAndCancelButtonsActAsEnterAndEscape) {
    DrivenWindow& window = Open();
    window.SetText(kColour, "1234567");
    const size_t eventsBefore = m_dialog.events.size();
    window.Click(dialog::kIdOk);
    EXPECT_TRUE(m_dialog.IsOpen());
    window.Click(dialog::kIdCancel);
    EXPECT_EQ(window.Result(), dialog::kIdCancel);
    EXPECT_EQ(m_dialog.events.size(), eventsBefore);
}

TEST_F(DialogTest, EscapeEndsWithCancelAndPaintingFallsToTheWindow) {
    DrivenWindow& window = Open();
    window.Paint();
    EXPECT_EQ(window.DefaultPaints(), 1);
    window.ChooseSystemMenu(16);
    EXPECT_TRUE(m_dialog.IsOpen());
    window.PressEscape();
    EXPECT_EQ(window.Result(), dialog::kIdCancel);
}

// Only the controls that were told to take files report a drop, with the name
// as the system gave it; a drop is no control event.
TEST_F(DialogTest, DropsReachTheOwnerFromTheControlsThatTakeFiles) {
    DrivenWindow& window = Open();
    window.AcceptFileDrops(kName);
    window.AcceptFileDrops(kButton);
    window.AcceptFileDrops(999);  // no such control: nothing to take them
    window.DropFile(kName, "/home/利用者/質問.txt");
    window.DropFile(kNote, "/tmp/note.txt");
    window.DropFile(kButton, "/tmp/b.txt");
    window.DropFile(999, "/tmp/none.txt");
    const std::vector<std::pair<int, std::string>> expected = {{kName, "/home/利用者/質問.txt"},
                                                               {kButton, "/tmp/b.txt"}};
    EXPECT_EQ(m_dialog.drops, expected);
    EXPECT_TRUE(m_dialog.events.empty());
    EXPECT_EQ(window.Control(kName).text, "");
}

TEST_F(DialogTest, DoModalReturnsTheEndsResult) {
    // The headless window has no one to wait for: it ends as cancelled at once.
    EXPECT_EQ(m_dialog.DoModal(), dialog::kIdCancel);
    EXPECT_EQ(m_desktop->created, (std::vector<int>{1}));
}

}  // namespace
