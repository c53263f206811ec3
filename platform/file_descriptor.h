#pragma once
// What the text files share below their classes: an open descriptor that closes
// itself, an open that takes only the kinds of file asked for, and the copying
// and flushing of a file's bytes and of a folder's names.

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <string_view>

namespace platform {

// An open descriptor, closed on every path that leaves it.
class Descriptor {
public:
    Descriptor() = default;
    explicit Descriptor(int fd) : m_fd(fd) {}
    ~Descriptor() { Close(); }
    Descriptor(Descriptor&& other) noexcept : m_fd(other.m_fd) { other.m_fd = -1; }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    Descriptor& operator=(Descriptor&& other) noexcept {
        if (this != &other) {
            Close();
            m_fd = other.m_fd;
            other.m_fd = -1;
        }
        return *this;
    }

    int Get() const { return m_fd; }
    bool IsOpen() const { return m_fd >= 0; }
    // False when the close reported an error (a delayed write failure among them).
    bool Close() {
        if (m_fd < 0) return true;
        const int result = ::close(m_fd);
        m_fd = -1;
        return result == 0;
    }

private:
    int m_fd = -1;
};

// The kinds of file that are opened: what is read, what is replaced.
inline bool IsReadable(mode_t mode) { return S_ISREG(mode) || S_ISFIFO(mode); }
inline bool IsRegular(mode_t mode) { return S_ISREG(mode); }

// Opens the file when `accepted` takes its kind; otherwise `error` is the
// errno, EISDIR for a folder and ENOTSUP for another kind of file.
Descriptor OpenKind(const std::string& hostPath, int flags, bool (*accepted)(mode_t), struct stat& info, int& error);

// A name no file in the folder is likely to have, hidden and marked by its
// ending: "." NAME "." six letters or digits `ending`, the name cut so that
// the whole stays within the system's limit. O_EXCL or linkat make sure.
std::string HiddenName(const std::string& folder, std::string_view name, std::string_view ending);

// Waits until the process holds the file's exclusive lock, which goes with the
// descriptor's close. False with errno set.
bool LockExclusively(int fd);

// Makes a new name, a rename or a removal in the folder last through a crash
// of the system: the folder flushed, or, where it does not open (one the user
// may enter but not read), the whole file system of `inIt`, a file there. A
// file system that cannot flush a folder (EINVAL) keeps its names by other
// means. False with errno set.
bool SyncFolder(const std::string& folder, int inIt);

// The `size` bytes of `from` at `fromAt` over those of `to` at `toAt`. False
// with errno set when a read or write fails or `from` ends early.
bool CopyBytes(int from, off_t fromAt, int to, off_t toAt, off_t size);

// Whether the `size` bytes of `a` at `aAt` are those of `b` at `bAt`; false
// with errno set, or 0 where they differ.
bool SameBytes(int a, off_t aAt, int b, off_t bAt, off_t size);

}  // namespace platform
