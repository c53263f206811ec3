// Qt takes every option that `vexa` hands on to it, in each form `vexa` takes,
// with exactly the arguments `vexa` counts as its value: for each, a child
// process starts QApplication on the option between two words of its own, and
// only those two words may be left. Runs on X11, where Qt reads its X11 names.

#include "app/toolkit_options.h"

#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Args = std::vector<std::string>;

// A value Qt takes without ending the process.
std::string ValueFor(std::string_view name) {
    if (name == "platform") return "xcb";
    if (name == "display") return std::getenv("DISPLAY") ? std::getenv("DISPLAY") : ":0";
    if (name == "style") return "fusion";
    if (name == "stylesheet") return "/dev/null";
    if (name == "geometry" || name == "qwindowgeometry") return "200x100+10+10";
    return "probe";
}

// The forms of the option as `vexa` takes them, each with one dash and with two.
std::vector<Args> FormsOf(const ToolkitOption& option) {
    const std::string name(option.name);
    const std::string value = ValueFor(option.name);
    std::vector<Args> forms;
    for (const std::string dashes : {"-", "--"}) {
        const std::string flag = dashes + name;
        switch (option.value) {
            case ToolkitValue::None:
                forms.push_back({flag});
                break;
            case ToolkitValue::Next:
                forms.push_back({flag, value});
                break;
            case ToolkitValue::NextOrJoined:
                forms.push_back({flag, value});
                forms.push_back({flag + "=" + value});
                break;
            case ToolkitValue::Joined:
                forms.push_back({flag + "=" + value});
                break;
        }
    }
    return forms;
}

// What QApplication leaves of "first FORM... last", one argument a line.
std::string LeftByQt(const Args& form) {
    int pipeEnds[2];
    if (::pipe(pipeEnds) != 0) return "(no pipe)";
    const pid_t child = ::fork();
    if (child == 0) {
        Args args = {"first"};
        args.insert(args.end(), form.begin(), form.end());
        args.push_back("last");
        std::vector<char*> argv;
        for (std::string& arg : args) argv.push_back(arg.data());
        argv.push_back(nullptr);
        int argc = static_cast<int>(args.size());
        const QApplication application(argc, argv.data());
        std::string left;
        for (int i = 0; i < argc; ++i) left += std::string(argv[static_cast<size_t>(i)]) + "\n";
        if (::write(pipeEnds[1], left.data(), left.size()) < 0) ::_exit(2);
        ::_exit(0);
    }
    ::close(pipeEnds[1]);
    std::string left;
    char buffer[256];
    for (ssize_t n; (n = ::read(pipeEnds[0], buffer, sizeof buffer)) > 0;) left.append(buffer, static_cast<size_t>(n));
    ::close(pipeEnds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    return left;
}

constexpr int kTries = 3;

}  // namespace

int main() {
    int wrong = 0;
    for (const ToolkitOption& option : kToolkitOptions) {
        for (const Args& form : FormsOf(option)) {
            // A child that could not reach the X server leaves nothing; on a
            // loaded machine that happens now and then, so it is asked again.
            std::string left;
            for (int tries = 0; tries < kTries && left.empty(); ++tries) left = LeftByQt(form);
            std::string shown;
            for (const std::string& arg : form) shown += " " + arg;
            if (left != "first\nlast\n") {
                std::printf("Qt does not take%s as vexa does; it leaves:\n%s", shown.c_str(), left.c_str());
                ++wrong;
            }
        }
    }
    std::printf("%d of Qt's options taken otherwise than vexa takes them\n", wrong);
    return wrong == 0 ? 0 : 1;
}
