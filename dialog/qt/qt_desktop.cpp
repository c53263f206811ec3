#include "dialog/qt/qt_desktop.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QDesktopServices>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileDialog>
#include <QKeyEvent>
#include <QLibraryInfo>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QThread>
#include <QTimer>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <functional>
#include <span>
#include <thread>
#include <vector>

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

// Qt's own translations, from where Qt keeps them (Debian's qt6-translations-l10n).
constexpr char kQtTexts[] = "qtbase_ja";

// A box or dialog that opens over a window speaks in its font; a window of its
// own would take the application's.
void TakeFontOf(const QWidget* front, QWidget& box) {
    if (front) box.setFont(front->font());
}

QString FromHost(std::string_view hostPath) {
    return QFile::decodeName(QByteArray(hostPath.data(), static_cast<qsizetype>(hostPath.size())));
}

std::string ToHost(const QString& path) { return QFile::encodeName(path).toStdString(); }

constexpr char kOpener[] = "xdg-open";

// How long the opener has to say whether it opened the page: one that runs the
// browser in the foreground is running still, and has opened it.
constexpr int kOpenerPatienceMs = 3000;

// The window is painted while the opener runs, and takes no input meanwhile.
bool RunOpener(const QString& opener, const QUrl& page) {
    auto process = std::make_unique<QProcess>();
    process->setProcessChannelMode(QProcess::ForwardedChannels);
    process->setStandardInputFile(QProcess::nullDevice());
    process->start(opener, {page.toString(QUrl::FullyEncoded)});
    if (!process->waitForStarted()) return false;
    QEventLoop waiting;
    QObject::connect(process.get(), &QProcess::finished, &waiting, &QEventLoop::quit);
    QTimer::singleShot(kOpenerPatienceMs, &waiting, &QEventLoop::quit);
    if (process->state() == QProcess::Running) waiting.exec(QEventLoop::ExcludeUserInputEvents);
    if (process->state() != QProcess::NotRunning) {
        // Left to run on, and never killed: the browser it runs is the user's now.
        QProcess* running = process.release();
        QObject::connect(running, &QProcess::finished, running, &QObject::deleteLater);
        return true;
    }
    return process->exitStatus() == QProcess::NormalExit && process->exitCode() == 0;
}

// The text goes a piece at a time, so that no more than a piece of it is
// held in any form but the bytes and the string.
constexpr size_t kClipboardPiece = size_t{1} << 16;

// Where a piece of UTF-8 at most `most` long ends: before a sequence, unless
// more continuation bytes stand there than a sequence has.
size_t Utf8PieceEnd(std::string_view utf8, size_t most) {
    size_t end = most;
    while (end + 3 > most && (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80) --end;
    return (static_cast<unsigned char>(utf8[end]) & 0xC0) == 0x80 ? most : end;
}

// The first lines of a text that fit in a piece: neither encoding has an LF
// inside a character, so the byte after one begins a character. A line longer
// than a piece is cut where a character ends, and never between a CR and an LF.
std::string_view FirstLines(std::string_view text, PageEncoding encoding) {
    if (text.size() <= kClipboardPiece) return text;
    const size_t lastLf = text.substr(0, kClipboardPiece).rfind('\n');
    if (lastLf != std::string_view::npos) return text.substr(0, lastLf + 1);
    std::string_view piece = encoding == PageEncoding::Utf8 ? text.substr(0, Utf8PieceEnd(text, kClipboardPiece))
                                                            : platform::Cp932Piece(text, kClipboardPiece);
    if (piece.size() > 1 && piece.back() == '\r') piece.remove_suffix(1);
    return piece;
}

// Copies the text to `out` less each CR that stands before an LF, which is a
// character of its own in either encoding; returns the end of the copy.
char* CopyWithoutCrBeforeLf(std::string_view text, char* out) {
    for (size_t crLf = text.find("\r\n"); crLf != std::string_view::npos; crLf = text.find("\r\n")) {
        out = std::copy_n(text.data(), crLf, out);
        text.remove_prefix(crLf + 1);
    }
    return std::copy(text.begin(), text.end(), out);
}

// How long work aside runs before the window shows that it is busy, and how
// often its progress is shown from then on.
constexpr int kBusyAfterMs = 500;
constexpr int kProgressEveryMs = 100;
constexpr int kProgressSteps = 1000;

// While it lives, Escape in the window stops the errand and goes no further,
// and the window's closing stops it too; the window's other keys, and every
// key of a box opened over it, go where they always go.
class StopOnEscape : public QObject {
public:
    StopOnEscape(QWidget* window, Errand& errand) : m_window(window), m_errand(errand) {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close && watched == m_window) m_errand.stop = true;
        if (event->type() != QEvent::KeyPress || m_window == nullptr) return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        const auto* widget = qobject_cast<QWidget*>(watched);
        if (key->key() != Qt::Key_Escape || key->modifiers() != Qt::NoModifier || widget == nullptr ||
            widget->window() != m_window) {
            return false;
        }
        m_errand.stop = true;
        return true;
    }

private:
    QWidget* m_window;
    Errand& m_errand;
};

