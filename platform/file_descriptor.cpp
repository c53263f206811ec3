#include "platform/file_descriptor.h"

#include <fcntl.h>

#include <cerrno>

namespace platform {

// Opens the file when `accepted` takes its kind; otherwise `error` is the
// errno, EISDIR for a folder and ENOTSUP for another kind of file.
Descriptor OpenKind(const std::string& hostPath, int flags, bool (*accepted)(mode_t), struct stat& info, int& error) {
    Descriptor fd(::open(hostPath.c_str(), flags | O_CLOEXEC | O_NOCTTY));
    if (!fd.IsOpen()) {
        error = errno;
    } else if (::fstat(fd.Get(), &info) != 0) {
        error = errno;
        fd.Close();
    } else if (!accepted(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : ENOTSUP;
        fd.Close();
    }
    return fd;
}

}  // namespace platform
