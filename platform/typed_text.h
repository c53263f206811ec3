#pragma once
// What an edit box keeps of a text typed into it: the characters that fit in
// its room, counted in CP932 bytes as the program stores text and never half
// a double-byte character, the Latin letters raised in an upper-case box. The
// write session types with it, and the Qt back end keeps of each key what it
// keeps.

#include <cstddef>
#include <string>
#include <string_view>

#include "platform/ascii.h"
#include "platform/cp932.h"

namespace platform {

inline constexpr size_t kNoRoomLimit = std::string_view::npos;

// The bytes of the CP932 character at the start of `text`: a lead byte
// without its trail byte is one of its own.
inline size_t Cp932CharWidth(std::string_view text) {
    return text.size() > 1 && IsCp932LeadByte(static_cast<unsigned char>(text[0])) ? 2 : 1;
}

inline std::string Typed(std::string_view cp932Text, size_t room, bool upperCase) {
    std::string kept;
    for (size_t i = 0; i < cp932Text.size();) {
        const size_t width = Cp932CharWidth(cp932Text.substr(i));
        if (room != kNoRoomLimit && kept.size() + width > room) break;
        if (width == 1) {
            kept.push_back(upperCase ? AsciiUpper(cp932Text[i]) : cp932Text[i]);
        } else {
            kept.append(cp932Text.substr(i, 2));
        }
        i += width;
    }
    return kept;
}

}  // namespace platform
