#pragma once
// What the fuzz targets share: the cutting of an input into its parts and a
// check that turns a broken promise into a crash the fuzzer reports.

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string_view>
#include <utility>

namespace fuzz {

// Stops the run with the broken promise named, so that the fuzzer keeps the input.
inline void Require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// The text up to the first `separator` and the rest after it; without one,
// the whole text and nothing.
inline std::pair<std::string_view, std::string_view> CutAt(std::string_view text, char separator) {
    const size_t at = text.find(separator);
    if (at == std::string_view::npos) return {text, {}};
    return {text.substr(0, at), text.substr(at + 1)};
}

inline std::string_view AsText(const uint8_t* data, size_t size) { return {reinterpret_cast<const char*>(data), size}; }

}  // namespace fuzz
