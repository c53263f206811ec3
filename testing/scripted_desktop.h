#pragma once
// A desktop for tests: its windows are headless, driven as a user would
// (DrivenWindow); it records every box, file
// dialog, window and browser it is asked for and answers from queues (a
// question with no queued answer is answered No, a file dialog with none is
// cancelled); the browser opens unless told otherwise. Its live preview, while
// installed, draws at once: each change asks the source for the page.

#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialog/headless.h"
#include "testing/driven_window.h"

class ScriptedDesktop : public dialog::HeadlessDesktop {
public:
    struct Shown {
        std::string text;  // CP932
        unsigned style;
    };
    std::unique_ptr<dialog::Window> CreateWindow(const dialog::DialogTemplate& tpl,
                                                 dialog::WindowEvents& events) override;
    int ShowMessage(std::string_view text, unsigned style) override;
    std::optional<std::string> OpenFileDialog(const dialog::FileOpenRequest& request) override;
    bool OpenInBrowser(std::string_view hostPath) override;
    void NoteFileError(std::string_view hostPath, int error) override { fileErrors.emplace_back(hostPath, error); }
    std::unique_ptr<dialog::LivePreview> OpenLivePreview(std::string_view cp932Title,
                                                         dialog::PreviewSource source) override;

    // The window most recently created.
    DrivenWindow* LastWindow() const { return m_last; }

    std::deque<int> answers;
    std::deque<std::optional<std::string>> chosenFiles;  // as the system names them (UTF-8)
    bool browserOpens = true;
    std::vector<std::string> browsed;  // each file shown in the browser
    std::vector<Shown> shown;
    std::vector<dialog::FileOpenRequest> fileRequests;
    std::vector<int> created;  // the template of each window, since a modal one is gone when it ends
    std::vector<std::pair<std::string, int>> fileErrors;  // each file named after a message, with its error
    bool livePreviewInstalled = true;
    std::vector<std::string> livePreviewsOpened;  // the title of each, CP932
    std::vector<dialog::PreviewPage> drawn;       // each page the live preview drew, in order

private:
    DrivenWindow* m_last = nullptr;
};

// Installs a desktop for as long as it lives and puts the one before it back.
template <typename D = ScriptedDesktop>
class DesktopInstall {
public:
    template <typename... Args>
    explicit DesktopInstall(Args&&... args) {
        auto made = std::make_unique<D>(std::forward<Args>(args)...);
        desktop = made.get();
        m_previous = dialog::InstallDesktop(std::move(made));
    }
    ~DesktopInstall() { dialog::InstallDesktop(std::move(m_previous)); }
    DesktopInstall(const DesktopInstall&) = delete;
    DesktopInstall& operator=(const DesktopInstall&) = delete;

    D* desktop;

private:
    std::unique_ptr<dialog::Desktop> m_previous;
};
