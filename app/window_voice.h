#pragma once
// The window's side of the write session: its message boxes as the session's
// voice, and the dialog's data exchange as the copies between the controls
// and the form.

#include <string>

#include "dialog/dialog.h"
#include "session/voice.h"

// Messages as modal boxes: a report with an OK button, a caution with the
// exclamation icon, a failure with the stop icon, a question with Yes and No,
// anything but an explicit Yes answering No.
class WindowVoice : public session::Voice {
public:
    bool Ask(const std::string& cp932Question) override;
    void Tell(session::MessageKind kind, const std::string& cp932Text) override;
    // Where the desktop says more than the box.
    void NoteFileError(const std::string& cp932Path, int error) override;
};

class DialogCopies : public session::FormCopies {
public:
    explicit DialogCopies(dialog::Dialog& dialog) : m_dialog(dialog) {}

    bool CopyIn() override { return m_dialog.UpdateData(true); }
    void CopyOut() override { m_dialog.UpdateData(false); }
    void ShowCheck(int box, int state) override { m_dialog.GetWindow().SetCheckState(box, state); }

private:
    dialog::Dialog& m_dialog;
};
