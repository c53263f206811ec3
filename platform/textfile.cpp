#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <chrono>
#include <random>

#include "platform/cp932.h"

namespace platform {
namespace {

// Large enough that a 200 MB page costs a few hundred system calls a file.
constexpr size_t kBufferSize = 256 * 1024;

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

// O_NONBLOCK keeps an open of a FIFO from waiting for its other end; on the
// regular files that are kept it has no effect.
Descriptor OpenRegular(const std::string& hostPath, int flags, struct stat& info) {
    Descriptor fd(::open(hostPath.c_str(), flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (fd.IsOpen() && (::fstat(fd.Get(), &info) != 0 || !S_ISREG(info.st_mode))) fd.Close();
    return fd;
}

std::string HostPath(std::string_view cp932Path) { return Utf8(cp932Path); }

// Writes all of the bytes, as often as the system takes only a part of them.
bool WriteAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t written = ::write(fd, data, size);
        if (written < 0) {
            if (errno == EINTR) continue;
            return false;
        }
        data += written;
        size -= static_cast<size_t>(written);
    }
    return true;
}

// A name no other file in the folder has yet, hidden and marked as unfinished.
// The name part is cut so that the whole stays within the system's limit.
std::string TemporaryName(const std::string& folder, const std::string& name, std::mt19937_64& random) {
    constexpr size_t kMaxName = 255;
    constexpr std::string_view kMarkers = "..XXXXXX.tmp";
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string unique(6, 'x');
    for (char& c : unique) c = kLetters[random() % (sizeof kLetters - 1)];
    return folder + "." + name.substr(0, kMaxName - kMarkers.size()) + "." + unique + ".tmp";
}

}  // namespace

struct TextReader::Impl {
    Descriptor fd;
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(kBufferSize);
    size_t begin = 0;
    size_t end = 0;
    bool failed = false;

