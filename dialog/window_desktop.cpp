#include "dialog/window_desktop.h"

#include <dlfcn.h>
#include <unistd.h>

#include <cstdlib>

#include "dialog/window_module.h"
#include "platform/paths.h"

namespace dialog {
namespace {

// Where the window library may lie, from the program's folder: beside it, for a
// copy of its own, then where an installation puts it.
constexpr const char* kWindowModuleFolders[] = {"", VEXA_INSTALLED_WINDOW_FOLDER};

bool IsSet(const char* name) {
    const char* value = std::getenv(name);
    return value != nullptr && *value != '\0';
}

// Without any of these Qt would abort with a page of advice; one line says it better.
bool HasDisplay() { return IsSet("DISPLAY") || IsSet("WAYLAND_DISPLAY") || IsSet("QT_QPA_PLATFORM"); }

// The first place that holds the library, by the program's own path, so that
// the working folder never counts; empty when none does.
std::string WindowModulePath(const std::string& programFolder) {
    for (const char* folder : kWindowModuleFolders) {
        const std::string path = programFolder + folder + kWindowModuleFile;
        if (::access(path.c_str(), F_OK) == 0) return path;
    }
    return {};
}

}  // namespace

// The library stays loaded for the rest of the run: the toolkit it brings does
// not survive being unloaded, and the process ends soon after its window does.
WindowDesktop LoadWindowDesktop(int& argc, char** argv) {
    if (!HasDisplay()) {
        return {nullptr, "no display to open the window on (DISPLAY, WAYLAND_DISPLAY and QT_QPA_PLATFORM are unset)"};
    }
    const std::string programFolder = platform::ExecutableFolder().host;
    if (programFolder.empty()) {
        return {nullptr, "the window library cannot be found: the system does not say where the program lies"};
    }
    const std::string path = WindowModulePath(programFolder);
    if (path.empty()) {
        return {nullptr, std::string("the window library cannot be found: ") + kWindowModuleFile + " is neither in " +
                             programFolder + " nor in " + programFolder + VEXA_INSTALLED_WINDOW_FOLDER};
    }
    void* library = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        return {nullptr, std::string("the window library cannot be loaded: ") + dlerror()};
    }
    auto* create = reinterpret_cast<CreateWindowDesktopFunction*>(dlsym(library, kWindowModuleFactory));
    if (create == nullptr) {
        return {nullptr, path + " is not the window library: it has no " + kWindowModuleFactory};
    }
    return {std::unique_ptr<Desktop>(create(&argc, argv)), {}};
}

}  // namespace dialog
