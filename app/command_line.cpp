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
#include "dialog/window_module.h"
#include "form/fields.h"
#include "platform/cp932.h"
#include "platform/host_names.h"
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
    "Usage: vexa [QT OPTION]...   open the window\n"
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
    "Without --write, Qt's standard options (-style NAME, -stylesheet FILE,\n"
    "-platform NAME, -platformtheme NAME, -reverse, -display DISPLAY,\n"
    "-geometry WxH+X+Y, -qwindowgeometry, -qwindowtitle, -qwindowicon, -session,\n"
    "-widgetcount and the rest that Qt takes) are passed to Qt as the window opens;\n"
    "--write takes none of them.\n"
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

// How many arguments from the first of `args` make one of Qt's options: the
// option, and the next argument where that is its value; 0 for none of them.
size_t ToolkitArguments(std::span<char* const> args) {
    std::string_view arg = args.front();
    if (!arg.starts_with('-')) return 0;
    arg.remove_prefix(arg.starts_with("--") ? 2 : 1);
    const size_t equals = arg.find('=');
    const bool joined = equals != std::string_view::npos;
    for (const dialog::ToolkitOption& option : dialog::kToolkitOptions) {
        if (option.name != arg.substr(0, equals)) continue;
        switch (option.value) {
            case dialog::ToolkitValue::None:
                return joined ? 0 : 1;
            case dialog::ToolkitValue::Next:
                return joined ? 0 : 2;
            case dialog::ToolkitValue::NextOrJoined:
                return joined ? 1 : 2;
            case dialog::ToolkitValue::Joined:
                return joined ? 1 : 0;
        }
    }
    return 0;
}

const BoxOption* FindBoxOption(std::string_view name) {
    for (const BoxOption& option : kBoxOptions) {
        if (option.name == name) return &option;
    }
    return nullptr;
}

// A failure that only the console tells: its line, in UTF-8, and the exit status.
TagResult ConsoleFailure(int status, std::string line) { return {status, std::move(line)}; }

TagResult Refusal(const std::string& why) { return ConsoleFailure(kExitUsage, "vexa: " + why); }

CommandLine Refused(TagResult refusal) {
    CommandLine line;
    line.refusal = std::move(refusal);
    return line;
}

CommandLine Unknown(std::string_view arg) { return Refused(Refusal("unknown option '" + std::string(arg) + "'")); }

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

// Adds the value to what is typed, as its box will hold it; the refusal when
// it cannot be taken.
TagResult Take(const BoxOption& option, std::string value, std::vector<TypedText>& typed) {
    const std::string name(option.name);
    if (value.find_first_of("\r\n") != std::string::npos) return Refusal(name + " holds a line end");
    if (option.kind == ValueKind::Count && !IsCount(value)) {
        return Refusal(name + " takes 1 to 10 digits, at most 2147483647, not '" + value + "'");
    }
    if (option.kind == ValueKind::Path && !value.empty() && value.front() != platform::kPathSeparator) {
        const std::optional<std::string> folder = WorkingFolder();
        if (!folder) {
            return Refusal("the working folder, from which " + name + " '" + value + "' is taken, cannot be found");
        }
        value = *folder + platform::kPathSeparator + value;
    }
    std::optional<std::string> cp932 = platform::TakeHostName(value);
    if (!cp932) return Refusal(name + " '" + value + "' holds a character that CP932 cannot hold");
    typed.push_back({option.box, std::move(*cp932)});
    return {};
}

// The first colour text from the settings file that its box would refuse, with
// the label beside the box, as the first copy from the boxes would meet it.
TagResult StoredValueRefused(const CVexaForm& form) {
    for (const form::TextField* field : form::kTexts) {
        const std::string& text = form.*field->value;
        if (field->maxChars == form::kNoLimit || text.size() <= static_cast<size_t>(field->maxChars)) continue;
        return ConsoleFailure(kExitStoredValueRefused,
                              platform::Utf8(text) + " (" + std::string(res::LabelOf(field->box)) + ")");
    }
    return {};
}

