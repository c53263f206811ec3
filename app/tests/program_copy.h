#pragma once
// A copy of the built program in a folder of its own, with its dat/ folder and
// the sample inputs, started as a user starts it, its output caught in files.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "testing/test_files.h"

struct Outcome {
    int status;       // -1 when the program did not exit by itself
    std::string out;  // UTF-8, as printed
    std::string err;
};

// A read that fails with an I/O error: the `nth` read of the file of that
// name in the program's folder, injected by strace.
struct ReadError {
    std::string file;  // empty: none
    int nth = 1;
};

// How the program is started. A file size limit, with SIGXFSZ ignored, makes the
// disk look full; an unprivileged run gives up root, so that permission bits hold.
struct Conditions {
    rlim_t fileSizeLimit = 0;  // 0: none
    bool unprivileged = false;
    ReadError readError = {};
    // The folder under the program's where the run starts, by a path of any
    // length; empty for the program's folder itself. The copy that runs is the
    // one in the program's folder, or the one in the working folder.
    std::string workingFolder = {};
    bool copyInWorkingFolder = false;
};

// Whether strace is at hand to inject read errors.
inline bool CanInjectReadErrors() { return std::system("strace -V >/dev/null 2>&1") == 0; }

class ProgramCopyTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::filesystem::copy_file(VEXA_EXECUTABLE, home.PathOf("vexa"));
        std::filesystem::create_directory(home.PathOf("dat"));
        for (const char* name : {"questions.txt", "answers.txt"}) {
            std::filesystem::copy_file(std::string(VEXA_SAMPLES_DIR) + "/" + name, home.PathOf(name));
        }
    }

    // Starts the copy in its folder, its standard input read from the file at `input`.
    pid_t Start(const std::vector<std::string>& args, const std::string& input, Conditions conditions = {}) {
        const std::string program = conditions.copyInWorkingFolder ? "./vexa" : home.PathOf("vexa");
        std::vector<std::string> words;
        if (!conditions.readError.file.empty()) {
            const std::string file = std::filesystem::weakly_canonical(home.PathOf(conditions.readError.file));
            words = {
                "strace",     "-f",        "-qq",
                "-o",         "/dev/null", "-e",
                "trace=read", "-e",        "inject=read:error=EIO:when=" + std::to_string(conditions.readError.nth),
                "-P",         file};
        }
        words.push_back(program);
        words.insert(words.end(), args.begin(), args.end());
        std::vector<char*> argv;
        for (std::string& w : words) argv.push_back(w.data());
        argv.push_back(nullptr);
        const std::string out = io.PathOf("out"), err = io.PathOf("err");
        // Nothing of an earlier run may pass for this one's output.
        std::filesystem::remove(out);
        std::filesystem::remove(err);

        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!EnterFolder(conditions.workingFolder)) ::_exit(126);
            // The leak checker of a sanitizer build cannot work under strace.
            if (!conditions.readError.file.empty()) {
                const char* options = std::getenv("ASAN_OPTIONS");
                ::setenv("ASAN_OPTIONS", (std::string(options ? options : "") + ":detect_leaks=0").c_str(), 1);
            }
            ::dup2(::open(input.c_str(), O_RDONLY), 0);
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            if (conditions.fileSizeLimit > 0) {
                const rlimit limit{conditions.fileSizeLimit, conditions.fileSizeLimit};
                ::setrlimit(RLIMIT_FSIZE, &limit);
                ::signal(SIGXFSZ, SIG_IGN);
            }
            if (conditions.unprivileged && ::geteuid() == 0) GiveUpRootOrExit(Nobody());
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        return pid;
    }

    // Into the program's folder and on down the path, a folder at a time, as a
    // path longer than the system's limit cannot be entered at once.
    bool EnterFolder(const std::string& path) const {
        if (::chdir(home.Path().c_str()) != 0) return false;
        for (const auto& name : std::filesystem::path(path)) {
            if (::chdir(name.c_str()) != 0) return false;
        }
        return true;
    }

    Outcome Wait(pid_t pid) {
        int wait = 0;
        ::waitpid(pid, &wait, 0);
        return {WIFEXITED(wait) ? WEXITSTATUS(wait) : -1, io.Load("out"), WithoutSanitizerNotes(io.Load("err"))};
    }

    // A sanitizer's own warnings (lines "==PID==...") are not the program's
    // output; its reports of faults end the program with a status of their own.
    static std::string WithoutSanitizerNotes(const std::string& err) {
        std::string kept;
        std::istringstream lines(err);
        for (std::string line; std::getline(lines, line);) {
            if (!(line.starts_with("==") && line.find("==", 2) != std::string::npos)) kept += line + "\n";
        }
        if (!err.ends_with('\n') && !kept.empty()) kept.pop_back();
        return kept;
    }

    // Runs the copy with `input` on its standard input.
    Outcome Run(const std::vector<std::string>& args, const std::string& input = "", Conditions conditions = {}) {
        io.Store("in", input);
        return Wait(Start(args, io.PathOf("in"), conditions));
    }

    ScratchFolder home;  // the program's folder
    ScratchFolder io;    // its standard input and output
};
