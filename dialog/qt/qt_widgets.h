#pragma once
// The widgets of a dialog template, built from its layout data: each control
// at its template position in the window's base units, its text fitted to its
// room, its events reported to the owner, and the names a screen reader says.

#include <QIcon>
#include <QString>
#include <vector>

#include "dialog/desktop.h"
#include "dialog/dialog_template.h"
#include "dialog/qt/dialog_units.h"

class QComboBox;
class QWidget;

namespace dialog::qt {

class TypingRules;

// A control's widget, and an edit box's typing rules, which are its validator.
struct MadeControl {
    QWidget* widget;
    TypingRules* typing = nullptr;
};

// The control's widget, a child of `parent`.
MadeControl MakeWidget(const ControlTemplate& c, QWidget& parent, const BaseUnits& units, const QIcon& icon,
                       WindowEvents& events);

// Names every control, `made` holding the widget of each control of the template.
void NameControls(const DialogTemplate& tpl, const std::vector<QWidget*>& made);

// Narrows the widget's font until the text fits; never widens it again, as an
// earlier text may need the narrowing.
void FitText(QWidget& widget, const QString& text, int available);
// The room the closed list has for its text.
int ListTextRoom(QComboBox& list);
// The room an item takes in the open part of a list.
int OpenItemWidth(const QComboBox& list, const QString& text);

}  // namespace dialog::qt
