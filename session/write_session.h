#pragma once
// The one core that the window and the command line both drive: what a
// user's action does to the form and the page. Start-up, typing into a field
// (its limit, its case, its rule), a list choice, a check box, a file taken
// from the desktop, the full rebuild, saving the settings and writing the
// page, into the form's own file or any other, and the check of the inputs.
// It tells what happened through its Voice; where a window shows the form, it
// copies the controls in before a rule reads them and back after, through the
// window's FormCopies.

#include <limits>
#include <string>
#include <string_view>

#include "form/fields.h"
#include "form/vexa_form.h"
#include "session/voice.h"
#include "settings/vexa_settings.h"
#include "tabletag/input_check.h"
#include "tabletag/result.h"
#include "tabletag/table_tag.h"

namespace session {

inline constexpr int kWholePage = std::numeric_limits<int>::max();

// What the answer key's name adds to the page's: NAME.htm has NAME_key.htm.
inline constexpr std::string_view kAnswerKeySuffix = "_key";
// The answer key's path beside the page at `pagePath` (CP932).
std::string AnswerKeyPath(std::string_view pagePath);

class WriteSession {
public:
    // `copies` is null where no window shows the form.
    explicit WriteSession(Voice& voice, FormCopies* copies = nullptr);

    CVexaForm& Form() { return m_form; }
    const CVexaForm& Form() const { return m_form; }
    Voice& Speaker() { return m_voice; }

    // The record found in Vexa's folder, the font list and the settings file
    // read, the defaults where that file was not read through, then the count
    // and the paths.
    void Start();
    // Replaces the settings file with the form (see settings::Save).
    TagResult SaveSettings();

    // The first text of the form, in the order of the copies, that its box
    // would not take, as the first copy from the boxes meets it; null when none.
    const form::TextField* FirstTooLong() const;

    // A text typed over the field's whole text, as its box keeps it
    // (platform::Typed),
    // then the field's change. Nothing put over nothing is no change.
    void Type(const form::TextField& field, std::string_view cp932Text);
    // The field's text changed: its rule, between copies.
    void TextChanged(const form::TextField& field);
    // A click on a box of a pair: exactly that box is checked, in the form and
    // on the window, and the rule that reads the pair runs.
    void Click(const form::CheckField& box);
    // A file named as the system names it (chosen or dropped) into the field,
    // as CP932 holds it, then the field's change; one it cannot hold exactly
    // is told and leaves the field as it was.
    void TakeFile(const form::TextField& field, std::string_view hostPath);

    // Copies the controls into the form (false when a text is refused), and back.
    bool PullForm();
    void PushForm();
    // Every fragment from the form, in the form's order.
    void Rebuild();

    // The write command: the settings saved, the fragments rebuilt, the page
    // written, then its answer key where the form asks for it, what happened
    // told in that order. 0, or the failure's status: the key's where the
    // page is written and the key is not.
    int Write();
    // The check of the inputs: the controls copied in and back, both files
    // read as the write reads them, nothing saved or written. A failure that
    // is not the count's (a file missing or unreadable) is told as the write
    // tells it; the findings are the front end's to tell.
    InputCheck Check();
    // The page of the form, at most its first `rowLimit` rows, into the file
    // at `cp932Path`, asking `mayOverwrite` before an existing one is
    // replaced; the form's own page path is kept. The fragments must be up to
    // date (Rebuild).
    TagResult WritePageTo(std::string cp932Path, int rowLimit, const OverwriteQuestion& mayOverwrite);
    // Whether a page is being written: its files are open and its overwrite
    // question may wait for an answer.
    bool WriteWaiting() const { return m_writing; }

    // A failure's message, and the file it is about.
    void Tell(const TagResult& failure);

private:
    TagResult WriteAnswerKey();
    void RunBetweenCopies(void (*rule)(CVexaForm&));

    Voice& m_voice;
    FormCopies* m_copies;
    CVexaForm m_form;
    settings::Loaded m_loaded;  // what start-up found, which the save must not lose
    bool m_writing = false;
};

// The page of the record, at most its first `rowLimit` rows, into its page
// path, asking `mayOverwrite` before an existing one is replaced: what
// WritePageTo does, for the form's record or a copy of it (CTableTag::Values).
TagResult WriteRecordPage(CTableTag& tag, bool useColgroup, int rowLimit, const OverwriteQuestion& mayOverwrite);

// Whether the field's box takes the text, and what it says when it does not.
bool Fits(const form::TextField& field, const std::string& text);
std::string TooLongMessage(const form::TextField& field);

}  // namespace session
