#include "platform/old_bytes.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <memory>
#include <optional>
#include <string_view>

#include "platform/paths.h"

namespace platform {
namespace {

// The record: the mark, the state ('O' while the file may hold anything but
// the new bytes, 'N' once it holds them), the old size in decimal, the file's
// host path, a NUL.
constexpr std::string_view kMark = "VEXA OLD BYTES 1\n";
constexpr char kOld = 'O';
constexpr char kNew = 'N';
constexpr std::string_view kEnding = ".old";
constexpr size_t kLongestRecord = kMark.size() + 2 + 21 + 4096 + 1;

std::string Record(const std::string& target, off_t size) {
    return std::string(kMark) + kOld + "\n" + std::to_string(size) + "\n" + target + '\0';
}

// A copy's record as read back; `start` 0 where it is none or cut short.
struct ReadRecord {
    char state = 0;
    off_t size = 0;
    std::string target;
    off_t start = 0;
};

ReadRecord ReadRecordOf(int fd) {
    std::string bytes(kLongestRecord, '\0');
    const ssize_t got = ::pread(fd, bytes.data(), bytes.size(), 0);
    ReadRecord record;
    if (got <= 0) return record;
    bytes.resize(static_cast<size_t>(got));
    if (!bytes.starts_with(kMark) || bytes.size() < kMark.size() + 2) return record;
    const size_t sizeAt = kMark.size() + 2;
    const size_t sizeEnd = bytes.find('\n', sizeAt);
    const size_t targetEnd = bytes.find('\0', sizeEnd == std::string::npos ? bytes.size() : sizeEnd);
    if (sizeEnd == std::string::npos || targetEnd == std::string::npos) return record;
    const auto parsed = std::from_chars(bytes.data() + sizeAt, bytes.data() + sizeEnd, record.size);
    if (parsed.ec != std::errc() || parsed.ptr != bytes.data() + sizeEnd) return record;
    record.state = bytes[kMark.size()];
    record.target = bytes.substr(sizeEnd + 1, targetEnd - sizeEnd - 1);
    record.start = static_cast<off_t>(targetEnd + 1);
    return record;
}

bool WriteAll(int fd, std::string_view bytes, off_t at) {
    while (!bytes.empty()) {
        const ssize_t wrote = ::pwrite(fd, bytes.data(), bytes.size(), at);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return false;
        bytes.remove_prefix(static_cast<size_t>(wrote));
        at += wrote;
    }
    return true;
}

// The file cut to `size` where it is longer, as a rewrite that failed before its cut leaves it.
bool CutTo(int file, off_t size) {
    struct stat info {};
    return ::fstat(file, &info) == 0 && (info.st_size == size || ::ftruncate(file, size) == 0);
}

// The old bytes at `start` of `copy` made the whole of `file`, on the disk, and read back.
bool CopyBack(int copy, off_t start, off_t size, int file) {
    return CopyBytes(copy, start, file, 0, size) && CutTo(file, size) && ::fsync(file) == 0 &&
           SameBytes(copy, start, file, 0, size);
}

bool RemoveFlushed(const std::string& path, const std::string& folder, int fd) {
    return ::unlink(path.c_str()) == 0 && SyncFolder(folder, fd);
}

// The names in the folder that may be copies, by their look.
std::vector<std::string> CopyNames(const std::string& folder) {
    std::vector<std::string> names;
    const std::unique_ptr<DIR, int (*)(DIR*)> dir(::opendir(folder.c_str()), ::closedir);
    if (!dir) return names;
    while (const dirent* entry = ::readdir(dir.get())) {
        const std::string_view name = entry->d_name;
        if (name.starts_with('.') && name.ends_with(kEnding) && name.size() > 2 + 6 + kEnding.size()) {
            names.emplace_back(name);
        }
    }
    return names;
}

// One copy: nothing when it is not one of the user's copies, or a running
// write has removed it by the time its file's lock is had.
std::optional<RecoveredCopy> Recover(const std::string& folder, const std::string& name) {
    const std::string path = folder + name;
    const Descriptor copy(::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY));
    struct stat info {};
    if (!copy.IsOpen() || ::fstat(copy.Get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_uid != ::geteuid()) {
        return std::nullopt;
    }
    const std::string target = ReadRecordOf(copy.Get()).target;
    if (target.empty()) return std::nullopt;  // not a copy, or one whose record is still being written
    RecoveredCopy done{RecoveredCopy::What::Removed, target, path};
    struct stat fileInfo {};
    int openError = 0;
    const Descriptor file = OpenKind(target, O_RDWR | O_NONBLOCK, IsRegular, fileInfo, openError);
    if (file.IsOpen() && !LockExclusively(file.Get())) openError = errno;
    // A write that held the lock has removed its copy, or finished it.
    if (::fstat(copy.Get(), &info) != 0 || info.st_nlink == 0) return std::nullopt;
    const ReadRecord record = ReadRecordOf(copy.Get());
    // A copy cut short was being made: its file was never touched, as is one marked new.
    const bool whole = info.st_size >= record.start + record.size;
    if (whole && record.state != kNew) {
        done.what = RecoveredCopy::What::NotPutBack;
        if (!file.IsOpen() || openError != 0) {
            done.error = openError;
            return done;
        }
        errno = 0;
        if (!CopyBack(copy.Get(), record.start, record.size, file.Get())) {
            done.error = errno != 0 ? errno : EIO;
            return done;
        }
        done.what = RecoveredCopy::What::PutBack;
    }
    if (!RemoveFlushed(path, folder, copy.Get())) {
        done.what = RecoveredCopy::What::NotRemoved;
        done.error = errno;
    }
    return done;
}

}  // namespace

bool OldBytesCopy::Make(int file, off_t size, const std::string& target, const std::vector<std::string>& folders) {
    const std::string name = target.substr(target.rfind(kPathSeparator) + 1);
    const std::string record = Record(target, size);
    int error = ENOENT;
    for (const std::string& folder : folders) {
        std::string path = HiddenName(folder, name, kEnding);
        {
            const EndingSignalsHeld held;
            m_fd = Descriptor(::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0600));
            if (!m_fd.IsOpen()) {
                error = errno;
                continue;
            }
            m_path = std::move(path);
            m_slot.Hold(m_path.c_str());
        }
        m_folder = folder;
        m_start = static_cast<off_t>(record.size());
        m_size = size;
        if (WriteAll(m_fd.Get(), record, 0) && CopyBytes(file, 0, m_fd.Get(), m_start, size) &&
            ::fsync(m_fd.Get()) == 0 && SyncFolder(folder, m_fd.Get())) {
            return true;
        }
        error = errno;
        const EndingSignalsHeld held;
        ::unlink(m_path.c_str());
        m_slot.Clear();
        m_fd.Close();
        m_path.clear();
    }
    errno = error;
    return false;
}

bool OldBytesCopy::MarkNew() {
    return WriteAll(m_fd.Get(), std::string_view(&kNew, 1), static_cast<off_t>(kMark.size())) &&
           ::fdatasync(m_fd.Get()) == 0;
}

bool OldBytesCopy::PutBack(int file) {
    errno = 0;
    return CopyBack(m_fd.Get(), m_start, m_size, file);
}

bool OldBytesCopy::Remove() {
    const bool removed = RemoveFlushed(m_path, m_folder, m_fd.Get());
    const int error = errno;
    m_slot.Clear();
    m_fd.Close();
    errno = error;
    return removed;
}

std::vector<std::string> CopyFolders() {
    const ProgramFolder vexa = VexaFolder();
    if (vexa.host.empty()) return {};
    return {vexa.host, vexa.host + "dat" + kPathSeparator};
}

std::vector<RecoveredCopy> RecoverCopies(const std::vector<std::string>& folders) {
    std::vector<RecoveredCopy> recovered;
    for (const std::string& folder : folders) {
        for (const std::string& name : CopyNames(folder)) {
            if (std::optional<RecoveredCopy> done = Recover(folder, name)) recovered.push_back(std::move(*done));
        }
    }
    return recovered;
}

}  // namespace platform
