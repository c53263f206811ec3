#include "app/console_voice.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <string_view>

#include "platform/ascii.h"
#include "platform/host_names.h"
#include "platform/paths.h"
#include "platform/text_reader.h"

namespace {

void Print(std::FILE* out, const std::string& utf8) {
    std::fwrite(utf8.data(), 1, utf8.size(), out);
    std::fflush(out);
}

bool IsYes(std::string answer) {
    const auto blank = [](unsigned char c) {
        return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
    };
    while (!answer.empty() && blank(static_cast<unsigned char>(answer.back()))) answer.pop_back();
    size_t start = 0;
    while (start < answer.size() && blank(static_cast<unsigned char>(answer[start]))) ++start;
    answer.erase(0, start);
    std::transform(answer.begin(), answer.end(), answer.begin(), platform::AsciiLower);
    return answer == "y" || answer == "yes";
}

// A short line at most: a longer one, as an endless stream gives, is No
// without being held.
bool ReadYes() {
    constexpr size_t kLongestAnswer = 4096;
    std::string answer;
    for (int c; (c = std::cin.get()) != std::char_traits<char>::eof() && c != '\n';) {
        if (answer.size() == kLongestAnswer) return false;
        answer.push_back(static_cast<char>(c));
    }
    return IsYes(answer);
}

}  // namespace

void PrintError(const std::string& utf8Line) { Print(stderr, utf8Line + "\n"); }

void PrintOut(const std::string& utf8Lines) { Print(stdout, utf8Lines); }

bool ConsoleVoice::Ask(const std::string& cp932Question) {
    PrintError(platform::Utf8AsNamed(cp932Question));
    // A line read here would be taken from an input file that comes on the
    // same stream; without a line, the answer is No.
    if (platform::StandardInputIsTaken()) return false;
    return ReadYes();
}

void ConsoleVoice::Tell(session::MessageKind kind, const std::string& cp932Text) {
    Print(kind == session::MessageKind::Report ? stdout : stderr, platform::Utf8AsNamed(cp932Text) + "\n");
}

void ConsoleVoice::NoteFileError(const std::string& cp932Path, int error) {
    PrintError("vexa: " + platform::HostPath(cp932Path) + ": " + std::strerror(error));
}
