/*
 * Connects a dialog's owner to its window in both directions. Create makes the window, fills its
 * lists and runs OnInitDialog, whose base version copies the values to the controls through
 * UpdateData. UpdateData hands DoDataExchange a DataExchange, whose copying methods do nothing
 * more once Fail has been called. Events from the window come back through the private handlers,
 * which pass them on to the virtual methods an owner can override.
 */
#include "dialog/dialog.h"

#include <algorithm>

#include "platform/cp932.h"

namespace dialog {
namespace {

// Holds control events back for as long as it lives; the count lets walks nest.
class EventHold {
public:
    explicit EventHold(int& count) : m_count(count) { ++m_count; }
    ~EventHold() { --m_count; }
    EventHold(const EventHold&) = delete;
    EventHold& operator=(const EventHold&) = delete;

private:
    int& m_count;
};

}  // namespace

void DataExchange::List(int id, std::span<const std::string> items, int& selection) {
    if (m_failed) return;
    Window& window = m_dialog.GetWindow();
    if (m_saving) {
        selection = window.Selection(id);
        return;
    }
    // Only the missing tail is appended: with 2 items held and 5 given, indexes 2 to 4 go in, and
    // a second walk over the same items adds none. A negative count is taken as 0, since the cast
    // would turn it into a huge index.
    for (size_t i = static_cast<size_t>(std::max(window.ItemCount(id), 0)); i < items.size(); ++i) {
        window.AppendItem(id, items[i]);
    }
    window.Select(id, selection);
}

void DataExchange::Check(int id, int& state) {
    if (m_failed) return;
    Window& window = m_dialog.GetWindow();
    if (m_saving) {
        state = window.CheckState(id);
    } else {
        window.SetCheckState(id, state);
    }
}

void DataExchange::Text(int id, std::string& value) {
    if (m_failed) return;
    Window& window = m_dialog.GetWindow();
    if (m_saving) {
        value = window.Text(id);
    } else {
        window.SetText(id, value);
    }
}

void DataExchange::Fail(int id) {
    // Only the first refusal moves the focus. Values copied out of controls before it stay
    // changed, as nothing is rolled back.
    if (m_failed) return;
    m_dialog.GetWindow().FocusAndSelectAll(id);
    m_failed = true;
}

Dialog::Dialog(const DialogTemplate& tpl) : m_template(tpl) {}

Dialog::~Dialog() = default;

bool Dialog::Create() {
    // Cleared first, so that an EndDialog called from OnInitDialog still counts.
    m_ended = false;
    m_window = CurrentDesktop().CreateWindow(m_template, *this);
    for (const ListItemsTemplate& list : m_template.listItems) {
        for (std::string_view item : list.items) m_window->AppendItem(list.listId, platform::Cp932(item));
    }
    return OnInitDialog();
}

int Dialog::DoModal() {
    Create();
    return m_window->RunModal();
}

void Dialog::EndDialog(int result) {
    m_ended = true;
    if (m_window) m_window->End(result);
}

bool Dialog::UpdateData(bool saveAndValidate) {
    if (!m_window) return false;
    // Setting an edit box's text can raise Change at once, as HeadlessWindow::SetText does, so the
    // hold has to cover the whole walk.
    EventHold hold(m_holdEvents);
    DataExchange dx(*this, saveAndValidate);
    DoDataExchange(dx);
    return !dx.Failed();
}

bool Dialog::OnInitDialog() { return UpdateData(false); }

void Dialog::OnSysCommand(unsigned, long) {}

void Dialog::OnPaint() { m_window->DefaultPaint(); }

void Dialog::OnOK() {
    if (UpdateData(true)) EndDialog(kIdOk);
}

void Dialog::OnCancel() { EndDialog(kIdCancel); }

void Dialog::OnControlEvent(int id, ControlEvent event) {
    // Held events are dropped, not queued for later.
    if (m_holdEvents > 0) return;
    // Buttons numbered as the OK and Cancel answers stand for those commands.
    if (event == ControlEvent::Click && id == kIdOk) return OnOK();
    if (event == ControlEvent::Click && id == kIdCancel) return OnCancel();
    OnEvent(id, event);
}

void Dialog::OnSystemCommand(unsigned command, long param) { OnSysCommand(command, param); }

void Dialog::OnPaintRequest() { OnPaint(); }

void Dialog::OnOkKey() { OnOK(); }

void Dialog::OnCancelKey() { OnCancel(); }

void Dialog::OnFileDropped(int id, std::string_view hostPath) { OnDropFile(id, hostPath); }

}  // namespace dialog
