#include "app/vexa_dlg.h"

#include <filesystem>
#include <optional>
#include <system_error>
#include <utility>
#include <variant>

#include "app/version_dlg.h"
#include "dialog/desktop.h"
#include "form/fields.h"
#include "platform/cp932.h"
#include "platform/host_names.h"
#include "platform/paths.h"
#include "res/ids.h"
#include "res/resources.h"
#include "tabletag/old_bytes_told.h"

namespace {

using dialog::ControlEvent;

using Handler = void (CVexaDlg::*)();
using FormRule = void (CVexaForm::*)();

// One row of the window's message map: a control's number, its event, and its
// handler or the form's rule that serves as one.
struct MessageEntry {
    int source;
    ControlEvent event;
    std::variant<Handler, FormRule> handler;
};

// Control events only: the window's own three messages reach their handlers
// through the dialog's hooks, which those handlers override. The lists have no
// edit field, so they raise no edit change and have no row: picking an item
// runs nothing, and the write command rebuilds their fragments. Their
// OnEditChange handlers stay for the rules they name.
constexpr MessageEntry kMessageMap[] = {
    {res::kCountEdit, ControlEvent::Change, &CVexaDlg::OnChangeCount},
    {res::kWidthEdit, ControlEvent::Change, &CVexaForm::UpdateWidthAttr},
    {res::kBorderEdit, ControlEvent::Change, &CVexaDlg::OnChangeBorder},
    {res::kCellSpacingEdit, ControlEvent::Change, &CVexaDlg::OnChangeCellSpacing},
    {res::kCellPaddingEdit, ControlEvent::Change, &CVexaDlg::OnChangeCellPadding},
    {res::kBgColorEdit, ControlEvent::Change, &CVexaDlg::OnChangeBgColor},
    {res::kBorderColorEdit, ControlEvent::Change, &CVexaDlg::OnChangeBorderColor},
    {res::kBorderColorDarkEdit, ControlEvent::Change, &CVexaDlg::OnChangeBorderColorDark},
    {res::kBorderColorLightEdit, ControlEvent::Change, &CVexaDlg::OnChangeBorderColorLight},
    {res::kFontSizeEdit, ControlEvent::Change, &CVexaDlg::OnChangeFontSize},
    {res::kPercentCheck, ControlEvent::Click, &CVexaDlg::OnClickPercent},
    {res::kPixelCheck, ControlEvent::Click, &CVexaDlg::OnClickPixel},
    {res::kColgroupUseCheck, ControlEvent::Click, &CVexaDlg::OnClickColgroupUse},
    {res::kColgroupNoUseCheck, ControlEvent::Click, &CVexaDlg::OnClickColgroupNoUse},
    {res::kColWidth1Edit, ControlEvent::Change, &CVexaDlg::OnChangeColWidth1},
    {res::kColWidth2Edit, ControlEvent::Change, &CVexaDlg::OnChangeColWidth2},
    {res::kColWidth3Edit, ControlEvent::Change, &CVexaDlg::OnChangeColWidth3},
    {res::kQuestionFileEdit, ControlEvent::Change, &CVexaDlg::OnChangeQuestionFile},
    {res::kAnswerFileEdit, ControlEvent::Change, &CVexaDlg::OnChangeAnswerFile},
    {res::kOutputNameEdit, ControlEvent::Change, &CVexaDlg::OnChangeOutputName},
    {res::kBrowseQuestionButton, ControlEvent::Click, &CVexaDlg::OnBrowseQuestion},
    {res::kBrowseAnswerButton, ControlEvent::Click, &CVexaDlg::OnBrowseAnswer},
    {res::kWriteFileButton, ControlEvent::Click, &CVexaDlg::OnWriteFile},
};

// The open drop-down part of the font-family list is at least this wide, in pixels.
constexpr int kFontDropDownWidth = 125;

// The system reserves the lowest four bits of a system command for itself.
constexpr unsigned kSystemBits = 0xFu;

// The window menu's own items, in order, each with the string that names it.
constexpr std::pair<unsigned, int> kMenuItems[] = {
    {res::kPreviewCommand, res::kPreviewItemStringId},
    {res::kLivePreviewCommand, res::kLivePreviewItemStringId},
    {res::kCopyTableCommand, res::kCopyTableItemStringId},
    {res::kAboutCommand, res::kAboutItemStringId},
};

// Anything but an explicit Yes keeps the old page.
bool AskBeforeOverwriting(const std::string& question) {
    return dialog::ShowMessage(question, dialog::kMbYesNo | dialog::kMbIconQuestion) == dialog::kIdYes;
}

// The browser's preview page, beside the live preview's.
constexpr char kPreviewFileName[] = "preview.htm";

void ShowString(int id, unsigned style) { dialog::ShowMessage(platform::Cp932(res::LoadString(id)), style); }

}  // namespace

