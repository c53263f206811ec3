/*
 * Puts the findings of a check of the question and answer files into words, in English for the
 * console and in Japanese for the window. CheckLines gathers each file's findings in a FileLines,
 * which sorts them by line number and begins each with the file's name. CheckReport appends its
 * sentences directly in a fixed order and converts the finished text to CP932. Both take the
 * findings as they are, measure them against the count in the tag, and close with the number of
 * entries that both files hold.
 */
#include "app/input_report.h"

#include <algorithm>
#include <limits>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/cp932.h"
#include "platform/paths.h"
#include "tabletag/entry_copier.h"

namespace {

// How each look of a stray line is told, around its number: on the console
// after "this line ", in the window after "N行目は".
struct LookText {
    NumberLook look;
    std::string_view consoleBefore, consoleAfter;
    std::string_view windowBefore, windowAfter;  // UTF-8 here
};

// Each look that a finding can carry needs a row, as TextOf uses the row it finds without a test
// for the end. The number goes between the two halves: Later with 9 gives: begins with "9. ", a
// later number.
constexpr LookText kLooks[] = {
    {NumberLook::Later, "begins with \"", ". \", a later number", "「", ". 」で始まっています（先の番号）"},
    {NumberLook::Earlier, "begins with \"", ". \" again, an earlier number", "「", ". 」で始まっています（前の番号）"},
    {NumberLook::NoBlank, "begins with \"", ".\" without the blank after it", "「", ".」の後に半角の空白がありません"},
    {NumberLook::FullWidth, "begins with the number ", " in full-width characters", "番号", "が全角で書かれています"},
    {NumberLook::Indented, "has blanks before the number ", "", "番号", "の前に空白があります"},
    {NumberLook::LeadingZero, "begins with the number ", " with a leading zero", "番号", "の頭に 0 があります"},
};

const LookText& TextOf(NumberLook look) {
    return *std::find_if(std::begin(kLooks), std::end(kLooks), [look](const LookText& t) { return t.look == look; });
}

std::string Number(long long n) { return std::to_string(n); }

// The prefix as a line would begin with it, quoted: "12. ".
std::string Quoted(long long number) { return "\"" + Prefix(number) + "\""; }

// Whether the entries stop short of what the write takes.
bool Short(const InputFindings& found, long long count) { return found.entries == 0 || found.entries < count; }

// The console's lines of one file, each beginning with its name, in the
// order of the lines they are about; those about the whole file last.
class FileLines {
public:
    explicit FileLines(std::string file) : m_file(std::move(file)) {}

    void Add(const InputFindings& found, long long count) {
        // Filed under the line of the first entry, so that the sort places it ahead of what is
        // found further down.
        if (found.entries > 0) {
            At(found.firstLine,
               "entries 1 to " + Number(found.entries) + ", the last at line " + Number(found.lastLine));
        }
        // With no entries at all the reason is told even for a count of 0.
        if (Short(found, count)) AddWhy(found);
        for (const RepeatedNumber& repeat : found.ownNumberAgain) {
            At(repeat.line,
               "begins with " + Quoted(repeat.number) + " again, its entry's own number, which the write drops");
        }
        // The list may hold fewer repeats than were counted; with 25 counted and 20 listed, one
        // closing line tells of 5 more.
        const long long more = found.ownNumberAgainCount - static_cast<long long>(found.ownNumberAgain.size());
        if (more > 0) Line(Number(more) + " more lines begin with their entry's own number again");
    }

    void AppendTo(std::string& out) {
        // A stable sort, so that findings about the same line keep the order in which Add made
        // them.
        std::stable_sort(m_lines.begin(), m_lines.end(),
                         [](const Finding& a, const Finding& b) { return a.line < b.line; });
        for (const Finding& finding : m_lines) {
            out += m_file + (finding.line == kWholeFile ? "" : ":" + Number(finding.line)) + ": " + finding.what + "\n";
        }
    }

private:
    // Tells why the entries stop, in one of three ways: a stray line that looks like a number, an
    // empty file, or the file's end. A next number that stands too early gets a line of its own
    // besides.
    void AddWhy(const InputFindings& found) {
        // After 7 entries this reads: "8. " expected after entry 7.
        const std::string why = found.entries > 0
                                    ? Quoted(found.entries + 1) + " expected after entry " + Number(found.entries)
                                    : "no line begins with " + Quoted(1);
        if (found.expectedBefore > 0) {
            At(found.expectedBefore, Quoted(found.entries + 1) + " stands here, before entry " + Number(found.entries) +
                                         " at line " + Number(found.lastLine) + ": out of order");
        }
        if (found.stray) {
            const LookText& look = TextOf(found.stray->look);
            At(found.stray->line, why + "; this line " + std::string(look.consoleBefore) + Number(found.stray->number) +
                                      std::string(look.consoleAfter));
        } else if (found.lines == 0) {
            // An empty file has no line to point at, so this is filed as being about the whole
            // file.
            Line(why + "; the file is empty");
        } else {
            At(found.lines, why + "; the file ends here");
        }
    }

