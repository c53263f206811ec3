// The page's buffers are written on a thread of their own while the next one
// fills: the bytes arrive whole and in order, the thread is gone after every
// way a page ends, the signals that end the program never go to it, and a
// failed write fails that page with its errno and no later one.

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/text_buffer.h"
#include "platform/text_writer.h"
#include "testing/test_files.h"

namespace {

// The threads of this process other than the calling one.
std::vector<std::string> OtherThreads() {
    const std::string self = std::to_string(::gettid());
    std::vector<std::string> others;
    for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
        if (task.path().filename() != self) others.push_back(task.path().filename());
    }
    return others;
}

// The signals a thread of this process holds back, one bit each from bit 0 for signal 1.
uint64_t BlockedSignals(const std::string& thread) {
    std::ifstream status("/proc/self/task/" + thread + "/status");
    for (std::string line; std::getline(status, line);) {
        if (line.starts_with("SigBlk:")) return std::stoull(line.substr(7), nullptr, 16);
    }
    return 0;
}

uint64_t Bit(int signal) { return uint64_t{1} << (signal - 1); }

class WriteBehindTest : public ::testing::Test, public ScratchFolder {};

// Bytes that differ from buffer to buffer, and a short tail: far more buffers
// than the writer holds, so that they go round and the program, faster than
// the writes, waits for free ones.
std::string ManyBuffers() {
    std::string text;
    for (int n = 0; text.size() < 20 * platform::kBufferSize + 1000; ++n) text += std::to_string(n) + ' ';
    return text;
}

TEST_F(WriteBehindTest, BuffersArriveInOrderAndTheThreadEndsOnEveryPath) {
    const std::string text = ManyBuffers();
    enum class End { Commit, Discard, Destructor };
    for (const End end : {End::Commit, End::Discard, End::Destructor}) {
        SCOPED_TRACE(static_cast<int>(end));
        Store("page.htm", "old");
        {
            platform::ReplacingTextWriter writer;
            ASSERT_TRUE(writer.Open(PathOf("page.htm")));
            writer.Write(text);
            const std::vector<std::string> others = OtherThreads();
            ASSERT_EQ(others.size(), 1u);
            const uint64_t ending = Bit(SIGTERM) | Bit(SIGINT) | Bit(SIGHUP) | Bit(SIGUSR1) | Bit(SIGALRM);
            EXPECT_EQ(BlockedSignals(others[0]) & ending, ending);
            if (end == End::Commit) {
                EXPECT_TRUE(writer.Commit());
            } else if (end == End::Discard) {
                writer.Discard();
            }
            if (end != End::Destructor) {
                EXPECT_EQ(OtherThreads(), std::vector<std::string>{});
            }
        }
        EXPECT_EQ(OtherThreads(), std::vector<std::string>{});
        EXPECT_EQ(Load("page.htm"), end == End::Commit ? text : "old");
        EXPECT_EQ(Entries(), std::vector<std::string>{"page.htm"});
    }
}

// The failure shows while the page is still being written, not only at its
// end; the same writer's next page, within the limit, is written whole.
TEST_F(WriteBehindTest, AFailedWriteFailsItsPageWithItsErrorAndNoLaterOne) {
    constexpr rlim_t kLimit = 1024 * 1024;
    const int result = RunOnAFullDisk(
        [&] {
            platform::ReplacingTextWriter writer;
            if (!writer.Open(PathOf("page.htm"))) return 2;
            const std::string piece(platform::kBufferSize / 2, 'x');
            for (size_t written = 0; written < 8 * kLimit && !writer.Failed(); written += piece.size()) {
                writer.Write(piece);
            }
            if (!writer.Failed() || writer.Error() != EFBIG) return 3;
            if (writer.Commit() || writer.Error() != EFBIG) return 4;
            if (!writer.Open(PathOf("small.htm"))) return 5;
            writer.Write(std::string(kLimit / 2, 'y'));
            return writer.Commit() && writer.Error() == 0 ? 0 : 6;
        },
        kLimit);
    EXPECT_EQ(result, 0);
    EXPECT_EQ(Entries(), std::vector<std::string>{"small.htm"});
    EXPECT_EQ(Load("small.htm"), std::string(kLimit / 2, 'y'));
}

}  // namespace