// A file box with the browse button beside it: the filter of its dialog, its
// value and its change handler.
struct CVexaDlg::FileBox {
    int box;
    int button;
    std::string_view filter;
    std::string CVexaForm::*value;
    void (CVexaDlg::*onChange)();
};

const CVexaDlg::FileBox CVexaDlg::kFileBoxes[] = {
    {res::kQuestionFileEdit, res::kBrowseQuestionButton, "質問ファイル|*.txt||", &CVexaForm::m_strQuestionFile,
     &CVexaDlg::OnChangeQuestionFile},
    {res::kAnswerFileEdit, res::kBrowseAnswerButton, "回答ファイル|*.txt||", &CVexaForm::m_strAnswerFile,
     &CVexaDlg::OnChangeAnswerFile},
};

CVexaDlg::CVexaDlg() : Dialog(res::MainDialog()), m_hIcon(&res::AppIcon()) {}

bool CVexaDlg::UpdateData(bool saveAndValidate) { return Dialog::UpdateData(saveAndValidate); }

// The lists and the boxes come first, so that a too-long colour, which stops
// the walk, never keeps them from being copied.
void CVexaDlg::DoDataExchange(dialog::DataExchange& dx) {
    for (const form::ListField* field : form::kLists) {
        form::ChoiceList& list = this->*field->member;
        int selection = list.Selection();
        dx.List(field->list, list.Items(), selection);
        list.Select(selection);
    }
    for (const form::CheckField* field : form::kChecks) {
        int state = (this->*field->check).State();
        dx.Check(field->box, state);
        (this->*field->check).SetState(state);
    }
    for (const form::TextField* field : form::kTexts) {
        if (field->maxChars == form::kNoLimit) {
            dx.Text(field->box, this->*field->value);
        } else {
            dx.Text(field->box, this->*field->value, field->maxChars);
        }
    }
}

int CVexaDlg::LoadSettings() {
    m_loaded = settings::Load(*this, m_tag.m_pszExeDir);
    GetWindow().SetDropDownWidth(res::kFontFamilyList, kFontDropDownWidth);
    return m_loaded.readThrough ? 1 : 0;
}

TagResult CVexaDlg::SaveSettings() { return settings::Save(*this, m_tag.m_pszExeDir, m_loaded); }

// The window's icons come with its template, which names icon 128.
bool CVexaDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    for (const auto& [command, stringId] : kMenuItems) {
        const std::string item = platform::Cp932(res::LoadString(stringId));
        if (!item.empty()) GetWindow().AddSystemMenuItem(command, item);
    }
    // A file from the file manager may be dropped onto its box or the box's button.
    for (const FileBox& box : kFileBoxes) {
        GetWindow().AcceptFileDrops(box.box);
        GetWindow().AcceptFileDrops(box.button);
    }

    m_tag.Init();
    for (const TagResult& recovered : RecoverInterruptedWrites()) Tell(recovered);
    if (LoadSettings() == 0) ApplyDefaults();
    UpdateCountAndPaths();
    UpdateData(false);
    return true;
}

void CVexaDlg::OnEvent(int id, dialog::ControlEvent event) {
    for (const MessageEntry& entry : kMessageMap) {
        if (entry.source != id || entry.event != event) continue;
        if (const FormRule* rule = std::get_if<FormRule>(&entry.handler)) {
            (static_cast<CVexaForm&>(*this).*(*rule))();
        } else {
            (this->*std::get<Handler>(entry.handler))();
        }
        break;
    }
    TellLivePreview();
}

void CVexaDlg::OnSysCommand(unsigned command, long param) {
    switch (command & ~kSystemBits) {
        case res::kAboutCommand: {
            CVersionDlg versionBox;
            versionBox.DoModal();
            return;
        }
        case res::kPreviewCommand:
            Preview();
            return;
        case res::kLivePreviewCommand:
            ShowLivePreview();
            return;
        case res::kCopyTableCommand:
            CopyTable();
            return;
        default:
            Dialog::OnSysCommand(command, param);
    }
}

// Signed arithmetic on purpose: a client area narrower than the icon gives a
// position that truncates toward zero rather than a huge unsigned one.
void CVexaDlg::OnPaint() {
    dialog::Window& window = GetWindow();
    if (!window.IsMinimised()) {
        Dialog::OnPaint();
        return;
    }
    const dialog::Size icon = window.StandardIconSize();
    const dialog::Size client = window.ClientSize();
    window.DrawIcon((client.width - icon.width + 1) / 2, (client.height - icon.height + 1) / 2);
}

const dialog::IconTemplate* CVexaDlg::OnQueryDragIcon() const { return m_hIcon; }

