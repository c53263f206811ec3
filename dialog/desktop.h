#pragma once
// The seam between the dialog layer and whatever shows the windows: a headless
// back end for tests and `vexa --write`, and a Qt one loaded for the real window.

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "dialog/dialog_template.h"

namespace dialog {

enum class ControlEvent { Change, EditChange, Click, SelectionChange };

// Message box styles and answers, with the values the program's callers expect.
enum MessageStyle : unsigned {
    kMbOk = 0x00,
    kMbYesNo = 0x04,
    kMbIconStop = 0x10,
    kMbIconQuestion = 0x20,
    kMbIconExclamation = 0x30,
};
enum MessageAnswer : int { kIdOk = 1, kIdCancel = 2, kIdYes = 6, kIdNo = 7 };
// The bits of a style that choose the buttons, and those that choose the icon.
inline constexpr unsigned kMbButtonBits = 0x0F;
inline constexpr unsigned kMbIconBits = 0xF0;

inline bool IsYesNoQuestion(unsigned style) { return (style & kMbButtonBits) == kMbYesNo; }

// What a window reports to the dialog that owns it.
class WindowEvents {
public:
    virtual void OnControlEvent(int id, ControlEvent event) = 0;
    virtual void OnSystemCommand(unsigned command, long param) = 0;
    virtual void OnPaintRequest() = 0;
    virtual void OnOkKey() = 0;      // Enter, where the focused control does not take it
    virtual void OnCancelKey() = 0;  // Escape or the close box
    // A file dropped onto a control that takes them, named as the system names it (UTF-8).
    virtual void OnFileDropped(int id, std::string_view hostPath) = 0;

protected:
    ~WindowEvents() = default;
};

// One open window; its controls are reached by their numbers. Every text is CP932.
// Changing a control from here raises no click; a text change may be reported,
// which the dialog holds back while it copies values.
class Window {
public:
    virtual ~Window() = default;

    virtual std::string Text(int id) const = 0;
    virtual void SetText(int id, std::string_view text) = 0;
    virtual void SetTextLimit(int id, int maxChars) = 0;
    virtual void FocusAndSelectAll(int id) = 0;

    virtual int ItemCount(int id) const = 0;
    virtual void AppendItem(int id, std::string_view text) = 0;
    virtual std::string ItemText(int id, int index) const = 0;
    virtual int Selection(int id) const = 0;     // -1 when none
    virtual void Select(int id, int index) = 0;  // outside the list: no selection
    virtual void SetDropDownWidth(int id, int pixels) = 0;
    // A greyed item is shown but cannot be chosen; outside the list: nothing.
    virtual void EnableItem(int id, int index, bool enabled) = 0;

    virtual int CheckState(int id) const = 0;           // 0 clear, 1 checked
    virtual void SetCheckState(int id, int state) = 0;  // other than 1: clear

    // Adds a separator and a command item to the window's system menu.
    virtual void AddSystemMenuItem(unsigned command, std::string_view text) = 0;
    // Lets files from the desktop be dropped onto the control.
    virtual void AcceptFileDrops(int id) = 0;

    virtual void DefaultPaint() = 0;  // during a paint request

    // Runs until End and returns its result. The headless back end returns at
    // once, ending a window still open as cancelled.
    virtual int RunModal() = 0;
    virtual void End(int result) = 0;
};

// The dialog opens an existing file and offers no read-only box.
struct FileOpenRequest {
    std::string filter;            // CP932, "name|pattern||"
    std::string defaultExtension;  // added when the chosen name has none
    std::string folder;            // where it opens, as the system names it (UTF-8); empty: the dialog's own choice
};

// How a page's bytes are encoded, as its first line names it.
enum class PageEncoding { Cp932, Utf8 };

// What the live preview draws: the page as its file would hold it, or, while
// the form cannot make one, the reason in one line, above the last page drawn;
// neither while the form is busy, and the last drawing stays.
struct PreviewPage {
    std::string bytes;
    PageEncoding encoding = PageEncoding::Cp932;
    std::string reason;  // CP932; empty when `bytes` hold the page
};
using PreviewSource = std::function<PreviewPage()>;

// A window beside the form that shows the page the form would write.
class LivePreview {
public:
    virtual ~LivePreview() = default;
    // The page may have changed: the window asks its source again soon, while
    // it is shown, never while a page is still being drawn, so that a burst of
    // changes draws the last state.
    virtual void FormChanged() = 0;
    // Shows the window again, in front, drawing the page as it stands.
    virtual void Show() = 0;
};

// Work done away from the window's thread: it ends early once `stop` is set,
// and tells how far it got in `done`, of `total`.
struct Errand {
    std::atomic<bool> stop{false};
    std::atomic<size_t> done{0};
    std::atomic<size_t> total{0};
};

// What the clipboard is to hold, made by MakeClipboard.
class ClipboardContents {
public:
    virtual ~ClipboardContents() = default;
};

class Desktop {
public:
    virtual ~Desktop() = default;
    virtual std::unique_ptr<Window> CreateWindow(const DialogTemplate& tpl, WindowEvents& events) = 0;
    virtual int ShowMessage(std::string_view text, unsigned style) = 0;
    // The full path chosen, as the system names it (UTF-8), or nothing when the
    // user cancelled. The program makes it CP932, and decides what to do with a
    // name CP932 cannot hold.
    virtual std::optional<std::string> OpenFileDialog(const FileOpenRequest& request) = 0;
    // Shows a local file, named as the system names it, in the desktop's
    // default browser; false when no browser could be asked to.
    virtual bool OpenInBrowser(std::string_view hostPath) = 0;
    // After a message about a file: the file, as the system names it, and the
    // system's error number, for a desktop that can say more than the box.
    virtual void NoteFileError(std::string_view hostPath, int error) = 0;
    // Opens the live preview, titled `cp932Title`, beside the window in front,
    // drawing what `source` gives; null where the live preview is not installed.
    virtual std::unique_ptr<LivePreview> OpenLivePreview(std::string_view cp932Title, PreviewSource source) = 0;
    // Runs `work` on a thread of its own and returns once it has ended. The
    // window answers input meanwhile and, from about half a second on, shows a
    // busy cursor and `cp932Line` with the errand's progress; Escape in the
    // window, or its closing, sets the errand's `stop`.
    virtual void RunAside(std::string_view cp932Line, Errand& errand, const std::function<void()>& work) = 0;
    // On any thread: a text for the clipboard, made of the pieces joined, as
    // Unicode, which editors paste, and as its own bytes for a program that
    // asks for those; null when the errand was stopped first.
    virtual std::unique_ptr<ClipboardContents> MakeClipboard(std::span<const std::string_view> pieces,
                                                             PageEncoding encoding, Errand& errand) = 0;
    // On the window's thread: the contents into the clipboard.
    virtual void SetClipboard(std::unique_ptr<ClipboardContents> contents) = 0;
};

// The desktop in use; headless until another is installed.
Desktop& CurrentDesktop();
// Installs a desktop for the rest of the run (or until the next call); returns the previous one.
std::unique_ptr<Desktop> InstallDesktop(std::unique_ptr<Desktop> desktop);

// A modal message box on the current desktop; returns the button pressed.
inline int ShowMessage(std::string_view cp932Text, unsigned style) {
    return CurrentDesktop().ShowMessage(cp932Text, style);
}

}  // namespace dialog
