#pragma once
// Writing text files as the program's stored files expect them: each line feed
// written is stored as CR LF, and a file is replaced only once it is complete.
// Paths are CP932, as the form holds them; they are converted to host names here.

#include <cstring>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "platform/text_buffer.h"

namespace platform {

// A text written many times, its line feeds turned into CR LF once.
class StoredText {
public:
    explicit StoredText(std::string_view text = {});
    std::string_view Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Writes a text file that replaces its target only when it is complete: the text
// goes to a new file in the target's folder, flushed to the disk and put in
// place of the target by Commit, the folder flushed after. Until then the
// target keeps its old bytes (or stays absent); a writer ended without Commit
// removes its new file. The new file has no name until the commit where the
// file system allows it, so that not even SIGKILL leaves it behind; elsewhere
// it is a hidden ".NAME.XXXXXX.tmp", which PrepareForSignals has removed on
// the signals that end a program.
//
// A target with a second name (a hard link), one the user may write in a
// folder that takes no new file or would refuse the rename (sticky), or one
// whose owner or group a new file could not have, keeps its inode: the new
// file is made beside it or in a scratch folder (Vexa's, then the temporary
// one), and the commit copies the old bytes aside (OldBytesCopy, on the disk
// beside the target or in Vexa's folder), rewrites the target, flushed, puts
// the old bytes back and checks them on any failure, and removes the copy,
// the removal flushed. A copy that cannot go is left (Left).
//
// The target, where it exists, is locked from the open to the end of the
// commit: writers of one file take turns, the last one's bytes staying.
class ReplacingTextWriter {
public:
    // How the new file is made: unnamed until the commit links it in, where the
    // file system allows it, so that nothing of it is left even by a kill; or
    // named from the start, as on a file system without unnamed files.
    enum class NewFiles { UnnamedWherePossible, Named };

    explicit ReplacingTextWriter(NewFiles newFiles = NewFiles::UnnamedWherePossible);
    ~ReplacingTextWriter();
    ReplacingTextWriter(const ReplacingTextWriter&) = delete;
    ReplacingTextWriter& operator=(const ReplacingTextWriter&) = delete;

    // False when the target exists but does not open for reading and writing
    // (a folder in its place, no right to read or change it) or its folder does
    // not take a new file (and the target cannot be rewritten in place). Waits
    // while another writer holds the target. A target that is a symbolic link
    // stays one: the file it points to is replaced, in that file's folder; a
    // link that cannot be looked at fails the open. The replacement keeps the old file's
    // mode and, as far as the program may, its owner, group and extended
    // attributes (its ACL among them).
    bool Open(std::string_view cp932TargetPath);
    bool IsOpen() const;

    // Buffers the text, each "\n" becoming "\r\n". A failed write is remembered.
    void Write(std::string_view text);
    // The same for a text whose only line feed, if any, is its last byte (a
    // line as TextReader gives it), without looking for others.
    void WriteLine(std::string_view line) {
        if (line.ends_with('\n')) {
            Put(line.substr(0, line.size() - 1));
            Put("\r\n");
        } else {
            Put(line);
        }
    }
    void Write(const StoredText& text) { Put(text.Bytes()); }
    bool Failed() const;
    // The system's error (errno) of the first failure: of the open, a write,
    // the close or the commit; 0 when none.
    int Error() const;

    // For a caller that fills the buffer itself: free room for at least `size`
    // bytes (a few kilobytes at most), written out first if need be, and
    // kScanSlack more that may be overwritten. Bytes go into the file only
    // through Filled.
    std::span<char> Room(size_t size) {
        if (static_cast<size_t>(m_end - m_next) < size) MakeRoom();
        return {m_next, m_end};
    }
    // Takes the bytes of the room given up to `end` as written.
    void Filled(char* end) { m_next = end; }

    // Writes out, flushes and renames over the target, or rewrites it in
    // place. False, with the target's old bytes kept and the new file removed,
    // when any write, the flush or the rename failed, or a text that was
    // written could not be converted (ConversionFailure); once the new bytes
    // have the name, true. False too when the old bytes of a rewrite in place
    // could not be put back: then Left names their copy.
    bool Commit();

    // A copy of the old bytes that the last commit left: the target damaged,
    // its old bytes not put back, or whole, the copy not removed; the error of
    // the rewrite or of the removal. An empty path when none is left.
    struct LeftCopy {
        std::string hostPath;
        bool targetDamaged = false;
        int error = 0;
    };
    const LeftCopy& Left() const;
    // Removes the new file; the target stays as it was.
    void Discard();

private:
    // Buffers bytes as they are. Most texts are short and fit without a call.
    void Put(std::string_view bytes) {
        if (bytes.size() <= static_cast<size_t>(m_end - m_next)) {
            std::memcpy(m_next, bytes.data(), bytes.size());
            m_next += bytes.size();
        } else {
            PutLong(bytes);
        }
    }
    void PutLong(std::string_view bytes);
    // Writes out the buffer to make all of it free.
    void MakeRoom();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    // The free part of the buffer. No room while no new file is open, so that
    // a write then counts as failed.
    char* m_next = nullptr;
    char* m_end = nullptr;
};

// True when the file exists and opens for reading and update (the probe asked
// before a page is overwritten). Opens nothing that stays open.
bool OpensForUpdate(std::string_view cp932Path);

}  // namespace platform