// A negative count leaves the box as typed, without the copy out.
void CVexaDlg::OnChangeCount() {
    UpdateData(true);
    if (UpdateCount()) UpdateData(false);
}

void CVexaDlg::OnChangeBorder() { RunBetweenCopies(&CVexaForm::UpdateBorderAttrs); }
void CVexaDlg::OnChangeCellSpacing() { RunBetweenCopies(&CVexaForm::UpdateCellSpacingAttr); }
void CVexaDlg::OnChangeCellPadding() { RunBetweenCopies(&CVexaForm::UpdateCellPaddingAttr); }
void CVexaDlg::OnEditChangeRules() { RunBetweenCopies(&CVexaForm::UpdateBorderAttrs); }
void CVexaDlg::OnEditChangeFrame() { RunBetweenCopies(&CVexaForm::UpdateBorderAttrs); }
void CVexaDlg::OnChangeBgColor() { RunBetweenCopies(&CVexaForm::UpdateBgColorAttr); }
void CVexaDlg::OnChangeBorderColor() { RunBetweenCopies(&CVexaForm::UpdateBorderAttrs); }
void CVexaDlg::OnChangeBorderColorDark() { RunBetweenCopies(&CVexaForm::UpdateBorderAttrs); }
void CVexaDlg::OnChangeBorderColorLight() { RunBetweenCopies(&CVexaForm::UpdateBorderAttrs); }
void CVexaDlg::OnChangeFontSize() { RunBetweenCopies(&CVexaForm::UpdateStyleAttr); }
void CVexaDlg::OnChangeColWidth1() { RunBetweenCopies(&CVexaForm::UpdateColWidthAttr, 1); }
void CVexaDlg::OnEditChangeAlign1() { RunBetweenCopies(&CVexaForm::UpdateColAlignAttr, 1); }
void CVexaDlg::OnEditChangeVAlign1() { RunBetweenCopies(&CVexaForm::UpdateColVAlignAttr, 1); }
void CVexaDlg::OnChangeColWidth2() { RunBetweenCopies(&CVexaForm::UpdateColWidthAttr, 2); }
void CVexaDlg::OnEditChangeAlign2() { RunBetweenCopies(&CVexaForm::UpdateColAlignAttr, 2); }
void CVexaDlg::OnEditChangeVAlign2() { RunBetweenCopies(&CVexaForm::UpdateColVAlignAttr, 2); }
void CVexaDlg::OnChangeColWidth3() { RunBetweenCopies(&CVexaForm::UpdateColWidthAttr, 3); }
void CVexaDlg::OnEditChangeAlign3() { RunBetweenCopies(&CVexaForm::UpdateColAlignAttr, 3); }
void CVexaDlg::OnEditChangeVAlign3() { RunBetweenCopies(&CVexaForm::UpdateColVAlignAttr, 3); }
void CVexaDlg::OnEditChangeFontFamily() { RunBetweenCopies(&CVexaForm::UpdateStyleAttr); }

// The pairs act as exclusive options: the clicked box has toggled itself, and
// both marks are set again, in the form and on the window, so that exactly the
// clicked one is checked.
void CVexaDlg::SetPair(const form::CheckField& first, const form::CheckField& second, bool firstChecked) {
    for (const auto& [field, state] :
         {std::pair{&first, firstChecked ? 1 : 0}, std::pair{&second, firstChecked ? 0 : 1}}) {
        (this->*field->check).SetState(state);
        GetWindow().SetCheckState(field->box, state);
    }
    this->*first.flag = firstChecked;
}

void CVexaDlg::OnClickPercent() {
    UpdateData(true);
    SetPair(form::kPercent, form::kPixel, true);
    UpdateWidthAttr();
}

void CVexaDlg::OnClickPixel() {
    UpdateData(true);
    SetPair(form::kPercent, form::kPixel, false);
    UpdateWidthAttr();
}

void CVexaDlg::OnClickColgroupUse() {
    UpdateData(true);
    SetPair(form::kColgroupUse, form::kColgroupNoUse, true);
}

void CVexaDlg::OnClickColgroupNoUse() {
    UpdateData(true);
    SetPair(form::kColgroupUse, form::kColgroupNoUse, false);
}

void CVexaDlg::OnChangeQuestionFile() { RunBetweenCopies(&CVexaForm::UpdateQuestionPath); }
void CVexaDlg::OnChangeAnswerFile() { RunBetweenCopies(&CVexaForm::UpdateAnswerPath); }
void CVexaDlg::OnChangeOutputName() { RunBetweenCopies(&CVexaForm::UpdateOutputPath); }

void CVexaDlg::OnBrowseQuestion() { Browse(kFileBoxes[0]); }
void CVexaDlg::OnBrowseAnswer() { Browse(kFileBoxes[1]); }

