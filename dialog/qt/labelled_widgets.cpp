#include "dialog/qt/labelled_widgets.h"

#include <QAbstractItemView>
#include <QAccessibleWidget>
#include <QKeySequence>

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

LabelledList::LabelledList(QWidget* parent) : QComboBox(parent) { QAccessible::installFactory(MakeInterface); }

}  // namespace dialog::qt
