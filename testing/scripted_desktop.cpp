/*
 * Each request to the desktop is recorded in its public lists, then answered at once from the
 * front of a queue or from a flag, so a test fills these beforehand and reads the records
 * afterwards.
 */
#include "testing/scripted_desktop.h"

namespace {

// Writes into the desktop's own `drawn` list by reference, so the desktop must outlive the
// preview. Show followed by one change leaves two pages.
class DrawingAtOnce : public dialog::LivePreview {
public:
    DrawingAtOnce(dialog::PreviewSource source, std::vector<dialog::PreviewPage>& drawn)
        : m_source(std::move(source)), m_drawn(drawn) {}
    void FormChanged() override { m_drawn.push_back(m_source()); }
    void Show() override { FormChanged(); }

private:
    dialog::PreviewSource m_source;
    std::vector<dialog::PreviewPage>& m_drawn;
};

}  // namespace

std::unique_ptr<dialog::Window> ScriptedDesktop::CreateWindow(const dialog::DialogTemplate& tpl,
                                                              dialog::WindowEvents& events) {
    created.push_back(tpl.id);
    auto window = std::make_unique<DrivenWindow>(tpl, events);
    // The caller owns the window; this pointer dangles once that window is destroyed.
    m_last = window.get();
    return window;
}

int ScriptedDesktop::ShowMessage(std::string_view text, unsigned style) {
    shown.push_back({std::string(text), style});
    // Other messages take no answer: with one queued, a plain message leaves it for the next
    // question.
    if (!dialog::IsYesNoQuestion(style)) return dialog::kIdOk;
    if (answers.empty()) return dialog::kIdNo;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<std::string> ScriptedDesktop::OpenFileDialog(const dialog::FileOpenRequest& request) {
    fileRequests.push_back(request);
    // A queued nullopt also cancels, but uses up its place.
    if (chosenFiles.empty()) return std::nullopt;
    auto chosen = chosenFiles.front();
    chosenFiles.pop_front();
    return chosen;
}

bool ScriptedDesktop::OpenInBrowser(std::string_view hostPath) {
    browsed.emplace_back(hostPath);
    return browserOpens;
}

std::unique_ptr<dialog::LivePreview> ScriptedDesktop::OpenLivePreview(std::string_view cp932Title,
                                                                      dialog::PreviewSource source) {
    // A refused preview leaves no title recorded.
    if (!livePreviewInstalled) return nullptr;
    livePreviewsOpened.emplace_back(cp932Title);
    return std::make_unique<DrawingAtOnce>(std::move(source), drawn);
}
