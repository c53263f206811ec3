/*
 * Keeps a dialog's controls in a map by id and answers the window calls from it, with no event
 * loop and no screen. Reads go through At and changes through Find, so an unknown id reads as
 * defaults and its changes are ignored. Of the changes, only SetText tells the owner, by a Change
 * event. Copying takes two steps: MakeClipboard joins the bytes, then SetClipboard keeps them.
 */
#include "dialog/headless.h"

#include <string>
#include <utility>

#include "platform/cp932.h"

namespace dialog {

HeadlessWindow::HeadlessWindow(const DialogTemplate& tpl, WindowEvents& events) : m_events(events) {
    for (const ControlTemplate& c : tpl.controls) {
        if (c.id == -1) continue;
        HeadlessControl control;
        control.kind = c.kind;
        control.style = c.style;
        control.text = platform::Cp932(c.text);
        // When two controls share an id, emplace keeps the first.
        m_controls.emplace(c.id, std::move(control));
    }
}

HeadlessControl* HeadlessWindow::Find(int id) {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : &it->second;
}

// A number the template lacks reads as an empty label and takes no change.
const HeadlessControl& HeadlessWindow::At(int id) const {
    static const HeadlessControl kMissing;
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? kMissing : it->second;
}

std::string HeadlessWindow::Text(int id) const { return At(id).text; }

void HeadlessWindow::SetText(int id, std::string_view text) {
    HeadlessControl* c = Find(id);
    // Equal text raises no event, so a Change handler that writes back the text it finds does not
    // set itself off again.
    if (c == nullptr || c->text == text) return;
    // Stored before the event goes out, so the handler already reads the new text.
    c->text = std::string(text);
    if (c->kind == ControlKind::Edit) m_events.OnControlEvent(id, ControlEvent::Change);
}

void HeadlessWindow::SetTextLimit(int id, int maxChars) {
    // The limit is only recorded; SetText stores longer text whole.
    if (HeadlessControl* c = Find(id)) c->limit = maxChars;
}

int HeadlessWindow::ItemCount(int id) const { return static_cast<int>(At(id).items.size()); }

void HeadlessWindow::AppendItem(int id, std::string_view text) {
    if (HeadlessControl* c = Find(id)) c->items.emplace_back(text);
}

std::string HeadlessWindow::ItemText(int id, int index) const {
    const HeadlessControl& c = At(id);
    if (index < 0 || index >= static_cast<int>(c.items.size())) return {};
    return c.items[static_cast<size_t>(index)];
}

int HeadlessWindow::Selection(int id) const { return At(id).selection; }

void HeadlessWindow::Select(int id, int index) {
    HeadlessControl* c = Find(id);
    // With 3 items, index 2 is kept, while 3 or -1 leaves nothing selected (-1). Items therefore
    // have to be appended before one of them is selected.
    if (c != nullptr) c->selection = index >= 0 && index < static_cast<int>(c->items.size()) ? index : -1;
}

void HeadlessWindow::SetDropDownWidth(int id, int pixels) {
    if (HeadlessControl* c = Find(id)) c->dropDownWidth = pixels;
}

void HeadlessWindow::EnableItem(int id, int index, bool enabled) {
    HeadlessControl* c = Find(id);
    if (c == nullptr || index < 0 || index >= static_cast<int>(c->items.size())) return;
    if (enabled) {
        c->greyedItems.erase(index);
    } else {
        // Greying leaves the selection alone, and Select still takes a greyed index.
        c->greyedItems.insert(index);
    }
}

int HeadlessWindow::CheckState(int id) const { return At(id).checkState; }

void HeadlessWindow::SetCheckState(int id, int state) {
    // Only 1 checks the box; another value, such as 2, is stored as 0.
    if (HeadlessControl* c = Find(id)) c->checkState = state == 1 ? 1 : 0;
}

void HeadlessWindow::AcceptFileDrops(int id) {
    if (HeadlessControl* c = Find(id)) c->takesFiles = true;
}

int HeadlessWindow::RunModal() {
    // There is no loop to wait in, so a window still open is cancelled here, without the owner's
    // OnCancel. One already ended, say with kIdOk during OnInitDialog, keeps that result.
    if (!m_ended) End(kIdCancel);
    return m_result;
}

void HeadlessWindow::End(int result) {
    m_ended = true;
    m_result = result;
}

std::unique_ptr<Window> HeadlessDesktop::CreateWindow(const DialogTemplate& tpl, WindowEvents& events) {
    auto window = std::make_unique<HeadlessWindow>(tpl, events);
    // The caller owns the window; this pointer is good only while the caller keeps it alive.
    m_last = window.get();
    return window;
}

// Nobody answers: a question is answered No.
int HeadlessDesktop::ShowMessage(std::string_view, unsigned style) { return IsYesNoQuestion(style) ? kIdNo : kIdOk; }

std::optional<std::string> HeadlessDesktop::OpenFileDialog(const FileOpenRequest&) { return std::nullopt; }

bool HeadlessDesktop::OpenInBrowser(std::string_view) { return false; }

std::unique_ptr<LivePreview> HeadlessDesktop::OpenLivePreview(std::string_view, PreviewSource) { return nullptr; }

namespace {

struct HeadlessClipboard : ClipboardContents {
    std::pair<std::string, PageEncoding> held;
};

}  // namespace

// The work has finished by the time this returns.
void HeadlessDesktop::RunAside(std::string_view, Errand&, const std::function<void()>& work) { work(); }

std::unique_ptr<ClipboardContents> HeadlessDesktop::MakeClipboard(std::span<const std::string_view> pieces,
                                                                  PageEncoding encoding, Errand& errand) {
    // The stop is looked at once, before any joining; the null it gives must not be passed to
    // SetClipboard.
    if (errand.stop) return nullptr;
    auto contents = std::make_unique<HeadlessClipboard>();
    for (std::string_view piece : pieces) contents->held.first += piece;
    contents->held.second = encoding;
    return contents;
}

void HeadlessDesktop::SetClipboard(std::unique_ptr<ClipboardContents> contents) {
    // The cast is unchecked and the pointer is dereferenced, so the contents must be non-null and
    // come from this class's MakeClipboard.
    m_clipboard = std::move(static_cast<HeadlessClipboard&>(*contents).held);
}

void HeadlessDesktop::NoteFileError(std::string_view, int) {}

}  // namespace dialog
