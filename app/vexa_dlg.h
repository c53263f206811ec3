#pragma once
// The main window: its start-up, its own window messages and what each control
// event runs, up to the write command that saves the form and produces the page.

#include <memory>
#include <string>
#include <string_view>

#include "app/page_snapshot.h"
#include "dialog/desktop.h"
#include "dialog/dialog.h"
#include "form/vexa_form.h"
#include "settings/vexa_settings.h"
#include "tabletag/table_tag.h"

namespace form {
struct CheckField;
}

// The window shows the form it derives from: the data exchange copies the form
// into the controls and back, and each event pulls what it needs into the form
// before the form's rules run.
class CVexaDlg : public dialog::Dialog, public CVexaForm {
public:
    CVexaDlg();

    const dialog::IconTemplate* m_hIcon = nullptr;

    bool UpdateData(bool saveAndValidate = true) override;

    // Appends the font list to the font-family list, then reads the settings
    // file into the form. 1 when all 42 lines were read, else 0.
    int LoadSettings();
    // Replaces the settings file with the form (see settings::Save).
    TagResult SaveSettings();

    // The window's own messages.
    void OnSysCommand(unsigned command, long param) override;
    void OnPaint() override;
    const dialog::IconTemplate* OnQueryDragIcon() const;

    // Control events.
    void OnChangeCount();
    void OnChangeBorder();
    void OnChangeCellSpacing();
    void OnChangeCellPadding();
    void OnEditChangeRules();
    void OnEditChangeFrame();
    void OnChangeBgColor();
    void OnChangeBorderColor();
    void OnChangeBorderColorDark();
    void OnChangeBorderColorLight();
    void OnChangeFontSize();
    void OnClickPercent();
    void OnClickPixel();
    void OnClickColgroupUse();
    void OnClickColgroupNoUse();
    void OnChangeColWidth1();
    void OnEditChangeAlign1();
    void OnEditChangeVAlign1();
    void OnChangeColWidth2();
    void OnEditChangeAlign2();
    void OnEditChangeVAlign2();
    void OnChangeColWidth3();
    void OnEditChangeAlign3();
    void OnEditChangeVAlign3();
    void OnChangeQuestionFile();
    void OnChangeAnswerFile();
    void OnChangeOutputName();
    void OnBrowseQuestion();
    void OnBrowseAnswer();
    void OnWriteFile();
    void OnEditChangeFontFamily();

    // The write command; 0 when the page was written, else the status of the
    // failure, whose message it has shown.
    int WriteFile();

    // The window menu's preview: the page the write command would write for the
    // form, cut to its first rows, into a file of its own that each preview
    // rewrites, shown in the browser; nothing is asked and nothing saved.
    void Preview();
    static constexpr int kPreviewRows = 200;

    // The window menu's live preview: a window beside the form with the page
    // the form would write, at most its first rows, following every change;
    // where it is not installed, the browser's preview is offered.
    void ShowLivePreview();
    // The window menu's table copy: the table of the page the form would
    // write, every row, into the clipboard; nothing is asked and nothing saved.
    void CopyTable();

protected:
    void DoDataExchange(dialog::DataExchange& dx) override;
    bool OnInitDialog() override;
    void OnEvent(int id, dialog::ControlEvent event) override;
    void OnDropFile(int id, std::string_view hostPath) override;

private:
    struct FileBox;
    static const FileBox kFileBoxes[];

    void SetPair(const form::CheckField& first, const form::CheckField& second, bool firstChecked);
    std::string SuccessReport() const;
    TagResult WritePage(const OverwriteQuestion& mayOverwrite);
    void Tell(const TagResult& failure);
    void Browse(const FileBox& box);
    std::string BrowseFolder(const FileBox& box);
    void TakeFile(const FileBox& box, std::string_view hostPath);
    dialog::PreviewPage LivePage();
    void TellLivePreview();

    settings::Loaded m_loaded;       // what LoadSettings found, which SaveSettings must not lose
    std::string m_lastChosenFolder;  // of the file last chosen in the file dialog, as the system names it
    PageSnapshot m_snapshot;         // the pages of the previews and the copy, in a folder of its own
    std::unique_ptr<dialog::LivePreview> m_livePreview;  // opened by the first live preview
};
