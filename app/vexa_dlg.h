#pragma once
// The main window: its start-up, its own window messages and what each control
// event runs. Its handlers copy the controls into the form, hand the action to
// the write session and copy back; the page commands serve its menu.

#include <string>
#include <string_view>

#include "app/page_commands.h"
#include "app/window_voice.h"
#include "dialog/desktop.h"
#include "dialog/dialog.h"
#include "form/vexa_form.h"
#include "session/write_session.h"

// The window shows the session's form: the data exchange copies the form into
// the controls and back.
class CVexaDlg : public dialog::Dialog {
public:
    CVexaDlg();

    const dialog::IconTemplate* m_hIcon = nullptr;

    CVexaForm& Form() { return m_session.Form(); }
    session::WriteSession& Session() { return m_session; }

    // The window's own messages.
    void OnSysCommand(unsigned command, long param) override;
    void OnPaint() override;
    const dialog::IconTemplate* OnQueryDragIcon() const;

    // The write command; 0 when the page was written, else the status of the
    // failure, whose message it has shown.
    int WriteFile();
    // The window menu's check of the inputs: its report in a box, which offers
    // the count that both files hold for the count box.
    void CheckInputs();
    void OfferFolding();

protected:
    void DoDataExchange(dialog::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnEvent(int id, dialog::ControlEvent event) override;
    void OnDropFile(int id, std::string_view hostPath) override;

private:
    struct FileBox;
    static const FileBox kFileBoxes[];

    void Browse(const FileBox& box);
    std::string BrowseFolder(const FileBox& box);
    void TakeFile(const FileBox& box, std::string_view hostPath);

    WindowVoice m_voice;
    DialogCopies m_copies;
    session::WriteSession m_session;
    PageCommands m_pages;
    std::string m_lastChosenFolder;  // of the file last chosen in the file dialog, as the system names it
};
