/*
 * Failures come back to the caller as errno values, through a parameter when opening a file and
 * through errno itself elsewhere. Copying and comparing share one read loop, which fills a whole
 * piece or fails, so both handle a large file with buffers of bounded size. They read and write at
 * explicit offsets, which leaves the descriptors' own file positions alone.
 */
#include "platform/file_descriptor.h"

#include <fcntl.h>
#include <sys/file.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

namespace platform {

// Opens the file when `accepted` takes its kind; otherwise `error` is the
// errno, EISDIR for a folder and ENOTSUP for another kind of file.
Descriptor OpenKind(const std::string& hostPath, int flags, bool (*accepted)(mode_t), struct stat& info, int& error) {
    // The kind is checked on the open descriptor, not on the path, so the file that was judged is
    // the one returned even if its name changes hands meanwhile.
    Descriptor fd(::open(hostPath.c_str(), flags | O_CLOEXEC | O_NOCTTY));
    if (!fd.IsOpen()) {
        error = errno;
    } else if (::fstat(fd.Get(), &info) != 0) {
        // Saved before the close, which may set errno itself.
        error = errno;
        fd.Close();
    } else if (!accepted(info.st_mode)) {
        error = S_ISDIR(info.st_mode) ? EISDIR : ENOTSUP;
        fd.Close();
    }
    return fd;
}

// `folder` is joined as it stands, so it must be empty or end with a slash.
std::string HiddenName(const std::string& folder, std::string_view name, std::string_view ending) {
    constexpr size_t kMaxName = 255;
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The process id keeps two processes that seed at the same clock tick from drawing the same
    // names.
    thread_local std::mt19937_64 random(
        static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
        static_cast<std::uint64_t>(::getpid()));
    std::string unique(6, 'x');
    for (char& c : unique) c = kLetters[random() % (sizeof kLetters - 1)];
    // With an ending of 4 bytes the markers take 2 + 6 + 4 = 12, which leaves 243 bytes of the
    // name. The cut counts bytes, not characters.
    const size_t markers = 2 + unique.size() + ending.size();  // "." name "." unique ending
    return folder + "." + std::string(name.substr(0, kMaxName - markers)) + "." + unique + std::string(ending);
}

bool LockExclusively(int fd) {
    while (::flock(fd, LOCK_EX) != 0) {
        if (errno != EINTR) return false;
    }
    return true;
}

bool SyncFolder(const std::string& folder, int inIt) {
    const Descriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    // errno is still that of the failed open here; with no usable `inIt` the caller gets it
    // unchanged.
    if (!fd.IsOpen()) return (errno == EACCES || errno == EPERM) && inIt >= 0 && ::syncfs(inIt) == 0;
    return ::fsync(fd.Get()) == 0 || errno == EINVAL;
}

namespace {

constexpr off_t kPiece = off_t{1} << 20;

// Reads `size` bytes at `at` whole, or fails with errno (EIO where the file ends early).
bool ReadWhole(int fd, char* into, size_t size, off_t at) {
    for (size_t got = 0; got < size;) {
        const ssize_t n = ::pread(fd, into + got, size - got, at + static_cast<off_t>(got));
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            if (n == 0) errno = EIO;
            return false;
        }
        got += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

// A size of 2.5 MiB goes in pieces of 1, 1 and 0.5 MiB; a size of 0 succeeds without touching
// either file. After a failure the pieces already written stay in `to`.
bool CopyBytes(int from, off_t fromAt, int to, off_t toAt, off_t size) {
    std::vector<char> buffer(static_cast<size_t>(std::min(size, kPiece)));
    for (off_t at = 0; at < size;) {
        const auto piece = static_cast<size_t>(std::min<off_t>(size - at, kPiece));
        if (!ReadWhole(from, buffer.data(), piece, fromAt + at)) return false;
        // pwrite may take fewer bytes than asked, so the rest is offered again from where it
        // stopped.
        for (size_t put = 0; put < piece;) {
            const ssize_t wrote = ::pwrite(to, buffer.data() + put, piece - put, toAt + at + static_cast<off_t>(put));
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0) return false;
            put += static_cast<size_t>(wrote);
        }
        at += static_cast<off_t>(piece);
    }
    return true;
}

bool SameBytes(int a, off_t aAt, int b, off_t bAt, off_t size) {
    std::vector<char> first(static_cast<size_t>(std::min(size, kPiece)));
    std::vector<char> second(first.size());
    for (off_t at = 0; at < size;) {
        const auto piece = static_cast<size_t>(std::min<off_t>(size - at, kPiece));
        if (!ReadWhole(a, first.data(), piece, aAt + at) || !ReadWhole(b, second.data(), piece, bAt + at)) return false;
        if (std::memcmp(first.data(), second.data(), piece) != 0) {
            // Zero tells a real difference from a failed read, which leaves its own errno.
            errno = 0;
            return false;
        }
        at += static_cast<off_t>(piece);
    }
    return true;
}

}  // namespace platform
