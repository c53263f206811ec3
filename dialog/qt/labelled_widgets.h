#pragma once
// A window's labels, edit boxes and drop lists as a screen reader hears them.
// Qt binds a label to one control, its buddy, and a control to the labels
// whose buddy it is; but a label of a grid names a whole row or column, and a
// box or list in it is named by two labels. These widgets keep every binding
// and report it through accessible interfaces of their own, which say all else
// as Qt's own do.

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QList>
#include <QPointer>

namespace dialog::qt {

// A template's label: it names each control bound to it, the first being its buddy.
class NamingLabel : public QLabel {
    Q_OBJECT

public:
    NamingLabel(const QString& text, QWidget* parent);

    void Name(QWidget& control);
    QList<QWidget*> Named() const;

private:
    QList<QPointer<QWidget>> m_named;
};

// An edit box, labelled by every label that names it.
class LabelledEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit LabelledEdit(QWidget* parent);
};

// A drop list, labelled by every label that names it.
class LabelledList : public QComboBox {
    Q_OBJECT

public:
    explicit LabelledList(QWidget* parent);
};

}  // namespace dialog::qt
