#include "app/page_commands.h"

#include <string>
#include <utility>

#include "platform/cp932.h"
#include "res/ids.h"
#include "res/resources.h"

namespace {

// The browser's preview page, and the copy's, beside the live preview's.
constexpr char kPreviewFileName[] = "preview.htm";
constexpr char kCopyFileName[] = "copy.htm";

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

// The page is written and its table made text on a thread of their own, from
// a copy of the record, while the window answers; a copy asked for meanwhile
// is not begun. What went wrong is told, and the clipboard filled, here.
void PageCommands::CopyTable() {
    if (m_copying || !TakeForm()) return;
    const PageFile file = m_snapshot.Place(kCopyFileName);
    if (!file.result.Ok()) {
        m_session.Tell(file.result);
        return;
    }
    PageRecord page{m_session.Form().m_tag.Values(), m_session.Form().m_bUseColgroup};
    dialog::Desktop& desktop = dialog::CurrentDesktop();
    dialog::Errand errand;
    TagResult result;
    std::unique_ptr<dialog::ClipboardContents> contents;
    m_copying = true;
    desktop.RunAside(String(res::kCopyingTableStringId), errand, [&] {
        result = WriteRecordPage(page, file);
        if (!result.Ok() || errand.stop) return;
        const MappedPage written(file.hostPath);
        if (!written.Ok()) {
            result = {TS_OUTPUT_WRITE_FAILED, g_pszStatusMsg[TS_OUTPUT_WRITE_FAILED]};
            return;
        }
        const dialog::PageEncoding encoding = EncodingNamedBy(written.Bytes());
        contents = desktop.MakeClipboard(TableParts(written.Bytes(), encoding), encoding, errand);
    });
    m_copying = false;
    if (!result.Ok()) {
        m_session.Tell(result);
        return;
    }
    if (contents) desktop.SetClipboard(std::move(contents));
}
