/*
 * Reads the arguments once from left to right and gathers what they ask for into a CommandLine,
 * whose refusal the caller has to test before its action. An option is looked up in constant
 * tables: the commands, Qt's options, the flags, then the options with a value, which is checked
 * and converted before it is kept. An argument that cannot be taken ends the reading with a
 * refusal, and help or version ends it with that action alone. What depends on --write or --check
 * is settled by a look ahead over the arguments and by tests after the loop.
 */
#include "app/command_line.h"

#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <optional>
#include <string_view>
#include <utility>

#include "app/toolkit_options.h"
#include "form/fields.h"
#include "platform/host_names.h"
#include "platform/paths.h"

namespace {

// How an option's value is taken before it is typed into its box.
enum class ValueKind {
    Count,  // 1 to 10 decimal digits, at most the largest int
    Path,   // made absolute from the working folder unless empty
    Name,   // as given
};

// The options that type their value into a field of the form.
struct BoxOption {
    std::string_view name;
    const form::TextField* field;
    ValueKind kind;
    bool ofThePage = false;  // one of the page's choices, which a refusal without --write names alone
};

// A name may stand here or in kChoiceOptions, not in both: ParseCommandLine looks in both tables
// and would take this one's row.
constexpr BoxOption kBoxOptions[] = {
    {"--count", &form::kCount, ValueKind::Count},
    {"--question", &form::kQuestionFile, ValueKind::Path},
    {"--answer", &form::kAnswerFile, ValueKind::Path},
    {"--output", &form::kOutputName, ValueKind::Name},
    {"--header1", &form::kHeaderLabel1, ValueKind::Name, true},
    {"--header2", &form::kHeaderLabel2, ValueKind::Name, true},
    {"--header3", &form::kHeaderLabel3, ValueKind::Name, true},
    {"--caption", &form::kCaption, ValueKind::Name, true},
    {"--stripe", &form::kStripeColor, ValueKind::Name, true},
    {"--summary", &form::kSummaryLabel, ValueKind::Name, true},
    {"--blank-height", &form::kBlankHeight, ValueKind::Name, true},
};

// The options that choose an item of a list or the state of a check box, by
// the words for its index or state 0, 1 and on.
struct ChoiceOption {
    std::string_view name;
    // Each row sets one of list and check and leaves the other null; both go unchanged into the
    // ChosenValue, which tells the two kinds apart the same way.
    const form::ListField* list;
    const form::CheckField* check;
    // A word's position is the value that the form gets: --answers folded matches the third word
    // and gives 2, so reordering the words changes what is chosen.
    std::span<const std::string_view> words;
};

constexpr std::string_view kStyleWords[] = {"classic", "html5"};
constexpr std::string_view kStateWords[] = {"no", "yes"};
constexpr std::string_view kAnswersWords[] = {"shown", "blank", "folded"};  // in the order of AnswerShow

constexpr ChoiceOption kChoiceOptions[] = {
    {"--style", &form::kPageStyle, nullptr, kStyleWords},
    {"--header", nullptr, &form::kHeaderRow, kStateWords},
    {"--text", nullptr, &form::kEntriesAsText, kStateWords},
    {"--answers", &form::kAnswers, nullptr, kAnswersWords},
};

// The options without a value, each the state it sets of its check box.
struct FlagOption {
    std::string_view name;
    const form::CheckField* check;
    int state;
};

// The whole argument has to match, so --key=yes finds no row and is refused as unknown. When both
// flags are given, both are handed on in the order given.
constexpr FlagOption kFlagOptions[] = {
    {"--key", &form::kAnswerKey, 1},
    {"--no-key", &form::kAnswerKey, 0},
};

// Stands apart from the tables and from ExitStatus: a new option, word or status has to be added
// here as well. The pieces join into one text, so each line brings its own line feed.
constexpr std::string_view kUsageText =
    "Usage: vexa [QT OPTION]...   open the window\n"
    "       vexa --write [--count N] [--question PATH] [--answer PATH] [--output NAME]\n"
    "                    [--style classic|html5] [--header yes|no] [--header1 TEXT]\n"
    "                    [--header2 TEXT] [--header3 TEXT] [--caption TEXT]\n"
    "                    [--stripe RRGGBB] [--text yes|no]\n"
    "                    [--answers shown|blank|folded] [--summary TEXT]\n"
    "                    [--blank-height N] [--key | --no-key]\n"
    "       vexa --check [the options of --write]\n"
    "       vexa -h | --help | --version\n"
    "\n"
    "--write presses the write button without a window. The form starts as the\n"
    "window's does, from dat/init.vexa in Vexa's folder; then each of --count,\n"
    "--question, --answer and --output (also written --count=N and so on) types its\n"
    "value into that box, the last one given winning, and the page NAME.htm is\n"
    "written into Vexa's folder. N is 1 to 10 digits, at most 2147483647; a relative\n"
    "PATH is taken from the working folder; a value that holds a line end or a\n"
    "character that CP932 cannot hold is refused. The success report goes to\n"
    "standard output, every other message to standard error, and after a message\n"
    "about a file one more line names the file and the system's reason; the\n"
    "overwrite question reads a line from standard input, where y or yes (any case)\n"
    "is Yes.\n"
    "\n"
    "The page's choices go the same way into the form: --style the page's style\n"
    "(classic, the HTML 4 page of old, or html5, an HTML5 page in UTF-8 with its\n"
    "look in CSS, which today's browsers draw as the form means it); --header\n"
    "whether the html5 page has a header row, --header1 to --header3 its labels;\n"
    "--caption its caption (none when empty); --stripe the colour of every other\n"
    "row; --text yes takes the entries as plain text in either style (< > & \" as\n"
    "character references, each line end inside an entry as <br>).\n"
    "\n"
    "--answers shown writes the answers as they are; blank, a worksheet, every\n"
    "answer cell empty (in the html5 page --blank-height N pixels tall, 80 at\n"
    "first); folded, each answer of the html5 page closed under the label that\n"
    "--summary gives (答え at first), opened by a click (the classic page shows\n"
    "them). --key writes beside NAME.htm the answer key NAME_key.htm, the same\n"
    "table with its answers shown, after its own overwrite question; when the key\n"
    "cannot be written, NAME.htm stays written and the message names the key.\n"
    "--no-key writes the page alone.\n"
    "\n"
    "--check starts and takes its options as --write does, then reads the question\n"
    "and answer files as the write would, and writes nothing, not even the settings.\n"
    "It prints on standard output a line for each finding, FILE:LINE: what: the\n"
    "entries found (1 to N and where the last begins), where they stop short of the\n"
    "count and why (the number expected next, and the first line after that looks\n"
    "like a number: a later one, an earlier one again, 3. without its blank,\n"
    "full-width digits, blanks before it, a leading zero), and each line that begins\n"
    "with its own entry's number again (the write drops it); then the count that\n"
    "both files hold. Its exit status is 0 when both hold the count, else the status\n"
    "the write would end with.\n"
    "\n"
    "Without --write or --check, Qt's standard options (-style NAME, -stylesheet\n"
    "FILE, -platform NAME, -platformtheme NAME, -reverse, -display DISPLAY,\n"
    "-geometry WxH+X+Y, -qwindowgeometry, -qwindowtitle, -qwindowicon, -session,\n"
    "-widgetcount and the rest that Qt takes) are passed to Qt as the window opens;\n"
    "--write and --check take none of them.\n"
    "\n"
    "Vexa's folder is $XDG_DATA_HOME/vexa (~/.local/share/vexa when unset) for an\n"
    "installed vexa (in the bin/ of an installation that holds its man page or its\n"
    "window library), whoever runs it, root included. A copy of vexa of its own keeps\n"
    "its files beside it when its folder holds dat/ or the window library or may be\n"
    "written, else in the same data folder.\n"
    "\n"
    "The window menu (right-click, the menu key or Shift+F10) holds ブラウザで確認\n"
    "(the page of the form, at most 200 rows, in the browser), ライブプレビュー\n"
    "(Ctrl+L: the same in a window beside the form that follows every change, from\n"
    "the package vexa-preview), 表をコピー (Ctrl+Shift+C: the table of the page,\n"
    "every row, from <!-- ここから --> to <!-- ここまで -->, into the clipboard) and\n"
    "入力ファイルをチェック (the check of --check in a short report, offering the\n"
    "count that both files hold for the count box); none of them saves anything.\n"
    "\n"
    "Exit status:\n"
    "   0  the page was written (--check: both files hold the count)\n"
    "   1  no question file is given (without --write or --check: no window opens)\n"
    "   2  no answer file is given\n"
    "   3  no output name is given\n"
    "   4  the question file cannot be opened or read\n"
    "   5  the answer file cannot be opened or read\n"
    "   6  the page cannot be opened for writing\n"
    "   7  the page, or its answer key, exists and is not to be overwritten\n"
    "   9  the question file holds fewer questions than the count\n"
    "  10  the answer file holds fewer answers than the count\n"
    "  11  the page cannot be written to its end\n"
    "  12  the stored form holds a colour of more than 6 characters\n"
    "  64  the command line cannot be taken\n"
    "  78  Vexa's folder cannot be used: the program's own folder cannot be found,\n"
    "      its path is too long, or it holds a character that CP932 cannot hold\n";

// How many arguments from the first of `args` make one of Qt's options: the
// option, and the next argument where that is its value; 0 for none of them.
size_t ToolkitArguments(std::span<char* const> args) {
    // Needs at least one argument, as front() of an empty span is undefined; the loop in
    // ParseCommandLine calls this with i below the size.
    std::string_view arg = args.front();
    if (!arg.starts_with('-')) return 0;
    // One or two dashes are dropped, so -style and --style name the same option here.
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    const size_t equals = arg.find('=');
    const bool joined = equals != std::string_view::npos;
    for (const ToolkitOption& option : kToolkitOptions) {
        // Without a '=' equals is npos and substr gives the whole argument, so one comparison
        // serves both the joined and the separate spelling.
        if (option.name != arg.substr(0, equals)) continue;
        // A spelling that the option does not take gives 0, and the argument then goes on to the
        // program's own tables.
        switch (option.value) {
            case ToolkitValue::None:
                return joined ? 0 : 1;
            case ToolkitValue::Next:
                // The value is counted even when the option is the last argument; the caller
                // compares the 2 with what is left.
                return joined ? 0 : 2;
            case ToolkitValue::NextOrJoined:
                return joined ? 1 : 2;
            case ToolkitValue::Joined:
                return joined ? 1 : 0;
        }
    }
    return 0;
}

// The commands that run without a window.
struct CommandOption {
    std::string_view name;
    CommandLine::Action action;
};

constexpr CommandOption kCommands[] = {
    {"--write", CommandLine::Action::Write},
    {"--check", CommandLine::Action::Check},
};

// The row of the options' table that `name` names; null for none.
template <typename Option, size_t kSize>
const Option* Find(const Option (&options)[kSize], std::string_view name) {
    // The size is deduced from the array, so a table can grow without a count to keep in step. The
    // match is exact, case included, and the pointer stays valid because the tables live as long
    // as the program.
    for (const Option& option : options) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// The status is not 0, which is what makes Ok() false for this line.
ConsoleLine Refusal(const std::string& why) { return {kExitUsage, "vexa: " + why}; }

// Starts from an empty CommandLine, so texts and choices gathered before the refusal are dropped.
// The action stays at its default, OpenWindow, which is why a caller must look at the refusal
// first.
CommandLine Refused(ConsoleLine refusal) {
    CommandLine line;
    line.refusal = std::move(refusal);
    return line;
}

CommandLine Unknown(std::string_view arg) { return Refused(Refusal("unknown option '" + std::string(arg) + "'")); }

// Help and version drop whatever was gathered before them, as a refusal does.
CommandLine Only(CommandLine::Action action) {
    CommandLine line;
    line.action = action;
    return line;
}

// Digits of equal length order as text just as they do as numbers, so nothing is converted and
// nothing can overflow: "2147483648" differs from kLargest in its last digit and fails,
// "0000000005" passes, and eleven digits fail by their length even if they are all zeros. An empty
// text fails too, so --count= is refused.
bool IsCount(std::string_view text) {
    constexpr std::string_view kLargest = "2147483647";
    if (text.empty() || text.size() > kLargest.size()) return false;
    if (text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    // Of ten digits, the largest int is the largest; leading zeros count as digits.
    return text.size() < kLargest.size() || text <= kLargest;
}

// getcwd reports a short buffer by ERANGE without telling the length it needs, so the buffer
// doubles, from 256 to 512 to 1024 and on, until the path fits. Another error, such as a working
// folder that has been removed, gives no folder.
std::optional<std::string> WorkingFolder() {
    std::string folder(256, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) return std::nullopt;
        folder.resize(folder.size() * 2);
    }
    // The string still has the size of the buffer; without the cut at the terminator its zeros
    // would stand in the middle of the joined path.
    folder.resize(folder.find('\0'));
    return folder;
}

// Adds the value to what is typed, as its box will hold it; the refusal when
// it cannot be taken.
ConsoleLine Take(const BoxOption& option, std::string value, std::vector<TypedText>& typed) {
    const std::string name(option.name);
    if (value.find_first_of("\r\n") != std::string::npos) return Refusal(name + " holds a line end");
    if (option.kind == ValueKind::Count && !IsCount(value)) {
        return Refusal(name + " takes 1 to 10 digits, at most 2147483647, not '" + value + "'");
    }
    // An empty path stays empty instead of turning into the working folder's name, and the test
    // for it has to come before front(). With the working folder /data, q.txt becomes /data/q.txt.
    if (option.kind == ValueKind::Path && !value.empty() && value.front() != platform::kPathSeparator) {
        const std::optional<std::string> folder = WorkingFolder();
        if (!folder) {
            return Refusal("the working folder, from which " + name + " '" + value + "' is taken, cannot be found");
        }
        value = *folder + platform::kPathSeparator + value;
    }
    // Comes after the joining, so a relative path is also refused when the working folder's own
    // name does not fit CP932; the message then shows the joined path.
    std::optional<std::string> cp932 = platform::TakeHostName(value);
    if (!cp932) return Refusal(name + " '" + value + "' holds a character that CP932 cannot hold");
    // The text is added after the last test, so a refusal leaves the list as it was.
    typed.push_back({option.field, std::move(*cp932)});
    return {};
}

// Adds the choice the value names; the refusal when it names none.
ConsoleLine Choose(const ChoiceOption& option, std::string_view value, std::vector<ChosenValue>& chosen) {
    // Collects the words that did not match, so that after the last of them the refusal can list
    // them all.
    std::string words;
    for (size_t i = 0; i < option.words.size(); ++i) {
        if (value == option.words[i]) {
            chosen.push_back({option.list, option.check, static_cast<int>(i)});
            return {};
        }
        // The separator goes before each word but the first, and the last one gets "or": three
        // words give "shown, blank or folded", two give "no or yes".
        words += (i == 0 ? "" : i + 1 == option.words.size() ? " or " : ", ") + std::string(option.words[i]);
    }
    return Refusal(std::string(option.name) + " takes " + words + ", not '" + std::string(value) + "'");
}

}  // namespace

// Each turn of the loop takes one option and moves i past the value it used, so a value is not
// read there as an option: in --count --help the second word is the count and is refused, while
// --count 5 --help asks for the help.
CommandLine ParseCommandLine(std::span<char* const> args) {
    CommandLine line;
    std::string_view command;        // --write or --check, which need no window
    std::string_view toolkitOption;  // the first of Qt's, which only the window takes
    std::string_view pageOption;     // the first of the page's, which only --write and --check take
    // Has to be known before the loop, since the command may come last: in --style html5 --write
    // the first argument must already be read as the page's option and not as Qt's.
    const bool noWindow =
        std::ranges::any_of(args, [](const char* arg) { return Find(kCommands, std::string_view(arg)) != nullptr; });
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        // Ends the reading at once, so later arguments are not looked at; one that was refused
        // earlier still wins.
        if (arg == "-h" || arg == "--help") return Only(CommandLine::Action::Help);
        if (arg == "--version") return Only(CommandLine::Action::Version);
        if (const CommandOption* windowless = Find(kCommands, arg)) {
            // A Qt option before the command was let through as if for the window. It is refused
            // by its own name now, just as it would be after the command.
            if (!toolkitOption.empty()) return Unknown(toolkitOption);
            // The same command given twice passes; the two different ones do not.
            if (!command.empty() && command != arg) return Refused(Refusal("--write and --check go one at a time"));
            command = arg;
            line.action = windowless->action;
            continue;
        }
        // Qt reads them from the arguments when the window opens. With --write
        // or --check, which take none of them, --style is the page's.
        const std::string_view named = arg.substr(0, arg.find('='));
        const bool vexaOption = Find(kBoxOptions, named) != nullptr || Find(kChoiceOptions, named) != nullptr;
        // With a command among the arguments, a name from the two tables counts as no Qt option
        // and goes on below. -style with one dash is in neither table, so it still counts as Qt's
        // and is refused beside --write.
        if (const size_t taken = noWindow && vexaOption ? 0 : ToolkitArguments(args.subspan(i)); taken > 0) {
            if (!command.empty()) return Unknown(arg);
            // An option that takes the next argument but stands last gives i + 2, one more than
            // the size, which means that its value is absent.
            if (i + taken > args.size()) return Refused(Refusal(std::string(arg) + " needs a value"));
            if (toolkitOption.empty()) toolkitOption = arg;
            // The loop's own ++i passes the option itself, so only its separate value, if there is
            // one, is added here.
            i += taken - 1;
            continue;
        }
        if (const FlagOption* flag = Find(kFlagOptions, arg)) {
            if (pageOption.empty()) pageOption = arg;
            line.chosen.push_back({nullptr, flag->check, flag->state});
            continue;
        }
        const size_t equals = arg.find('=');
        const BoxOption* option = Find(kBoxOptions, named);
        const ChoiceOption* choice = Find(kChoiceOptions, named);
        if (option == nullptr && choice == nullptr) return Unknown(arg);
        // Only the first is kept, for the message after the loop; whether it is allowed is not
        // known yet, as a command may still follow.
        if ((choice != nullptr || option->ofThePage) && pageOption.empty()) pageOption = arg;
        std::string value;
        // The first '=' divides name and value: --caption=a=b gives "a=b", and --caption= gives an
        // empty value instead of taking the next argument.
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            // The next argument is the value whatever it looks like: --caption --key makes the
            // caption "--key" and sets no flag.
            value = args[++i];
        } else {
            return Refused(Refusal(std::string(arg) + " needs a value"));
        }
        // One of the two pointers is set here, as both null was refused above, and only that
        // pointer's branch runs.
        ConsoleLine refused =
            option != nullptr ? Take(*option, std::move(value), line.typed) : Choose(*choice, value, line.chosen);
        if (!refused.Ok()) return Refused(std::move(refused));
    }
    // Tested after the loop because the command may stand anywhere. The name is cut at its '=', so
    // --caption=x is told as "--caption needs --write or --check".
    if (command.empty() && !pageOption.empty()) {
        return Refused(Refusal(std::string(pageOption.substr(0, pageOption.find('='))) + " needs --write or --check"));
    }
    // With no page option given, a typed text can only come from the four options that the message
    // names, the rows of kBoxOptions without ofThePage.
    if (command.empty() && !line.typed.empty()) {
        return Refused(Refusal("--count, --question, --answer and --output need --write or --check"));
    }
    return line;
}

std::string_view Usage() { return kUsageText; }
