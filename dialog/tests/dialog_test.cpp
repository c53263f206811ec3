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

// A dialog with a name, a colour of at most 6 characters and a note, in that
// exchange order; `midWalk` runs between name and colour, where a control event
// from the window would land.
class ProbeDialog : public dialog::Dialog {
public:
    ProbeDialog() : Dialog(kTemplate) {}

    std::string name, colour, note;
    dialog::ChoiceList list;
    std::vector<std::pair<int, ControlEvent>> events;
    std::vector<int> checkStateAtClick;
    std::vector<std::pair<int, std::string>> drops;
    void (*midWalk)(dialog::HeadlessWindow&) = nullptr;
    dialog::HeadlessWindow* window = nullptr;

protected:
    void DoDataExchange(dialog::DataExchange& dx) override {
        dx.Bind(kList, list);
        dx.Text(kName, name);
        if (midWalk) midWalk(*window);
        dx.Text(kColour, colour, 6);
        dx.Text(kNote, note);
    }
    void OnEvent(int id, ControlEvent event) override {
        events.emplace_back(id, event);
        if (dialog::CheckBox* box = GetCheckBox(id)) checkStateAtClick.push_back(box->State());
    }
    void OnDropFile(int id, std::string_view hostPath) override { drops.emplace_back(id, hostPath); }
};

class DialogTest : public ::testing::Test {
protected:
    dialog::HeadlessWindow& Open() {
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
    dialog::HeadlessWindow& window = Open();

    EXPECT_TRUE(m_dialog.list.IsBound());
    ASSERT_EQ(m_dialog.list.Count(), 3);
    EXPECT_EQ(m_dialog.list.ItemText(1), platform::Cp932("ＭＳ 明朝"));
    EXPECT_EQ(m_dialog.list.ItemLength(1), 9);
    EXPECT_EQ(m_dialog.list.Selection(), -1);
    EXPECT_EQ(window.Control(kName).text, "abc");
    EXPECT_EQ(window.Control(kColour).text, "ABCDEF12");  // shown in full
    EXPECT_EQ(window.Control(kColour).limit, 6);
    EXPECT_EQ(window.Control(kName).limit, 0);
    EXPECT_TRUE(m_dialog.events.empty());
}

TEST_F(DialogTest, TypedTextHonoursTheLimitAndUpperCase) {
    dialog::HeadlessWindow& window = Open();
    window.Type(kColour, "ff00aa7");
    window.Type(kName, std::string(2000, 'x'));
    ASSERT_TRUE(m_dialog.UpdateData(true));
    EXPECT_EQ(m_dialog.colour, "FF00AA");
    EXPECT_EQ(m_dialog.name, std::string(2000, 'x'));
}

TEST_F(DialogTest, ListSelectionOutsideTheItemsIsNone) {
    Open();
    dialog::ChoiceList& list = m_dialog.list;
    for (const auto& [index, expected] : {std::pair{2, 2}, {0, 0}, {3, -1}, {-1, -1}, {-7, -1}, {1000, -1}}) {
        list.Select(1);
        list.Select(index);
        EXPECT_EQ(list.Selection(), expected) << index;
    }
    for (int outside : {-1, 3, 1000}) {
        EXPECT_EQ(list.ItemText(outside), "") << outside;
        EXPECT_EQ(list.ItemLength(outside), -1) << outside;
    }
    EXPECT_EQ(list.Append("CHAR"), 3);
    EXPECT_EQ(list.ItemText(3), "CHAR");
    list.SetDropDownWidth(120);
    EXPECT_EQ(m_dialog.window->Control(kList).dropDownWidth, 120);
}

TEST(ChoiceListTest, AnUnboundListIsEmptyAndIgnoresChanges) {
    dialog::ChoiceList list;
    EXPECT_FALSE(list.IsBound());
    EXPECT_EQ(list.Append("A"), -1);
    list.Select(0);
    EXPECT_EQ(list.Selection(), -1);
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.ItemText(0), "");
    EXPECT_EQ(list.ItemLength(0), -1);
}

