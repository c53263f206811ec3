// The window menu's commands that take the page the form would write as bytes:
// the live preview and the table copy.

#include <limits>
#include <utility>

#include "app/vexa_dlg.h"
#include "platform/cp932.h"
#include "res/ids.h"
#include "res/resources.h"

void CVexaDlg::ShowLivePreview() {
    if (!m_livePreview) {
        m_livePreview = dialog::CurrentDesktop().OpenLivePreview(
            platform::Cp932(res::LoadString(res::kLivePreviewTitleStringId)), [this] { return LivePage(); });
    }
    if (m_livePreview) {
        m_livePreview->Show();
        return;
    }
    const std::string offer = platform::Cp932(res::LoadString(res::kNoLivePreviewStringId));
    if (dialog::ShowMessage(offer, dialog::kMbYesNo | dialog::kMbIconQuestion) == dialog::kIdYes) Preview();
}

void CVexaDlg::TellLivePreview() {
    if (m_livePreview) m_livePreview->FormChanged();
}

// Asked by the live preview when it is ready to draw, so it takes the form as
// it stands then; a failure is told in the preview's own line, not in a box.
// A write waiting on its overwrite question holds the record's files: nothing
// is drawn then, and the write button's event tells the preview again after.
dialog::PreviewPage CVexaDlg::LivePage() {
    if (m_tag.m_fpQuestion || m_tag.m_fpAnswer || m_tag.m_fpOutput) return {};
    UpdateData(true);
    UpdateAllAttrs();
    PageBytes page = m_snapshot.Take(m_tag, m_bUseColgroup, kPreviewRows);
    if (!page.result.Ok()) return {{}, page.encoding, ReasonLine(page.result)};
    return {std::move(page.bytes), page.encoding, {}};
}

void CVexaDlg::CopyTable() {
    if (!UpdateData(true)) return;
    UpdateData(false);
    UpdateAllAttrs();
    const PageBytes page = m_snapshot.Take(m_tag, m_bUseColgroup, std::numeric_limits<int>::max());
    if (!page.result.Ok()) {
        Tell(page.result);
        return;
    }
    dialog::CurrentDesktop().SetClipboard(TableText(page.bytes, page.encoding), page.encoding);
}
