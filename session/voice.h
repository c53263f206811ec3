#pragma once
// How the write session speaks to the user and reaches the values a front end
// shows: the window answers with its message boxes and its controls, the
// command line with its standard streams and nothing to copy.

#include <string>

namespace session {

// What a message is: the report of a finished write, a value the user must
// change, or a failure.
enum class MessageKind { Report, Caution, Failure };

class Voice {
public:
    // A Yes/No question, such as the overwrite question; true is Yes.
    virtual bool Ask(const std::string& cp932Question) = 0;
    virtual void Tell(MessageKind kind, const std::string& cp932Text) = 0;
    // After a failure's message: the file it is about, as the program names it
    // (CP932), and the system's error.
    virtual void NoteFileError(const std::string& cp932Path, int error) = 0;

protected:
    ~Voice() = default;
};

// Where a window shows the form: its controls copied into the form before a
// rule reads them and back after, as an edit box's change handler does.
class FormCopies {
public:
    // Controls to form; false when a text is refused (the walk stops there).
    virtual bool CopyIn() = 0;
    virtual void CopyOut() = 0;
    // A check box's mark, set on the window alone.
    virtual void ShowCheck(int box, int state) = 0;

protected:
    ~FormCopies() = default;
};

}  // namespace session
