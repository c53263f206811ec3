#pragma once
// The headless back end: windows whose controls live in memory, and the
// desktop they are made on until a window back end is installed. The tests
// drive such windows as a user would through testing/driven_window.h.

#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "dialog/desktop.h"

namespace dialog {

struct HeadlessControl {
    ControlKind kind = ControlKind::Label;
    unsigned style = 0;
    std::string text;  // CP932
    int limit = 0;     // 0: no typing limit
    std::vector<std::string> items;
    int selection = -1;
    int checkState = 0;
    int dropDownWidth = 0;
    std::set<int> greyedItems;
    bool takesFiles = false;
};

// The controls in memory, as the program sets them. There is no focus, menu
// or picture: those requests are taken and forgotten
// (testing/driven_window.h keeps them).
class HeadlessWindow : public Window {
public:
    HeadlessWindow(const DialogTemplate& tpl, WindowEvents& events);

    // Window
    std::string Text(int id) const override;
    void SetText(int id, std::string_view text) override;
    void SetTextLimit(int id, int maxChars) override;
    void FocusAndSelectAll(int /*id*/) override {}
    int ItemCount(int id) const override;
    void AppendItem(int id, std::string_view text) override;
    std::string ItemText(int id, int index) const override;
    int Selection(int id) const override;
    void Select(int id, int index) override;
    void SetDropDownWidth(int id, int pixels) override;
    void EnableItem(int id, int index, bool enabled) override;
    int CheckState(int id) const override;
    void SetCheckState(int id, int state) override;
    void AddSystemMenuItem(unsigned /*command*/, std::string_view /*text*/) override {}
    void AcceptFileDrops(int id) override;
    void DefaultPaint() override {}
    int RunModal() override;
    void End(int result) override;

protected:
    HeadlessControl* Find(int id);
    const HeadlessControl& At(int id) const;

    WindowEvents& m_events;
    bool m_ended = false;
    int m_result = 0;

private:
    std::map<int, HeadlessControl> m_controls;
};

// A desktop with no one before it: a message box is answered at once (a
// question No), the file-open dialog is always cancelled, a file's error goes
// unsaid, and there is no browser nor live preview to open. The clipboard is
// the desktop's own, which nothing else reads.
class HeadlessDesktop : public Desktop {
public:
    std::unique_ptr<Window> CreateWindow(const DialogTemplate& tpl, WindowEvents& events) override;
    int ShowMessage(std::string_view text, unsigned style) override;
    std::optional<std::string> OpenFileDialog(const FileOpenRequest& request) override;
    bool OpenInBrowser(std::string_view hostPath) override;
    void NoteFileError(std::string_view hostPath, int error) override;
    std::unique_ptr<LivePreview> OpenLivePreview(std::string_view cp932Title, PreviewSource source) override;
    // Runs the work here: no window waits for it.
    void RunAside(std::string_view cp932Line, Errand& errand, const std::function<void()>& work) override;
    std::unique_ptr<ClipboardContents> MakeClipboard(std::span<const std::string_view> pieces, PageEncoding encoding,
                                                     Errand& errand) override;
    void SetClipboard(std::unique_ptr<ClipboardContents> contents) override;

    // The window most recently created, for the one who drives it.
    HeadlessWindow* LastWindow() const { return m_last; }
    // What the clipboard holds: the bytes last put there and their encoding.
    const std::pair<std::string, PageEncoding>& Clipboard() const { return m_clipboard; }

private:
    HeadlessWindow* m_last = nullptr;
    std::pair<std::string, PageEncoding> m_clipboard;
};

}  // namespace dialog
