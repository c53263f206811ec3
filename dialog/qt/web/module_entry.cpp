// The live preview library's one export.

#include <QLoggingCategory>
#include <type_traits>

#include "dialog/qt/live_preview_module.h"
#include "dialog/qt/web/live_preview_window.h"

extern "C" __attribute__((visibility("default"))) dialog::LivePreview* VexaCreateLivePreview(
    QWidget* beside, const QString& title, const dialog::PreviewSource* source) {
    // The engine reports its graphics set-up on every start; the user has no use for it.
    QLoggingCategory::setFilterRules("qt.webenginecontext.info=false");
    // On Linux the engine shows a screen reader the page only where asked to;
    // it builds the page's accessible tree only while one listens.
    if (!qEnvironmentVariableIsSet("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY"))
        qputenv("QTWEBENGINE_ENABLE_LINUX_ACCESSIBILITY", "1");
    return new dialog::qt::QtLivePreview(beside, title, *source);
}

// The factory has the type that the window library looks for.
static_assert(std::is_same_v<decltype(VexaCreateLivePreview), dialog::qt::CreateLivePreviewFunction>);
