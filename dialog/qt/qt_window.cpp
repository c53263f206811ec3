#include "dialog/qt/qt_window.h"

#include <qdrawutil.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDropEvent>
#include <QFile>
#include <QFontMetrics>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <optional>
#include <utility>

#include "dialog/qt/qt_icon.h"
#include "dialog/qt/qt_text.h"
#include "dialog/qt/typing_rules.h"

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

// A text that does not fit its box is drawn narrower, down to this stretch,
// rather than cut off.
constexpr int kNarrowestStretch = 75;

Qt::Alignment HorizontalAlignment(unsigned style) {
    if (style & kAlignRight) return Qt::AlignRight;
    if (style & kAlignCenter) return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

// Narrows the widget's font until the text fits; never widens it again, as an
// earlier text may need the narrowing.
void FitText(QWidget& widget, const QString& text, int available) {
    QFont font = widget.font();
    if (QFontMetrics(font).horizontalAdvance(text) <= available) return;
    const int current = font.stretch() == QFont::AnyStretch ? QFont::Unstretched : font.stretch();
    for (int stretch = current - 1; stretch >= kNarrowestStretch; --stretch) {
        font.setStretch(stretch);
        if (QFontMetrics(font).horizontalAdvance(text) <= available) break;
    }
    widget.setFont(font);
}

int ButtonTextRoom(QAbstractButton& button, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(contents, &option, &button).width();
}

int ListTextRoom(QComboBox& list) {
    QStyleOptionComboBox option;
    option.initFrom(&list);
    const QRect field = list.style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, &list);
    return field.width() - 2;  // the label is inset in its field
}

// The room an item takes in the open part of a list, laid out as the style lays
// out the items of a menu, which is at least what a plain list needs.
int OpenItemWidth(const QComboBox& list, const QString& text) {
    const QAbstractItemView& view = *list.view();
    QStyleOptionMenuItem option;
    option.initFrom(&view);
    option.font = view.font();
    option.text = text;
    option.menuItemType = QStyleOptionMenuItem::Normal;
    const QFontMetrics metrics(view.font());
    const QSize contents(metrics.horizontalAdvance(text), metrics.height());
    return list.style()->sizeFromContents(QStyle::CT_MenuItem, &option, contents, &list).width();
}

// A group box as dialogs draw it: the frame line runs through the middle of the
// title, so the frame encloses the template's whole rectangle.
class TitledFrame : public QGroupBox {
public:
    using QGroupBox::QGroupBox;

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        const QFontMetrics metrics(font());
        qDrawShadeRect(&painter, rect().adjusted(0, metrics.height() / 2, 0, 0), palette(), true, 1);
        const int inset = metrics.averageCharWidth();
        const int textWidth = metrics.horizontalAdvance(title()) + inset;
        QRect titleRect(inset, 0, textWidth, metrics.height());
        if (alignment() & Qt::AlignRight) {
            titleRect.moveRight(width() - 1 - inset);
        } else if (alignment() & Qt::AlignHCenter) {
            titleRect.moveLeft((width() - textWidth) / 2);
        }
        painter.fillRect(titleRect, palette().window());
        painter.drawText(titleRect, Qt::AlignCenter | Qt::TextSingleLine, title());
    }
};

Qt::FocusPolicy FocusFor(unsigned style) { return (style & kTabStop) ? Qt::StrongFocus : Qt::ClickFocus; }

QLabel* MakeLabel(const ControlTemplate& c, QWidget& parent) {
    auto* label = new QLabel(FromUtf8(c.text), &parent);
    label->setTextFormat(Qt::PlainText);  // "<TABLE>" and the like are text, not markup
    label->setAlignment(HorizontalAlignment(c.style) | Qt::AlignVCenter);
    return label;
}

QGroupBox* MakeGroupBox(const ControlTemplate& c, QWidget& parent) {
    auto* group = new TitledFrame(FromUtf8(c.text), &parent);
    group->setAlignment(HorizontalAlignment(c.style));
    group->setFocusPolicy(Qt::NoFocus);
    return group;
}

QCheckBox* MakeCheckBox(const ControlTemplate& c, QWidget& parent, WindowEvents& events) {
    auto* box = new QCheckBox(FromUtf8(c.text), &parent);
    box->setFocusPolicy(FocusFor(c.style));
    // The box has toggled its mark by the time it reports the click.
    QObject::connect(box, &QCheckBox::clicked, box,
                     [&events, id = c.id] { events.OnControlEvent(id, ControlEvent::Click); });
    return box;
}

