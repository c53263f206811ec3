#pragma once
// The characters that markup gives a meaning, as an entry taken as plain text
// writes them: each as its character reference.

#include <string>
#include <string_view>

// The reference that stands for `c`, or empty when `c` stands for itself. None of
// these bytes is ever part of a CP932 character, nor of a UTF-8 one.
constexpr std::string_view ReferenceOf(char c) {
    switch (c) {
        case '<':
            return "&lt;";
        case '>':
            return "&gt;";
        case '&':
            return "&amp;";
        case '"':
            return "&quot;";
        default:
            return {};
    }
}

// The longest reference.
inline constexpr size_t kLongestReference = 6;

// The text with each such character as its reference.
inline std::string AsText(std::string_view text) {
    std::string written;
    written.reserve(text.size());
    for (char c : text) {
        const std::string_view reference = ReferenceOf(c);
        if (reference.empty()) {
            written.push_back(c);
        } else {
            written.append(reference);
        }
    }
    return written;
}
