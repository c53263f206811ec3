#pragma once
// Text files as the program's stored files expect them: each line feed written is
// stored as CR LF, and a CR that stands before an LF is dropped on reading.
// Paths are CP932, as the form holds them; they are converted to host names here.

#include <memory>
#include <string>
#include <string_view>

namespace platform {

// Reads a text file, opened for reading only, one whole line at a time.
class TextReader {
public:
    TextReader();
    ~TextReader();
    TextReader(const TextReader&) = delete;
    TextReader& operator=(const TextReader&) = delete;

    // False when the file is missing, is not a regular file, or cannot be read.
    bool Open(std::string_view cp932Path);
    bool IsOpen() const;
    void Close();

    // Puts the next line into `line`, whatever its length, its line feed kept
    // (a CR before it dropped). False when the file has ended and nothing was
    // read, or on a read error (then Failed() is true).
    bool ReadLine(std::string& line);
    // The same without a copy: `line` views the reader's buffer and stays valid
    // until the next read or Close.
    bool ReadLine(std::string_view& line);
    bool Failed() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// A text written many times, its line feeds turned into CR LF once.
class StoredText {
public:
    explicit StoredText(std::string_view text = {});
    std::string_view Bytes() const { return m_bytes; }

private:
    std::string m_bytes;
};

// Writes a text file that replaces its target only when it is complete: the text
// goes to a new file in the target's folder, renamed over the target by Commit.
// Until then the target keeps its old bytes (or stays absent); a writer ended
// without Commit removes its new file.
class ReplacingTextWriter {
public:
    ReplacingTextWriter();
    ~ReplacingTextWriter();
    ReplacingTextWriter(const ReplacingTextWriter&) = delete;
    ReplacingTextWriter& operator=(const ReplacingTextWriter&) = delete;

    // False when the target exists but cannot be written (a directory in its
    // place, no right to change it) or its folder does not take a new file.
    bool Open(std::string_view cp932TargetPath);
    bool IsOpen() const;

    // Buffers the text, each "\n" becoming "\r\n". A failed write is remembered.
    void Write(std::string_view text);
    // The same for a text whose only line feed, if any, is its last byte (a
    // line as TextReader gives it), without looking for others.
    void WriteLine(std::string_view line);
    void Write(const StoredText& text);
    bool Failed() const;

    // Writes out, closes and renames over the target. False, with the target
    // untouched and the new file removed, when any write, the close or the
    // rename failed.
    bool Commit();
    // Removes the new file; the target stays as it was.
    void Discard();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// True when the file exists and opens for reading and update (the probe asked
// before a page is overwritten). Opens nothing that stays open.
bool OpensForUpdate(std::string_view cp932Path);

// Creates the last folder of the path. False when it exists already or cannot be made.
bool MakeFolder(std::string_view cp932Path);

// The directory of the running executable, in CP932, ending in '/'.
std::string ExecutableDirectory();

// The host's path separator, which the executable directory ends in.
inline constexpr char kPathSeparator = '/';

}  // namespace platform
