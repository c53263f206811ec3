#include <sys/stat.h>
#include <unistd.h>

#include "platform/cp932.h"
#include "platform/textfile.h"

namespace platform {

bool MakeFolder(std::string_view cp932Path) { return ::mkdir(Utf8(cp932Path).c_str(), 0777) == 0; }

// The link is read with a growing buffer, so a path of any length comes whole.
// Without it (no /proc), files are looked for in the current directory.
std::string ExecutableDirectory() {
    std::string path(256, '\0');
    for (;;) {
        const ssize_t length = ::readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return std::string(".") + kPathSeparator;
        if (static_cast<size_t>(length) < path.size()) {
            path.resize(static_cast<size_t>(length));
            break;
        }
        path.resize(path.size() * 2);
    }
    path.resize(path.rfind(kPathSeparator) + 1);
    return Cp932(path);
}

}  // namespace platform
