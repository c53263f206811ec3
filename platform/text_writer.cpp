#include "platform/text_writer.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <system_error>
#include <vector>

#include "platform/cp932.h"
#include "platform/ending_signals.h"
#include "platform/file_descriptor.h"
#include "platform/old_bytes.h"
#include "platform/paths.h"
#include "platform/temporary_folder.h"
#include "platform/write_behind.h"

namespace platform {
namespace {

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
        // A link that cannot be looked at must not be taken for a file, to be replaced by one.
        if (::lstat(path.c_str(), &info) != 0) {
            if (errno == ENOENT) return true;
            error = errno;
            return false;
        }
        if (!S_ISLNK(info.st_mode)) return true;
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

// Whether the new file could take the old file's owner and group: only root
// gives a file away, and an owner may keep a group that is theirs.
bool KeepsOwner(int fd, const struct stat& old) {
    if (::fchown(fd, old.st_uid, old.st_gid) != 0 && ::fchown(fd, static_cast<uid_t>(-1), old.st_gid) != 0) {
        return false;
    }
    struct stat now {};
    return ::fstat(fd, &now) == 0 && now.st_uid == old.st_uid && now.st_gid == old.st_gid;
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

// Makes `fd` hold exactly the first `size` bytes of `from`, on the disk.
bool Overwrite(int fd, int from, off_t size) {
    return CopyBytes(from, 0, fd, 0, size) && ::ftruncate(fd, size) == 0 && ::fsync(fd) == 0;
}

// Where the new bytes of a file rewritten in place may wait: beside it where
// its folder allows, else in Vexa's folder, else the temporary one.
std::vector<std::string> ScratchFolders(const std::string& folder) {
    std::vector<std::string> folders = {folder};
    if (const ProgramFolder vexa = VexaFolder(); !vexa.host.empty()) folders.push_back(vexa.host);
    folders.push_back(TemporaryBase() + kPathSeparator);
    return folders;
}

// Where the copy of its old bytes may go: on a disk, where the next start
// looks (CopyFolders), beside the file where it lies there.
std::vector<std::string> OldBytesFolders(const std::string& folder) {
    std::vector<std::string> folders = CopyFolders();
    if (std::find(folders.begin(), folders.end(), folder) != folders.end()) {
        std::erase(folders, folder);
        folders.insert(folders.begin(), folder);
    }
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
// place from the new file, its old bytes first copied aside, on the disk, and
// put back on a failure. The old file is locked from the open to the end of
// the commit, so that writes of the same file take turns.
struct ReplacingTextWriter::Impl {
    Descriptor fd;           // the new file
    Descriptor old;          // the old file, locked; closed where there is none
    bool inPlace = false;    // whether the old file is rewritten where it is
    std::string targetPath;  // the file replaced, its links followed
    NamedFile newFile;       // the new file's name; none while it has none
    NewFiles newFiles;
    WriteBehind behind;  // the buffers, written out as they fill
    bool failed = false;
    int error = 0;
    LeftCopy left;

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
        inPlace = false;
        left = {};
        targetPath = HostPath(cp932TargetPath);
        if (targetPath.empty() || targetPath.back() == kPathSeparator)
            return Fail(targetPath.empty() ? ENOENT : EISDIR);
        if (!FollowLinks(targetPath, error)) return Fail(error);

        const std::string folder = FolderOf(targetPath);
        struct stat info {};
        if (!OpenLocked(info)) return false;
        if (!old.IsOpen()) return CreateNewFile(folder, 0666);
        if (!StaysWhereItIs(info, folder)) {
            if (CreateNewFile(folder, 0600)) {
                if (KeepsOwner(fd.Get(), info)) return TakeOver(info);
                // A file of an owner or group the new file cannot have keeps them where it is.
                DropNewFile();
            } else if (error != EACCES && error != EPERM) {
                // A folder that takes no new file may still hold a file the user may write.
                old.Close();
                return false;
            }
            failed = false;
            error = 0;
        }
        inPlace = true;
        return OpenScratch();
    }

    // The old file, open for reading and writing (as a file that is replaced
    // is opened) and locked, with what it is; none when there is no file yet.
    // A file replaced while the lock was waited for is opened again.
    bool OpenLocked(struct stat& info) {
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            if (::lstat(targetPath.c_str(), &info) != 0) return errno == ENOENT || Fail(errno);
            int refused = 0;
            old = OpenKind(targetPath, O_RDWR | O_NONBLOCK | O_NOFOLLOW, IsRegular, info, refused);
            if (!old.IsOpen()) return Fail(refused);
            if (!LockExclusively(old.Get())) return Fail(errno);
            struct stat now {};
            if (::lstat(targetPath.c_str(), &now) == 0 && now.st_dev == info.st_dev && now.st_ino == info.st_ino) {
                return ::fstat(old.Get(), &info) == 0 || Fail(errno);
            }
            old.Close();
        }
        return Fail(EAGAIN);
    }

    // What makes the old file that file passes to the new one: its owner and
    // group (KeepsOwner), its mode and its extended attributes.
    bool TakeOver(const struct stat& info) {
        if (::fchmod(fd.Get(), info.st_mode & 07777) != 0) {
            Fail(errno);
            RemoveNewFile();
            return false;
        }
        CopyAttributes(old.Get(), fd.Get());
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
        old.Close();
        error = first;
        return false;
    }

    void DropNewFile() {
        fd.Close();
        newFile.Remove();
    }

    void RemoveNewFile() {
        DropNewFile();
        old.Close();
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
        constexpr int kAttempts = 100;
        for (int attempt = 0; attempt < kAttempts; ++attempt) {
            std::string path = HiddenName(folder, name, ".tmp");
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
        // A text that could not be converted went in as it was, wrong bytes.
        if (const int unconverted = ConversionFailure(); unconverted != 0) Fail(unconverted);
        if (!failed && inPlace) RewriteInPlace();
        if (!failed && !inPlace && ::fsync(fd.Get()) != 0) Fail(errno);
        if (!failed && !inPlace) LinkIn();
        // A scratch file is only read back: its close changes nothing.
        if (failed || inPlace) {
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
        // The new bytes have the name now, whatever comes of the folder's
        // flush (which a crash of the system may still undo) or of the close,
        // the bytes being on the disk already.
        static_cast<void>(SyncFolder(FolderOf(targetPath), fd.Get()));
        RemoveNewFile();
        return true;
    }

    // The new bytes over the old file's, after a copy of the old ones, on the
    // disk; on a failure the copy goes back, and stays where it cannot.
    // Until the copy is gone, the signals that end the program wait.
    void RewriteInPlace() {
        struct stat info {};
        if (::fstat(old.Get(), &info) != 0) {
            Fail(errno);
            return;
        }
        const off_t newSize = ::lseek(fd.Get(), 0, SEEK_CUR);
        if (newSize < 0) {
            Fail(errno);
            return;
        }
        OldBytesCopy copy;
        if (!copy.Make(old.Get(), info.st_size, targetPath, OldBytesFolders(FolderOf(targetPath)))) {
            Fail(errno);
            return;
        }
        const EndingSignalsHeld held;
        copy.Keep();
        if (Overwrite(old.Get(), fd.Get(), newSize)) {
            // The file is whole and new: the copy goes even where the mark did not take.
            static_cast<void>(copy.MarkNew());
        } else {
            Fail(errno);
            if (!copy.PutBack(old.Get())) {
                left = {copy.Path(), true, error};
                return;
            }
        }
        if (!copy.Remove()) left = {copy.Path(), false, errno};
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

const ReplacingTextWriter::LeftCopy& ReplacingTextWriter::Left() const { return m_impl->left; }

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
