#include "dialog/qt/qt_desktop.h"

#include <QAbstractButton>
#include <QDir>
#include <QFileDialog>
#include <QMessageBox>

#include "dialog/qt/qt_text.h"

namespace dialog::qt {
namespace {

struct IconStyle {
    unsigned style;
    QMessageBox::Icon icon;
};

constexpr IconStyle kIcons[] = {
    {kMbIconStop, QMessageBox::Critical},
    {kMbIconQuestion, QMessageBox::Question},
    {kMbIconExclamation, QMessageBox::Warning},
};

struct ButtonStyle {
    unsigned style;
    QMessageBox::StandardButtons buttons;
};

const ButtonStyle kButtonSets[] = {
    {kMbOk, QMessageBox::Ok},
    {kMbYesNo, QMessageBox::Yes | QMessageBox::No},
};

struct Answer {
    QMessageBox::StandardButton button;
    MessageAnswer answer;
};

constexpr Answer kAnswers[] = {
    {QMessageBox::Ok, kIdOk},
    {QMessageBox::Cancel, kIdCancel},
    {QMessageBox::Yes, kIdYes},
    {QMessageBox::No, kIdNo},
};

QMessageBox::Icon IconFor(unsigned style) {
    for (const IconStyle& i : kIcons) {
        if ((style & kMbIconBits) == i.style) return i.icon;
    }
    return QMessageBox::NoIcon;
}

QMessageBox::StandardButtons ButtonsFor(unsigned style) {
    for (const ButtonStyle& b : kButtonSets) {
        if ((style & kMbButtonBits) == b.style) return b.buttons;
    }
    return QMessageBox::Ok;
}

int AnswerFor(QMessageBox::StandardButton button) {
    for (const Answer& a : kAnswers) {
        if (a.button == button) return a.answer;
    }
    return kIdCancel;
}

// Boxes and dialogs open over whatever window is in front.
QWidget* FrontWindow() {
    QWidget* modal = QApplication::activeModalWidget();
    return modal ? modal : QApplication::activeWindow();
}

}  // namespace

QStringList FileFilters(const QString& pipeSeparated) {
    const QStringList parts = pipeSeparated.split(u'|');
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size() && !parts[i].isEmpty(); i += 2) {
        QString patterns = parts[i + 1];
        patterns.replace(u';', u' ');
        filters << parts[i] + " (" + patterns + ")";
    }
    return filters;
}

QtDesktop::QtDesktop(std::unique_ptr<QApplication> application) : m_application(std::move(application)) {}

QtDesktop::~QtDesktop() = default;

// A window opened over another, as the version box over the main window, belongs to it.
std::unique_ptr<Window> QtDesktop::CreateWindow(const DialogTemplate& tpl, WindowEvents& events) {
    auto window = std::make_unique<QtWindow>(tpl, events, onShown, QApplication::activeModalWidget());
    m_last = window.get();
    return window;
}

int QtDesktop::ShowMessage(std::string_view text, unsigned style) {
    QMessageBox box(IconFor(style), "Vexa", FromCp932(text), ButtonsFor(style), FrontWindow());
    box.setTextFormat(Qt::PlainText);
    AnnounceWhenShown(onShown, box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    return AnswerFor(clicked ? box.standardButton(clicked) : QMessageBox::Cancel);
}

// Qt's own dialog has no read-only box to hide, and is the same on every desktop.
std::optional<std::string> QtDesktop::OpenFileDialog(const FileOpenRequest& request) {
    QFileDialog dialog(FrontWindow());
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(FileFilters(FromCp932(request.filter)));
    dialog.setDefaultSuffix(FromCp932(request.defaultExtension));
    AnnounceWhenShown(onShown, dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToCp932(QDir::toNativeSeparators(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath()));
}

}  // namespace dialog::qt
