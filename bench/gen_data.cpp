// Writes a question file and an answer file of the given number of entries, as
// a user keeps them: text of 1 to 5 lines an entry, blank lines, CR LF and LF,
// in CP932 or UTF-8 (each file as asked; CP932 unless told). The entries are
// the same whatever the encoding. Lines are short sentences (10 to 60 bytes),
// or with --long-lines 10 to 300 bytes, counted in CP932.
//
//   gen_data [--long-lines] ENTRIES QUESTION_FILE ANSWER_FILE [QUESTION_ENCODING ANSWER_ENCODING]
//
// An encoding is cp932 or utf8.

#include <cstdio>
#include <memory>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "platform/cp932.h"
#include "platform/numbers.h"

namespace {

const char* const kPhrases[] = {
    "あなたの",
    "好きな季節は",
    "いつですか",
    "その理由を",
    "教えてください",
    "毎朝",
    "何時に起きますか",
    "最近読んだ本は",
    "「坊っちゃん」",
    "週末には",
    "家族と",
    "公園へ行きます",
    "<B>紅葉</B>が",
    "きれいだから",
    "です",
    "通勤時間は",
    "およそ三十分",
    "電車で",
    "ソフトウェア",
    "表示される",
    "予定表を",
    "確認して",
    "会議室",
    "東京都",
    "ｱﾝｹｰﾄ",
    "Version 1.03",
    "e-mail",
    "(3)",
    "１０月",
    "ありがとうございました",
};

// A text of the source (UTF-8) in the file's encoding.
using Encode = std::string (*)(std::string_view);

std::string AsUtf8(std::string_view text) { return std::string(text); }

// How long the lines of an entry are.
enum class Lines { Short, Long };

class Generator {
public:
    Generator(unsigned seed, Encode encode, Lines lines) : m_random(seed), m_lines(lines) {
        for (const char* phrase : kPhrases) {
            m_phrases.push_back(encode(phrase));
            m_cp932Sizes.push_back(platform::Cp932(phrase).size());
        }
        m_fullStop = encode("。");
    }

    // One entry: its numbered first line, then up to four more lines, some blank.
    void AppendEntry(std::string& out, long long number) {
        const int lines = Pick(1, 5);
        for (int i = 0; i < lines; ++i) {
            if (i == 0) {
                out += std::to_string(number) + ". ";
            } else if (Pick(1, 8) == 1) {
                AppendLineEnd(out);
            }
            AppendSentence(out);
            AppendLineEnd(out);
        }
        if (Pick(1, 3) == 1) AppendLineEnd(out);  // a blank line between entries
    }

    void AppendLineEnd(std::string& out) { out += Pick(0, 1) == 0 ? "\r\n" : "\n"; }

private:
    int Pick(int low, int high) { return std::uniform_int_distribution<int>(low, high)(m_random); }

    // Short: 1 to 5 phrases. Long: phrases up to a length of 10 to 300 bytes
    // in CP932, so that the entries stay the same in either encoding.
    void AppendSentence(std::string& out) {
        const int words = m_lines == Lines::Short ? Pick(1, 5) : 0;
        const size_t length = m_lines == Lines::Long ? static_cast<size_t>(Pick(10, 300)) : 0;
        size_t cp932Size = 0;
        for (int i = 0; i < words || cp932Size + kFullStopSize < length; ++i) {
            const auto phrase = static_cast<size_t>(Pick(0, static_cast<int>(m_phrases.size()) - 1));
            out += m_phrases[phrase];
            cp932Size += m_cp932Sizes[phrase];
        }
        out += m_fullStop;
    }

    static constexpr size_t kFullStopSize = 2;  // 。 in CP932

    std::mt19937 m_random;
    Lines m_lines;
    std::vector<std::string> m_phrases;
    std::vector<size_t> m_cp932Sizes;
    std::string m_fullStop;
};

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};

bool WriteFile(const char* path, const char* title, long long entries, unsigned seed, Encode encode, Lines lines) {
    std::unique_ptr<std::FILE, FileCloser> file(std::fopen(path, "wb"));
    if (!file) return false;
    Generator generator(seed, encode, lines);
    std::string chunk = encode(title);
    generator.AppendLineEnd(chunk);
    generator.AppendLineEnd(chunk);
    for (long long n = 1; n <= entries; ++n) {
        generator.AppendEntry(chunk, n);
        if (chunk.size() >= (1u << 20) || n == entries) {
            if (std::fwrite(chunk.data(), 1, chunk.size(), file.get()) != chunk.size()) return false;
            chunk.clear();
        }
    }
    return std::fflush(file.get()) == 0;
}

const struct {
    std::string_view name;
    Encode encode;
} kEncodings[] = {{"cp932", platform::Cp932}, {"utf8", AsUtf8}};

// The encoding named, or null.
Encode EncodingNamed(std::string_view name) {
    for (const auto& encoding : kEncodings) {
        if (encoding.name == name) return encoding.encode;
    }
    return nullptr;
}

}  // namespace

int main(int argc, char** argv) {
    const char* const program = argv[0];
    const Lines lines = argc > 1 && std::string_view(argv[1]) == "--long-lines" ? Lines::Long : Lines::Short;
    if (lines == Lines::Long) {
        --argc;
        ++argv;
    }
    const Encode questions = argc == 6 ? EncodingNamed(argv[4]) : platform::Cp932;
    const Encode answers = argc == 6 ? EncodingNamed(argv[5]) : platform::Cp932;
    if ((argc != 4 && argc != 6) || questions == nullptr || answers == nullptr) {
        std::fprintf(stderr,
                     "usage: %s [--long-lines] ENTRIES QUESTION_FILE ANSWER_FILE [QUESTION_ENCODING ANSWER_ENCODING]\n",
                     program);
        std::fprintf(stderr, "an encoding is cp932 or utf8\n");
        return 2;
    }
    const long long entries = platform::DecimalInt(argv[1]);
    if (!WriteFile(argv[2], "アンケート 質問", entries, 1, questions, lines) ||
        !WriteFile(argv[3], "アンケート 回答", entries, 2, answers, lines)) {
        std::perror("gen_data");
        return 1;
    }
    return 0;
}
