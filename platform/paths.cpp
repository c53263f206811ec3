#include "platform/paths.h"

#include <limits.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <optional>

#include "platform/host_names.h"

namespace platform {
namespace {

constexpr char kDataFolderName[] = "vexa/";

bool IsFolder(const std::string& hostPath) {
    struct stat info {};
    return ::stat(hostPath.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

// The folder as the program holds it, when its name fits the system's limit
// and every character has a CP932 form.
ProgramFolder Described(std::string host) {
    ProgramFolder folder;
    if (host.size() >= PATH_MAX) {
        folder.problem = FolderProblem::TooLong;
    } else if (std::optional<std::string> cp932 = TakeHostName(host)) {
        folder.cp932 = std::move(*cp932);
    } else {
        folder.problem = FolderProblem::NotCp932;
    }
    folder.host = std::move(host);
    return folder;
}

// The link is read with a growing buffer, so a path of any length comes whole;
// the kernel refuses one longer than a page.
std::optional<std::string> ExecutablePath(FolderProblem& problem) {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) {
            problem = errno == ENAMETOOLONG ? FolderProblem::TooLong : FolderProblem::NotFound;
            return std::nullopt;
        }
        if (static_cast<size_t>(length) < path.size()) {
            path.resize(static_cast<size_t>(length));
            return path;
        }
        path.resize(path.size() * 2);
    }
}

// $XDG_DATA_HOME, or ~/.local/share when it is unset or not absolute.
std::string DataHome() {
    const char* data = std::getenv("XDG_DATA_HOME");
    if (data != nullptr && *data == '/') return data;
    return HomeFolder() + "/.local/share";
}

std::string WithSeparator(std::string path) {
    if (path.empty() || path.back() != kPathSeparator) path += kPathSeparator;
    return path;
}

bool Exists(const std::string& hostPath) {
    struct stat info {};
    return ::lstat(hostPath.c_str(), &info) == 0;
}

// Whether the program's folder is the bin/ of an installation: the folder
// above it holds the installed man page or window library. Such a copy may
// run as any user of the machine, root among them, and none of them may
// write into the installation.
bool IsInstalled(const std::string& programFolder) {
    constexpr std::string_view kBin = "/" VEXA_INSTALL_BINDIR "/";
    if (!programFolder.ends_with(kBin)) return false;
    const std::string prefix = programFolder.substr(0, programFolder.size() - kBin.size() + 1);
    for (const char* installed : {VEXA_INSTALL_MANDIR "/man1/vexa.1", VEXA_INSTALL_MANDIR "/man1/vexa.1.gz",
                                  VEXA_INSTALL_WINDOW_DIR "/libvexa_qt.so"}) {
        if (Exists(prefix + installed)) return true;
    }
    return false;
}

}  // namespace

std::string HomeFolder() {
    const char* home = std::getenv("HOME");
    if (home != nullptr && *home == '/') return home;
    const passwd* user = ::getpwuid(::getuid());
    return user != nullptr && user->pw_dir != nullptr ? user->pw_dir : "";
}

ProgramFolder ExecutableFolder() {
    ProgramFolder folder;
    const std::optional<std::string> path = ExecutablePath(folder.problem);
    if (!path) return folder;
    return Described(path->substr(0, path->rfind(kPathSeparator) + 1));
}

ProgramFolder VexaFolder() {
    ProgramFolder beside = ExecutableFolder();
    if (!beside.Usable()) return beside;
    const bool portable = IsFolder(beside.host + "dat") || ::access(beside.host.c_str(), W_OK) == 0;
    if (portable && !IsInstalled(beside.host)) return beside;
    return Described(WithSeparator(DataHome()) + kDataFolderName);
}

std::string HostPath(std::string_view cp932Path) { return HostName(cp932Path, Exists); }

bool MakeFolder(std::string_view cp932Path) {
    const std::string host = HostPath(cp932Path);
    if (::mkdir(host.c_str(), 0777) == 0) return true;
    const int error = errno;
    // Another run may have made it a moment ago.
    if (error == EEXIST && IsFolder(host)) return true;
    errno = error;
    return false;
}

bool MakeFolders(std::string_view cp932Path) {
    std::string_view path = cp932Path;
    while (path.size() > 1 && path.back() == kPathSeparator) path.remove_suffix(1);
    if (path.empty() || IsFolder(HostPath(path))) return true;
    const size_t parent = path.rfind(kPathSeparator);
    if (parent != std::string_view::npos && parent > 0 && !MakeFolders(path.substr(0, parent))) return false;
    return MakeFolder(path);
}

}  // namespace platform