// The line across the foot of the window that tells how far the work has got.
std::unique_ptr<QProgressBar> ProgressLine(QWidget& window, const QString& line) {
    auto bar = std::make_unique<QProgressBar>(&window);
    bar->setRange(0, kProgressSteps);
    bar->setValue(0);
    bar->setFormat(line + "  %p%");
    bar->setAccessibleName(line);
    const int height = bar->sizeHint().height();
    bar->setGeometry(0, window.height() - height, window.width(), height);
    bar->show();
    bar->raise();
    return bar;
}

int StepsDone(const Errand& errand) {
    const size_t total = errand.total;
    return total == 0
               ? 0
               : static_cast<int>(static_cast<double>(errand.done) / static_cast<double>(total) * kProgressSteps);
}

// A large text is converted in parts at once, a thread each, cut after an LF,
// which neither encoding has inside a character.
constexpr size_t kMostParts = 8;
constexpr size_t kLeastPart = size_t{4} << 20;

std::vector<std::string_view> Parts(std::string_view bytes) {
    const size_t count = std::clamp<size_t>(bytes.size() / kLeastPart, 1, kMostParts);
    std::vector<std::string_view> parts;
    size_t start = 0;
    for (size_t i = 1; i < count; ++i) {
        const size_t lf = bytes.find('\n', std::max(start, bytes.size() / count * i));
        if (lf == std::string_view::npos) break;
        parts.push_back(bytes.substr(start, lf + 1 - start));
        start = lf + 1;
    }
    parts.push_back(bytes.substr(start));
    return parts;
}

// The part's text at `out`, a piece at a time; returns where it ends.
QChar* ConvertPart(std::string_view part, PageEncoding encoding, QChar* out, Errand* errand) {
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    std::string piece(kClipboardPiece + platform::kUtf8Overrun, '\0');
    for (std::string_view rest = part; !rest.empty() && !(errand && errand->stop);) {
        const std::string_view lines = FirstLines(rest, encoding);
        const char* pieceEnd = CopyWithoutCrBeforeLf(lines, piece.data());
        if (encoding == PageEncoding::Cp932) {
            auto* units = reinterpret_cast<char16_t*>(out);
            platform::ToUtf16Until(piece.data(), pieceEnd, 0, units);
            out = reinterpret_cast<QChar*>(units);
        } else {
            out = decoder.appendToBuffer(out, QByteArrayView(piece.data(), pieceEnd - piece.data()));
        }
        rest.remove_prefix(lines.size());
        if (errand) errand->done += lines.size();
    }
    return out;
}

// Runs `part` for each of `count` parts at once, the first on this thread.
void InParts(size_t count, const std::function<void(size_t)>& part) {
    std::vector<std::thread> helpers;
    for (size_t i = 1; i < count; ++i) helpers.emplace_back(part, i);
    part(0);
    for (std::thread& helper : helpers) helper.join();
}

