#pragma once
// Text conversion at the edges of the system: all of its own text is CP932 bytes,
// widgets, terminals and host file names speak UTF-8.

#include <string>
#include <string_view>

namespace platform {

// UTF-8 (as the source's literals are written) to CP932. A character that CP932
// cannot hold becomes '?'.
std::string Cp932(std::string_view utf8);

// CP932 to UTF-8. A byte sequence that is not CP932 becomes U+FFFD.
std::string Utf8(std::string_view cp932);

}  // namespace platform
