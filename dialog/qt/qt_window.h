#pragma once
// A dialog template shown as a Qt dialog: its controls at their template
// positions, their events reported to the owner, their texts in CP932.

#include <QDialog>
#include <QFont>
#include <QIcon>
#include <QPointer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "dialog/desktop.h"
#include "dialog/qt/dialog_units.h"

class QComboBox;
class QDropEvent;
class QLineEdit;

namespace dialog::qt {

class TypingRules;

// Called with each modal box, file dialog, menu or window once it is on screen;
// tests answer them through it. Empty in the program.
using ShownHook = std::function<void(QWidget&)>;

// Runs the hook for `widget` from the event loop that is about to show it.
void AnnounceWhenShown(const ShownHook& hook, QWidget& widget);

// The Qt dialog itself: the keys and the close box that end a dialog, the
// window menu, files dropped onto its controls, and painting, all handed to
// the window's owner.
class FormDialog : public QDialog {
public:
    FormDialog(WindowEvents& events, const ShownHook& shown, QWidget* parent);

    void AddMenuItem(unsigned command, const QString& text);
    // Opens the window menu at a screen position; a chosen item becomes a system command.
    void ShowWindowMenu(const QPoint& at, bool fromKeys);
    bool HasWindowMenu() const { return !m_menu.empty(); }
    // Reports a local file dropped onto the control as one dropped onto `id`.
    void TakeFileDrops(QWidget& control, int id);

    // Only while the owner answers a paint request.
    void PaintDefault();
    void PaintIcon(int x, int y);

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void reject() override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* FirstTabStop();
    void TakeDrop(int id, QDropEvent& drop);

    WindowEvents& m_events;
    const ShownHook& m_shown;
    std::vector<std::pair<unsigned, QString>> m_menu;
    std::map<const QObject*, int> m_fileTargets;
    QPaintEvent* m_painting = nullptr;
    bool m_opened = false;
};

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
    int CheckState(int id) const override;
    void SetCheckState(int id, int state) override;
    void AddSystemMenuItem(unsigned command, std::string_view text) override;
    void AcceptFileDrops(int id) override;
    bool IsMinimised() const override;
    Size ClientSize() const override;
    Size StandardIconSize() const override;
    void DrawIcon(int x, int y) override;
    void DefaultPaint() override;
    int RunModal() override;
    void End(int result) override;

    // What the desktop and the tests reach.
    FormDialog& Dialog() const { return *m_dialog; }
    QWidget* Control(int id) const;
    BaseUnits Units() const { return m_units; }

private:
    QWidget* AddControl(const ControlTemplate& c, WindowEvents& events);
    QWidget* MakeWidget(const ControlTemplate& c, WindowEvents& events);
    QLineEdit* MakeEdit(const ControlTemplate& c, WindowEvents& events);
    QComboBox* MakeDropList(const ControlTemplate& c, WindowEvents& events);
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
