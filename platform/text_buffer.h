#pragma once
// The buffers of the text files: how much is read or written at a time.

#include <cstddef>

namespace platform {

// The bytes that a TextReader reads at a time and a ReplacingTextWriter
// buffers: large enough that a 200 MB page costs a few hundred system calls a
// file, small enough to stay in the processor's cache.
inline constexpr size_t kBufferSize = 256 * 1024;
// The bytes beyond the end of the data that a scan of a whole block may read
// (TextReader::Unread) or write (ReplacingTextWriter::Room).
inline constexpr size_t kScanSlack = 128;
// The unread bytes (the start of a line) that a reader reading ahead puts in
// front of the bytes read ahead when more are asked for, so that its buffers
// change places and nothing is copied twice.
inline constexpr size_t kReadAheadFront = 4096;

}  // namespace platform
