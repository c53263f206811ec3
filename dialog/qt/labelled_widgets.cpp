#include "dialog/qt/labelled_widgets.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QTextLayout>

namespace dialog::qt {
namespace {

using Relations = QList<QPair<QAccessibleInterface*, QAccessible::Relation>>;

// `first`, then those of `more` it lacks.
Relations Joined(Relations first, const Relations& more) {
    for (const auto& relation : more) {
        if (!first.contains(relation)) first.append(relation);
    }
    return first;
}

// The labels that name `control`, in the order they stand among its siblings,
// as Qt finds a control's buddies.
Relations LabelsOf(QWidget& control) {
    Relations labels;
    if (!control.parentWidget()) return labels;
    for (NamingLabel* label : control.parentWidget()->findChildren<NamingLabel*>(Qt::FindDirectChildrenOnly)) {
        if (label->Named().contains(&control)) {
            labels.append({QAccessible::queryAccessibleInterface(label), QAccessible::Label});
        }
    }
    return labels;
}

// Qt's own for a label of plain text, which labels every control it names.
class LabelInterface : public QAccessibleWidget {
public:
    explicit LabelInterface(NamingLabel* label) : QAccessibleWidget(label, QAccessible::StaticText) {}

    QString text(QAccessible::Text t) const override {
        const bool ownText = t == QAccessible::Name && Label().accessibleName().isEmpty();
        const QString text = ownText ? Label().text() : QString();
        return text.isEmpty() ? QAccessibleWidget::text(t) : text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.readOnly = true;
        return state;
    }

    Relations relations(QAccessible::Relation match) const override {
        Relations named;
        if (match & QAccessible::Labelled) {
            for (QWidget* control : Label().Named()) {
                named.append({QAccessible::queryAccessibleInterface(control), QAccessible::Labelled});
            }
        }
        return Joined(named, QAccessibleWidget::relations(match));
    }

private:
    NamingLabel& Label() const { return *static_cast<NamingLabel*>(widget()); }
};

// Qt's own for an edit box that shows its text as typed, without a completer
// or a placeholder, labelled by every label naming it.
class EditInterface : public QAccessibleWidget,
                      public QAccessibleTextInterface,
                      public QAccessibleEditableTextInterface {
public:
    explicit EditInterface(LabelledEdit* edit) : QAccessibleWidget(edit, QAccessible::EditableText) {
        addControllingSignal("textChanged(const QString&)");
        addControllingSignal("returnPressed()");
    }

    void* interface_cast(QAccessible::InterfaceType type) override {
        if (type == QAccessible::TextInterface) return static_cast<QAccessibleTextInterface*>(this);
        if (type == QAccessible::EditableTextInterface) return static_cast<QAccessibleEditableTextInterface*>(this);
        return QAccessibleWidget::interface_cast(type);
    }

    QString text(QAccessible::Text t) const override {
        const QString text = t == QAccessible::Value ? Edit().text() : QString();
        return text.isEmpty() ? QAccessibleWidget::text(t) : text;
    }
    void setText(QAccessible::Text t, const QString& text) override {
        if (t != QAccessible::Value) return QAccessibleWidget::setText(t, text);
        replaceText(0, characterCount(), text);
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.editable = true;
        state.readOnly = Edit().isReadOnly();
        state.selectableText = true;
        return state;
    }

    Relations relations(QAccessible::Relation match) const override {
        return Joined(match & QAccessible::Label ? LabelsOf(Edit()) : Relations(), QAccessibleWidget::relations(match));
    }

    // The text, the caret and the selection, one at the most.
    QString text(int start, int end) const override {
        return start > end ? QString() : Edit().text().mid(start, end - start);
    }
    int characterCount() const override { return static_cast<int>(Edit().text().size()); }
    int cursorPosition() const override { return Edit().cursorPosition(); }
    void setCursorPosition(int position) override { Edit().setCursorPosition(position); }
    int selectionCount() const override { return Edit().hasSelectedText() ? 1 : 0; }
    void selection(int index, int* start, int* end) const override {
        *start = *end = 0;
        if (index != 0) return;
        *start = Edit().selectionStart();
        *end = *start + static_cast<int>(Edit().selectedText().size());
    }
    void addSelection(int start, int end) override { setSelection(0, start, end); }
    void removeSelection(int index) override {
        if (index == 0) Edit().deselect();
    }
    void setSelection(int index, int start, int end) override {
        if (index == 0) Edit().setSelection(start, end - start);
    }
    // An offset of -2 stands for the caret's.
    QString textBeforeOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return QAccessibleTextInterface::textBeforeOffset(AtCaret(offset), type, start, end);
    }
    QString textAfterOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return QAccessibleTextInterface::textAfterOffset(AtCaret(offset), type, start, end);
    }
    QString textAtOffset(int offset, QAccessible::TextBoundaryType type, int* start, int* end) const override {
        return QAccessibleTextInterface::textAtOffset(AtCaret(offset), type, start, end);
    }
    QString attributes(int offset, int* start, int* end) const override {
        *start = *end = offset;  // one font throughout
        return {};
    }

