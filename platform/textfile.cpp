#include "platform/textfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

#include "platform/cp932.h"

namespace platform {
namespace {

// The bytes whose line feeds are looked for at once.
constexpr size_t kBlock = 64;
static_assert(kScanSlack >= kBlock, "a block read at the last byte stays in the buffer");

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
    constexpr std::string_view kMarkers = "..XXXXXX.tmp";  // "." name "." unique ".tmp"
    static constexpr char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    std::string unique(6, 'x');
    for (char& c : unique) c = kLetters[random() % (sizeof kLetters - 1)];
    return folder + "." + name.substr(0, kMaxName - kMarkers.size()) + "." + unique + ".tmp";
}

// The line feeds among the 64 bytes at `p`, one bit each, lowest first; the
// bytes from `valid` on are not counted. All 64 bytes must be readable.
// One compare a block finds every line end in it, where a search of its own
// for each short line would cost far more.
uint64_t LineFeedBits(const char* p, size_t valid) {
    uint64_t bits = 0;
#if defined(__SSE2__)
    const __m128i lf = _mm_set1_epi8('\n');
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const auto found = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmpeq_epi8(bytes, lf)));
        bits |= static_cast<uint64_t>(found) << (16 * i);
    }
#else
    for (size_t i = 0; i < kBlock; ++i) bits |= static_cast<uint64_t>(p[i] == '\n') << i;
#endif
    return valid < kBlock ? bits & ((uint64_t{1} << valid) - 1) : bits;
}

}  // namespace

struct TextReader::Impl {
    // The byte before the unread ones, kept in front of them.
    static constexpr size_t kHistory = 1;

    Descriptor fd;
    // The history byte, the bytes read, and slack that a scan may look at.
    std::vector<char> buffer = std::vector<char>(kHistory + kBufferSize + kScanSlack);
    size_t capacity = kBufferSize;
    size_t begin = kHistory;  // where the next line starts
    size_t end = kHistory;
    size_t blockStart = 0;   // the block that lineFeeds describes
    uint64_t lineFeeds = 0;  // its line feeds
    bool blockValid = false;
    bool ended = false;
    bool failed = false;

    Impl() { Reset(); }

    // Empty, at the start of a line.
    void Reset() {
        buffer[0] = '\n';
        begin = end = kHistory;
        blockValid = ended = failed = false;
    }

    // The first line feed at or after `from`, or end when there is none.
    size_t FindLineFeed(size_t from) {
        for (;;) {
            if (blockValid && from >= blockStart && from - blockStart < kBlock) {
                const uint64_t ahead = lineFeeds >> (from - blockStart);
                if (ahead != 0) return from + static_cast<size_t>(std::countr_zero(ahead));
                from = blockStart + kBlock;
            }
            if (from >= end) return end;
            blockStart = from;
            lineFeeds = LineFeedBits(buffer.data() + from, end - from);
            blockValid = true;
        }
    }

    // Moves the unread bytes, and the one before them, to the front, doubles
    // the buffer when a line fills it, and reads more behind them. False at the
    // end of the file or on an error.
    bool Refill() {
        buffer[0] = buffer[begin - 1];
        std::memmove(buffer.data() + kHistory, buffer.data() + begin, end - begin);
        end = kHistory + end - begin;
        begin = kHistory;
        blockValid = false;
        if (end - kHistory == capacity) {
            capacity *= 2;
            buffer.resize(kHistory + capacity + kScanSlack);
        }
        for (;;) {
            const ssize_t got = ::read(fd.Get(), buffer.data() + end, kHistory + capacity - end);
            if (got > 0) {
                end += static_cast<size_t>(got);
                return true;
            }
            if (got == 0) {
                ended = true;
                return false;
            }
            if (errno != EINTR) {
                failed = true;
                return false;
            }
        }
    }

    std::string_view Take(size_t length, size_t next) {
        const std::string_view line(buffer.data() + begin, length);
        begin = next;
        return line;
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
    m_impl->Reset();
}

bool TextReader::ReadLine(std::string& line) {
    std::string_view view;
    const bool read = ReadLine(view);
    line.assign(view);
    return read;
}

bool TextReader::ReadLine(std::string_view& line) {
    Impl& in = *m_impl;
    line = {};
    if (!in.fd.IsOpen() || in.failed) return false;
    size_t from = in.begin;
    for (;;) {
        const size_t at = in.FindLineFeed(from);
        if (at < in.end) {
            // A CR before the LF goes: the LF moves into its place. The line is
            // whole in the buffer here, so a CR read before its LF is found too.
            // Computed without a branch, as CR LF and LF lines may alternate.
            char* const data = in.buffer.data();
            const size_t cr = data[at > in.begin ? at - 1 : at] == '\r' ? 1 : 0;
            data[at - cr] = '\n';
            line = in.Take(at + 1 - cr - in.begin, at + 1);
            return true;
        }
        const size_t scanned = in.end - in.begin;
        if (in.ended || !in.Refill()) {
            if (in.failed || in.begin == in.end) return false;
            line = in.Take(in.end - in.begin, in.end);  // the last line, without a line feed
            return true;
        }
        from = in.begin + scanned;
    }
}

bool TextReader::Failed() const { return m_impl->failed; }

std::string_view TextReader::Unread() const {
    const Impl& in = *m_impl;
    return {in.buffer.data() + in.begin, in.end - in.begin};
}

void TextReader::Take(size_t size) { m_impl->begin += size; }

void TextReader::TakeMark(size_t size) {
    Impl& in = *m_impl;
    in.begin += size;
    in.buffer[in.begin - 1] = '\n';
}

bool TextReader::ReadMore() {
    Impl& in = *m_impl;
    return in.fd.IsOpen() && !in.ended && !in.failed && in.Refill();
}

bool TextReader::Ended() const { return m_impl->ended; }

StoredText::StoredText(std::string_view text) {
    for (const char c : text) {
        if (c == '\n') m_bytes += '\r';
        m_bytes += c;
    }
}

// The new file is not synced before the rename: the replacement is atomic
// against a failure of this program, not against a crash of the system.
struct ReplacingTextWriter::Impl {
    Descriptor fd;
    std::string targetPath;
    std::string newPath;
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(kBufferSize + kScanSlack);
    bool failed = false;

