/*
 * Builds a dialog from a template and lets the program read and change its controls by number. The
 * constructor makes the widgets and fills the maps from number to widget and to typing rules;
 * nearly every other method looks its control up there through Control or As. Texts go in through
 * FromCp932 and come out as CP932, while user actions reach the owner through the WindowEvents
 * passed to each widget. RunModal blocks until the dialog closes, and End supplies its result,
 * even when it is called first.
 */
#include "dialog/qt/qt_window.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStandardItemModel>
#include <algorithm>

#include "dialog/qt/qt_icon.h"
#include "dialog/qt/qt_text.h"
#include "dialog/qt/qt_widgets.h"
#include "dialog/qt/typing_rules.h"

namespace dialog::qt {

// The order matters: the base units are measured from the font, the size and every control
// position from the units, and an icon control paints m_icon. Only a reference to `shown` is kept,
// so the hook must outlive the window.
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
    // `made` runs parallel to tpl.controls, including controls numbered -1, because NameControls
    // pairs the two by index.
    for (const ControlTemplate& c : tpl.controls) made.push_back(AddControl(c, events));
    NameControls(tpl, made);
}

// The pointer is null if a parent has already deleted the dialog, and deleting null does nothing.
QtWindow::~QtWindow() { delete m_dialog.data(); }

QWidget* QtWindow::AddControl(const ControlTemplate& c, WindowEvents& events) {
    const auto [widget, typing] = MakeWidget(c, *m_dialog, m_units, m_icon, events);
    if (typing != nullptr) m_typingRules.emplace(c.id, typing);
    widget->installEventFilter(m_dialog);
    // Controls numbered -1 cannot be reached by number. If a number repeats, emplace keeps the
    // first widget.
    if (c.id != -1) m_controls.emplace(c.id, widget);
    return widget;
}

QWidget* QtWindow::Control(int id) const {
    const auto it = m_controls.find(id);
    return it == m_controls.end() ? nullptr : it->second;
}

template <typename W>
W* QtWindow::As(int id) const {
    // An unknown number and a widget of another type both give null, so callers need one test for
    // both.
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
    // Returning early also leaves textChanged unsent, so the owner gets no Change event for a text
    // the box already holds.
    if (auto* edit = As<QLineEdit>(id)) {
        // The box keeps the form in which a character of two forms was typed.
        if (ToCp932(edit->text()) == text) return;
        // Every edit box got its rules in AddControl, so at() finds them. The validator is off
        // while the text goes in, and the rules are told the value before they are put back.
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
    // Qt selects the first item added to an empty list: the index goes from -1 to 0, and is set
    // back to -1 here.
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
    // With a widest item of 180 and chrome of 17, the view needs 197 pixels: an asked width of 150
    // gives 197, one of 250 stays 250.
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
    // An index out of range clears the selection. Setting it from code does not emit activated, so
    // no SelectionChange is reported.
    list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
}

// A list's items are those of its own standard model.
void QtWindow::EnableItem(int id, int index, bool enabled) {
    auto* list = As<QComboBox>(id);
    auto* model = list ? qobject_cast<QStandardItemModel*>(list->model()) : nullptr;
    if (QStandardItem* item = model ? model->item(index) : nullptr) item->setEnabled(enabled);
}

void QtWindow::SetDropDownWidth(int id, int pixels) {
    auto* list = As<QComboBox>(id);
    if (!list) return;
    // Remembered because AppendItem computes the width anew for each item.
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

void QtWindow::DefaultPaint() { m_dialog->PaintDefault(); }

int QtWindow::RunModal() {
    // The owner may call End before the dialog runs; exec would then open a dialog that is already
    // over.
    if (m_ended) return m_result;
    AnnounceWhenShown(m_shown, *m_dialog);
    return m_dialog->exec();
}

void QtWindow::End(int result) {
    m_ended = true;
    m_result = result;
    // Closes the dialog and makes a running exec return `result`.
    m_dialog->done(result);
}

}  // namespace dialog::qt
