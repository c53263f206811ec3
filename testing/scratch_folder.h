#pragma once
// A scratch folder for the files of a test or a fuzz run: made under $TMPDIR
// (else /tmp), removed with everything in it when it goes. Failing to make one
// ends the run, as nothing after could mean anything.

#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>
#include <system_error>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder() {
        const char* base = std::getenv("TMPDIR");
        std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/vexa-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror(("no scratch folder in " + pattern).c_str());
            std::abort();
        }
        m_path = pattern;
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    // Without a trailing '/'.
    const std::string& Path() const { return m_path; }
    std::string PathOf(std::string_view name) const { return m_path + "/" + std::string(name); }

    // The file's folders are made first where they are missing.
    void Store(std::string_view name, std::string_view bytes) const {
        std::error_code ignored;
        std::filesystem::create_directories(std::filesystem::path(PathOf(name)).parent_path(), ignored);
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
    // The names in the folder, or in a folder of it, sorted: where a test checks
    // that no new file stayed.
    std::vector<std::string> Entries(std::string_view folder = "") const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(folder.empty() ? m_path : PathOf(folder))) {
            names.push_back(entry.path().filename());
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    // Everything under the folder, or a folder of it, by path from there,
    // folders marked with a '/', sorted.
    std::vector<std::string> Tree(std::string_view folder = "") const {
        std::vector<std::string> names;
        const std::filesystem::path root = folder.empty() ? m_path : PathOf(folder);
        for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
            names.push_back(entry.path().lexically_relative(root).string() + (entry.is_directory() ? "/" : ""));
        }
        std::sort(names.begin(), names.end());
        return names;
    }
    void Empty() const {
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) std::filesystem::remove_all(entry);
    }

private:
    std::string m_path;
};
