// Writes BYTES bytes to PATH the way the page writer's bytes go out: each
// buffer filled on the program's thread (a copy from a small pattern, the
// least any page costs to make) and handed to the writer's write-behind
// thread. Prints the milliseconds. Beside `dd` of as many bytes, it shows what
// a buffer made on one core and written from another costs the system.
//
//   bench_hand_over BYTES PATH

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/text_buffer.h"
#include "platform/write_behind.h"

int main(int argc, char** argv) {
    unsigned long long bytes = 0;
    const char* const digits = argc == 3 ? argv[1] : "";
    const char* const digitsEnd = digits + std::strlen(digits);
    const auto [end, failure] = std::from_chars(digits, digitsEnd, bytes);
    if (failure != std::errc{} || end != digitsEnd) {
        std::fprintf(stderr, "usage: %s BYTES PATH\n", argv[0]);
        return 2;
    }
    std::vector<char> pattern(size_t{1} << 20);
    for (size_t i = 0; i < pattern.size(); ++i) pattern[i] = static_cast<char>('a' + i % 26);

    const auto start = std::chrono::steady_clock::now();
    const int fd = ::open(argv[2], O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0) {
        std::perror(argv[2]);
        return 1;
    }
    platform::WriteBehind out;
    auto left = static_cast<size_t>(bytes);
    size_t from = 0;
    while (left > 0) {
        const size_t size = std::min(left, platform::kBufferSize);
        std::memcpy(out.Buffer(), pattern.data() + from, size);
        from = (from + size) % (pattern.size() - platform::kBufferSize);
        left -= size;
        out.Hand(fd, out.Buffer() + size);
    }
    const int error = out.Finish();
    if (error != 0 || ::close(fd) != 0) {
        std::fprintf(stderr, "%s: %s\n", argv[2], std::strerror(error != 0 ? error : errno));
        return 1;
    }
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    std::printf("%d\n", static_cast<int>(elapsed.count() * 1000));
    return 0;
}
