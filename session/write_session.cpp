#include "session/write_session.h"

#include <optional>
#include <utility>

#include "platform/cp932.h"
#include "platform/host_names.h"
#include "platform/typed_text.h"
#include "res/ids.h"
#include "res/resources.h"
#include "tabletag/old_bytes_told.h"

namespace session {
namespace {

using FormRule = void (*)(CVexaForm&);

// What each text's change runs. The count's rule stands apart: a negative
// count leaves its box as typed, without the copy out.
struct TextRule {
    const form::TextField* field;
    FormRule rule;
};

constexpr TextRule kTextRules[] = {
    {&form::kWidth, [](CVexaForm& f) { f.UpdateWidthAttr(); }},
    {&form::kBorder, [](CVexaForm& f) { f.UpdateBorderAttrs(); }},
    {&form::kCellSpacing, [](CVexaForm& f) { f.UpdateCellSpacingAttr(); }},
    {&form::kCellPadding, [](CVexaForm& f) { f.UpdateCellPaddingAttr(); }},
    {&form::kBgColor, [](CVexaForm& f) { f.UpdateBgColorAttr(); }},
    {&form::kBorderColor, [](CVexaForm& f) { f.UpdateBorderAttrs(); }},
    {&form::kBorderColorDark, [](CVexaForm& f) { f.UpdateBorderAttrs(); }},
    {&form::kBorderColorLight, [](CVexaForm& f) { f.UpdateBorderAttrs(); }},
    {&form::kFontSize, [](CVexaForm& f) { f.UpdateStyleAttr(); }},
    {&form::kColWidth1, [](CVexaForm& f) { f.UpdateColWidthAttr(1); }},
    {&form::kColWidth2, [](CVexaForm& f) { f.UpdateColWidthAttr(2); }},
    {&form::kColWidth3, [](CVexaForm& f) { f.UpdateColWidthAttr(3); }},
    {&form::kQuestionFile, [](CVexaForm& f) { f.UpdateQuestionPath(); }},
    {&form::kAnswerFile, [](CVexaForm& f) { f.UpdateAnswerPath(); }},
    {&form::kOutputName, [](CVexaForm& f) { f.UpdateOutputPath(); }},
};

// The pairs act as exclusive options; the rule that reads the pair, if any,
// runs after a click as a box's change does.
struct CheckPair {
    const form::CheckField* first;
    const form::CheckField* second;
    FormRule rule;
};

constexpr CheckPair kPairs[] = {
    {&form::kPercent, &form::kPixel, [](CVexaForm& f) { f.UpdateWidthAttr(); }},
    {&form::kColgroupUse, &form::kColgroupNoUse, nullptr},
};

std::string SuccessReport(const CTableTag& tag, bool withKey) {
    std::string report =
        platform::Cp932("テーブルタグファイルが正常に生成されました。\n確認して下さい\n\n　タグ書き出しファイル名：") +
        tag.m_pszOutputPath + "\n";
    if (withKey)
        report += platform::Cp932("　解答ページ書き出しファイル名：") + AnswerKeyPath(tag.m_pszOutputPath) + "\n";
    return report;
}

// The key's own failure: the page is written, and the message says that the
// key is what failed before what the write says of it.
TagResult KeyFailure(TagResult result, const std::string& keyPath) {
    result.message = platform::Cp932(
                         "タグ書き出しファイルは生成されましたが、解答ページは書き出せませんでした。\n"
                         "　解答ページ書き出しファイル名：") +
                     keyPath + (result.message.empty() ? "" : "\n\n" + result.message);
    return result;
}

}  // namespace

std::string AnswerKeyPath(std::string_view pagePath) {
    constexpr std::string_view kExtension = ".htm";
    if (pagePath.ends_with(kExtension)) pagePath.remove_suffix(kExtension.size());
    return std::string(pagePath).append(kAnswerKeySuffix).append(kExtension);
}

bool Fits(const form::TextField& field, const std::string& text) {
    return field.maxChars == form::kNoLimit || text.size() <= static_cast<size_t>(field.maxChars);
}

std::string TooLongMessage(const form::TextField& field) {
    return platform::Cp932(std::to_string(field.maxChars) + " 文字以下で入力してください。");
}

WriteSession::WriteSession(Voice& voice, FormCopies* copies) : m_voice(voice), m_copies(copies) {}

void WriteSession::Start() {
    m_form.m_tag.Init();
    for (const TagResult& recovered : RecoverInterruptedWrites()) Tell(recovered);
    m_loaded = settings::Load(m_form, m_form.m_tag.m_pszExeDir);
    if (!m_loaded.readThrough) m_form.ApplyDefaults();
    m_form.UpdateCountAndPaths();
}

TagResult WriteSession::SaveSettings() { return settings::Save(m_form, m_form.m_tag.m_pszExeDir, m_loaded); }

const form::TextField* WriteSession::FirstTooLong() const {
    for (const form::TextField* field : form::kTexts) {
        if (!Fits(*field, m_form.*field->value)) return field;
    }
    return nullptr;
}

bool WriteSession::PullForm() { return m_copies == nullptr || m_copies->CopyIn(); }

void WriteSession::PushForm() {
    if (m_copies != nullptr) m_copies->CopyOut();
}

void WriteSession::RunBetweenCopies(FormRule rule) {
    PullForm();
    rule(m_form);
    PushForm();
}

void WriteSession::Type(const form::TextField& field, std::string_view cp932Text) {
    const size_t room = field.maxChars == form::kNoLimit ? platform::kNoRoomLimit : field.maxChars;
    std::string text = platform::Typed(cp932Text, room, field.upperCase);
    std::string& value = m_form.*field.value;
    if (text.empty() && value.empty()) return;
    value = std::move(text);
    TextChanged(field);
}

void WriteSession::TextChanged(const form::TextField& field) {
    if (&field == &form::kCount) {
        PullForm();
        if (m_form.UpdateCount()) PushForm();
        return;
    }
    for (const TextRule& row : kTextRules) {
        if (row.field == &field) return RunBetweenCopies(row.rule);
    }
}

// The clicked box has toggled itself; both marks are set again so that
// exactly the clicked one is checked.
void WriteSession::Click(const form::CheckField& box) {
    for (const CheckPair& pair : kPairs) {
        if (&box != pair.first && &box != pair.second) continue;
        const bool firstChecked = &box == pair.first;
        PullForm();
        for (const auto& [field, state] :
             {std::pair{pair.first, firstChecked ? 1 : 0}, std::pair{pair.second, firstChecked ? 0 : 1}}) {
            (m_form.*field->check).SetState(state);
            if (m_copies != nullptr) m_copies->ShowCheck(field->box, state);
        }
        m_form.*pair.first->flag = firstChecked;
        if (pair.rule != nullptr) RunBetweenCopies(pair.rule);
        return;
    }
}

// (A name with a line end is taken: the write reads the file, the settings
// file keeps the name it had.)
void WriteSession::TakeFile(const form::TextField& field, std::string_view hostPath) {
    std::optional<std::string> name = platform::TakeHostName(hostPath);
    if (!name) {
        m_voice.Tell(MessageKind::Caution, platform::Cp932(res::LoadString(res::kUnusableFileNameStringId)));
        return;
    }
    PullForm();
    m_form.*field.value = std::move(*name);
    PushForm();
    TextChanged(field);
}

void WriteSession::Rebuild() {
    for (const form::RebuildStep& step : form::kRebuildSteps) {
        if (step.asBoxChange) {
            RunBetweenCopies(step.rule);
        } else {
            step.rule(m_form);
        }
    }
}

// A failure leaves the form as it was, so the next write starts the whole
// command again.
int WriteSession::Write() {
    PullForm();
    PushForm();
    const TagResult saved = SaveSettings();
    if (!saved.message.empty()) Tell(saved);
    Rebuild();
    const OverwriteQuestion ask = [this](const std::string& question) { return m_voice.Ask(question); };
    const TagResult result = WritePageTo(m_form.m_tag.m_pszOutputPath, kWholePage, ask);
    // A write that succeeded may still have something to tell: a copy of the
    // old page that could not be removed.
    if (!result.message.empty()) Tell(result);
    if (!result.Ok()) return result.status;
    const bool withKey = m_form.m_pchkAnswerKey.State() == 1;
    if (withKey) {
        const TagResult key = WriteAnswerKey();
        if (!key.message.empty()) Tell(key);
        if (!key.Ok()) return key.status;
    }
    m_voice.Tell(MessageKind::Report, SuccessReport(m_form.m_tag, withKey));
    return TS_ALL_GREEN;
}

// The page just written, its answers shown, beside it; its own question
// before an old key is replaced. The page's write has spent the column
// fragments of COLGROUP mode, so they are built again first.
TagResult WriteSession::WriteAnswerKey() {
    CTableTag& tag = m_form.m_tag;
    m_form.UpdateAllAttrs();
    const std::string keyPath = AnswerKeyPath(tag.m_pszOutputPath);
    const OverwriteQuestion ask = [this](const std::string&) {
        return m_voice.Ask(
            platform::Cp932("解答ページ書き出しファイル名に同名ファイルが存在します。\n上書きしますか？"));
    };
    const AnswerShow answers = std::exchange(tag.m_page.answers, AnswerShow::Shown);
    TagResult result = WritePageTo(keyPath, kWholePage, ask);
    tag.m_page.answers = answers;
    return result.Ok() ? result : KeyFailure(std::move(result), keyPath);
}

InputCheck WriteSession::Check() {
    PullForm();
    PushForm();
    InputCheck check = CheckInputs(m_form.m_tag);
    if (!check.FilesRead()) Tell(check.result);
    return check;
}

TagResult WriteSession::WritePageTo(std::string cp932Path, int rowLimit, const OverwriteQuestion& mayOverwrite) {
    CTableTag& tag = m_form.m_tag;
    m_writing = true;
    const std::string ownPage = std::exchange(tag.m_pszOutputPath, std::move(cp932Path));
    const TagResult result = WriteRecordPage(tag, m_form.m_bUseColgroup, rowLimit, mayOverwrite);
    tag.m_pszOutputPath = ownPage;
    m_writing = false;
    return result;
}

TagResult WriteRecordPage(CTableTag& tag, bool useColgroup, int rowLimit, const OverwriteQuestion& mayOverwrite) {
    TagResult result = tag.OpenFiles(mayOverwrite);
    if (result.Ok()) result = tag.WriteTable(useColgroup, rowLimit);
    if (result.Ok()) result = tag.CloseFiles();
    return result;
}

void WriteSession::Tell(const TagResult& failure) {
    m_voice.Tell(MessageKind::Failure, failure.message);
    if (!failure.path.empty()) m_voice.NoteFileError(failure.path, failure.error);
}

}  // namespace session
