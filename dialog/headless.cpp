/*
 * Keeps a dialog's controls as records in a map keyed by control number and answers the desktop's
 * requests on the console. The program works on the records through the Window methods, while Type
 * plays the user and reports Change to the dialog through WindowEvents. RunModal waits for
 * nothing, so typing and ending have to happen before it is called. HeadlessDesktop hands each
 * window to its caller and remembers the newest one for whoever drives it.
 */
#include "dialog/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string>

#include "platform/cp932.h"
#include "platform/host_names.h"
#include "platform/text_reader.h"

namespace dialog {
namespace {

// The lead bytes of CP932's double-byte characters; 0xA0 to 0xDF between the two ranges are single
// bytes. The parameter is unsigned because a plain char above 0x7F may be negative and would match
// neither range.
bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// What an edit box keeps of typed text: at most `limit` bytes (never half a
// double-byte character), letters raised for upper-case boxes.
std::string Typed(std::string_view text, int limit, bool upperCase) {
    std::string out;
    for (size_t i = 0; i < text.size();) {
        // A lead byte at the very end of the text has no partner and counts as a single byte,
        // which keeps text[i + k] in range.
        const size_t width = IsLeadByte(static_cast<unsigned char>(text[i])) && i + 1 < text.size() ? 2 : 1;
        // With a limit of 3, two double-byte characters leave only the first: 2 + 2 is over 3, so
        // the loop stops at 2 bytes. A limit of 0 or less cuts nothing.
        if (limit > 0 && out.size() + width > static_cast<size_t>(limit)) break;
        for (size_t k = 0; k < width; ++k) {
            char c = text[i + k];
            // Second bytes of double-byte characters can fall in the range of 'a' to 'z'; raising
            // the 0x61 in 0x83 0x61 would give another character, hence the width test.
            if (upperCase && width == 1 && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
            out.push_back(c);
        }
        i += width;
    }
    return out;
}

// Trims both ends, lowers ASCII letters and compares the whole rest: " YES\r" is Yes, "yes please"
// is not. Trimming '\r' matters for lines that end in CR LF, as the reader stops only at the line
// feed.
bool IsYes(std::string answer) {
    const auto blank = [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    };
    while (!answer.empty() && blank(static_cast<unsigned char>(answer.back()))) answer.pop_back();
    size_t start = 0;
    while (start < answer.size() && blank(static_cast<unsigned char>(answer[start]))) ++start;
    answer.erase(0, start);
    std::transform(answer.begin(), answer.end(), answer.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return answer == "y" || answer == "yes";
}

}  // namespace

HeadlessWindow::HeadlessWindow(const DialogTemplate& tpl, WindowEvents& events) : m_events(events) {
    for (const ControlTemplate& c : tpl.controls) {
        // Labels without a number share -1, so they could not be told apart in the map and are
        // left out.
        if (c.id == -1) continue;
        HeadlessControl control;
        control.kind = c.kind;
        control.style = c.style;
        control.text = platform::Cp932(c.text);
        // If a number occurs twice, the first control stays, since emplace does not replace an
        // entry.
        m_controls.emplace(c.id, std::move(control));
    }
}

HeadlessControl* HeadlessWindow::Find(int id) {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : &it->second;
}

// A number the template lacks reads as an empty label and takes no change.
const HeadlessControl& HeadlessWindow::At(int id) const {
    // One shared default control: empty text, no items, selection -1, unchecked. It is handed out
    // const, so no caller can alter what later lookups see.
    static const HeadlessControl kMissing;
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? kMissing : it->second;
}

std::string HeadlessWindow::Text(int id) const { return At(id).text; }

void HeadlessWindow::SetText(int id, std::string_view text) {
    HeadlessControl* c = Find(id);
    // Besides saving an event, returning on equal text ends the recursion when a Change handler
    // sets the same text again.
    if (c == nullptr || c->text == text) return;
    c->text = std::string(text);
    // Reported after the text is stored, so a handler that reads the box sees the new text. The
    // typing limit is not applied to texts set by the program.
    if (c->kind == ControlKind::Edit) m_events.OnControlEvent(id, ControlEvent::Change);
}

void HeadlessWindow::SetTextLimit(int id, int maxChars) {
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
    // An index outside the items clears the selection to -1, so items must be appended before one
    // of them is selected.
    if (c != nullptr) c->selection = index >= 0 && index < static_cast<int>(c->items.size()) ? index : -1;
}

void HeadlessWindow::SetDropDownWidth(int id, int pixels) {
    if (HeadlessControl* c = Find(id)) c->dropDownWidth = pixels;
}

int HeadlessWindow::CheckState(int id) const { return At(id).checkState; }

void HeadlessWindow::SetCheckState(int id, int state) {
    // Two states only: a value other than 1 is stored as unchecked.
    if (HeadlessControl* c = Find(id)) c->checkState = state == 1 ? 1 : 0;
}

void HeadlessWindow::AcceptFileDrops(int id) {
    if (HeadlessControl* c = Find(id)) c->takesFiles = true;
}

int HeadlessWindow::RunModal() {
    // A window that nobody ended counts as cancelled; one ended earlier, even during its creation,
    // keeps the result given to End.
    if (!m_ended) End(kIdCancel);
    return m_result;
}

void HeadlessWindow::End(int result) {
    m_ended = true;
    m_result = result;
}

void HeadlessWindow::Type(int id, std::string_view cp932Text) {
    HeadlessControl* c = Find(id);
    if (c == nullptr) return;
    std::string text = Typed(cp932Text, c->limit, (c->style & kUpperCase) != 0);
    if (text.empty() && c->text.empty()) return;
    c->text = std::move(text);
    m_events.OnControlEvent(id, ControlEvent::Change);
}

std::unique_ptr<Window> HeadlessDesktop::CreateWindow(const DialogTemplate& tpl, WindowEvents& events) {
    auto window = std::make_unique<HeadlessWindow>(tpl, events);
    // A bare pointer: the caller owns the window, and m_last may be used only while the caller
    // keeps it alive.
    m_last = window.get();
    return window;
}

int HeadlessDesktop::ShowMessage(std::string_view text, unsigned style) {
    // The whole style is compared, so an OK box that also carries an icon goes to standard error.
    std::FILE* out = style == kMbOk ? stdout : stderr;
    const std::string line = platform::Utf8AsNamed(text) + "\n";
    std::fwrite(line.data(), 1, line.size(), out);
    std::fflush(out);
    if (!IsYesNoQuestion(style)) return kIdOk;
    // A line read here would be taken from an input file that comes on the
    // same stream; without a line, the answer is No.
    if (platform::StandardInputIsTaken()) return kIdNo;
    // A short line at most: a longer one, as an endless stream gives, is No
    // without being held.
    constexpr size_t kLongestAnswer = 4096;
    std::string answer;
    // c is an int so that the byte 0xFF stays distinct from the end of input. The end of input
    // closes the line as a line feed does: "y" without one is still Yes, and an empty stream is
    // No.
    for (int c; (c = std::cin.get()) != std::char_traits<char>::eof() && c != '\n';) {
        // Tested before the append, so a line of exactly 4096 bytes is still judged and the next
        // byte makes it No.
        if (answer.size() == kLongestAnswer) return kIdNo;
        answer.push_back(static_cast<char>(c));
    }
    return IsYes(answer) ? kIdYes : kIdNo;
}

std::optional<std::string> HeadlessDesktop::OpenFileDialog(const FileOpenRequest&) { return std::nullopt; }

bool HeadlessDesktop::OpenInBrowser(std::string_view) { return false; }

std::unique_ptr<LivePreview> HeadlessDesktop::OpenLivePreview(std::string_view, PreviewSource) { return nullptr; }

void HeadlessDesktop::SetClipboard(std::string_view bytes, PageEncoding encoding) {
    m_clipboard = {std::string(bytes), encoding};
}

void HeadlessDesktop::NoteFileError(std::string_view hostPath, int error) {
    const std::string line = "vexa: " + std::string(hostPath) + ": " + std::strerror(error) + "\n";
    std::fwrite(line.data(), 1, line.size(), stderr);
    std::fflush(stderr);
}

}  // namespace dialog