// Only a template's default button is drawn as one: Qt would make the first
// button the default of a dialog without one. A focused button takes Enter all
// the same (FormDialog::eventFilter).
QPushButton* MakePushButton(const ControlTemplate& c, QWidget& parent, WindowEvents& events) {
    auto* button = new QPushButton(FromUtf8(c.text), &parent);
    button->setFocusPolicy(FocusFor(c.style));
    button->setAutoDefault(false);
    button->setDefault(c.kind == ControlKind::DefaultButton);
    QObject::connect(button, &QPushButton::clicked, button,
                     [&events, id = c.id] { events.OnControlEvent(id, ControlEvent::Click); });
    return button;
}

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

const ControlNameTemplate* GivenName(const DialogTemplate& tpl, int id) {
    const auto given = std::ranges::find(tpl.names, id, &ControlNameTemplate::id);
    return given == tpl.names.end() ? nullptr : &*given;
}

// The labels a template names a control by, each bound to the first control
// it names, and their texts joined, which name the control; none leaves the
// control its own text.
void NameByLabels(const DialogTemplate& tpl, const std::vector<QWidget*>& made, const ControlNameTemplate& given,
                  QWidget& widget) {
    QStringList texts;
    for (const int id : given.labels) {
        const auto at = id < 0 ? tpl.controls.end() : std::ranges::find(tpl.controls, id, &ControlTemplate::id);
        auto* label = at == tpl.controls.end() ? nullptr : qobject_cast<QLabel*>(made[at - tpl.controls.begin()]);
        if (!label) continue;
        if (!label->buddy()) label->setBuddy(&widget);
        texts << label->text();
    }
    if (!texts.isEmpty()) widget.setAccessibleName(texts.join(u' '));
    widget.setAccessibleDescription(FromUtf8(given.description));
}

