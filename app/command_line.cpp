#include "app/command_line.h"

#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "app/exit_status.h"
#include "app/folder_problem.h"
#include "app/vexa_app.h"
#include "app/vexa_dlg.h"
#include "dialog/headless.h"
#include "dialog/window_desktop.h"
#include "form/fields.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "res/ids.h"
#include "res/resources.h"

namespace {

// How an option's value is taken before it is typed into its box.
enum class ValueKind {
    Count,  // 1 to 10 decimal digits, at most the largest int
    Path,   // made absolute from the working folder unless empty
    Name,   // as given
};

// The options that type their value into a box of the window.
struct BoxOption {
    std::string_view name;
    int box;
    ValueKind kind;
};

constexpr BoxOption kBoxOptions[] = {
    {"--count", res::kCountEdit, ValueKind::Count},
    {"--question", res::kQuestionFileEdit, ValueKind::Path},
    {"--answer", res::kAnswerFileEdit, ValueKind::Path},
    {"--output", res::kOutputNameEdit, ValueKind::Name},
};

constexpr std::string_view kUsage =
    "Usage: vexa                  open the window\n"
    "       vexa --write [--count N] [--question PATH] [--answer PATH] [--output NAME]\n"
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
    "Vexa's folder is the folder of the vexa program when it holds dat/ or may be\n"
    "written; otherwise $XDG_DATA_HOME/vexa (~/.local/share/vexa when unset).\n"
    "\n"
    "The window menu (right-click, the menu key or Shift+F10) holds ブラウザで確認\n"
    "(the page of the form, at most 200 rows, in the browser), ライブプレビュー\n"
    "(Ctrl+L: the same in a window beside the form that follows every change, from\n"
    "the package vexa-preview) and 表をコピー (Ctrl+Shift+C: the table of the page,\n"
    "every row, from <!-- ここから --> to <!-- ここまで -->, into the clipboard);\n"
    "none of them asks or saves anything.\n"
    "\n"
    "Exit status:\n"
    "   0  the page was written\n"
    "   1  no question file is given (without --write: the window cannot open)\n"
    "   2  no answer file is given\n"
    "   3  no output name is given\n"
    "   4  the question file cannot be opened or read\n"
    "   5  the answer file cannot be opened or read\n"
    "   6  the page cannot be opened for writing\n"
    "   7  the page exists and is not to be overwritten\n"
    "   9  the question file holds fewer questions than the count\n"
    "  10  the answer file holds fewer answers than the count\n"
    "  11  the page cannot be written to its end\n"
    "  12  the stored form holds a colour of more than 6 characters\n"
    "  64  the command line cannot be taken\n"
    "  78  Vexa's folder cannot be used: the program's own folder cannot be found,\n"
    "      its path is too long, or it holds a character that CP932 cannot hold\n";

void Print(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

const BoxOption* FindBoxOption(std::string_view name) {
    for (const BoxOption& option : kBoxOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

CommandLine Refused(std::string error) {
    CommandLine line;
    line.action = CommandLine::Action::Refuse;
    line.error = std::move(error);
    return line;
}

CommandLine Only(CommandLine::Action action) {
    CommandLine line;
    line.action = action;
    return line;
}

bool IsCount(std::string_view text) {
    constexpr std::string_view kLargest = "2147483647";
    if (text.empty() || text.size() > kLargest.size()) return false;
    if (text.find_first_not_of("0123456789") != std::string_view::npos) return false;
    // Of ten digits, the largest int is the largest; leading zeros count as digits.
    return text.size() < kLargest.size() || text <= kLargest;
}

std::optional<std::string> WorkingFolder() {
    std::string folder(256, '\0');
    while (::getcwd(folder.data(), folder.size()) == nullptr) {
        if (errno != ERANGE) return std::nullopt;
        folder.resize(folder.size() * 2);
    }
    folder.resize(folder.find('\0'));
    return folder;
}

// The value as its box will hold it, or why it cannot be taken.
std::optional<std::string> Taken(const BoxOption& option, std::string value, std::string& why) {
    const std::string name(option.name);
    if (value.find_first_of("\r\n") != std::string::npos) {
        why = name + " holds a line end";
        return std::nullopt;
    }
    if (option.kind == ValueKind::Count && !IsCount(value)) {
        why = name + " takes 1 to 10 digits, at most 2147483647, not '" + value + "'";
        return std::nullopt;
    }
    if (option.kind == ValueKind::Path && !value.empty() && value.front() != platform::kPathSeparator) {
        const std::optional<std::string> folder = WorkingFolder();
        if (!folder) {
            why = "the working folder, from which " + name + " '" + value + "' is taken, cannot be found";
            return std::nullopt;
        }
        value = *folder + platform::kPathSeparator + value;
    }
    std::optional<std::string> cp932 = platform::Cp932Exactly(value);
    if (!cp932) why = name + " '" + value + "' holds a character that CP932 cannot hold";
    return cp932;
}

// The first colour text from the settings file that its box would refuse, with
// the label beside the box, as the first copy from the boxes would meet it.
std::optional<std::string> RefusedStoredValue(const CVexaForm& form) {
    for (const form::TextField* field : form::kTexts) {
        const std::string& text = form.*field->value;
        if (field->maxChars == form::kNoLimit || text.size() <= static_cast<size_t>(field->maxChars)) continue;
        return platform::Utf8(text) + " (" + std::string(res::LabelOf(field->box)) + ")";
    }
    return std::nullopt;
}

// The same start-up as the window's, on the console desktop, then what the user
// would type and the write button.
int WriteWithoutWindow(const std::vector<TypedText>& typed) {
    const platform::ProgramFolder folder = platform::VexaFolder();
    if (!folder.Usable()) {
        Print(stderr, FolderProblemLine(folder) + "\n");
        return kExitFolderUnusable;
    }
    auto console = std::make_unique<dialog::HeadlessDesktop>();
    dialog::HeadlessDesktop& desktop = *console;
    dialog::InstallDesktop(std::move(console));
    CVexaDlg dlg;
    dlg.Create();
    if (const std::optional<std::string> refused = RefusedStoredValue(dlg)) {
        Print(stderr, *refused + "\n");
        return kExitStoredValueRefused;
    }
    dialog::HeadlessWindow& window = *desktop.LastWindow();
    for (const TypedText& t : typed) window.Type(t.box, t.text);
    return dlg.WriteFile();
}

int OpenWindow(int& argc, char** argv) {
    std::string whyNot;
    std::unique_ptr<dialog::Desktop> desktop = dialog::LoadWindowDesktop(argc, argv, whyNot);
    if (!desktop) {
        Print(stderr, "vexa: " + whyNot + "; vexa --write writes the page without a window\n");
        return 1;
    }
    dialog::InstallDesktop(std::move(desktop));
    const int status = theApp.Run(platform::VexaFolder());
    // The window back end goes while the program still runs, not among its statics.
    dialog::InstallDesktop(nullptr);
    return status;
}

}  // namespace

CommandLine ParseCommandLine(std::span<char* const> args) {
    CommandLine line;
    bool write = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h" || arg == "--help") return Only(CommandLine::Action::Help);
        if (arg == "--version") return Only(CommandLine::Action::Version);
        if (arg == "--write") {
            write = true;
            continue;
        }
        const size_t equals = arg.find('=');
        const BoxOption* option = FindBoxOption(arg.substr(0, equals));
        if (option == nullptr) return Refused("unknown option '" + std::string(arg) + "'");
        std::string value;
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return Refused(std::string(arg) + " needs a value");
        }
        std::string why;
        std::optional<std::string> text = Taken(*option, std::move(value), why);
        if (!text) return Refused(why);
        line.typed.push_back({option->box, std::move(*text)});
    }
    if (write) {
        line.action = CommandLine::Action::Write;
    } else if (!line.typed.empty()) {
        return Refused("--count, --question, --answer and --output need --write");
    }
    return line;
}

int RunVexa(int argc, char** argv) {
    const CommandLine line = ParseCommandLine({argv + 1, static_cast<size_t>(argc - 1)});
    switch (line.action) {
        case CommandLine::Action::Help:
            Print(stdout, kUsage);
            return 0;
        case CommandLine::Action::Version:
            Print(stdout, std::string(res::kVersionLine) + "\n");
            return 0;
        case CommandLine::Action::Refuse:
            Print(stderr, "vexa: " + line.error + "\n");
            Print(stderr, kUsage);
            return kExitUsage;
        case CommandLine::Action::Write:
            return WriteWithoutWindow(line.typed);
        case CommandLine::Action::OpenWindow:
            break;
    }
    return OpenWindow(argc, argv);
}
