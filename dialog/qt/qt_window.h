#pragma once
// A dialog template shown as a Qt dialog, behind the dialog layer's Window:
// its controls reached by their numbers, their texts in CP932. The widgets
// come from qt_widgets, the dialog's own behaviour from form_dialog.

#include <QIcon>
#include <QPointer>
#include <map>
#include <string>

#include "dialog/desktop.h"
#include "dialog/qt/dialog_units.h"
#include "dialog/qt/form_dialog.h"

class QComboBox;

namespace dialog::qt {

class TypingRules;

class QtWindow : public Window {
public:
    QtWindow(const DialogTemplate& tpl, WindowEvents& events, const ShownHook& shown, QWidget* parent);
    ~QtWindow() override;
    QtWindow(const QtWindow&) = delete;
    QtWindow& operator=(const QtWindow&) = delete;

    // Window
    std::string Text(int id) const override;
    void SetText(int id, std::string_view text) override;
    void SetTextLimit(int id, int maxChars) override;
    void FocusAndSelectAll(int id) override;
    int ItemCount(int id) const override;
    void AppendItem(int id, std::string_view text) override;
    std::string ItemText(int id, int index) const override;
    int Selection(int id) const override;
    void Select(int id, int index) override;
    void SetDropDownWidth(int id, int pixels) override;
    void EnableItem(int id, int index, bool enabled) override;
    int CheckState(int id) const override;
    void SetCheckState(int id, int state) override;
    void AddSystemMenuItem(unsigned command, std::string_view text) override;
    void AcceptFileDrops(int id) override;
    void DefaultPaint() override;
    int RunModal() override;
    void End(int result) override;

    // What the desktop and the tests reach.
    FormDialog& Dialog() const { return *m_dialog; }
    QWidget* Control(int id) const;
    BaseUnits Units() const { return m_units; }

private:
    QWidget* AddControl(const ControlTemplate& c, WindowEvents& events);
    void ShowItemsWhole(int id, QComboBox& list) const;
    template <typename W>
    W* As(int id) const;

    QPointer<FormDialog> m_dialog;  // a parent window may have taken it down first
    BaseUnits m_units;
    QIcon m_icon;
    std::map<int, QWidget*> m_controls;
    std::map<int, TypingRules*> m_typingRules;
    std::map<int, int> m_dropDownWidths;  // pixels, as the program asked
    const ShownHook& m_shown;
    bool m_ended = false;
    int m_result = 0;
};

}  // namespace dialog::qt