    // False at the end of the file or on an error.
    bool Refill() {
        begin = end = 0;
        for (;;) {
            const ssize_t got = ::read(fd.Get(), buffer.get(), kBufferSize);
            if (got >= 0) {
                end = static_cast<size_t>(got);
                return got > 0;
            }
            if (errno != EINTR) {
                failed = true;
                return false;
            }
        }
    }
};

TextReader::TextReader() : m_impl(std::make_unique<Impl>()) {}
TextReader::~TextReader() = default;

bool TextReader::Open(std::string_view cp932Path) {
    Close();
    struct stat info {};
    m_impl->fd = OpenRegular(HostPath(cp932Path), O_RDONLY, info);
    if (!m_impl->fd.IsOpen()) return false;
    ::posix_fadvise(m_impl->fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    return true;
}

bool TextReader::IsOpen() const { return m_impl->fd.IsOpen(); }

void TextReader::Close() {
    m_impl->fd.Close();
    m_impl->begin = m_impl->end = 0;
    m_impl->failed = false;
}

bool TextReader::ReadLine(std::string& line) {
    line.clear();
    Impl& in = *m_impl;
    if (!in.fd.IsOpen() || in.failed) return false;
    for (;;) {
        if (in.begin == in.end && !in.Refill()) return !in.failed && !line.empty();
        const char* start = in.buffer.get() + in.begin;
        const size_t available = in.end - in.begin;
        const auto* lf = static_cast<const char*>(std::memchr(start, '\n', available));
        if (lf == nullptr) {
            line.append(start, available);
            in.begin = in.end;
            continue;
        }
        const size_t taken = static_cast<size_t>(lf - start) + 1;
        line.append(start, taken);
        in.begin += taken;
        // Checked on the joined line, so a CR at the end of one buffer and its
        // LF at the start of the next are found too.
        if (line.size() >= 2 && line[line.size() - 2] == '\r') line.erase(line.size() - 2, 1);
        return true;
    }
}

bool TextReader::Failed() const { return m_impl->failed; }

// The new file is not synced before the rename: the replacement is atomic
// against a failure of this program, not against a crash of the system.
struct ReplacingTextWriter::Impl {
    Descriptor fd;
    std::string targetPath;
    std::string newPath;
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(kBufferSize);
    size_t used = 0;
    bool failed = false;

    void Flush() {
        if (!failed && !WriteAll(fd.Get(), buffer.get(), used)) failed = true;
        used = 0;
    }

    void Put(const char* data, size_t size) {
        while (size > 0) {
            if (used == kBufferSize) Flush();
            const size_t n = std::min(size, kBufferSize - used);
            std::memcpy(buffer.get() + used, data, n);
            used += n;
            data += n;
            size -= n;
        }
    }

    void RemoveNewFile() {
        fd.Close();
        if (!newPath.empty()) ::unlink(newPath.c_str());
        newPath.clear();
        used = 0;
    }

    bool CreateNewFile(mode_t mode) {
        const size_t slash = targetPath.rfind('/');
        const std::string folder = slash == std::string::npos ? "" : targetPath.substr(0, slash + 1);
        const std::string name = targetPath.substr(folder.size());
        // O_EXCL guarantees the uniqueness; the generator only makes clashes rare.
        const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
        std::mt19937_64 random(static_cast<std::uint64_t>(now) ^ static_cast<std::uint64_t>(::getpid()));
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            std::string path = TemporaryName(folder, name, random);
            fd = Descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
            if (fd.IsOpen()) {
                newPath = std::move(path);
                return true;
            }
            if (errno != EEXIST) return false;
        }
        return false;
    }
};

ReplacingTextWriter::ReplacingTextWriter() : m_impl(std::make_unique<Impl>()) {}
ReplacingTextWriter::~ReplacingTextWriter() { Discard(); }

bool ReplacingTextWriter::Open(std::string_view cp932TargetPath) {
    Discard();
    Impl& out = *m_impl;
    out.failed = false;
    out.targetPath = HostPath(cp932TargetPath);
    if (out.targetPath.empty() || out.targetPath.back() == '/') return false;

    // An existing target must be a regular file that we may write; its mode
    // passes to the replacement, which the umask would otherwise narrow.
    struct stat info {};
    if (::lstat(out.targetPath.c_str(), &info) == 0) {
        const Descriptor probe = OpenRegular(out.targetPath, O_WRONLY, info);
        if (!probe.IsOpen()) return false;
        if (!out.CreateNewFile(0600)) return false;
        if (::fchmod(out.fd.Get(), info.st_mode & 07777) != 0) {
            out.RemoveNewFile();
            return false;
        }
        return true;
    }
    return errno == ENOENT && out.CreateNewFile(0666);
}

bool ReplacingTextWriter::IsOpen() const { return m_impl->fd.IsOpen(); }

void ReplacingTextWriter::Write(std::string_view text) {
    Impl& out = *m_impl;
    if (!out.fd.IsOpen()) {
        out.failed = true;
        return;
    }
    for (;;) {
        const size_t lf = text.find('\n');
        if (lf == std::string_view::npos) break;
        out.Put(text.data(), lf);
        out.Put("\r\n", 2);
        text.remove_prefix(lf + 1);
    }
    out.Put(text.data(), text.size());
}

bool ReplacingTextWriter::Failed() const { return m_impl->failed; }

bool ReplacingTextWriter::Commit() {
    Impl& out = *m_impl;
    if (!out.fd.IsOpen()) return false;
    out.Flush();
    if (!out.fd.Close()) out.failed = true;
    if (!out.failed && ::rename(out.newPath.c_str(), out.targetPath.c_str()) != 0) out.failed = true;
    if (out.failed) {
        out.RemoveNewFile();
        return false;
    }
    out.newPath.clear();
    return true;
}

void ReplacingTextWriter::Discard() { m_impl->RemoveNewFile(); }

bool OpensForUpdate(std::string_view cp932Path) {
    struct stat info {};
    return OpenRegular(HostPath(cp932Path), O_RDWR, info).IsOpen();
}

}  // namespace platform