TEST_F(DialogTest, ACheckBoxTogglesBeforeTheHandlerAndTheProgramRaisesNoClick) {
    dialog::HeadlessWindow& window = Open();
    dialog::CheckBox* box = m_dialog.GetCheckBox(kCheck);
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(m_dialog.GetCheckBox(kCheck), box);
    EXPECT_EQ(m_dialog.GetCheckBox(kName), nullptr);
    EXPECT_EQ(m_dialog.GetCheckBox(999), nullptr);

    EXPECT_EQ(box->State(), 0);
    window.Click(kCheck);
    window.Click(kCheck);
    EXPECT_EQ(m_dialog.checkStateAtClick, (std::vector<int>{1, 0}));

    m_dialog.events.clear();
    box->SetState(1);
    EXPECT_EQ(box->State(), 1);
    box->SetState(5);
    EXPECT_EQ(box->State(), 0);
    m_dialog.GetCheckBox(kOther)->SetState(1);
    EXPECT_TRUE(m_dialog.events.empty());
}

TEST(DialogWithoutWindowTest, HasNoControlsAndCopiesNothing) {
    ProbeDialog dialog;
    EXPECT_EQ(dialog.GetCheckBox(kCheck), nullptr);
    EXPECT_FALSE(dialog.UpdateData(true));
    EXPECT_FALSE(dialog.IsOpen());
}

class DialogHoldBackTest : public DialogTest, public ::testing::WithParamInterface<bool> {};

// An event from the window in the middle of either copy is dropped, not kept for later.
TEST_P(DialogHoldBackTest, EventsDuringACopyAreDropped) {
    dialog::HeadlessWindow& window = Open();
    m_dialog.midWalk = [](dialog::HeadlessWindow& w) {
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

TEST_F(DialogTest, ATooLongTextStopsTheWalkAndMovesTheFocus) {
    dialog::HeadlessWindow& window = Open();
    m_dialog.note = "old note";
    window.Type(kName, "new name");
    window.SetText(kColour, "ABCDEF12");
    window.Type(kNote, "new note");
    window.Choose(kList, 0);  // the focus is elsewhere before the copy

    EXPECT_FALSE(m_dialog.UpdateData(true));
    EXPECT_EQ(m_dialog.name, "new name");
    EXPECT_EQ(m_dialog.colour, "ABCDEF12");  // copied before it was checked
    EXPECT_EQ(m_dialog.note, "old note");
    ASSERT_EQ(m_desktop->shown.size(), 1u);
    EXPECT_EQ(m_desktop->shown[0].text, platform::Cp932("6 文字以下で入力してください。"));
    EXPECT_EQ(m_desktop->shown[0].style, dialog::kMbIconExclamation);
    EXPECT_EQ(window.FocusedControl(), kColour);
    EXPECT_TRUE(window.TextSelected());

    window.SetText(kColour, "ABCDEF");
    EXPECT_TRUE(m_dialog.UpdateData(true));
    EXPECT_EQ(m_dialog.note, "new note");
    EXPECT_EQ(m_desktop->shown.size(), 1u);
}

TEST_F(DialogTest, EnterEndsWithOkOnlyWhenTheValuesCopyIn) {
    dialog::HeadlessWindow& window = Open();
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
    dialog::HeadlessWindow& window = Open();
    window.SetText(kColour, "1234567");
    const size_t eventsBefore = m_dialog.events.size();
    window.Click(dialog::kIdOk);
    EXPECT_TRUE(m_dialog.IsOpen());
    window.Click(dialog::kIdCancel);
    EXPECT_EQ(window.Result(), dialog::kIdCancel);
    EXPECT_EQ(m_dialog.events.size(), eventsBefore);
}

TEST_F(DialogTest, EscapeEndsWithCancelAndPaintingFallsToTheWindow) {
    dialog::HeadlessWindow& window = Open();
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
    dialog::HeadlessWindow& window = Open();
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
    EXPECT_EQ(m_dialog.list.Count(), 3);
}

}  // namespace
