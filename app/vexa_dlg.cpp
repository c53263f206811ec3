#include "app/vexa_dlg.h"

#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>
#include <utility>

#include "app/input_report.h"
#include "app/version_dlg.h"
#include "form/fields.h"
#include "platform/cp932.h"
#include "platform/paths.h"
#include "res/ids.h"
#include "res/resources.h"

namespace {

// The open drop-down part of the font-family list is at least this wide, in pixels.
constexpr int kFontDropDownWidth = 125;

// The system reserves the lowest four bits of a system command for itself.
constexpr unsigned kSystemBits = 0xFu;

// The window menu's own items, in order, each with the string that names it.
constexpr std::pair<unsigned, int> kMenuItems[] = {
    {res::kPreviewCommand, res::kPreviewItemStringId},
    {res::kLivePreviewCommand, res::kLivePreviewItemStringId},
    {res::kCopyTableCommand, res::kCopyTableItemStringId},
    {res::kCheckInputsCommand, res::kCheckInputsItemStringId},
    // The version box stays last.
    {res::kAboutCommand, res::kAboutItemStringId},
};

}  // namespace

// A file box with the browse button beside it: the filter of its dialog and its field.
struct CVexaDlg::FileBox {
    int button;
    std::string_view filter;
    const form::TextField* field;
};

const CVexaDlg::FileBox CVexaDlg::kFileBoxes[] = {
    {res::kBrowseQuestionButton, "質問ファイル|*.txt||", &form::kQuestionFile},
    {res::kBrowseAnswerButton, "回答ファイル|*.txt||", &form::kAnswerFile},
};

CVexaDlg::CVexaDlg()
    : Dialog(res::MainDialog()),
      m_hIcon(&res::AppIcon()),
      m_copies(*this),
      m_session(m_voice, &m_copies),
      m_pages(m_session) {}

// The lists and the boxes come first, so that a too-long colour, which stops
// the walk, never keeps them from being copied. Copied out, a box takes its
// limit; copied in, a text its box would not take is told, and the walk stops
// there with the box focused and its text selected.
void CVexaDlg::DoDataExchange(dialog::DataExchange& dx) {
    CVexaForm& form = Form();
    for (const form::ListField* field : form::kLists) {
        form::ChoiceList& list = form.*field->member;
        int selection = list.Selection();
        dx.List(field->list, list.Items(), selection);
        list.Select(selection);
    }
    for (const form::CheckField* field : form::kChecks) {
        int state = (form.*field->check).State();
        dx.Check(field->box, state);
        (form.*field->check).SetState(state);
    }
    for (const form::TextField* field : form::kTexts) {
        std::string& value = form.*field->value;
        dx.Text(field->box, value);
        if (field->maxChars == form::kNoLimit || dx.Failed()) continue;
        if (!dx.Saving()) {
            GetWindow().SetTextLimit(field->box, field->maxChars);
        } else if (!session::Fits(*field, value)) {
            m_voice.Tell(session::MessageKind::Caution, session::TooLongMessage(*field));
            dx.Fail(field->box);
        }
    }
}

// The window's icons come with its template, which names icon 128.
bool CVexaDlg::OnInitDialog() {
    Dialog::OnInitDialog();
    for (const auto& [command, stringId] : kMenuItems) {
        const std::string item = platform::Cp932(res::LoadString(stringId));
        if (!item.empty()) GetWindow().AddSystemMenuItem(command, item);
    }
    // A file from the file manager may be dropped onto its box or the box's button.
    for (const FileBox& box : kFileBoxes) {
        GetWindow().AcceptFileDrops(box.field->box);
        GetWindow().AcceptFileDrops(box.button);
    }
    m_session.Start();
    GetWindow().SetDropDownWidth(res::kFontFamilyList, kFontDropDownWidth);
    UpdateData(false);
    OfferFolding();
    return true;
}

// A box's change runs its field's rule, a check box's click sets its pair;
// the lists raise no event the form needs: picking an item runs nothing, and
// the write command rebuilds their fragments; the page style's offers the
// answers' folding or greys it. Whatever happened, the live
// preview looks again.
void CVexaDlg::OnEvent(int id, dialog::ControlEvent event) {
    if (event == dialog::ControlEvent::Change) {
        for (const form::TextField* field : form::kTexts) {
            if (field->box == id) m_session.TextChanged(*field);
        }
    } else if (event == dialog::ControlEvent::Click) {
        for (const form::CheckField* field : form::kChecks) {
            if (field->box == id) m_session.Click(*field);
        }
        for (const FileBox& box : kFileBoxes) {
            if (box.button == id) Browse(box);
        }
        if (id == res::kWriteFileButton) WriteFile();
    } else if (event == dialog::ControlEvent::SelectionChange && id == res::kPageStyleList) {
        OfferFolding();
    }
    m_pages.FormChanged();
}

// Folding the answers is the modern page's alone: in the classic page's
// form its item is greyed, and the list's note says why.
void CVexaDlg::OfferFolding() {
    const bool modern = GetWindow().Selection(res::kPageStyleList) == static_cast<int>(PageStyle::Html5);
    GetWindow().EnableItem(res::kAnswersList, static_cast<int>(AnswerShow::Folded), modern);
}

void CVexaDlg::OnSysCommand(unsigned command, long param) {
    switch (command & ~kSystemBits) {
        case res::kAboutCommand: {
            CVersionDlg versionBox;
            versionBox.DoModal();
            return;
        }
        case res::kPreviewCommand:
            m_pages.Preview();
            return;
        case res::kLivePreviewCommand:
            m_pages.ShowLivePreview();
            return;
        case res::kCopyTableCommand:
            m_pages.CopyTable();
            return;
        case res::kCheckInputsCommand:
            CheckInputs();
            return;
        default:
            Dialog::OnSysCommand(command, param);
    }
}

// The window has no minimise box, so it is never drawn as an icon: the
// dialog paints itself.
void CVexaDlg::OnPaint() { Dialog::OnPaint(); }

// Asked only while a minimised window is dragged, which this one never is.
const dialog::IconTemplate* CVexaDlg::OnQueryDragIcon() const { return m_hIcon; }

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
        const std::string file = GetWindow().Text(b->field->box);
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
        if (id == box.field->box || id == box.button) return TakeFile(box, hostPath);
    }
}

// A name from the desktop, chosen in the file dialog or dropped, fills the box
// as CP932 holds it (see WriteSession::TakeFile).
void CVexaDlg::TakeFile(const FileBox& box, std::string_view hostPath) {
    m_session.TakeFile(*box.field, hostPath);
    m_pages.FormChanged();
}

int CVexaDlg::WriteFile() { return m_session.Write(); }

// The report, and where both files hold another count than the box, the
// question whether it goes into the box; Yes types it there.
void CVexaDlg::CheckInputs() {
    const InputCheck check = m_session.Check();
    if (!check.FilesRead()) return;  // the session has told why
    const std::string report = CheckReport(check, Form().m_tag);
    const long long both = check.BothHold();
    if (both == 0 || both == Form().m_tag.m_nCount || both > std::numeric_limits<int>::max()) {
        m_voice.Tell(session::MessageKind::Report, report);
        return;
    }
    const std::string count = std::to_string(both);
    if (!m_voice.Ask(report + platform::Cp932("\n\n質問数を" + count + "にしますか？"))) return;
    GetWindow().SetText(res::kCountEdit, count);
    m_session.TextChanged(form::kCount);
    m_pages.FormChanged();
}
