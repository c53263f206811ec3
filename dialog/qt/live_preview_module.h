#pragma once
// The contract between the window library and the live preview's library,
// which holds the browser engine and is loaded only when the preview first
// opens: the file's name and the one function it exports.

#include <QWidget>

#include "dialog/desktop.h"

namespace dialog::qt {

inline constexpr char kLivePreviewModuleFile[] = "libvexa_preview.so";
inline constexpr char kLivePreviewModuleFactory[] = "VexaCreateLivePreview";

// Opens the preview window, titled `title`, beside `beside`, which owns it,
// drawing what `source` gives; the caller owns the result.
extern "C" using CreateLivePreviewFunction =
    LivePreview * (QWidget * beside, const QString& title, const PreviewSource* source);

}  // namespace dialog::qt
