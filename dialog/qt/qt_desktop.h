#pragma once
// The Qt desktop: windows from templates, message boxes, the file-open dialog
// and the browser on a real display (or Qt's offscreen one in tests). Qt's own
// texts (buttons, the file dialog, the edit boxes' menu) are Japanese, as the
// windows are, whatever the locale.

#include <QApplication>
#include <QPointer>
#include <QTranslator>
#include <memory>

#include "dialog/desktop.h"
#include "dialog/qt/qt_window.h"

namespace dialog::qt {

class QtDesktop : public Desktop {
public:
    // Takes the application object to keep for its lifetime; null uses the one
    // that is already running.
    explicit QtDesktop(std::unique_ptr<QApplication> application = nullptr);
    ~QtDesktop() override;

    std::unique_ptr<Window> CreateWindow(const DialogTemplate& tpl, WindowEvents& events) override;
    int ShowMessage(std::string_view text, unsigned style) override;
    std::optional<std::string> OpenFileDialog(const FileOpenRequest& request) override;
    bool OpenInBrowser(std::string_view hostPath) override;
    // The window's message box has said what the user needs.
    void NoteFileError(std::string_view, int) override {}
    std::unique_ptr<LivePreview> OpenLivePreview(std::string_view cp932Title, PreviewSource source) override;
    void RunAside(std::string_view cp932Line, Errand& errand, const std::function<void()>& work) override;
    std::unique_ptr<ClipboardContents> MakeClipboard(std::span<const std::string_view> pieces, PageEncoding encoding,
                                                     Errand& errand) override;
    void SetClipboard(std::unique_ptr<ClipboardContents> contents) override;

    // The window most recently created, for whoever drives it.
    QtWindow* LastWindow() const { return m_last; }
    ShownHook onShown;
    // The live preview's library; empty: beside the window library, then
    // where an installation puts it.
    std::string livePreviewLibrary;

private:
    QWidget* FrontWindow() const;

    std::unique_ptr<QApplication> m_application;
    QTranslator m_qtTexts;  // goes before the application does
    QtWindow* m_last = nullptr;
    QPointer<QWidget> m_lastDialog;  // m_last's, for as long as it lives
};

// "name|pattern|name|pattern||" as Qt writes its filters: "name (pattern)".
QStringList FileFilters(const QString& pipeSeparated);

// A page's text as editors take it from the clipboard: Unicode, each CR LF an
// LF. Made in one pass into a string of at most the bytes' length, so that a
// large table costs one converted copy beside its bytes, and no more. With an
// errand, its progress is told as it goes, and a stop ends it early, with
// part of the text.
QString ClipboardText(std::string_view bytes, PageEncoding encoding, Errand* errand = nullptr);

}  // namespace dialog::qt