    // False, the text to be dropped, once a write has failed; a write without
    // a new file open counts as failed.
    bool Accepting() {
        if (!fd.IsOpen()) failed = true;
        return !failed;
    }

    // Writes out the buffer up to `next`.
    void Flush(const char* next) {
        if (!failed && !WriteAll(fd.Get(), buffer.get(), static_cast<size_t>(next - buffer.get()))) failed = true;
    }

    bool Open(std::string_view cp932TargetPath) {
        failed = false;
        targetPath = HostPath(cp932TargetPath);
        if (targetPath.empty() || targetPath.back() == '/') return false;

        // An existing target must be a regular file that we may write; its mode
        // passes to the replacement, which the umask would otherwise narrow.
        struct stat info {};
        if (::lstat(targetPath.c_str(), &info) == 0) {
            const Descriptor probe = OpenRegular(targetPath, O_WRONLY, info);
            if (!probe.IsOpen()) return false;
            if (!CreateNewFile(0600)) return false;
            if (::fchmod(fd.Get(), info.st_mode & 07777) != 0) {
                RemoveNewFile();
                return false;
            }
            return true;
        }
        return errno == ENOENT && CreateNewFile(0666);
    }

    void RemoveNewFile() {
        fd.Close();
        if (!newPath.empty()) ::unlink(newPath.c_str());
        newPath.clear();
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

ReplacingTextWriter::ReplacingTextWriter() : m_impl(std::make_unique<Impl>()) { m_next = m_end = m_impl->buffer.get(); }
ReplacingTextWriter::~ReplacingTextWriter() { Discard(); }

bool ReplacingTextWriter::Open(std::string_view cp932TargetPath) {
    Discard();
    if (!m_impl->Open(cp932TargetPath)) return false;
    m_next = m_impl->buffer.get();
    m_end = m_next + kBufferSize;
    return true;
}

bool ReplacingTextWriter::IsOpen() const { return m_impl->fd.IsOpen(); }

void ReplacingTextWriter::Write(std::string_view text) {
    for (size_t lf = text.find('\n'); lf != std::string_view::npos; lf = text.find('\n')) {
        WriteLine(text.substr(0, lf + 1));
        text.remove_prefix(lf + 1);
    }
    WriteLine(text);
}

void ReplacingTextWriter::PutLong(std::string_view bytes) {
    Impl& out = *m_impl;
    if (!out.Accepting()) return;
    while (!bytes.empty()) {
        if (m_next == m_end) {
            out.Flush(m_next);
            m_next = out.buffer.get();
        }
        const size_t n = std::min(bytes.size(), static_cast<size_t>(m_end - m_next));
        std::memcpy(m_next, bytes.data(), n);
        m_next += n;
        bytes.remove_prefix(n);
    }
}

// Once a write has failed the buffer still takes bytes, to be dropped.
void ReplacingTextWriter::MakeRoom() {
    Impl& out = *m_impl;
    if (out.Accepting()) out.Flush(m_next);
    m_next = out.buffer.get();
    m_end = m_next + kBufferSize;
}

bool ReplacingTextWriter::Failed() const { return m_impl->failed; }

bool ReplacingTextWriter::Commit() {
    Impl& out = *m_impl;
    if (!out.fd.IsOpen()) return false;
    out.Flush(m_next);
    m_next = m_end = out.buffer.get();
    if (!out.fd.Close()) out.failed = true;
    if (!out.failed && ::rename(out.newPath.c_str(), out.targetPath.c_str()) != 0) out.failed = true;
    if (out.failed) {
        out.RemoveNewFile();
        return false;
    }
    out.newPath.clear();
    return true;
}

void ReplacingTextWriter::Discard() {
    m_impl->RemoveNewFile();
    m_next = m_end = m_impl->buffer.get();
}

bool OpensForUpdate(std::string_view cp932Path) {
    struct stat info {};
    return OpenRegular(HostPath(cp932Path), O_RDWR, info).IsOpen();
}

}  // namespace platform
