#pragma once
// A dialog built from a template: its controls, the data exchange between the
// controls and the owner's values, and the delivery of control events to the owner.

#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "dialog/desktop.h"
#include "dialog/dialog_template.h"

namespace dialog {

class Dialog;

// One walk over a dialog's exchange list, in one direction.
class DataExchange {
public:
    DataExchange(Dialog& dialog, bool saving) : m_dialog(dialog), m_saving(saving) {}
    bool Saving() const { return m_saving; }
    bool Failed() const { return m_failed; }

    // A list's selection; copied out, the list first receives the items it
    // lacks of `items`, which it holds in their order.
    void List(int id, std::span<const std::string> items, int& selection);
    // A check box's state.
    void Check(int id, int& state);
    void Text(int id, std::string& value);
    // A value the control's owner refuses: the focus moves to the control,
    // its text selected, and the walk stops.
    void Fail(int id);

private:
    Dialog& m_dialog;
    bool m_saving;
    bool m_failed = false;
};

class Dialog : private WindowEvents {
public:
    explicit Dialog(const DialogTemplate& tpl);
    virtual ~Dialog();
    Dialog(const Dialog&) = delete;
    Dialog& operator=(const Dialog&) = delete;

    // Makes the window on the current desktop, fills its lists with their fixed
    // items and runs OnInitDialog. Returns OnInitDialog's result.
    bool Create();
    // Create, then run until the window ends; returns the end's result.
    int DoModal();
    void EndDialog(int result);
    bool IsOpen() const { return m_window != nullptr && !m_ended; }

    // true: controls to values, with validation; false: values to controls.
    // No control event reaches the owner while a walk runs.
    bool UpdateData(bool saveAndValidate = true);

    Window& GetWindow() { return *m_window; }

protected:
    virtual void DoDataExchange(DataExchange&) {}
    // Base: the first values-to-controls copy, which also binds the lists.
    virtual bool OnInitDialog();
    virtual void OnEvent(int /*id*/, ControlEvent /*event*/) {}
    virtual void OnSysCommand(unsigned command, long param);
    virtual void OnPaint();
    virtual void OnOK();      // ends with 1 when the values copy in without error
    virtual void OnCancel();  // ends with 2
    // A file dropped onto a control that takes them (see Window::AcceptFileDrops).
    virtual void OnDropFile(int /*id*/, std::string_view /*hostPath*/) {}

private:
    void OnControlEvent(int id, ControlEvent event) final;
    void OnSystemCommand(unsigned command, long param) final;
    void OnPaintRequest() final;
    void OnOkKey() final;
    void OnCancelKey() final;
    void OnFileDropped(int id, std::string_view hostPath) final;

    const DialogTemplate& m_template;
    std::unique_ptr<Window> m_window;
    int m_holdEvents = 0;
    bool m_ended = false;
};

}  // namespace dialog
