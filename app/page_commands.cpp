#include "app/page_commands.h"

#include <string>
#include <utility>

#include "platform/cp932.h"
#include "res/ids.h"
#include "res/resources.h"

namespace {

// The browser's preview page, beside the live preview's.
constexpr char kPreviewFileName[] = "preview.htm";

std::string String(int id) { return platform::Cp932(res::LoadString(id)); }

}  // namespace

// The form as the controls show it, its fragments rebuilt; false, with
// nothing rebuilt, when a text is refused.
bool PageCommands::TakeForm() {
    if (!m_session.PullForm()) return false;
    m_session.PushForm();
    m_session.Rebuild();
    return true;
}

void PageCommands::Preview() {
    if (!TakeForm()) return;
    const PageFile page = m_snapshot.Write(m_session, kPreviewRows, kPreviewFileName);
    if (!page.result.Ok()) {
        if (!page.result.message.empty()) m_session.Tell(page.result);
        return;
    }
    if (!dialog::CurrentDesktop().OpenInBrowser(page.hostPath)) {
        m_session.Speaker().Tell(session::MessageKind::Failure, String(res::kNoBrowserStringId));
    }
}

void PageCommands::ShowLivePreview() {
    if (!m_livePreview) {
        m_livePreview = dialog::CurrentDesktop().OpenLivePreview(String(res::kLivePreviewTitleStringId),
                                                                 [this] { return LivePage(); });
    }
    if (m_livePreview) {
        m_livePreview->Show();
        return;
    }
    if (m_session.Speaker().Ask(String(res::kNoLivePreviewStringId))) Preview();
}

void PageCommands::FormChanged() {
    if (m_livePreview) m_livePreview->FormChanged();
}

// Asked by the live preview when it is ready to draw, so it takes the form as
// it stands then; a failure is told in the preview's own line, not in a box.
// A write waiting on its overwrite question holds the record's files: nothing
// is drawn then, and the write button's event tells the preview again after.
dialog::PreviewPage PageCommands::LivePage() {
    if (m_session.WriteWaiting()) return {};
    m_session.PullForm();
    m_session.Rebuild();
    PageBytes page = m_snapshot.Take(m_session, kPreviewRows);
    if (!page.result.Ok()) return {{}, page.encoding, ReasonLine(page.result)};
    return {std::move(page.bytes), page.encoding, {}};
}

void PageCommands::CopyTable() {
    if (!TakeForm()) return;
    const PageBytes page = m_snapshot.Take(m_session, session::kWholePage);
    if (!page.result.Ok()) {
        m_session.Tell(page.result);
        return;
    }
    dialog::CurrentDesktop().SetClipboard(TableText(page.bytes, page.encoding), page.encoding);
}
