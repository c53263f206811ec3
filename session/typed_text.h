#pragma once
// What an edit box keeps of a text typed over its whole content: at most its
// limit in bytes, never half a double-byte character, the Latin letters
// raised in an upper-case box. The session types with it for the command
// line, the tests' windows as a user types.

#include <string>
#include <string_view>

namespace session {

// `limit` 0: no limit.
std::string Typed(std::string_view cp932Text, int limit, bool upperCase);

}  // namespace session
