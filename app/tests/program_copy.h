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
#include <map>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "testing/test_files.h"

struct Outcome {
    int status;       // -1 when the program did not exit by itself
    std::string out;  // UTF-8, as printed
    std::string err;
    int signal = 0;  // the signal that ended it, else 0
};

// A read that fails with an I/O error: the `nth` read of the file of that
// name in the program's folder, injected by strace.
struct ReadError {
    std::string file;  // empty: none
    int nth = 1;
};

// How the program is started. A file size limit makes the disk look full, as
// `ulimit -f` does (the program must not die of SIGXFSZ); a memory limit
// bounds its address space; an unprivileged run gives up root, so that
// permission bits hold.
struct Conditions {
    rlim_t fileSizeLimit = 0;  // 0: none
    rlim_t memoryLimit = 0;    // bytes; 0: none
    bool unprivileged = false;
    ReadError readError = {};
    std::string program = "vexa";  // the copy that runs, by its path in the program's folder
    std::string outputs = "";      // what the names of its output files begin with, for runs at once
    // The folder under the program's where the run starts, by a path of any
    // length; empty for the program's folder itself. The copy that runs may be
    // the one there.
    std::string workingFolder = {};
    bool copyInWorkingFolder = false;
    // Words that start the program under a tracer (strace and its options),
    // for faults a test injects or calls it watches; empty: none.
    std::vector<std::string> tracer = {};
};

// Whether strace is at hand to inject read errors.
inline bool CanInjectReadErrors() { return std::system("strace -V >/dev/null 2>&1") == 0; }

// A sanitized build reserves far more address space than a memory limit leaves.
inline bool CanLimitMemory() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#else
    return true;
#endif
}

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
        const std::string program = conditions.copyInWorkingFolder ? "./vexa" : home.PathOf(conditions.program);
        std::vector<std::string> words = conditions.tracer;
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
        const std::string out = io.PathOf(conditions.outputs + "out"), err = io.PathOf(conditions.outputs + "err");
        // Nothing of an earlier run may pass for this one's output.
        std::filesystem::remove(out);
        std::filesystem::remove(err);

        const pid_t pid = ::fork();
        if (pid == 0) {
            if (!EnterFolder(conditions.workingFolder)) ::_exit(126);
            ::dup2(::open(input.c_str(), O_RDONLY), 0);
            ::dup2(::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 1);
            ::dup2(::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644), 2);
            for (const auto& [resource, bytes] :
                 {std::pair{RLIMIT_FSIZE, conditions.fileSizeLimit}, std::pair{RLIMIT_AS, conditions.memoryLimit}}) {
                const rlimit limit{bytes, bytes};
                if (bytes > 0) ::setrlimit(resource, &limit);
            }
            if (conditions.unprivileged && ::geteuid() == 0) GiveUpRootOrExit(Nobody());
            // LeakSanitizer cannot work under ptrace, as strace runs the program.
            if (!conditions.readError.file.empty() || !conditions.tracer.empty()) {
                const char* given = std::getenv("ASAN_OPTIONS");
                ::setenv("ASAN_OPTIONS", (std::string(given != nullptr ? given : "") + ":detect_leaks=0").c_str(), 1);
            }
            ::execvp(argv[0], argv.data());
            ::_exit(127);
        }
        m_outputs[pid] = conditions.outputs;
        return pid;
    }

    Outcome Wait(pid_t pid) {
        int wait = 0;
        ::waitpid(pid, &wait, 0);
        const std::string outputs = m_outputs[pid];
        m_outputs.erase(pid);
        return {WIFEXITED(wait) ? WEXITSTATUS(wait) : -1, io.Load(outputs + "out"),
                WithoutSanitizerNotes(io.Load(outputs + "err")), WIFSIGNALED(wait) ? WTERMSIG(wait) : 0};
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

private:
    std::map<pid_t, std::string> m_outputs;  // of each run started and not yet waited for
};