// Tells a failure on the console; its status is the exit status.
int Told(const TagResult& failure) {
    Print(stderr, failure.message + "\n");
    return failure.status;
}

// The same start-up as the window's, on the console desktop, then what the user
// would type and the write button.
int WriteWithoutWindow(const std::vector<TypedText>& typed) {
    const platform::ProgramFolder folder = platform::VexaFolder();
    if (!folder.Usable()) return Told(FolderProblemLine(folder));
    auto console = std::make_unique<dialog::HeadlessDesktop>();
    dialog::HeadlessDesktop& desktop = *console;
    dialog::InstallDesktop(std::move(console));
    CVexaDlg dlg;
    dlg.Create();
    if (const TagResult refused = StoredValueRefused(dlg); !refused.Ok()) return Told(refused);
    dialog::HeadlessWindow& window = *desktop.LastWindow();
    for (const TypedText& t : typed) window.Type(t.box, t.text);
    return dlg.WriteFile();
}

int OpenWindow(int& argc, char** argv) {
    dialog::WindowDesktop window = dialog::LoadWindowDesktop(argc, argv);
    if (!window.desktop) {
        return Told(ConsoleFailure(1, "vexa: " + window.problem + "; vexa --write writes the page without a window"));
    }
    dialog::InstallDesktop(std::move(window.desktop));
    const int status = theApp.Run(platform::VexaFolder());
    // The window back end goes while the program still runs, not among its statics.
    dialog::InstallDesktop(nullptr);
    return status;
}

}  // namespace

CommandLine ParseCommandLine(std::span<char* const> args) {
    CommandLine line;
    bool write = false;
    std::string_view toolkitOption;  // the first of Qt's, which only the window takes
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string_view arg = args[i];
        if (arg == "-h" || arg == "--help") return Only(CommandLine::Action::Help);
        if (arg == "--version") return Only(CommandLine::Action::Version);
        if (arg == "--write") {
            if (!toolkitOption.empty()) return Unknown(toolkitOption);
            write = true;
            continue;
        }
        // Qt reads them from the arguments when the window opens.
        if (const size_t taken = ToolkitArguments(args.subspan(i)); taken > 0) {
            if (write) return Unknown(arg);
            if (i + taken > args.size()) return Refused(Refusal(std::string(arg) + " needs a value"));
            if (toolkitOption.empty()) toolkitOption = arg;
            i += taken - 1;
            continue;
        }
        const size_t equals = arg.find('=');
        const BoxOption* option = FindBoxOption(arg.substr(0, equals));
        if (option == nullptr) return Unknown(arg);
        std::string value;
        if (equals != std::string_view::npos) {
            value = arg.substr(equals + 1);
        } else if (i + 1 < args.size()) {
            value = args[++i];
        } else {
            return Refused(Refusal(std::string(arg) + " needs a value"));
        }
        if (TagResult refused = Take(*option, std::move(value), line.typed); !refused.Ok()) {
            return Refused(std::move(refused));
        }
    }
    if (write) {
        line.action = CommandLine::Action::Write;
    } else if (!line.typed.empty()) {
        return Refused(Refusal("--count, --question, --answer and --output need --write"));
    }
    return line;
}

int RunVexa(int argc, char** argv) {
    const CommandLine line = ParseCommandLine({argv + 1, static_cast<size_t>(argc - 1)});
    if (!line.refusal.Ok()) {
        const int status = Told(line.refusal);
        Print(stderr, kUsage);
        return status;
    }
    switch (line.action) {
        case CommandLine::Action::Help:
            Print(stdout, kUsage);
            return 0;
        case CommandLine::Action::Version:
            Print(stdout, std::string(res::kVersionLine) + "\n" + std::string(res::kLicenceLine) + "\n");
            return 0;
        case CommandLine::Action::Write:
            return WriteWithoutWindow(line.typed);
        case CommandLine::Action::OpenWindow:
            break;
    }
    return OpenWindow(argc, argv);
}
