// `vexa`: what its arguments ask, done.

#include <cstdio>
#include <string>

#include "app/command_line.h"
#include "app/console_voice.h"
#include "app/open_window.h"
#include "app/write_command.h"
#include "platform/ending_signals.h"
#include "res/resources.h"

namespace {

// Written by length, as a view need not end in a NUL byte.
void Print(std::FILE* stream, std::string_view text) { std::fwrite(text.data(), 1, text.size(), stream); }

}  // namespace

int main(int argc, char** argv) {
    platform::PrepareForSignals();
    // The program's own name is skipped: `vexa --check` hands over one argument, plain `vexa` an
    // empty list.
    const CommandLine line = ParseCommandLine({argv + 1, static_cast<size_t>(argc - 1)});
    if (!line.refusal.Ok()) {
        // The reason comes first and the usage after it, both on standard error, so a refused run
        // prints nothing on standard output.
        PrintError(line.refusal.line);
        Print(stderr, Usage());
        return line.refusal.status;
    }
    switch (line.action) {
        case CommandLine::Action::Help:
            Print(stdout, Usage());
            return 0;
        case CommandLine::Action::Version:
            Print(stdout, std::string(res::kVersionLine) + "\n" + std::string(res::kLicenceLine) + "\n");
            return 0;
        case CommandLine::Action::Write:
            return WriteWithoutWindow(line.typed, line.chosen);
        case CommandLine::Action::Check:
            return CheckWithoutWindow(line.typed, line.chosen);
        case CommandLine::Action::OpenWindow:
            // The window takes the original argc and argv, since its library is loaded with them.
            break;
    }
    return OpenWindow(argc, argv);
}
