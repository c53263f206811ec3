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

}  // namespace platform