// The pieces joined, copied in parts at once.
QByteArray Joined(std::span<const std::string_view> pieces) {
    size_t size = 0;
    for (std::string_view piece : pieces) size += piece.size();
    QByteArray bytes(static_cast<qsizetype>(size), Qt::Uninitialized);
    const size_t count = std::clamp<size_t>(size / kLeastPart, 1, kMostParts);
    InParts(count, [&](size_t i) {
        const size_t from = size / count * i;
        const size_t to = i + 1 == count ? size : size / count * (i + 1);
        size_t at = 0;
        for (std::string_view piece : pieces) {
            const size_t begin = std::max(from, at);
            const size_t end = std::min(to, at + piece.size());
            if (begin < end) std::memcpy(bytes.data() + begin, piece.data() + (begin - at), end - begin);
            at += piece.size();
        }
    });
    return bytes;
}

// The MIME type of a text in the encoding's own bytes.
QString BytesType(PageEncoding encoding) {
    return encoding == PageEncoding::Utf8 ? "text/plain;charset=utf-8" : "text/plain;charset=shift_jis";
}

// The text and the bytes, made on whatever thread, and put into a QMimeData
// on the window's, which owns it.
struct QtClipboard : ClipboardContents {
    QString text;
    QByteArray bytes;
    PageEncoding encoding = PageEncoding::Cp932;
};

// Qt takes a text asked for from the UTF-8 bytes where they are offered: for
// a UTF-8 page, those of the page, CR LF and all. Its text is the one set
// here; whoever asks for the bytes has them.
class ClipboardData : public QMimeData {
protected:
    QVariant retrieveData(const QString& type, QMetaType kind) const override {
        if (kind.id() == QMetaType::QString && type == BytesType(PageEncoding::Utf8)) {
            return QMimeData::retrieveData("text/plain", kind);
        }
        return QMimeData::retrieveData(type, kind);
    }
};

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

// Neither encoding gives more UTF-16 units than it has bytes (a CP932 character
// is one unit, a UTF-8 sequence of n bytes one or, for n = 4, two), so the
// string takes the bytes' length, and for each part the room one conversion
// may need: the CP932 one stores a little past its end and reads a little
// past the piece, which is copied with room behind it. Each part is converted
// where its bytes begin, less the others' room, and the parts moved together
// after.
QString ClipboardText(std::string_view bytes, PageEncoding encoding, Errand* errand) {
    const std::vector<std::string_view> parts = Parts(bytes);
    const QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const size_t room =
        std::max<size_t>(decoder.requiredSpace(kClipboardPiece) - kClipboardPiece, platform::kUtf8Overrun);
    QString text(static_cast<qsizetype>(bytes.size() + parts.size() * room), Qt::Uninitialized);
    std::vector<QChar*> starts;
    for (size_t i = 0, at = 0; i < parts.size(); at += parts[i].size() + room, ++i) starts.push_back(text.data() + at);
    std::vector<QChar*> ends(parts.size());
    InParts(parts.size(), [&](size_t i) { ends[i] = ConvertPart(parts[i], encoding, starts[i], errand); });
    QChar* end = ends[0];
    for (size_t i = 1; i < parts.size(); ++i) {
        std::memmove(end, starts[i], static_cast<size_t>(ends[i] - starts[i]) * sizeof(QChar));
        end += ends[i] - starts[i];
    }
    text.truncate(end - text.data());
    text.squeeze();
    return text;
}

std::unique_ptr<ClipboardContents> QtDesktop::MakeClipboard(std::span<const std::string_view> pieces,
                                                            PageEncoding encoding, Errand& errand) {
    auto contents = std::make_unique<QtClipboard>();
    contents->bytes = Joined(pieces);
    errand.total = static_cast<size_t>(contents->bytes.size());
    contents->text = ClipboardText({contents->bytes.constData(), errand.total}, encoding, &errand);
    contents->encoding = encoding;
    if (errand.stop) return nullptr;
    return contents;
}

