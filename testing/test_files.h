#pragma once
// What the file tests share: a scratch folder removed with its test
// (testing/scratch_folder.h), byte-exact file access, texts as the program
// stores them, a child process that writes under a small file-size limit, and
// one that runs as an unprivileged user.

#include <grp.h>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <pwd.h>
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
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp932.h"
#include "testing/scratch_folder.h"

// The bytes as a stored file holds them: each line feed as CR LF.
inline std::string WithCrLf(std::string_view text) {
    std::string bytes;
    for (const char c : text) {
        if (c == '\n') bytes += '\r';
        bytes += c;
    }
    return bytes;
}

// A text written here in UTF-8 with "\n", as the program stores it: CP932, CR LF.
inline std::string Stored(std::string_view utf8) { return WithCrLf(platform::Cp932(utf8)); }

// Runs `body` in a child process whose files may not grow beyond `limit` bytes,
// with SIGXFSZ ignored so that a write beyond it fails as on a full disk.
// Returns the child's exit code: body's result, or -1 when the child did not exit.
inline int RunOnAFullDisk(const std::function<int()>& body, rlim_t limitBytes = 64 * 1024) {
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        std::signal(SIGXFSZ, SIG_IGN);
        const rlimit limit{limitBytes, limitBytes};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(body());
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

// The user whom a child becomes so that permission bits hold, which they do not for root.
struct UnprivilegedUser {
    uid_t uid;
    gid_t gid;
};

inline UnprivilegedUser Nobody() {
    const passwd* nobody = ::getpwnam("nobody");
    return nobody != nullptr ? UnprivilegedUser{nobody->pw_uid, nobody->pw_gid} : UnprivilegedUser{65534, 65534};
}

// The exit status of a child that could not give up root.
inline constexpr int kStillRoot = 125;

// In a child: becomes `user`, or ends the child with kStillRoot.
inline void GiveUpRootOrExit(const UnprivilegedUser& user) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(user.gid) != 0 || ::setuid(user.uid) != 0) ::_exit(kStillRoot);
}

// Runs `body` so that permission bits hold, which they do not for root. As
// root, `folder` and all in it pass to the user nobody, and a child gives up
// root, runs body and sends back the failures of its checks, reported here at
// their places; otherwise body runs here. False when root could not be given up.
inline bool RunUnprivileged(const std::string& folder, const std::function<void()>& body) {
    if (::geteuid() != 0) {
        body();
        return true;
    }
    const UnprivilegedUser nobody = Nobody();
    if (::lchown(folder.c_str(), nobody.uid, nobody.gid) != 0) return false;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(folder)) {
        if (::lchown(entry.path().c_str(), nobody.uid, nobody.gid) != 0) return false;
    }

    int report[2];
    if (::pipe(report) != 0) {
        ADD_FAILURE() << "no pipe for the unprivileged child";
        return true;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(report[0]);
        GiveUpRootOrExit(nobody);
        ::testing::TestPartResultArray results;
        {
            const ::testing::ScopedFakeTestPartResultReporter catcher(
                ::testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
            body();
        }
        // Each failure as its file, line and message, each ended by a NUL.
        std::string text;
        for (int i = 0; i < results.size(); ++i) {
            const ::testing::TestPartResult& result = results.GetTestPartResult(i);
            if (!result.failed()) continue;
            text += std::string(result.file_name() != nullptr ? result.file_name() : "") + '\0' +
                    std::to_string(result.line_number()) + '\0' + result.message() + '\0';
        }
        for (size_t sent = 0; sent < text.size();) {
            const ssize_t wrote = ::write(report[1], text.data() + sent, text.size() - sent);
            if (wrote <= 0) ::_exit(1);
            sent += static_cast<size_t>(wrote);
        }
        // Neither the fixture's teardown nor the scratch folder's removal is the child's.
        ::_exit(0);
    }
    ::close(report[1]);
    std::string text;
    char buffer[4096];
    for (ssize_t got; child > 0 && (got = ::read(report[0], buffer, sizeof buffer)) > 0;) {
        text.append(buffer, static_cast<size_t>(got));
    }
    ::close(report[0]);
    int status = 0;
    if (child < 0 || ::waitpid(child, &status, 0) != child) {
        ADD_FAILURE() << "no unprivileged child";
        return true;
    }
    if (WIFEXITED(status) && WEXITSTATUS(status) == kStillRoot) return false;
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the unprivileged child did not finish";
    std::istringstream failures(text);
    for (std::string file, line, message; std::getline(failures, file, '\0') && std::getline(failures, line, '\0') &&
                                          std::getline(failures, message, '\0');) {
        ADD_FAILURE_AT(file.c_str(), std::stoi(line)) << message;
    }
    return true;
}
