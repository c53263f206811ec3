#pragma once
// Which encoding an input file is in: UTF-8 when it says so with a byte order
// mark, or when its first bytes hold UTF-8 beyond ASCII and nothing that UTF-8
// forbids; otherwise CP932, the system's own.

#include <cstddef>
#include <string_view>

#include "platform/text_reader.h"

enum class Encoding { Cp932, Utf8 };

// The bytes at a file's start that tell its encoding.
inline constexpr size_t kEncodingWindow = 65536;

// The encoding of a file that begins with `start`, at most the window's bytes;
// `goesOn` when the file is longer, so that a sequence cut off at the end of
// `start` counts as whole.
Encoding EncodingOf(std::string_view start, bool goesOn);

// Tells the encoding of the input from the bytes ahead in its buffer, read up
// to one byte past the window, and takes its byte order mark. Nothing is read
// twice, so that the input may be a pipe.
Encoding TakeEncoding(platform::TextReader& file);
