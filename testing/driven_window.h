#pragma once
// A headless window as the tests drive it: a user's clicks, choices, drops and
// keys, and what the window was asked for that the console forgets (the
// focus, the system menu, the icon's painting) kept to be looked at.

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "dialog/headless.h"

class DrivenWindow : public dialog::HeadlessWindow {
public:
    using HeadlessWindow::HeadlessWindow;

    // What the console forgets.
    void FocusAndSelectAll(int id) override;
    void AddSystemMenuItem(unsigned command, std::string_view text) override;
    void DefaultPaint() override { ++m_defaultPaints; }

    // What a user does; each but a drop or a key moves the focus to the control.
    // Typing replaces the box's whole text, as a paste over a selection would,
    // as the write session types (platform::Typed), and the change is reported
    // even when the new text equals the old; only nothing put over nothing is
    // no change. A number the window lacks takes nothing.
    void Type(int id, std::string_view cp932Text);
    void Click(int id);              // check boxes toggle first
    void Choose(int id, int index);  // picks a list item
    void ChooseSystemMenu(unsigned command);
    // Drops a file, named as the system names it; a control that takes none ignores it.
    void DropFile(int id, std::string_view hostPath);
    void PressEnter();
    void PressEscape();
    void Paint();

    // What a test looks at.
    const dialog::HeadlessControl& Control(int id) const { return At(id); }
    int FocusedControl() const { return m_focus; }
    bool TextSelected() const { return m_textSelected; }
    const std::vector<std::pair<unsigned, std::string>>& SystemMenu() const { return m_menu; }
    bool Ended() const { return m_ended; }
    int Result() const { return m_result; }
    int DefaultPaints() const { return m_defaultPaints; }

private:
    std::vector<std::pair<unsigned, std::string>> m_menu;
    int m_focus = -1;
    bool m_textSelected = false;
    int m_defaultPaints = 0;
};
