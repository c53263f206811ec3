#include "platform/text_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <system_error>
#include <vector>

#include "platform/ending_signals.h"
#include "platform/file_descriptor.h"
#include "platform/paths.h"
#include "platform/temporary_folder.h"
#include "platform/write_behind.h"

namespace platform {
namespace {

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

// The old file's extended attributes, its POSIX ACL among them, on the new
// file, as far as the program may set them; one it may not is left out.
void CopyAttributes(int from, int to) {
    std::vector<char> names(4096);
    ssize_t size = ::flistxattr(from, names.data(), names.size());
    if (size < 0 && errno == ERANGE) {
        const ssize_t needed = ::flistxattr(from, nullptr, 0);
        if (needed <= 0) return;
        names.resize(static_cast<size_t>(needed));
        size = ::flistxattr(from, names.data(), names.size());
    }
    std::vector<char> value;
    for (ssize_t at = 0; at < size; at += static_cast<ssize_t>(std::strlen(names.data() + at)) + 1) {
        const char* name = names.data() + at;
        const ssize_t length = ::fgetxattr(from, name, nullptr, 0);
        if (length < 0) continue;
        value.resize(static_cast<size_t>(length));
        if (::fgetxattr(from, name, value.data(), value.size()) == length) {
            ::fsetxattr(to, name, value.data(), value.size(), 0);
        }
    }
}

// Makes a rename or a new name in the folder last through a crash of the
// system. A file system that cannot flush a folder (EINVAL) keeps its names
// by other means.
bool SyncFolder(const std::string& folder) {
    const Descriptor fd(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    return fd.IsOpen() && (::fsync(fd.Get()) == 0 || errno == EINVAL);
}

// The first `size` bytes of `from` over the start of `to`. False with errno
// set when a read or write fails or `from` ends early.
bool CopyBytes(int from, int to, off_t size) {
    std::vector<char> buffer(std::min<off_t>(size, off_t{1} << 20));
    for (off_t at = 0; at < size;) {
        const ssize_t got = ::pread(from, buffer.data(), std::min<off_t>(size - at, buffer.size()), at);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) {
            if (got == 0) errno = EIO;
            return false;
        }
        for (ssize_t put = 0; put < got;) {
            const ssize_t wrote = ::pwrite(to, buffer.data() + put, static_cast<size_t>(got - put), at + put);
            if (wrote < 0 && errno == EINTR) continue;
            if (wrote < 0) return false;
            put += wrote;
        }
        at += got;
    }
    return true;
}

// Makes `fd` hold exactly the first `size` bytes of `from`, on the disk.
bool Overwrite(int fd, int from, off_t size) {
    return CopyBytes(from, fd, size) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
}

// Where the copies of a file rewritten in place may go: beside it where its
// folder allows, else in Vexa's folder, else the temporary one.
std::vector<std::string> ScratchFolders(const std::string& folder) {
    std::vector<std::string> folders = {folder};
    if (const ProgramFolder vexa = VexaFolder(); !vexa.host.empty()) folders.push_back(vexa.host);
    folders.push_back(TemporaryBase() + kPathSeparator);
    return folders;
}

// Whether the old file must be rewritten where it is, keeping its inode: one
// with a second name, whose other names would keep the old bytes, or one in
// a sticky folder that would refuse to let it be renamed over.
bool StaysWhereItIs(const struct stat& old, const std::string& folder) {
    if (old.st_nlink > 1) return true;
    struct stat info {};
    const uid_t user = ::geteuid();
    return ::stat(folder.empty() ? "." : folder.c_str(), &info) == 0 && (info.st_mode & S_ISVTX) != 0 && user != 0 &&
           user != old.st_uid && user != info.st_uid;
}

// A hidden name beside the target, as a file in one of its folders is named.
struct NamedFile {
    std::string path;  // empty while there is none
    RemovedOnSignal slot{RemovedOnSignal::Kind::File};

    // Forgets the name; the file stays.
    void Forget() {
        slot.Clear();
        path.clear();
    }
    // Removes the file of the name.
    void Remove() {
        const EndingSignalsHeld held;
        if (!path.empty()) ::unlink(path.c_str());
        Forget();
    }
};

}  // namespace

StoredText::StoredText(std::string_view text) {
    for (const char c : text) {
        if (c == '\n') m_bytes += '\r';
        m_bytes += c;
    }
}

// The new file is flushed before it takes the old one's name and the folder
// after, so that a crash of the system leaves the old bytes or the new, never
// an empty file. A file kept where it is (the target's inode) is rewritten in
// place from the new file, its old bytes first copied aside and put back on a
// failure.
struct ReplacingTextWriter::Impl {
    Descriptor fd;           // the new file
    Descriptor inPlace;      // the old file, when it is rewritten where it is
    std::string targetPath;  // the file replaced, its links followed
    NamedFile newFile;       // the new file's name; none while it has none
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

        const std::string folder = FolderOf(targetPath);
        struct stat info {};
        if (::lstat(targetPath.c_str(), &info) != 0) {
            return errno == ENOENT ? CreateNewFile(folder, 0666) : Fail(errno);
        }
        // The old file must open for reading and writing, as a file that is
        // replaced is opened; its mode passes to the replacement, which the
        // umask would otherwise narrow.
        int refused = 0;
        Descriptor old = OpenKind(targetPath, O_RDWR | O_NONBLOCK, IsRegular, info, refused);
        if (!old.IsOpen()) return Fail(refused);
        if (!StaysWhereItIs(info, folder)) {
            if (CreateNewFile(folder, 0600)) return TakeOver(old.Get(), info);
            // A folder that takes no new file may still hold a file the user may write.
            if (error != EACCES && error != EPERM) return false;
            failed = false;
            error = 0;
        }
        inPlace = std::move(old);
        return OpenScratch();
    }