// What a screen reader says of each control: a label names the box or list just
// after it and is its buddy, unless the template names that control itself. A
// check box is named by its own text; the label before its row says what the
// row chooses.
void NameControls(const DialogTemplate& tpl, const std::vector<QWidget*>& made) {
    QString row;
    for (size_t i = 0; i < made.size(); ++i) {
        const ControlTemplate& c = tpl.controls[i];
        QWidget& widget = *made[i];
        if (const ControlNameTemplate* given = GivenName(tpl, c.id)) {
            NameByLabels(tpl, made, *given, widget);
            continue;
        }
        const bool afterLabel = i > 0 && tpl.controls[i - 1].kind == ControlKind::Label;
        auto* label = afterLabel ? static_cast<QLabel*>(made[i - 1]) : nullptr;
        switch (c.kind) {
            case ControlKind::Edit:
            case ControlKind::DropList:
                if (!label) break;
                label->setBuddy(&widget);
                widget.setAccessibleName(label->text());
                break;
            case ControlKind::CheckBox:
                if (label) {
                    label->setBuddy(&widget);
                    row = label->text();
                } else if (i == 0 || tpl.controls[i - 1].kind != ControlKind::CheckBox) {
                    row.clear();
                }
                widget.setAccessibleDescription(row);
                break;
            default:
                break;
        }
    }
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

void FormDialog::PaintIcon(int x, int y) {
    if (!m_painting) return;
    const int size = style()->pixelMetric(QStyle::PM_LargeIconSize);
    QPainter painter(this);
    painter.drawPixmap(x, y, windowIcon().pixmap(size, size));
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

QtWindow::QtWindow(const DialogTemplate& tpl, WindowEvents& events, const ShownHook& shown, QWidget* parent)
    : m_dialog(new FormDialog(events, shown, parent)), m_shown(shown) {
    const QFont font = DialogFont(tpl);
    m_dialog->setFont(font);
    m_units = MeasureBaseUnits(font);
    m_dialog->setWindowTitle(FromUtf8(tpl.caption));
    m_dialog->setFixedSize(m_units.ToPixels(tpl.cx, tpl.cy));
    if (tpl.icon) {
        m_icon = MakeIcon(*tpl.icon);
        m_dialog->setWindowIcon(m_icon);
    }
    // Made in template order, so the focus chain is the template's tab order.
    std::vector<QWidget*> made;
    for (const ControlTemplate& c : tpl.controls) made.push_back(AddControl(c, events));
    NameControls(tpl, made);
}

QtWindow::~QtWindow() { delete m_dialog.data(); }

QWidget* QtWindow::AddControl(const ControlTemplate& c, WindowEvents& events) {
    QWidget* widget = MakeWidget(c, events);
    widget->installEventFilter(m_dialog);
    if (c.id != -1) m_controls.emplace(c.id, widget);
    return widget;
}

QWidget* QtWindow::MakeWidget(const ControlTemplate& c, WindowEvents& events) {
    const QRect box = m_units.ToPixels(c.x, c.y, c.cx, c.cy);
    switch (c.kind) {
        case ControlKind::Edit: {
            QLineEdit* edit = MakeEdit(c, events);
            edit->setGeometry(box);
            return edit;
        }
        case ControlKind::DropList: {
            QComboBox* list = MakeDropList(c, events);
            // The template's height includes the open part, which Qt sizes itself;
            // closed, a list is one line tall.
            list->setGeometry(box.x(), box.y(), box.width(), std::min(box.height(), list->sizeHint().height()));
            return list;
        }
        case ControlKind::CheckBox: {
            QCheckBox* check = MakeCheckBox(c, *m_dialog, events);
            check->setGeometry(box);
            FitText(*check, check->text(), ButtonTextRoom(*check, QStyle::SE_CheckBoxContents));
            return check;
        }
        case ControlKind::PushButton:
        case ControlKind::DefaultButton: {
            QPushButton* button = MakePushButton(c, *m_dialog, events);
            button->setGeometry(box);
            FitText(*button, button->text(), ButtonTextRoom(*button, QStyle::SE_PushButtonContents));
            return button;
        }
        case ControlKind::GroupBox: {
            QGroupBox* group = MakeGroupBox(c, *m_dialog);
            group->setGeometry(box);
            FitText(*group, group->title(), box.width() - 2 * m_units.x);
            return group;
        }
        case ControlKind::Icon: {
            auto* icon = new QLabel(m_dialog);
            const int size = m_dialog->style()->pixelMetric(QStyle::PM_LargeIconSize);
            icon->setPixmap(m_icon.pixmap(size, size));
            icon->setGeometry(box.x(), box.y(), size, size);  // an icon keeps its own size
            return icon;
        }
        case ControlKind::Label:
            break;
    }
    QLabel* label = MakeLabel(c, *m_dialog);
    label->setGeometry(box);
    FitText(*label, label->text(), box.width());
    return label;
}

// Every edit box scrolls sideways, so the template's kAutoHScroll needs nothing here.
QLineEdit* QtWindow::MakeEdit(const ControlTemplate& c, WindowEvents& events) {
    auto* edit = new QLineEdit(m_dialog);
    edit->setFocusPolicy(FocusFor(c.style));
    auto* rules = new TypingRules((c.style & kUpperCase) != 0, edit);
    edit->setValidator(rules);
    m_typingRules.emplace(c.id, rules);
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [&events, id = c.id] { events.OnControlEvent(id, ControlEvent::Change); });
    return edit;
}

QComboBox* QtWindow::MakeDropList(const ControlTemplate& c, WindowEvents& events) {
    auto* list = new QComboBox(m_dialog);
    list->setEditable(false);
    list->setFocusPolicy(FocusFor(c.style));
    QObject::connect(list, &QComboBox::activated, list,
                     [&events, id = c.id] { events.OnControlEvent(id, ControlEvent::SelectionChange); });
    return list;
}

QWidget* QtWindow::Control(int id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

template <typename W>
W* QtWindow::As(int id) const {
    return qobject_cast<W*>(Control(id));
}

std::string QtWindow::Text(int id) const {
    if (auto* edit = As<QLineEdit>(id)) return TakeBoxText(edit->text());
    if (auto* list = As<QComboBox>(id)) return ToCp932(list->currentText());
    if (auto* button = As<QAbstractButton>(id)) return ToCp932(button->text());
    if (auto* group = As<QGroupBox>(id)) return ToCp932(group->title());
    if (auto* label = As<QLabel>(id)) return ToCp932(label->text());
    return {};
}

// The program's own text goes in whole, however long: the typing rules are for the keyboard.
void QtWindow::SetText(int id, std::string_view text) {
    const QString value = FromCp932(text);
    if (auto* edit = As<QLineEdit>(id)) {
        // The box keeps the form in which a character of two forms was typed.
        if (ToCp932(edit->text()) == text) return;
        TypingRules* rules = m_typingRules.at(id);
        edit->setValidator(nullptr);
        rules->Accept(value);
        edit->setText(value);
        edit->setValidator(rules);
    } else if (auto* button = As<QAbstractButton>(id)) {
        button->setText(value);
    } else if (auto* group = As<QGroupBox>(id)) {
        group->setTitle(value);
    } else if (auto* label = As<QLabel>(id)) {
        label->setText(value);
    }
}

void QtWindow::SetTextLimit(int id, int maxChars) {
    const auto it = m_typingRules.find(id);
    if (it != m_typingRules.end()) it->second->SetLimit(maxChars);
}

void QtWindow::FocusAndSelectAll(int id) {
    QWidget* widget = Control(id);
    if (!widget) return;
    widget->setFocus(Qt::OtherFocusReason);
    if (auto* edit = As<QLineEdit>(id)) edit->selectAll();
}

int QtWindow::ItemCount(int id) const {
    const auto* list = As<QComboBox>(id);
    return list ? list->count() : 0;
}

// A list keeps having no selection when items are added to it.
void QtWindow::AppendItem(int id, std::string_view text) {
    auto* list = As<QComboBox>(id);
    if (!list) return;
    const int selection = list->currentIndex();
    const QString item = FromCp932(text);
    list->addItem(item);
    if (selection == -1) list->setCurrentIndex(-1);
    FitText(*list, item, ListTextRoom(*list));
    ShowItemsWhole(id, *list);
}

// The closed list keeps its template size and narrows its text to fit; the open
// part shows every item whole, in the window's font, and is at least as wide
// as the program asked.
void QtWindow::ShowItemsWhole(int id, QComboBox& list) const {
    QAbstractItemView& view = *list.view();
    QFont font = m_dialog->font();
    font.setResolveMask(QFont::AllPropertiesResolved);  // nothing of the narrowed closed list
    view.setFont(font);
    int widest = 0;
    for (int row = 0; row < list.count(); ++row) widest = std::max(widest, OpenItemWidth(list, list.itemText(row)));
    const int chrome = 2 * view.frameWidth() + view.verticalScrollBar()->sizeHint().width();
    const auto asked = m_dropDownWidths.find(id);
    view.setMinimumWidth(std::max(asked == m_dropDownWidths.end() ? 0 : asked->second, widest + chrome));
}

std::string QtWindow::ItemText(int id, int index) const {
    const auto* list = As<QComboBox>(id);
    if (!list || index < 0 || index >= list->count()) return {};
    return ToCp932(list->itemText(index));
}

int QtWindow::Selection(int id) const {
    const auto* list = As<QComboBox>(id);
    return list ? list->currentIndex() : -1;
}

void QtWindow::Select(int id, int index) {
    auto* list = As<QComboBox>(id);
    if (!list) return;
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

void QtWindow::SetDropDownWidth(int id, int pixels) {
    auto* list = As<QComboBox>(id);
    if (!list) return;
    m_dropDownWidths[id] = pixels;
    ShowItemsWhole(id, *list);
}

int QtWindow::CheckState(int id) const {
    const auto* box = As<QCheckBox>(id);
    return box && box->isChecked() ? 1 : 0;
}

void QtWindow::SetCheckState(int id, int state) {
    if (auto* box = As<QCheckBox>(id)) box->setChecked(state == 1);
}

void QtWindow::AddSystemMenuItem(unsigned command, std::string_view text) {
    m_dialog->AddMenuItem(command, FromCp932(text));
}

void QtWindow::AcceptFileDrops(int id) {
    if (QWidget* widget = Control(id)) m_dialog->TakeFileDrops(*widget, id);
}

bool QtWindow::IsMinimised() const { return m_dialog->isMinimized(); }

Size QtWindow::ClientSize() const { return {m_dialog->width(), m_dialog->height()}; }

Size QtWindow::StandardIconSize() const {
    const int size = m_dialog->style()->pixelMetric(QStyle::PM_LargeIconSize);
    return {size, size};
}

void QtWindow::DrawIcon(int x, int y) { m_dialog->PaintIcon(x, y); }

void QtWindow::DefaultPaint() { m_dialog->PaintDefault(); }

int QtWindow::RunModal() {
    if (m_ended) return m_result;
    AnnounceWhenShown(m_shown, *m_dialog);
    return m_dialog->exec();
}

void QtWindow::End(int result) {
    m_ended = true;
    m_result = result;
    m_dialog->done(result);
}

}  // namespace dialog::qt
