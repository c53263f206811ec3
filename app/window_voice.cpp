/*
 * Turns the session's calls into calls on the desktop: a message's kind picks the style of its
 * box, and only a question's answer goes back to the session.
 */
#include "app/window_voice.h"

#include "dialog/desktop.h"
#include "platform/paths.h"

namespace {

unsigned StyleOf(session::MessageKind kind) {
    switch (kind) {
        case session::MessageKind::Report:
            return dialog::kMbOk;
        case session::MessageKind::Caution:
            return dialog::kMbIconExclamation;
        case session::MessageKind::Failure:
            break;
    }
    // Failure breaks out to here, as would a value outside the enum, so an unknown kind gets the
    // stop icon.
    return dialog::kMbIconStop;
}

}  // namespace

bool WindowVoice::Ask(const std::string& cp932Question) {
    return dialog::ShowMessage(cp932Question, dialog::kMbYesNo | dialog::kMbIconQuestion) == dialog::kIdYes;
}

void WindowVoice::Tell(session::MessageKind kind, const std::string& cp932Text) {
    dialog::ShowMessage(cp932Text, StyleOf(kind));
}

void WindowVoice::NoteFileError(const std::string& cp932Path, int error) {
    dialog::CurrentDesktop().NoteFileError(platform::HostPath(cp932Path), error);
}
