#include "dialog/qt/form_dialog.h"

#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QUrl>
#include <optional>
#include <utility>

namespace dialog::qt {
namespace {

// A title bar with the window menu and a close box, a fixed frame, no minimise
// or maximise box.
constexpr Qt::WindowFlags kFrameHints =
    Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;

// A window opened over another is a dialog of it; one of its own is a normal
// window, which taskbars and window switchers list (a parentless dialog would
// be made transient for Qt's hidden leader window, which they may skip).
Qt::WindowFlags FlagsOver(const QWidget* parent) { return kFrameHints | (parent ? Qt::Dialog : Qt::Window); }

// The keys that open the window menu from the keyboard.
bool OpensWindowMenu(const QKeyEvent& key) {
    return (key.key() == Qt::Key_Menu && key.modifiers() == Qt::NoModifier) ||
           (key.key() == Qt::Key_F10 && key.modifiers() == Qt::ShiftModifier);
}

bool IsPlainEnter(const QKeyEvent& key) {
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    return enter &&
           (key.modifiers() == Qt::NoModifier || (key.modifiers() == Qt::KeypadModifier && key.key() == Qt::Key_Enter));
}

// The first local file that a drag carries.
std::optional<QString> LocalFile(const QMimeData* data) {
    if (!data) return std::nullopt;
    const QList<QUrl> urls = data->urls();
    for (const QUrl& url : urls) {
        if (url.isLocalFile()) return url.toLocalFile();
    }
    return std::nullopt;
}

}  // namespace

void AnnounceWhenShown(const ShownHook& hook, QWidget& widget) {
    if (!hook) return;
    QTimer::singleShot(0, &widget, [&hook, &widget] { hook(widget); });
}

FormDialog::FormDialog(WindowEvents& events, const ShownHook& shown, QWidget* parent)
    : QDialog(parent, FlagsOver(parent)), m_events(events), m_shown(shown) {}

// The key an item names after a tab works from anywhere in the window.
void FormDialog::AddMenuItem(unsigned command, const QString& text) {
    m_menu.emplace_back(command, text);
    const QString key = text.section(u'\t', 1);
    if (key.isEmpty()) return;
    connect(new QShortcut(QKeySequence(key), this), &QShortcut::activated, this,
            [this, command] { m_events.OnSystemCommand(command, 0); });
}

// Opened from the keys, the menu has its first item active, so that Enter
// chooses it, as in a menu bar's menu opened from the keyboard.
void FormDialog::ShowWindowMenu(const QPoint& at, bool fromKeys) {
    QMenu menu(this);
    std::vector<std::pair<QAction*, unsigned>> commands;
    for (const auto& [command, text] : m_menu) {
        menu.addSeparator();
        commands.emplace_back(menu.addAction(text), command);
    }
    if (fromKeys && !commands.empty()) menu.setActiveAction(commands.front().first);
    AnnounceWhenShown(m_shown, menu);
    QAction* chosen = menu.exec(at);
    for (const auto& [action, command] : commands) {
        if (action == chosen) m_events.OnSystemCommand(command, 0);
    }
}

void FormDialog::TakeFileDrops(QWidget& control, int id) {
    control.setAcceptDrops(true);
    m_fileTargets[&control] = id;
}

// A control that takes files takes a drag that carries a local file, and
// refuses any other, before an edit box would type what the drag carries as text.
void FormDialog::TakeDrop(int id, QDropEvent& drop) {
    const std::optional<QString> file = LocalFile(drop.mimeData());
    if (!file) {
        drop.ignore();
        return;
    }
    drop.acceptProposedAction();
    if (drop.type() == QEvent::Drop) m_events.OnFileDropped(id, QFile::encodeName(*file).toStdString());
}

void FormDialog::PaintDefault() {
    if (m_painting) QDialog::paintEvent(m_painting);
}

QWidget* FormDialog::FirstTabStop() {
    for (QWidget* w = nextInFocusChain(); w != this; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isEnabled() && isAncestorOf(w)) return w;
    }
    return nullptr;
}

// As a dialog opens, its first tab stop has the focus, and an edit box there has
// its text selected, so that typing replaces it; later showings keep the focus
// where it was.
void FormDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (std::exchange(m_opened, true)) return;
    QWidget* first = focusWidget() ? focusWidget() : FirstTabStop();
    if (!first) return;
    first->setFocus(Qt::TabFocusReason);
    if (auto* edit = qobject_cast<QLineEdit*>(first)) edit->selectAll();
}

// Enter and Escape go to the owner, which decides whether the dialog ends; a
// push button has taken Enter before it arrives here (eventFilter).
void FormDialog::keyPressEvent(QKeyEvent* event) {
    if (IsPlainEnter(*event)) {
        m_events.OnOkKey();
        return;
    }
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        m_events.OnCancelKey();
        return;
    }
    if (HasWindowMenu() && OpensWindowMenu(*event)) {
        ShowWindowMenu(mapToGlobal(QPoint(0, 0)), true);
        return;
    }
    QDialog::keyPressEvent(event);
}

void FormDialog::closeEvent(QCloseEvent* event) {
    event->ignore();
    m_events.OnCancelKey();
}

void FormDialog::reject() { m_events.OnCancelKey(); }

// The desktops we run on give a program no system menu of its own, so its items
// make the window's context menu. The mouse opens it where it is clicked; the
// keys (OpensWindowMenu) open it where the system menu sits, so a context menu
// that the system makes of the same keys opens nothing more.
void FormDialog::contextMenuEvent(QContextMenuEvent* event) {
    if (!HasWindowMenu()) {
        QDialog::contextMenuEvent(event);
        return;
    }
    event->accept();
    if (event->reason() == QContextMenuEvent::Mouse) ShowWindowMenu(event->globalPos(), false);
}

// A focused push button takes Enter, as a default button would; the menu keys
// open the window menu even where an edit box would show its own.
bool FormDialog::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::KeyPress: {
            const auto& key = *static_cast<QKeyEvent*>(event);
            if (auto* button = qobject_cast<QPushButton*>(watched); button && IsPlainEnter(key)) {
                button->click();
                return true;
            }
            if (HasWindowMenu() && OpensWindowMenu(key)) {
                ShowWindowMenu(mapToGlobal(QPoint(0, 0)), true);
                return true;
            }
            break;
        }
        case QEvent::ContextMenu:
            if (HasWindowMenu() && static_cast<QContextMenuEvent*>(event)->reason() == QContextMenuEvent::Keyboard) {
                return true;
            }
            break;
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop: {
            auto& drop = *static_cast<QDropEvent*>(event);
            if (const auto target = m_fileTargets.find(watched); target != m_fileTargets.end()) {
                TakeDrop(target->second, drop);
                return true;
            }
            // Another box takes text, but never the address of a file or a page.
            if (drop.mimeData() && drop.mimeData()->hasUrls()) {
                drop.ignore();
                return true;
            }
            break;
        }
        default:
            break;
    }
    return QDialog::eventFilter(watched, event);
}

void FormDialog::paintEvent(QPaintEvent* event) {
    m_painting = event;
    m_events.OnPaintRequest();
    m_painting = nullptr;
}

}  // namespace dialog::qt
