#pragma once
// What the text files share below their classes: an open descriptor that closes
// itself, and an open that takes only the kinds of file asked for.

#include <sys/stat.h>
#include <unistd.h>

#include <string>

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

}  // namespace platform
