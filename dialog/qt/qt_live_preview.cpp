// The Qt desktop's live preview, from a library loaded when it first opens.

#include <dlfcn.h>
#include <unistd.h>

#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <string>

#include "dialog/qt/live_preview_module.h"
#include "dialog/qt/qt_desktop.h"
#include "dialog/qt/qt_text.h"
#include "platform/paths.h"

namespace dialog::qt {
namespace {

// The folder of the library that holds this code, ending in '/'.
std::string OwnFolder() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&OwnFolder), &info) == 0 || info.dli_fname == nullptr) return {};
    const std::string file = info.dli_fname;
    return file.substr(0, file.rfind('/') + 1);
}

// Beside the window library, then where an installation puts both.
std::string LivePreviewModulePath() {
    const std::string places[] = {OwnFolder(), platform::ExecutableFolder().host + VEXA_INSTALLED_WINDOW_FOLDER};
    for (const std::string& folder : places) {
        const std::string path = folder + kLivePreviewModuleFile;
        if (!folder.empty() && ::access(path.c_str(), F_OK) == 0) return path;
    }
    return {};
}

// Null where no library is found; a library that is there but does not load
// says why on standard error. Once loaded it stays, as the window library does.
CreateLivePreviewFunction* LoadLivePreview(const std::string& path) {
    if (path.empty() || ::access(path.c_str(), F_OK) != 0) return nullptr;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        std::fprintf(stderr, "vexa: the live preview cannot be loaded: %s\n", dlerror());
        return nullptr;
    }
    return reinterpret_cast<CreateLivePreviewFunction*>(dlsym(library, kLivePreviewModuleFactory));
}

// The browser engine starts long after the application, which shares no
// graphics context from its start so that the window needs no GPU stack until
// the preview opens; the engine then draws in software, and says so, which is
// no news to the user.
constexpr const char* kEngineStartWarnings[] = {
    "Qt WebEngine seems to be initialized from a plugin.",
    "WebEngineContext used before QtWebEngineCore::initialize()",
    "No suitable graphics backend found",
};

QtMessageHandler& HandlerBeforeEngineStart() {
    static QtMessageHandler handler = nullptr;
    return handler;
}

void HearEngineStart(QtMsgType type, const QMessageLogContext& context, const QString& message) {
    const auto said = [&message](const char* warning) { return message.startsWith(QLatin1String(warning)); };
    if (type == QtWarningMsg && std::ranges::any_of(kEngineStartWarnings, said)) return;
    HandlerBeforeEngineStart()(type, context, message);
}

// While it lives, the engine's start-up warnings are not passed on.
class QuietEngineStart {
public:
    QuietEngineStart() { HandlerBeforeEngineStart() = qInstallMessageHandler(HearEngineStart); }
    ~QuietEngineStart() { qInstallMessageHandler(HandlerBeforeEngineStart()); }
    QuietEngineStart(const QuietEngineStart&) = delete;
    QuietEngineStart& operator=(const QuietEngineStart&) = delete;
};

}  // namespace

std::unique_ptr<LivePreview> QtDesktop::OpenLivePreview(std::string_view cp932Title, PreviewSource source) {
    const QuietEngineStart quiet;
    CreateLivePreviewFunction* create =
        LoadLivePreview(livePreviewLibrary.empty() ? LivePreviewModulePath() : livePreviewLibrary);
    if (create == nullptr) return nullptr;
    return std::unique_ptr<LivePreview>(create(FrontWindow(), FromCp932(cp932Title), &source));
}

}  // namespace dialog::qt
