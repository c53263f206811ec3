#include "platform/text_writer.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <system_error>

#include "platform/file_descriptor.h"
#include "platform/paths.h"
#include "platform/write_behind.h"

namespace platform {
namespace {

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

}  // namespace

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
    WriteBehind behind;  // the buffers, written out as they fill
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

    // Hands the buffer up to `next` over to be written out; a failed write
    // shows at a later hand-over, or at the drain.
    void Flush(const char* next) {
        if (!failed) behind.Hand(fd.Get(), next);
        if (const int written = behind.Error()) Fail(written);
    }

    // Writes out the rest of the buffer, up to `next`, after every byte
    // handed over, keeping a failure.
    void FlushLast(const char* next) {
        if (const int written = failed ? behind.Finish() : behind.Finish(fd.Get(), next)) Fail(written);
    }

    // Waits until every byte handed over is written, keeping a failure.
    void Drain() {
        if (const int written = behind.Finish()) Fail(written);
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
        FlushLast(next);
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
    m_next = m_end = m_impl->behind.Buffer();
}
ReplacingTextWriter::~ReplacingTextWriter() { Discard(); }

bool ReplacingTextWriter::Open(std::string_view cp932TargetPath) {
    Discard();
    if (!m_impl->Open(cp932TargetPath)) return false;
    m_next = m_impl->behind.Buffer();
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
            m_next = out.behind.Buffer();
            m_end = m_next + kBufferSize;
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
    m_next = out.behind.Buffer();
    m_end = m_next + kBufferSize;
}

bool ReplacingTextWriter::Failed() const { return m_impl->failed; }

int ReplacingTextWriter::Error() const { return m_impl->error; }

bool ReplacingTextWriter::Commit() {
    const bool committed = m_impl->Commit(m_next);
    m_next = m_end = m_impl->behind.Buffer();
    return committed;
}

void ReplacingTextWriter::Discard() {
    m_impl->Drain();
    m_impl->RemoveNewFile();
    m_next = m_end = m_impl->behind.Buffer();
}

bool OpensForUpdate(std::string_view cp932Path) {
    struct stat info {};
    int error = 0;
    return OpenKind(HostPath(cp932Path), O_RDWR | O_NONBLOCK, IsRegular, info, error).IsOpen();
}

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
