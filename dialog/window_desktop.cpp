#include "dialog/window_desktop.h"

#include <dlfcn.h>

#include <cstdlib>

#include "dialog/qt/window_module.h"
#include "platform/paths.h"

namespace dialog {
namespace {

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Without any of these Qt would abort with a page of advice; one line says it better.
bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

}  // namespace

// The library stays loaded for the rest of the run: the toolkit it brings does
// not survive being unloaded, and the process ends soon after its window does.
std::unique_ptr<Desktop> LoadWindowDesktop(int& argc, char** argv, std::string& whyNot) {
    if (!HasDisplay()) {
        whyNot = "no display to open the window on (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset)";
        return nullptr;
    }
    const std::string path = platform::ExecutableFolder().host + kWindowModuleFile;
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        whyNot = std::string("the window library cannot be loaded: ") + dlerror();
        return nullptr;
    }
    auto* create = reinterpret_cast<CreateWindowDesktopFunction*>(dlsym(library, kWindowModuleFactory));
    if (create == nullptr) {
        whyNot = path + " is not the window library: it has no " + kWindowModuleFactory;
        return nullptr;
    }
    return std::unique_ptr<Desktop>(create(&argc, argv));
}

}  // namespace dialog
