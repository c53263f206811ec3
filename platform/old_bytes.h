#pragma once
// The old bytes of a file that is rewritten in place (one that must keep its
// inode), kept on the disk until the file holds either the whole new bytes or
// the whole old ones again; and, at the next start, the putting back of the
// copies that a run ended during a rewrite (a kill, a power cut) left.
//
// A copy is a hidden ".NAME.XXXXXX.old" that begins with a short record (the
// file it is of, by its host path, the old size, and whether the file holds
// the new bytes yet), the old bytes after it.

#include <sys/types.h>

#include <string>
#include <vector>

#include "platform/ending_signals.h"
#include "platform/file_descriptor.h"

namespace platform {

class OldBytesCopy {
public:
    // Copies the first `size` bytes of `file`, the one at host path `target`,
    // into a new copy in the first of `folders` that takes it whole, flushed
    // with its folder. False with errno set when none does; no copy is left
    // then. Until Keep, a signal that ends the program removes the copy.
    bool Make(int file, off_t size, const std::string& target, const std::vector<std::string>& folders);
    // From here the copy may hold the only whole old bytes: no signal removes it.
    void Keep() { m_slot.Clear(); }
    // Records on the disk that the file holds the whole new bytes now.
    bool MarkNew();
    // The old bytes over those of `file`, on the disk, then read back and
    // compared. False with errno set (0 where they read back different).
    bool PutBack(int file);
    // Removes the copy, the removal flushed with its folder; false with errno set.
    bool Remove();
    // As the system names it (UTF-8).
    const std::string& Path() const { return m_path; }

private:
    Descriptor m_fd;
    std::string m_path;
    std::string m_folder;
    off_t m_start = 0;  // where the old bytes begin, after the record
    off_t m_size = 0;
    RemovedOnSignal m_slot{RemovedOnSignal::Kind::File};
};

// What the start did with a copy that a run left: the file put back, the copy
// removed as the file was whole (old or new), or neither, with errno.
struct RecoveredCopy {
    enum class What { PutBack, Removed, NotPutBack, NotRemoved };
    What what;
    std::string target;  // host path; empty when the copy does not say
    std::string copy;    // host path
    int error = 0;
};

// Where copies are kept and looked for, as the system names them: Vexa's
// folder and its dat/; none where Vexa's folder is not found.
std::vector<std::string> CopyFolders();

// Finds the copies left in the folders (host paths ending in '/') that are
// the user's own, and puts back or removes each, its file locked meanwhile,
// so that one a running write still uses is waited for.
std::vector<RecoveredCopy> RecoverCopies(const std::vector<std::string>& folders);

}  // namespace platform