// Editors take the Unicode text, with the line ends they use.
void QtDesktop::SetClipboard(std::unique_ptr<ClipboardContents> contents) {
    auto& made = static_cast<QtClipboard&>(*contents);
    auto* data = new ClipboardData;
    data->setText(made.text);
    data->setData(BytesType(made.encoding), made.bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

// Without the translations installed, Qt's texts stay English.
QtDesktop::QtDesktop(std::unique_ptr<QApplication> application) : m_application(std::move(application)) {
    if (m_qtTexts.load(kQtTexts, QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&m_qtTexts);
    }
}

// Qt ends the program with exit() from inside its event loop when the display
// goes away, which brings this here among the statics, after Qt's own; an
// application taken down under its running loop then crashes, so the system
// takes it instead, as it takes one that lives on main()'s stack.
QtDesktop::~QtDesktop() {
    if (m_application && m_application->thread()->loopLevel() > 0) (void)m_application.release();
}

// A window opened over another, as the version box over the main window, belongs to it.
std::unique_ptr<Window> QtDesktop::CreateWindow(const DialogTemplate& tpl, WindowEvents& events) {
    auto window = std::make_unique<QtWindow>(tpl, events, onShown, QApplication::activeModalWidget());
    m_last = window.get();
    m_lastDialog = &window->Dialog();
    return window;
}

// Boxes and dialogs open over whatever window is in front; while none is active,
// as a moment after another box closed, over the newest window still shown.
QWidget* QtDesktop::FrontWindow() const {
    if (QWidget* modal = QApplication::activeModalWidget()) return modal;
    if (QWidget* active = QApplication::activeWindow()) return active;
    return m_lastDialog && m_lastDialog->isVisible() ? m_lastDialog.data() : nullptr;
}

int QtDesktop::ShowMessage(std::string_view text, unsigned style) {
    QWidget* front = FrontWindow();
    QMessageBox box(IconFor(style), "Vexa", FromCp932(text), ButtonsFor(style), front);
    TakeFontOf(front, box);
    box.setTextFormat(Qt::PlainText);
    AnnounceWhenShown(onShown, box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    return AnswerFor(clicked ? box.standardButton(clicked) : QMessageBox::Cancel);
}

// The loop ends when the work does, which tells it from its own thread; should
// the application end it first, the work is stopped and waited for.
void QtDesktop::RunAside(std::string_view cp932Line, Errand& errand, const std::function<void()>& work) {
    QWidget* window = FrontWindow();
    QEventLoop waiting;
    std::atomic<bool> ended{false};
    std::thread aside([&work, &waiting, &ended] {
        work();
        ended = true;
        QMetaObject::invokeMethod(
            &waiting, [&waiting] { waiting.quit(); }, Qt::QueuedConnection);
    });
    const StopOnEscape stopper(window, errand);
    std::unique_ptr<QProgressBar> progress;
    QTimer busy;
    busy.setSingleShot(true);
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&] {
        if (progress) progress->setValue(StepsDone(errand));
    });
    QObject::connect(&busy, &QTimer::timeout, [&] {
        QApplication::setOverrideCursor(Qt::BusyCursor);
        if (window) progress = ProgressLine(*window, FromCp932(cp932Line));
        tick.start(kProgressEveryMs);
    });
    busy.start(kBusyAfterMs);
    waiting.exec();
    if (!ended) errand.stop = true;
    aside.join();
    if (tick.isActive()) QApplication::restoreOverrideCursor();
}

// Qt's own dialog has no read-only box to hide, and is the same on every desktop.
std::optional<std::string> QtDesktop::OpenFileDialog(const FileOpenRequest& request) {
    QWidget* front = FrontWindow();
    QFileDialog dialog(front);
    TakeFontOf(front, dialog);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters(FileFilters(FromCp932(request.filter)));
    dialog.setDefaultSuffix(FromCp932(request.defaultExtension));
    const QString folder = FromHost(request.folder);
    if (!folder.isEmpty() && QFileInfo(folder).isDir()) dialog.setDirectory(folder);
    AnnounceWhenShown(onShown, dialog);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return ToHost(QFileInfo(dialog.selectedFiles().first()).absoluteFilePath());
}

// The desktop's opener, run as Qt would run it, but heard out: one that runs and
// fails ("no method available") has opened nothing. Without it Qt tries the
// browsers it knows of.
bool QtDesktop::OpenInBrowser(std::string_view hostPath) {
    const QUrl page = QUrl::fromLocalFile(FromHost(hostPath));
    const QString opener = QStandardPaths::findExecutable(kOpener);
    return opener.isEmpty() ? QDesktopServices::openUrl(page) : RunOpener(opener, page);
}

}  // namespace dialog::qt
