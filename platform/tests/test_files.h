#pragma once
// What the file tests share: a scratch folder removed with its test, byte-exact
// file access, and a child process that writes under a small file-size limit.

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

class ScratchFolder {
public:
    ScratchFolder() {
        char pattern[] = "/tmp/vexa-test-XXXXXX";
        if (::mkdtemp(pattern) != nullptr) m_path = pattern;
        EXPECT_FALSE(m_path.empty()) << "no scratch folder";
    }
    ~ScratchFolder() {
        std::error_code ignored;
        std::filesystem::remove_all(m_path, ignored);
    }
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::string& Path() const { return m_path; }
    std::string PathOf(const std::string& name) const { return m_path + "/" + name; }

    void Store(const std::string& name, const std::string& bytes) const {
        std::ofstream(PathOf(name), std::ios::binary) << bytes;
    }
    std::string Load(const std::string& name) const {
        std::ifstream in(PathOf(name), std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    // The names in the folder, sorted: where a test checks that no new file stayed.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) names.push_back(entry.path().filename());
        std::sort(names.begin(), names.end());
        return names;
    }
    void Empty() const {
        for (const auto& entry : std::filesystem::directory_iterator(m_path)) std::filesystem::remove_all(entry);
    }

private:
    std::string m_path;
};

// Runs `body` in a child process whose files may not grow beyond 64 KiB, with
// SIGXFSZ ignored so that a write beyond it fails as on a full disk. Returns
// the child's exit code: body's result, or -1 when the child did not exit.
inline int RunOnAFullDisk(const std::function<int()>& body) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{64 * 1024, 64 * 1024};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}
