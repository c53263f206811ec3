/*
 * Reads the arguments into one CommandLine value and then acts on it: prints usage or version,
 * refuses, writes the page or opens the window. Parsing touches nothing but its result, so a
 * command line that is refused has no effect beyond the messages. Writing and opening both install
 * a desktop before a CVexaDlg is built. The write then types the given texts into the boxes and
 * calls the dialog's own WriteFile, whose result becomes the exit status.
 */
#include "app/CommandLine.h"

#include <cstdio>
#include <memory>
#include <optional>
#include <string_view>
#include <utility>

#include "app/VexaApp.h"
#include "app/VexaDlg.h"
#include "dialog/headless.h"
#include "dialog/window_desktop.h"
#include "platform/cp932.h"
#include "res/ids.h"
#include "res/resources.h"

namespace {

// The options that type their value into a box of the window.
struct BoxOption {
    std::string_view name;
    int box;
};

constexpr BoxOption kBoxOptions[] = {
    {"--count", res::kCountEdit},
    {"--question", res::kQuestionFileEdit},
    {"--answer", res::kAnswerFileEdit},
    {"--output", res::kOutputNameEdit},
};

constexpr std::string_view kUsage =
    "Usage: vexa                  open the window\n"
    "       vexa --write [--count N] [--question PATH] [--answer PATH] [--output NAME]\n"
    "       vexa --help | --version\n"
    "--write presses the write button without a window: the form comes from\n"
    "dat/init.vexa beside the executable, each of --count, --question, --answer and\n"
    "--output then types its text into that box, and the page NAME.htm is written\n"
    "beside the executable. The success report goes to standard output, every other\n"
    "message to standard error; the overwrite question reads a line from standard\n"
    "input, where y or yes (any case) is Yes. Exit status: 0 when the page was\n"
    "written, else the failure's status (1-7, 9-11); 2 also for a wrong command line.\n";

void Print(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

// The pointer leads into the static table, so it stays valid; null means that no option has that
// name.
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

// The same start-up as the window's, on the console desktop, then what the user
// would type and the write button.
int WriteWithoutWindow(const std::vector<TypedText>& typed) {
    auto console = std::make_unique<dialog::HeadlessDesktop>();
    // Taken before the move below, since the pointer gives up the desktop there and the window is
    // still needed from it.
    dialog::HeadlessDesktop& desktop = *console;
    dialog::InstallDesktop(std::move(console));
    CVexaDlg dlg;
    dlg.Create();
    // Dereferenced unchecked, so Create has to have made a window by now.
    dialog::HeadlessWindow& window = *desktop.LastWindow();
    // Typed in the order given, so a repeated option ends with its last text. A text with no exact
    // CP932 form falls back on what Cp932 makes of it.
    for (const TypedText& t : typed)
        window.Type(t.box, platform::Cp932Exactly(t.text).value_or(platform::Cp932(t.text)));
    return dlg.WriteFile();
}

int OpenWindow(int& argc, char** argv) {
    std::string whyNot;
    std::unique_ptr<dialog::Desktop> desktop = dialog::LoadWindowDesktop(argc, argv, whyNot);
    if (!desktop) {
        Print(stderr, "vexa: " + whyNot + "\n");
        return 1;
    }
    dialog::InstallDesktop(std::move(desktop));
    theApp.InitInstance();
    // The window back end goes while the program still runs, not among its statics.
    dialog::InstallDesktop(nullptr);
    return 0;
}

}  // namespace

// For "--write --count 5" the first turn sets write, the second finds the box and takes "5" with
// it, and the action becomes Write with one typed text.
CommandLine ParseCommandLine(std::span<char* const> args) {
    CommandLine line;
    bool write = false;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string arg = args[i];
        // Returns at once, dropping what was gathered, but an earlier error wins: "--bad --help"
        // is refused.
        if (arg == "--help") return Only(CommandLine::Action::Help);
        if (arg == "--version") return Only(CommandLine::Action::Version);
        if (arg == "--write") {
            write = true;
            continue;
        }
        const BoxOption* option = FindBoxOption(arg);
        if (option == nullptr) return Refused("unknown option '" + arg + "'");
        if (i + 1 == args.size()) return Refused(arg + " needs a value");
        // The next argument is the value whatever it looks like, so "--output --write" types
        // "--write" and does not ask for a write.
        line.typed.push_back({option->box, args[++i]});
    }
    // Decided only after the loop, so that --write may stand before or after the box options.
    if (write) {
        line.action = CommandLine::Action::Write;
    } else if (!line.typed.empty()) {
        return Refused("--count, --question, --answer and --output need --write");
    }
    return line;
}

int RunVexa(int argc, char** argv) {
    // Leaves out the program's name; argc has to be at least 1.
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
            return 2;
        case CommandLine::Action::Write:
            return WriteWithoutWindow(line.typed);
        case CommandLine::Action::OpenWindow:
            break;
    }
    return OpenWindow(argc, argv);
}
