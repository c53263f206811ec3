#pragma once
// The window menu's page commands: ブラウザで確認 (the page in the browser),
// ライブプレビュー (the page beside the form, following every change) and
// 表をコピー (the table into the clipboard). Each takes the page the write
// would write for the form, through the write session, asking nothing and
// saving nothing; the window calls them, and they know no window.

#include <memory>

#include "app/page_snapshot.h"
#include "dialog/desktop.h"
#include "session/write_session.h"

class PageCommands {
public:
    explicit PageCommands(session::WriteSession& session) : m_session(session) {}

    // The previews' pages hold at most this many rows.
    static constexpr int kPreviewRows = 200;

    // The page, cut to its first rows, into a file of its own that each
    // preview rewrites, shown in the browser.
    void Preview();
    // A window beside the form with the page, at most its first rows,
    // following every change; where it is not installed, the browser's
    // preview is offered.
    void ShowLivePreview();
    // The table of the page, every row, into the clipboard; the window
    // answers meanwhile, and Escape leaves the clipboard as it was.
    void CopyTable();
    // The form may have changed: the live preview, if open, asks again.
    void FormChanged();

private:
    bool TakeForm();
    dialog::PreviewPage LivePage();

    session::WriteSession& m_session;
    PageSnapshot m_snapshot;                             // the pages, in a folder of their own
    std::unique_ptr<dialog::LivePreview> m_livePreview;  // opened by the first live preview
    bool m_copying = false;                              // while a copy runs aside
};