    // Stands in for a line number in findings about the whole file: as the largest value it sorts
    // them last, and AppendTo leaves it out of the text.
    static constexpr long long kWholeFile = std::numeric_limits<long long>::max();

    struct Finding {
        long long line;
        std::string what;
    };

    void At(long long line, std::string what) { m_lines.push_back({line, std::move(what)}); }
    void Line(std::string what) { At(kWholeFile, std::move(what)); }

    std::string m_file;
    std::vector<Finding> m_lines;
};

// The window's lines of one file (UTF-8 here).
void AddReport(std::string& out, std::string_view title, const InputFindings& found, long long count) {
    out += std::string(title) + "：";
    out += found.entries > 0 ? "1～" + Number(found.entries) + "番（" + Number(found.firstLine) + "～" +
                                   Number(found.lastLine) + "行目）\n"
                             : "「1. 」で始まる行がありません\n";
    if (Short(found, count)) {
        if (found.expectedBefore > 0) {
            out += "　" + Number(found.entries + 1) + "番は" + Number(found.expectedBefore) + "行目にあり、" +
                   Number(found.entries) + "番（" + Number(found.lastLine) + "行目）より前です\n";
        }
        out += "　";
        // Left out when there are no entries, as the first sentence has already said that no line
        // begins with "1. ".
        if (found.entries > 0) out += Number(found.entries + 1) + "番がありません。";
        if (found.stray) {
            const LookText& look = TextOf(found.stray->look);
            out += Number(found.stray->line) + "行目は" + std::string(look.windowBefore) + Number(found.stray->number) +
                   std::string(look.windowAfter) + "\n";
        } else if (found.lines == 0) {
            out += "ファイルは空です\n";
        } else {
            out += "ファイルは" + Number(found.lines) + "行目で終わります\n";
        }
    }
    // The window shows at most kWindowRepeats of the listed repeats, to keep the report short.
    const size_t shown = std::min(found.ownNumberAgain.size(), kWindowRepeats);
    for (size_t i = 0; i < shown; ++i) {
        const RepeatedNumber& repeat = found.ownNumberAgain[i];
        out += "　" + Number(repeat.line) + "行目は自分の番号「" + Prefix(repeat.number) +
               "」で始まっています（書き出すと番号は消えます）\n";
    }
    // Counted from those shown, not from those listed, so that listed repeats left out above are
    // included in the number.
    const long long more = found.ownNumberAgainCount - static_cast<long long>(shown);
    if (more > 0) out += "　ほかにも自分の番号で始まる行が" + Number(more) + "行あります\n";
}

}  // namespace

std::string CheckLines(const InputCheck& check, const CTableTag& tag) {
    std::string out;
    // The pairs hold pointers, so neither paths nor findings are copied; the question file's lines
    // come first.
    for (const auto& [path, found] :
         {std::pair{&tag.m_pszQuestionPath, &check.question}, std::pair{&tag.m_pszAnswerPath, &check.answer}}) {
        FileLines lines(platform::HostPath(*path));
        lines.Add(*found, tag.m_nCount);
        lines.AppendTo(out);
    }
    out += "both files hold " + Number(check.BothHold()) + " entries; the count is " + Number(tag.m_nCount) + "\n";
    return out;
}

std::string CheckReport(const InputCheck& check, const CTableTag& tag) {
    std::string out;
    AddReport(out, "質問ファイル", check.question, tag.m_nCount);
    AddReport(out, "回答ファイル", check.answer, tag.m_nCount);
    out += "\n両方のファイルにある数：" + Number(check.BothHold()) + "（指定質問数：" + Number(tag.m_nCount) + "）";
    // The literals are UTF-8, so the parts are joined first and converted once; converting them
    // one by one would mix two encodings in one text.
    return platform::Cp932(out);
}