void CVexaDlg::Browse(const FileBox& box) {
    dialog::FileOpenRequest request;
    request.filter = platform::Cp932(box.filter);
    request.defaultExtension = "txt";
    request.folder = BrowseFolder(box);
    const std::optional<std::string> chosen = dialog::CurrentDesktop().OpenFileDialog(request);
    if (!chosen) return;
    m_lastChosenFolder = std::filesystem::path(*chosen).parent_path().string();
    TakeFile(box, *chosen);
}

// The dialog opens where the box's file lies; for an empty box, or one whose
// folder is gone, where the other box's file lies; else where the dialog last
// chose a file in this run; else in the home folder. Vexa's own folder, hidden
// when installed, holds no one's question files.
std::string CVexaDlg::BrowseFolder(const FileBox& box) {
    const FileBox& other = &box == &kFileBoxes[0] ? kFileBoxes[1] : kFileBoxes[0];
    for (const FileBox* b : {&box, &other}) {
        const std::string file = GetWindow().Text(b->box);
        if (file.empty()) continue;
        std::error_code error;
        const std::filesystem::path folder = std::filesystem::absolute(platform::HostPath(file), error).parent_path();
        if (!error && std::filesystem::is_directory(folder, error)) return folder.string();
    }
    std::error_code error;
    if (!m_lastChosenFolder.empty() && std::filesystem::is_directory(m_lastChosenFolder, error)) {
        return m_lastChosenFolder;
    }
    return platform::HomeFolder();
}

void CVexaDlg::OnDropFile(int id, std::string_view hostPath) {
    for (const FileBox& box : kFileBoxes) {
        if (id == box.box || id == box.button) return TakeFile(box, hostPath);
    }
}

// A name from the desktop, chosen in the file dialog or dropped, fills the box
// as CP932 holds it; one it cannot hold exactly leaves the box as it was. (One
// with a line end is taken: the write reads the file, the settings file keeps
// the name it had.) The copy out raises no change, so the box's handler is run
// by hand afterwards.
void CVexaDlg::TakeFile(const FileBox& box, std::string_view hostPath) {
    const std::optional<std::string> name = platform::TakeHostName(hostPath);
    if (!name) {
        ShowString(res::kUnusableFileNameStringId, dialog::kMbIconExclamation);
        return;
    }
    UpdateData(true);
    this->*box.value = *name;
    UpdateData(false);
    (this->*box.onChange)();
    TellLivePreview();
}

void CVexaDlg::OnWriteFile() { WriteFile(); }

// The data operations say what happened and this tells the user, in the order
// it happened. A failure leaves the form as it was, so the next press starts
// the whole command again.
int CVexaDlg::WriteFile() {
    UpdateData(true);
    UpdateData(false);
    const TagResult saved = SaveSettings();
    if (!saved.message.empty()) Tell(saved);
    const TagResult result = WritePage(AskBeforeOverwriting);
    if (!result.Ok()) return result.status;
    dialog::ShowMessage(SuccessReport(), dialog::kMbOk);
    return TS_ALL_GREEN;
}

// A failure's message, and the file it is about with the system's reason where
// the desktop says more than the box.
void CVexaDlg::Tell(const TagResult& failure) {
    dialog::ShowMessage(failure.message, dialog::kMbIconStop);
    if (!failure.path.empty()) dialog::CurrentDesktop().NoteFileError(platform::HostPath(failure.path), failure.error);
}

// The page of the form at m_tag's output path, through the record's data
// operations; what went wrong is told here.
TagResult CVexaDlg::WritePage(const OverwriteQuestion& mayOverwrite) {
    UpdateAllAttrs();
    TagResult result = m_tag.OpenFiles(mayOverwrite);
    if (result.Ok()) result = m_tag.WriteTable(m_bUseColgroup);
    if (result.Ok()) result = m_tag.CloseFiles();
    if (!result.message.empty()) Tell(result);
    return result;
}

// The page in a file of the program's own, which each preview replaces.
void CVexaDlg::Preview() {
    if (!UpdateData(true)) return;
    UpdateData(false);
    UpdateAllAttrs();
    const PageFile page = m_snapshot.Write(m_tag, m_bUseColgroup, kPreviewRows, kPreviewFileName);
    if (!page.result.Ok()) {
        if (!page.result.message.empty()) Tell(page.result);
        return;
    }
    if (!dialog::CurrentDesktop().OpenInBrowser(page.hostPath))
        ShowString(res::kNoBrowserStringId, dialog::kMbIconStop);
}

std::string CVexaDlg::SuccessReport() const {
    return platform::Cp932(
               "テーブルタグファイルが正常に生成されました。\n確認して下さい\n\n　タグ書き出しファイル名：") +
           m_tag.m_pszOutputPath + "\n";
}
