#pragma once
// The write session's voice on the console, for `vexa --write`: the report of
// a finished write on standard output, every other message on standard error,
// each in UTF-8 with a line feed; a file's error as one more line, "vexa:
// PATH: REASON", the reason as the system words it; the overwrite question
// answered by one line of standard input ("y" or "yes", any case, blanks
// ignored, is Yes).

#include <string>

#include "session/voice.h"

class ConsoleVoice : public session::Voice {
public:
    bool Ask(const std::string& cp932Question) override;
    void Tell(session::MessageKind kind, const std::string& cp932Text) override;
    void NoteFileError(const std::string& cp932Path, int error) override;
};

// A line of the console's own on standard error.
void PrintError(const std::string& utf8Line);
// Lines of the console's own, each with its line feed, on standard output.
void PrintOut(const std::string& utf8Lines);
