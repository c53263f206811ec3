#pragma once
// The Qt dialog that shows a form: the keys and the close box that end a
// dialog, the window menu, files dropped onto its controls, and painting, all
// handed to the window's owner.

#include <QDialog>
#include <functional>
#include <map>
#include <utility>
#include <vector>

#include "dialog/desktop.h"

class QDropEvent;

namespace dialog::qt {

// Called with each modal box, file dialog, menu or window once it is on screen;
// tests answer them through it. Empty in the program.
using ShownHook = std::function<void(QWidget&)>;

// Runs the hook for `widget` from the event loop that is about to show it.
void AnnounceWhenShown(const ShownHook& hook, QWidget& widget);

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

}  // namespace dialog::qt
