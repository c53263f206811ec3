#pragma once
// Reading text files as the program's stored files expect them: a CR that stands
// before an LF is dropped. Paths are CP932, as the form holds them; they are
// converted to host names here.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

#include "platform/text_buffer.h"

namespace platform {

// Bytes for a caller that scans them itself, a buffer at a time.
class ScanSource {
public:
    virtual ~ScanSource() = default;

    // The bytes read and not yet taken. The byte before them may be read as
    // well (a line feed where they begin the text, so that it tells whether
    // they begin a line), and kScanSlack bytes after them. Valid until the
    // next ReadMore.
    virtual std::string_view Unread() const = 0;
    // Marks the first `size` unread bytes as taken.
    virtual void Take(size_t size) = 0;
    // Moves the bytes not taken to the front and reads more behind them.
    // False at the end of the text (then Ended) or on a read error (then
    // Failed).
    virtual bool ReadMore() = 0;
    // Whether no more is to come: the unread bytes are the last.
    virtual bool Ended() const = 0;
    virtual bool Failed() const = 0;
};

// Reads a text file, opened for reading only, one whole line at a time.
class TextReader final : public ScanSource {
public:
    TextReader();
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // The kinds of file that Open takes: a pipe as well as a regular file, or
    // a regular file only, as for a file the program keeps, which then never
    // waits for a FIFO's writer.
    enum class Kinds { RegularOrPipe, RegularOnly };

    // False when the file is missing, is not of the kinds taken (a folder, say;
    // then Error() is EISDIR, ENOTSUP for another kind), or cannot be read. A
    // pipe is read as the stream it is: its open waits for a writer, as any
    // reader of a FIFO does.
    bool Open(std::string_view cp932Path, Kinds kinds = Kinds::RegularOrPipe);
    bool IsOpen() const;
    void Close();

    // Puts the next line into `line`, whatever its length, its line feed kept
    // (a CR before it dropped). False when the file has ended and nothing was
    // read, or on a read error (then Failed() is true).
    bool ReadLine(std::string& line);
    // The same without a copy: `line` views the reader's buffer and stays valid
    // until the next read or Close.
    bool ReadLine(std::string_view& line);
    // A read error, or no memory for a line (then Error() is ENOMEM).
    bool Failed() const override;
    // The system's error (errno) of the failed open or read; 0 when none.
    int Error() const;

    // The bytes as stored (no CR dropped), valid until the next ReadMore,
    // ReadLine or Close. Ended once a read has found the end of the file.
    std::string_view Unread() const override;
    void Take(size_t size) override;
    // Takes a mark that stands before the first line (a byte order mark): as
    // Take, but the bytes after it begin a line, as a file's first byte does.
    void TakeMark(size_t size);
    bool ReadMore() override;
    bool Ended() const override;
    // The bytes of a regular file not yet read, as its size at the open tells;
    // 0 for a pipe.
    size_t Left() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The line feeds among the 64 bytes at `p`, one bit each, lowest first; the
// bytes from `valid` on are not counted. All 64 bytes must be readable.
uint64_t LineFeedBits(const char* p, size_t valid);

// True while a TextReader reads the file that is the standard input, which then
// has no line to spare for a question.
bool StandardInputIsTaken();

}  // namespace platform
