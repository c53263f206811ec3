// The live preview library's one export.

#include <type_traits>

#include "dialog/qt/live_preview_module.h"
#include "dialog/qt/web/live_preview_window.h"

extern "C" __attribute__((visibility("default"))) dialog::LivePreview* VexaCreateLivePreview(
    QWidget* beside, const dialog::PreviewSource* source) {
    return new dialog::qt::QtLivePreview(beside, *source);
}

// The factory has the type that the window library looks for.
static_assert(std::is_same_v<decltype(VexaCreateLivePreview), dialog::qt::CreateLivePreviewFunction>);
