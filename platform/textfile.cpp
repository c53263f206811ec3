#include "platform/textfile.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <atomic>
#include <bit>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/paths.h"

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

// The kinds of file that are opened: what is read, what is replaced.
bool IsReadable(mode_t mode) { return S_ISREG(mode) || S_ISFIFO(mode); }
bool IsRegular(mode_t mode) { return S_ISREG(mode); }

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

// How many open readers read the file that is the standard input.
int g_standardInputReaders = 0;

bool IsStandardInput(const struct stat& file) {
    struct stat input {};
    return ::fstat(STDIN_FILENO, &input) == 0 && input.st_dev == file.st_dev && input.st_ino == file.st_ino;
}

// The names of the writers' named new files, for the signal handler to remove.
// A writer holds a slot while its file has a name; beyond the slots a file is
// not removed on a signal.
constexpr size_t kNamedFileSlots = 8;
std::atomic<const char*> g_namedFiles[kNamedFileSlots];
static_assert(std::atomic<const char*>::is_always_lock_free, "the signal handler may read the slots");

// A slot of g_namedFiles, held from a name's creation until it is gone.
class NamedFileSlot {
public:
    ~NamedFileSlot() { Clear(); }
    void Hold(const char* name) {
        Clear();
        for (std::atomic<const char*>& slot : g_namedFiles) {
            const char* empty = nullptr;
            if (slot.compare_exchange_strong(empty, name)) {
                m_slot = &slot;
                return;
            }
        }
    }
    void Clear() {
        if (m_slot != nullptr) m_slot->store(nullptr);
        m_slot = nullptr;
    }

private:
    std::atomic<const char*>* m_slot = nullptr;
};

// The signals that end the program, held back while a named new file gets or
// loses its name and its slot, so that none comes between the two.
class EndingSignalsHeld {
public:
    EndingSignalsHeld() {
        sigset_t ending;
        ::sigemptyset(&ending);
        for (const int number : {SIGTERM, SIGINT, SIGHUP}) ::sigaddset(&ending, number);
        ::pthread_sigmask(SIG_BLOCK, &ending, &m_before);
    }
    ~EndingSignalsHeld() { ::pthread_sigmask(SIG_SETMASK, &m_before, nullptr); }
    EndingSignalsHeld(const EndingSignalsHeld&) = delete;
    EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;

private:
    sigset_t m_before;
};

// Async-signal-safe: the disposition is back to the default when this runs.
void RemoveNamedFilesAndEnd(int number) {
    for (const std::atomic<const char*>& slot : g_namedFiles) {
        if (const char* name = slot.load()) ::unlink(name);
    }
    ::raise(number);
}

// Writes all of the bytes, as often as the system takes only a part of them.
// False with errno set when a write fails.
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

// O_EXCL and linkat guarantee that a name is new; the generator only makes
// clashes rare.
std::mt19937_64 NameGenerator() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch().count();
    return std::mt19937_64(static_cast<std::uint64_t>(now) ^ static_cast<std::uint64_t>(::getpid()));
}

// The folder part of a host path, with its separator; empty for a bare name.
std::string FolderOf(const std::string& path) {
    const size_t slash = path.rfind(kPathSeparator);
    return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

// The file that a path names once its symbolic links are followed, a relative
// link from the link's folder; the path itself when it is no link or names
// nothing yet. False, with `error`, for a loop of links.
bool FollowLinks(std::string& path, int& error) {
    constexpr int kMostLinks = 40;  // as the system follows them
    for (int hop = 0; hop < kMostLinks; ++hop) {
        struct stat info {};
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) return true;
        std::error_code failure;
        const std::string target = std::filesystem::read_symlink(path, failure);
        if (failure) {
            error = failure.value();
            return false;
        }
        path = !target.empty() && target.front() == kPathSeparator ? target : FolderOf(path) + target;
    }
    error = ELOOP;
    return false;
}

// An unnamed file is linked in through its entry in /proc, which must be there.
bool UnnamedFilesCanBeLinked() { return ::access("/proc/self/fd", X_OK) == 0; }

// The owner and group of the old file, as far as the program may: only root
// gives a file away, and an owner may keep a group that is theirs.
bool KeepOwner(int fd, const struct stat& old) {
    return ::fchown(fd, old.st_uid, old.st_gid) == 0 || ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) == 0;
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

// realloc, not a vector: a large block's pages are moved, not copied, as it
// grows, so a long line costs about its own size.
struct FreeBytes {
    void operator()(char* bytes) const { std::free(bytes); }
};

struct TextReader::Impl {
    // The byte before the unread ones, kept in front of them.
    static constexpr size_t kHistory = 1;

    Descriptor fd;
    // The history byte, the bytes read, and slack that a scan may look at.
    std::unique_ptr<char, FreeBytes> buffer{static_cast<char*>(std::calloc(kHistory + kBufferSize + kScanSlack, 1))};
    size_t capacity = kBufferSize;
    size_t begin = kHistory;  // where the next line starts
    size_t end = kHistory;
    size_t blockStart = 0;   // the block that lineFeeds describes
    uint64_t lineFeeds = 0;  // its line feeds
    bool blockValid = false;
    bool ended = false;
    bool failed = false;
    int error = 0;
    // The bytes that a regular file held at its open and those read of it;
    // they tell how far a line can still grow.
    size_t fileSize = 0;
    size_t bytesRead = 0;
    bool standardInput = false;