    // What makes the old file that file passes to the new one: its owner and
    // group as far as the program may, its mode and its extended attributes.
    bool TakeOver(int old, const struct stat& info) {
        KeepOwner(fd.Get(), info);
        if (::fchmod(fd.Get(), info.st_mode & 07777) != 0) {
            Fail(errno);
            RemoveNewFile();
            return false;
        }
        CopyAttributes(old, fd.Get());
        return true;
    }

    // The new bytes of a file rewritten in place, in the first folder that takes them.
    // Fails with the error of the target's own folder.
    bool OpenScratch() {
        int first = 0;
        for (const std::string& folder : ScratchFolders(FolderOf(targetPath))) {
            failed = false;
            error = 0;
            if (CreateNewFile(folder, 0600)) return true;
            if (first == 0) first = error;
        }
        inPlace.Close();
        error = first;
        return false;
    }

    void RemoveNewFile() {
        fd.Close();
        inPlace.Close();
        newFile.Remove();
    }

    // An unnamed file where the file system has them, else a named one.
    bool CreateNewFile(const std::string& folder, mode_t mode) {
        if (newFiles == NewFiles::UnnamedWherePossible && UnnamedFilesCanBeLinked()) {
            fd = Descriptor(::open(folder.empty() ? "." : folder.c_str(), O_TMPFILE | O_RDWR | O_CLOEXEC, mode));
            if (fd.IsOpen()) return true;
        }
        return NewName(folder, newFile, [&](const std::string& path) {
            fd = Descriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, mode));
            return fd.IsOpen();
        });
    }

    // Gives an unnamed new file a name beside the target, to be renamed over it.
    bool LinkIn() {
        const std::string entry = "/proc/self/fd/" + std::to_string(fd.Get());
        return !newFile.path.empty() || NewName(FolderOf(targetPath), newFile, [&](const std::string& path) {
            return ::linkat(AT_FDCWD, entry.c_str(), AT_FDCWD, path.c_str(), AT_SYMLINK_FOLLOW) == 0;
        });
    }

    // Offers fresh hidden names in the folder until `make` takes one, false
    // with errno set where it fails; a name that is taken already makes it
    // try the next. The name is then held for the signal handler.
    template <typename Make>
    bool NewName(const std::string& folder, NamedFile& into, Make make) {
        const std::string name = targetPath.substr(FolderOf(targetPath).size());
        std::mt19937_64 random = NameGenerator();
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            std::string path = TemporaryName(folder, name, random);
            const EndingSignalsHeld held;
            if (make(path)) {
                into.path = std::move(path);
                into.slot.Hold(into.path.c_str());
                return true;
            }
            if (errno != EEXIST) return Fail(errno);
        }
        return Fail(EEXIST);
    }

    bool Commit(const char* next) {
        if (!fd.IsOpen()) return false;
        FlushLast(next);
        if (!failed) {
            // A scratch file is only read back: the target itself is flushed.
            if (inPlace.IsOpen()) {
                RewriteInPlace();
            } else if (::fsync(fd.Get()) != 0) {
                Fail(errno);
            } else {
                LinkIn();
            }
        }
        if (!fd.Close()) Fail(errno);
        if (failed || inPlace.IsOpen()) {
            RemoveNewFile();
            return !failed;
        }
        {
            const EndingSignalsHeld held;
            if (::rename(newFile.path.c_str(), targetPath.c_str()) != 0) {
                Fail(errno);
                RemoveNewFile();
                return false;
            }
            newFile.Forget();
        }
        // The new bytes have the name now; a crash may still lose the rename.
        return SyncFolder(FolderOf(targetPath)) || Fail(errno);
    }

    // The new bytes over the old file's, after a copy of the old ones, on the
    // disk, in one of the scratch folders; on a failure the copy goes back.
    // Until the copy is gone, the signals that end the program wait.
    void RewriteInPlace() {
        struct stat old {};
        if (::fstat(inPlace.Get(), &old) != 0) {
            Fail(errno);
            return;
        }
        const off_t newSize = ::lseek(fd.Get(), 0, SEEK_CUR);
        NamedFile copyName;
        Descriptor copy;
        for (const std::string& folder : ScratchFolders(FolderOf(targetPath))) {
            const bool made = NewName(folder, copyName, [&](const std::string& path) {
                copy = Descriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
                return copy.IsOpen();
            });
            if (!made) continue;
            if (Overwrite(copy.Get(), inPlace.Get(), old.st_size) && SyncFolder(folder)) break;
            Fail(errno);
            copy.Close();
            copyName.Remove();
        }
        if (!copy.IsOpen()) return;  // the old file untouched, failed with the last copy's error
        failed = false;
        error = 0;
        // From here the copy may be the only whole old bytes: no handler removes it.
        copyName.slot.Clear();
        const EndingSignalsHeld held;
        if (!Overwrite(inPlace.Get(), fd.Get(), newSize)) {
            Fail(errno);
            Overwrite(inPlace.Get(), copy.Get(), old.st_size);
        }
        copy.Close();
        copyName.Remove();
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

}  // namespace platform
