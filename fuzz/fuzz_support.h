#pragma once
// What the fuzz targets share: a scratch folder for the files of one run, the
// cutting of an input into its parts and a check that turns a broken promise
// into a crash the fuzzer reports.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace fuzz {

// Stops the run with the broken promise named, so that the fuzzer keeps the input.
inline void Require(bool holds, const char* promise) {
    if (holds) return;
    std::fprintf(stderr, "broken promise: %s\n", promise);
    std::abort();
}

// A folder under $TMPDIR (else /tmp), removed when the fuzzer exits.
class Scratch {
public:
    Scratch() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vexa-fuzz-XXXXXX";
        Require(::mkdtemp(pattern.data()) != nullptr, "a scratch folder can be made");
        m_path = pattern + "/";
    }
    ~Scratch() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    Scratch(const Scratch&) = delete;
    Scratch& operator=(const Scratch&) = delete;

    // The folder with its trailing '/', as the executable's directory is held.
    const std::string& Path() const { return m_path; }
    std::string PathOf(std::string_view name) const { return m_path + std::string(name); }

    void Store(std::string_view name, std::string_view bytes) const {
        std::ofstream(PathOf(name), std::ios::binary).write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
    std::string Load(std::string_view name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    void Remove(std::string_view name) const {
        std::error_code ignored;
        std::filesystem::remove(PathOf(name), ignored);
    }
    // The names in a folder of the scratch, sorted.
    std::vector<std::string> Entries(std::string_view folder = "") const;

private:
    std::string m_path;
};

inline std::vector<std::string> Scratch::Entries(std::string_view folder) const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(PathOf(folder))) {
        names.push_back(entry.path().filename());
    }
    std::sort(names.begin(), names.end());
    return names;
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