    Impl() {
        if (!buffer) throw std::bad_alloc();
        Reset();
    }

    // Empty, at the start of a line.
    void Reset() {
        buffer.get()[0] = '\n';
        begin = end = kHistory;
        blockValid = ended = failed = false;
        error = 0;
        fileSize = bytesRead = 0;
        if (standardInput) --g_standardInputReaders;
        standardInput = false;
    }

    bool Fail(int why) {
        failed = true;
        error = why;
        return false;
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
            lineFeeds = LineFeedBits(buffer.get() + from, end - from);
            blockValid = true;
        }
    }

    // Room for a line that fills the buffer: half as much again, or what the
    // rest of a regular file holds where that is less, and a byte to find its
    // end by. False when there is no memory for it.
    bool Grow() {
        const size_t rest = fileSize > bytesRead ? fileSize - bytesRead : 0;
        const size_t more = rest > 0 && rest < capacity / 2 ? rest + 1 : capacity / 2;
        char* grown = static_cast<char*>(std::realloc(buffer.get(), kHistory + capacity + more + kScanSlack));
        if (grown == nullptr) return Fail(ENOMEM);
        static_cast<void>(buffer.release());
        buffer.reset(grown);
        std::memset(grown + kHistory + capacity, 0, more + kScanSlack);
        capacity += more;
        return true;
    }

    // Moves the unread bytes, and the one before them, to the front, grows
    // the buffer when a line fills it, and reads more behind them. False at
    // the end of the file or on an error.
    bool Refill() {
        char* data = buffer.get();
        data[0] = data[begin - 1];
        std::memmove(data + kHistory, data + begin, end - begin);
        end = kHistory + end - begin;
        begin = kHistory;
        blockValid = false;
        if (end - kHistory == capacity && !Grow()) return false;
        for (;;) {
            const ssize_t got = ::read(fd.Get(), buffer.get() + end, kHistory + capacity - end);
            if (got > 0) {
                end += static_cast<size_t>(got);
                bytesRead += static_cast<size_t>(got);
                return true;
            }
            if (got == 0) {
                ended = true;
                return false;
            }
            if (errno != EINTR) return Fail(errno);
        }
    }

    std::string_view Take(size_t length, size_t next) {
        const std::string_view line(buffer.get() + begin, length);
        begin = next;
        return line;
    }
};

TextReader::TextReader() : m_impl(std::make_unique<Impl>()) {}
TextReader::~TextReader() { Close(); }