    // Where a character is, as Qt's own interface places it: across from the
    // start of the box's text line, below its top margin.
    QRect characterRect(int offset) const override {
        const QString character = text(offset, offset + 1);
        if (character.isEmpty()) return {};
        const QFontMetrics metrics(Edit().font());
        const QRect rect(CaretX(offset), Edit().textMargins().top(), metrics.horizontalAdvance(character),
                         metrics.height());
        return {Edit().mapToGlobal(rect.topLeft()), rect.size()};
    }
    int offsetAtPoint(const QPoint& point) const override {
        return Edit().cursorPositionAt(Edit().mapFromGlobal(point));
    }
    void scrollToSubstring(int start, int end) override {
        Edit().setCursorPosition(end);
        Edit().setCursorPosition(start);
    }

    // A reader's changes are typed into the box, whose rules take them as they
    // take keys (Qt's own would put them in past the rules).
    void deleteText(int start, int end) override { replaceText(start, end, {}); }
    void insertText(int offset, const QString& text) override { replaceText(offset, offset, text); }
    void replaceText(int start, int end, const QString& text) override {
        Edit().setSelection(start, end - start);
        Edit().insert(text);
    }

private:
    LabelledEdit& Edit() const { return *static_cast<LabelledEdit*>(widget()); }
    int AtCaret(int offset) const { return offset == -2 ? cursorPosition() : offset; }

    // The caret's place before `offset` on the box's one line of text, laid
    // out as the box lays it out.
    int CaretX(int offset) const {
        QTextLayout layout(Edit().text(), Edit().font());
        QTextOption option = layout.textOption();
        option.setTextDirection(Edit().layoutDirection());
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout.setTextOption(option);
        layout.beginLayout();
        const QTextLine line = layout.createLine();
        layout.endLayout();
        return static_cast<int>(line.cursorToX(offset));
    }
};

// Qt's own for a list that is not editable, labelled by every label naming it.
class ListInterface : public QAccessibleWidget {
public:
    explicit ListInterface(LabelledList* list) : QAccessibleWidget(list, QAccessible::ComboBox) {}

    // The open part of the list is its one child, even while it is closed.
    int childCount() const override { return 1; }
    QAccessibleInterface* child(int index) const override {
        return index == 0 ? QAccessible::queryAccessibleInterface(List().view()) : nullptr;
    }
    int indexOfChild(const QAccessibleInterface* child) const override {
        return child->object() == List().view() ? 0 : -1;
    }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }
    QAccessibleInterface* focusChild() const override { return nullptr; }

    // On Linux a list is named by its current item, and a reader says first the
    // labels it finds through the relations; the name given serves while no
    // item is current.
    QString text(QAccessible::Text t) const override {
        QString text;
        if (t == QAccessible::Name || t == QAccessible::Value) text = List().currentText();
        if (t == QAccessible::Accelerator) text = QKeySequence(Qt::Key_Down).toString(QKeySequence::NativeText);
        return text.isEmpty() ? QAccessibleWidget::text(t) : text;
    }

    QAccessible::State state() const override {
        QAccessible::State state = QAccessibleWidget::state();
        state.expandable = true;
        state.expanded = List().view()->isVisible();
        return state;
    }

    QStringList actionNames() const override { return {showMenuAction(), pressAction()}; }
    QString localizedActionDescription(const QString& action) const override {
        return actionNames().contains(action) ? QComboBox::tr("Open the combo box selection popup") : QString();
    }
    void doAction(const QString& action) override {
        if (!actionNames().contains(action)) return;
        if (List().view()->isVisible()) {
            List().hidePopup();
        } else {
            List().showPopup();
        }
    }
    QStringList keyBindingsForAction(const QString&) const override { return {}; }

    Relations relations(QAccessible::Relation match) const override {
        return Joined(match & QAccessible::Label ? LabelsOf(List()) : Relations(), QAccessibleWidget::relations(match));
    }

private:
    LabelledList& List() const { return *static_cast<LabelledList*>(widget()); }
};

// Qt asks each factory for each class of an object, the most derived first,
// so these classes get their interfaces here and every other widget Qt's own.
QAccessibleInterface* MakeInterface(const QString& className, QObject* object) {
    if (className == QLatin1StringView(NamingLabel::staticMetaObject.className())) {
        return new LabelInterface(static_cast<NamingLabel*>(object));
    }
    if (className == QLatin1StringView(LabelledEdit::staticMetaObject.className())) {
        return new EditInterface(static_cast<LabelledEdit*>(object));
    }
    if (className == QLatin1StringView(LabelledList::staticMetaObject.className())) {
        return new ListInterface(static_cast<LabelledList*>(object));
    }
    return nullptr;
}

}  // namespace

// Qt keeps a factory once, however often it is installed.
NamingLabel::NamingLabel(const QString& text, QWidget* parent) : QLabel(text, parent) {
    QAccessible::installFactory(MakeInterface);
}

void NamingLabel::Name(QWidget& control) {
    if (!buddy()) setBuddy(&control);
    m_named.append(&control);
}

QList<QWidget*> NamingLabel::Named() const {
    QList<QWidget*> named;
    for (const QPointer<QWidget>& control : m_named) {
        if (control) named.append(control);
    }
    return named;
}

LabelledEdit::LabelledEdit(QWidget* parent) : QLineEdit(parent) { QAccessible::installFactory(MakeInterface); }

LabelledList::LabelledList(QWidget* parent) : QComboBox(parent) { QAccessible::installFactory(MakeInterface); }

}  // namespace dialog::qt
