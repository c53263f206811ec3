#include "dialog/qt/qt_widgets.h"

#include <qdrawutil.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionMenuItem>
#include <algorithm>

#include "dialog/qt/labelled_widgets.h"
#include "dialog/qt/qt_text.h"
#include "dialog/qt/typing_rules.h"

namespace dialog::qt {
namespace {

// A text that does not fit its box is drawn narrower, down to this stretch,
// rather than cut off.
constexpr int kNarrowestStretch = 75;

Qt::Alignment HorizontalAlignment(unsigned style) {
    if (style & kAlignRight) return Qt::AlignRight;
    if (style & kAlignCenter) return Qt::AlignHCenter;
    return Qt::AlignLeft;
}

int ButtonTextRoom(QAbstractButton& button, QStyle::SubElement contents) {
    QStyleOptionButton option;
    option.initFrom(&button);
    option.text = button.text();
    return button.style()->subElementRect(contents, &option, &button).width();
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

NamingLabel* MakeLabel(const ControlTemplate& c, QWidget& parent) {
    auto* label = new NamingLabel(FromUtf8(c.text), &parent);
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

// Every edit box scrolls sideways, so the template's kAutoHScroll needs nothing here.
MadeControl MakeEdit(const ControlTemplate& c, QWidget& parent, WindowEvents& events) {
    auto* edit = new LabelledEdit(&parent);
    edit->setFocusPolicy(FocusFor(c.style));
    auto* rules = new TypingRules((c.style & kUpperCase) != 0, edit);
    edit->setValidator(rules);
    QObject::connect(edit, &QLineEdit::textChanged, edit,
                     [&events, id = c.id] { events.OnControlEvent(id, ControlEvent::Change); });
    return {edit, rules};
}

QComboBox* MakeDropList(const ControlTemplate& c, QWidget& parent, WindowEvents& events) {
    auto* list = new LabelledList(&parent);
    list->setEditable(false);
    list->setFocusPolicy(FocusFor(c.style));
    QObject::connect(list, &QComboBox::activated, list,
                     [&events, id = c.id] { events.OnControlEvent(id, ControlEvent::SelectionChange); });
    return list;
}

const ControlNameTemplate* GivenName(const DialogTemplate& tpl, int id) {
    const auto given = std::ranges::find(tpl.names, id, &ControlNameTemplate::id);
    return given == tpl.names.end() ? nullptr : &*given;
}

}  // namespace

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

MadeControl MakeWidget(const ControlTemplate& c, QWidget& parent, const BaseUnits& units, const QIcon& icon,
                       WindowEvents& events) {
    const QRect box = units.ToPixels(c.x, c.y, c.cx, c.cy);
    switch (c.kind) {
        case ControlKind::Edit: {
            MadeControl edit = MakeEdit(c, parent, events);
            edit.widget->setGeometry(box);
            return edit;
        }
        case ControlKind::DropList: {
            QComboBox* list = MakeDropList(c, parent, events);
            // The template's height includes the open part, which Qt sizes itself;
            // closed, a list is one line tall.
            list->setGeometry(box.x(), box.y(), box.width(), std::min(box.height(), list->sizeHint().height()));
            return {list};
        }
        case ControlKind::CheckBox: {
            QCheckBox* check = MakeCheckBox(c, parent, events);
            check->setGeometry(box);
            FitText(*check, check->text(), ButtonTextRoom(*check, QStyle::SE_CheckBoxContents));
            return {check};
        }
        case ControlKind::PushButton:
        case ControlKind::DefaultButton: {
            QPushButton* button = MakePushButton(c, parent, events);
            button->setGeometry(box);
            FitText(*button, button->text(), ButtonTextRoom(*button, QStyle::SE_PushButtonContents));
            return {button};
        }
        case ControlKind::GroupBox: {
            QGroupBox* group = MakeGroupBox(c, parent);
            group->setGeometry(box);
            FitText(*group, group->title(), box.width() - 2 * units.x);
            return {group};
        }
        case ControlKind::Icon: {
            auto* picture = new QLabel(&parent);
            const int size = parent.style()->pixelMetric(QStyle::PM_LargeIconSize);
            picture->setPixmap(icon.pixmap(size, size));
            picture->setGeometry(box.x(), box.y(), size, size);  // an icon keeps its own size
            return {picture};
        }
        case ControlKind::Label:
            break;
    }
    QLabel* label = MakeLabel(c, parent);
    label->setGeometry(box);
    FitText(*label, label->text(), box.width());
    return {label};
}

// The labels a template names a control by, each bound to it, and their texts
// joined, which name the control; none leaves the control its own text.
void NameByLabels(const DialogTemplate& tpl, const std::vector<QWidget*>& made, const ControlNameTemplate& given,
                  QWidget& widget) {
    QStringList texts;
    for (const int id : given.labels) {
        const auto at = id < 0 ? tpl.controls.end() : std::ranges::find(tpl.controls, id, &ControlTemplate::id);
        auto* label = at == tpl.controls.end() ? nullptr : qobject_cast<NamingLabel*>(made[at - tpl.controls.begin()]);
        if (!label) continue;
        label->Name(widget);
        texts << label->text();
    }
    if (!texts.isEmpty()) widget.setAccessibleName(texts.join(u' '));
    widget.setAccessibleDescription(FromUtf8(given.description));
}

// What a screen reader says of each control: a label names the box or list just
// after it and is bound to it, unless the template names that control itself. A
// check box is named by its own text; the label before its row says what the
// row chooses. A control's note is its tooltip and its description.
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
        auto* label = afterLabel ? static_cast<NamingLabel*>(made[i - 1]) : nullptr;
        switch (c.kind) {
            case ControlKind::Edit:
            case ControlKind::DropList:
                if (!label) break;
                label->Name(widget);
                widget.setAccessibleName(label->text());
                break;
            case ControlKind::CheckBox:
                if (label) {
                    label->Name(widget);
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
    for (const ControlNoteTemplate& note : tpl.notes) {
        const auto at = std::ranges::find(tpl.controls, note.id, &ControlTemplate::id);
        if (at == tpl.controls.end()) continue;
        QWidget& widget = *made[static_cast<size_t>(at - tpl.controls.begin())];
        widget.setToolTip(FromUtf8(note.text));
        widget.setAccessibleDescription(FromUtf8(note.text));
    }
}

}  // namespace dialog::qt
