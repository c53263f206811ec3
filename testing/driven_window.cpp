/*
 * Plays a user's actions on the headless controls and calls the window's event handlers directly,
 * so a handler's work is done when the action returns. New text, check states and choices are
 * stored before the handler runs, so it reads the new values. Focus is shared with the program,
 * whose FocusAndSelectAll may move it again.
 */
#include "testing/driven_window.h"

#include <utility>

#include "platform/typed_text.h"

using dialog::ControlEvent;
using dialog::ControlKind;

void DrivenWindow::FocusAndSelectAll(int id) {
    m_focus = id;
    m_textSelected = true;
}

void DrivenWindow::AddSystemMenuItem(unsigned command, std::string_view text) {
    m_menu.emplace_back(command, std::string(text));
}

// The focus moves before the change is reported, so that a handler that moves
// it again has the last word.
void DrivenWindow::Type(int id, std::string_view cp932Text) {
    if (Find(id) == nullptr) return;
    m_focus = id;
    m_textSelected = false;
    dialog::HeadlessControl& c = *Find(id);
    // A limit of 0 or less means no limit.
    const size_t room = c.limit > 0 ? static_cast<size_t>(c.limit) : platform::kNoRoomLimit;
    std::string text = platform::Typed(cp932Text, room, (c.style & dialog::kUpperCase) != 0);
    // The focus has moved by now, though no change is reported.
    if (text.empty() && c.text.empty()) return;
    c.text = std::move(text);
    m_events.OnControlEvent(id, ControlEvent::Change);
}

void DrivenWindow::Click(int id) {
    dialog::HeadlessControl* c = Find(id);
    if (c == nullptr) return;
    m_focus = id;
    // Any state but 1 becomes 1, and 1 becomes 0.
    if (c->kind == ControlKind::CheckBox) c->checkState = c->checkState == 1 ? 0 : 1;
    m_events.OnControlEvent(id, ControlEvent::Click);
}

void DrivenWindow::Choose(int id, int index) {
    m_focus = id;
    Select(id, index);
    m_events.OnControlEvent(id, ControlEvent::SelectionChange);
}

void DrivenWindow::ChooseSystemMenu(unsigned command) { m_events.OnSystemCommand(command, 0); }

void DrivenWindow::DropFile(int id, std::string_view hostPath) {
    if (At(id).takesFiles) m_events.OnFileDropped(id, hostPath);
}

// Keys reach the handler whichever control has the focus.
void DrivenWindow::PressEnter() { m_events.OnOkKey(); }
void DrivenWindow::PressEscape() { m_events.OnCancelKey(); }
void DrivenWindow::Paint() { m_events.OnPaintRequest(); }