bool TextReader::Open(std::string_view cp932Path) {
    Close();
    Impl& in = *m_impl;
    const std::string host = HostPath(cp932Path);
    // Only a FIFO's open waits, for its writer: any other file opens at once,
    // even one that became a FIFO in between, which then reads as it stands.
    struct stat info {};
    const bool fifo = ::stat(host.c_str(), &info) == 0 && S_ISFIFO(info.st_mode);
    in.fd = OpenKind(host, O_RDONLY | (fifo ? 0 : O_NONBLOCK), IsReadable, info, in.error);
    if (!in.fd.IsOpen()) return false;
    if (!fifo) ::fcntl(in.fd.Get(), F_SETFL, ::fcntl(in.fd.Get(), F_GETFL) & ~O_NONBLOCK);
    if (S_ISREG(info.st_mode)) {
        in.fileSize = static_cast<size_t>(info.st_size);
        ::posix_fadvise(in.fd.Get(), 0, 0, POSIX_FADV_SEQUENTIAL);
    }
    in.standardInput = IsStandardInput(info);
    if (in.standardInput) ++g_standardInputReaders;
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
            char* const data = in.buffer.get();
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

int TextReader::Error() const { return m_impl->error; }

std::string_view TextReader::Unread() const {
    const Impl& in = *m_impl;
    return {in.buffer.get() + in.begin, in.end - in.begin};
}

void TextReader::Take(size_t size) { m_impl->begin += size; }

void TextReader::TakeMark(size_t size) {
    Impl& in = *m_impl;
    in.begin += size;
    in.buffer.get()[in.begin - 1] = '\n';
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
    std::string targetPath;  // the file replaced, its links followed
    std::string newPath;     // the new file's name; empty while it has none
    NamedFileSlot slot;      // holds newPath for the signal handler
    NewFiles newFiles;
    std::unique_ptr<char[]> buffer = std::make_unique<char[]>(kBufferSize + kScanSlack);
    bool failed = false;
    int error = 0;

    // Always false: the first failure is the one kept.
    bool Fail(int why) {
        if (!failed) error = why;
        failed = true;
        return false;
    }

    // False, the text to be dropped, once a write has failed; a write without
    // a new file open counts as failed.
    bool Accepting() {
        if (!fd.IsOpen()) Fail(EBADF);
        return !failed;
    }

    // Writes out the buffer up to `next`.
    void Flush(const char* next) {
        if (!failed && !WriteAll(fd.Get(), buffer.get(), static_cast<size_t>(next - buffer.get()))) Fail(errno);
    }

    bool Open(std::string_view cp932TargetPath) {
        failed = false;
        error = 0;
        targetPath = HostPath(cp932TargetPath);
        if (targetPath.empty() || targetPath.back() == kPathSeparator)
            return Fail(targetPath.empty() ? ENOENT : EISDIR);
        if (!FollowLinks(targetPath, error)) return Fail(error);

        struct stat info {};
        if (::lstat(targetPath.c_str(), &info) != 0) return errno == ENOENT ? CreateNewFile(0666) : Fail(errno);
        // The old file must open for reading and writing, as a file that is
        // replaced is opened; its mode passes to the replacement, which the
        // umask would otherwise narrow.
        int refused = 0;
        if (!OpenKind(targetPath, O_RDWR | O_NONBLOCK, IsRegular, info, refused).IsOpen()) return Fail(refused);
        if (!CreateNewFile(0600)) return false;
        KeepOwner(fd.Get(), info);
        if (::fchmod(fd.Get(), info.st_mode & 07777) != 0) {
            Fail(errno);
            RemoveNewFile();
            return false;
        }
        return true;
    }

    void RemoveNewFile() {
        fd.Close();
        const EndingSignalsHeld held;
        if (!newPath.empty()) ::unlink(newPath.c_str());
        slot.Clear();
        newPath.clear();
    }

    // An unnamed file where the file system has them, else a named one.
    bool CreateNewFile(mode_t mode) {
        const std::string folder = FolderOf(targetPath);
        if (newFiles == NewFiles::UnnamedWherePossible && UnnamedFilesCanBeLinked()) {
            fd = Descriptor(::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
            if (fd.IsOpen()) return true;
        }
        return NewName([&](const std::string& path) {
            fd = Descriptor(::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
            return fd.IsOpen();
        });
    }

    // Gives an unnamed new file a name beside the target, to be renamed over it.
    bool LinkIn() {
        const std::string entry = "/proc/self/fd/" + std::to_string(fd.Get());
        return !newPath.empty() || NewName([&](const std::string& path) {
            return ::linkat(AT_FDCWD, entry.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
        });
    }

    // Offers fresh hidden names beside the target until `make` takes one,
    // false with errno set where it fails; a name that is taken already makes
    // it try the next. The name is then held for the signal handler.
    template <typename Make>
    bool NewName(Make make) {
        const std::string folder = FolderOf(targetPath);
        const std::string name = targetPath.substr(folder.size());
        std::mt19937_64 random = NameGenerator();
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            std::string path = TemporaryName(folder, name, random);
            const EndingSignalsHeld held;
            if (make(path)) {
                newPath = std::move(path);
                slot.Hold(newPath.c_str());
                return true;
            }
            if (errno != EEXIST) return Fail(errno);
        }
        return Fail(EEXIST);
    }

    bool Commit(const char* next) {
        if (!fd.IsOpen()) return false;
        Flush(next);
        if (!failed) LinkIn();
        if (!fd.Close()) Fail(errno);
        if (failed) {
            RemoveNewFile();
            return false;
        }
        const EndingSignalsHeld held;
        if (::rename(newPath.c_str(), targetPath.c_str()) != 0) {
            Fail(errno);
            RemoveNewFile();
            return false;
        }
        slot.Clear();
        newPath.clear();
        return true;
    }
};

ReplacingTextWriter::ReplacingTextWriter(NewFiles newFiles) : m_impl(std::make_unique<Impl>()) {
    m_impl->newFiles = newFiles;
    m_next = m_end = m_impl->buffer.get();
}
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

int ReplacingTextWriter::Error() const { return m_impl->error; }

bool ReplacingTextWriter::Commit() {
    const bool committed = m_impl->Commit(m_next);
    m_next = m_end = m_impl->buffer.get();
    return committed;
}

void ReplacingTextWriter::Discard() {
    m_impl->RemoveNewFile();
    m_next = m_end = m_impl->buffer.get();
}

bool OpensForUpdate(std::string_view cp932Path) {
    struct stat info {};
    int error = 0;
    return OpenKind(HostPath(cp932Path), O_RDWR | O_NONBLOCK, IsRegular, info, error).IsOpen();
}

bool StandardInputIsTaken() { return g_standardInputReaders > 0; }

void PrepareForSignals() {
    ::signal(SIGXFSZ, SIG_IGN);
    struct sigaction action {};
    action.sa_handler = RemoveNamedFilesAndEnd;
    // Back to the default on entry and not held back, so that the raise in
    // the handler ends the program at once.
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    sigemptyset(&action.sa_mask);
    for (const int ending : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal ignored from the start (nohup, a background job) stays so.
        struct sigaction before {};
        if (::sigaction(ending, nullptr, &before) == 0 && before.sa_handler != SIG_IGN) {
            ::sigaction(ending, &action, nullptr);
        }
    }
}

}  // namespace platform
