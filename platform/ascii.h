#pragma once
// The Latin letters of single-byte text, raised or lowered by themselves: the
// program changes the case of ASCII alone, whatever the locale, and never of a
// byte of a double-byte character.

namespace platform {

inline char AsciiUpper(char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; }

inline char AsciiLower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace platform
