#include "app/write_command.h"

#include <string>

#include "app/console_voice.h"
#include "app/folder_problem.h"
#include "app/input_report.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "res/resources.h"
#include "session/write_session.h"

namespace {

int Told(const ConsoleLine& failure) {
    PrintError(failure.line);
    return failure.status;
}

// The first stored text that its box would refuse, with the label beside the
// box, as the window's first copy from the boxes would meet it.
ConsoleLine StoredValueRefused(const session::WriteSession& session) {
    const form::TextField* field = session.FirstTooLong();
    if (field == nullptr) return {};
    return {kExitStoredValueRefused,
            platform::Utf8(session.Form().*field->value) + " (" + std::string(res::LabelOf(field->box)) + ")"};
}

// The window's start-up on the console, the choices made and the texts
// typed, then `command`; its status.
template <typename Command>
int RunWithoutWindow(const std::vector<TypedText>& typed, const std::vector<ChosenValue>& chosen, Command command) {
    const platform::ProgramFolder folder = platform::VexaFolder();
    if (!folder.Usable()) return Told(FolderProblemLine(folder));
    ConsoleVoice voice;
    session::WriteSession session(voice);
    session.Start();
    if (const ConsoleLine refused = StoredValueRefused(session); !refused.Ok()) return Told(refused);
    // A list's choice runs no rule, a single box's neither: the write rebuilds from both.
    for (const ChosenValue& c : chosen) {
        if (c.list != nullptr) (session.Form().*c.list->member).Select(c.value);
        if (c.check != nullptr) (session.Form().*c.check->check).SetState(c.value);
    }
    for (const TypedText& t : typed) session.Type(*t.field, t.text);
    return command(session);
}

}  // namespace

int WriteWithoutWindow(const std::vector<TypedText>& typed, const std::vector<ChosenValue>& chosen) {
    return RunWithoutWindow(typed, chosen, [](session::WriteSession& session) { return session.Write(); });
}

int CheckWithoutWindow(const std::vector<TypedText>& typed, const std::vector<ChosenValue>& chosen) {
    return RunWithoutWindow(typed, chosen, [](session::WriteSession& session) {
        const InputCheck check = session.Check();
        if (check.FilesRead()) PrintOut(CheckLines(check, session.Form().m_tag));
        return check.result.status;
    });
}
