// The Qt back end on its own: templates laid out as widgets, the widgets' rules,
// the keys, the window menu, message boxes and the file-open dialog.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

#include "dialog/qt/qt_desktop.h"
#include "dialog/qt/qt_text.h"
#include "platform/cp932.h"
#include "res/resources.h"

using namespace dialog;
using dialog::qt::QtDesktop;
using dialog::qt::QtWindow;
using platform::Cp932;

namespace {

// What the window told its owner, in order.
struct Heard {
    enum What { Control, System, Ok, Cancel };
    What what;
    // The control's id for Control, the command number for System, and 0 for the two keys, which
    // carry no number.
    int id;
    ControlEvent event;
    int checkStateThen;  // a check box's state when its click arrived
};

// Stands in for the program behind a window and logs each call in order. It has to exist before
// the window, because CreateWindow takes it as an argument, so an event that arrives during
// creation finds `window` still null and is logged with check state 0.
class Recorder : public WindowEvents {
public:
    void OnControlEvent(int id, ControlEvent event) override {
        // The state is read inside the call, not afterwards, so a test can tell whether a box had
        // already changed when its click was reported.
        heard.push_back({Heard::Control, id, event, window ? window->CheckState(id) : 0});
    }
    void OnSystemCommand(unsigned command, long) override {
        heard.push_back({Heard::System, static_cast<int>(command), {}, 0});
    }
    // Paint requests are handed straight back to the window and not logged, so the number of
    // repaints on a display cannot upset a test that counts events.
    void OnPaintRequest() override {
        if (window) window->DefaultPaint();
    }
    void OnOkKey() override { heard.push_back({Heard::Ok, 0, {}, 0}); }
    void OnCancelKey() override { heard.push_back({Heard::Cancel, 0, {}, 0}); }

    // The event matters for Control entries only. With the default, Count(Heard::Control) counts
    // text changes and leaves out clicks and selection changes.
    int Count(Heard::What what, ControlEvent event = ControlEvent::Change) const {
        int n = 0;
        for (const Heard& h : heard) n += h.what == what && (what != Heard::Control || h.event == event);
        return n;
    }

    // Not owned. Open sets it once CreateWindow has returned.
    Window* window = nullptr;
    std::vector<Heard> heard;
};

enum : int { kEdit = 1, kColour = 2, kList = 3, kCheck = 4, kButton = 5 };

// Positions and sizes are in dialog units. The list's height of 60 covers its open part too, which
// is why its rectangle, 45 to 105, runs across the check box at 65 and the button at 80.
constexpr ControlTemplate kControls[] = {
    {kEdit, ControlKind::Edit, "", 5, 5, 60, 14, kAutoHScroll | kTabStop},
    {kColour, ControlKind::Edit, "", 5, 25, 45, 14, kAutoHScroll | kTabStop | kUpperCase},
    {kList, ControlKind::DropList, "", 5, 45, 45, 60, kTabStop},
    {kCheck, ControlKind::CheckBox, "pixel", 5, 65, 30, 10, kTabStop},
    {kButton, ControlKind::PushButton, "検索", 5, 80, 25, 14, kTabStop},
};

constexpr DialogTemplate kSmall = {7, "Small", "ＭＳ Ｐゴシック", 9, 100, 100, kControls, {}, nullptr};

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The room a control gives its text.
int TextRoom(QWidget& widget) {
    // A button's frame or a check box's indicator takes part of the width, and how much depends on
    // the style, so the style is asked for the contents rectangle. Other widgets count with their
    // full width.
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const auto element =
            qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents;
        return button->style()->subElementRect(element, &option, button).width();
    }
    return widget.width();
}

// Gives an empty string for edit boxes, lists and other widgets without a fixed text, and the
// caller skips the width check for those.
QString TextOf(QWidget& widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(&widget)) return label->text();
    return {};
}

}  // namespace

// Qt Test runs each private slot as a test, with one run per row where a matching _data slot
// exists. A test calls Open to get a window and its recorder, acts on the widgets, and compares
// what the Window interface and the recorder then say. The member order matters: destruction runs
// backwards, so the window goes before the recorder it reports to, and both go before the desktop.
class WindowTest : public QObject {
    Q_OBJECT

private:
    QtDesktop m_desktop;
    std::unique_ptr<Recorder> m_events;
    std::unique_ptr<Window> m_window;

    // Call this at most once in a test. The recorder is replaced before the window, so a window
    // still open from an earlier call would be left with a destroyed owner; cleanup closes the
    // window between tests.
    QtWindow& Open(const DialogTemplate& tpl) {
        m_events = std::make_unique<Recorder>();
        m_window = m_desktop.CreateWindow(tpl, *m_events);
        m_events->window = m_window.get();
        QtWindow& window = *m_desktop.LastWindow();
        window.Dialog().show();
        window.Dialog().activateWindow();
        // Without activation no widget has the keyboard focus, and checks on focusWidget fail. It
        // is only a warning here because many tests send events straight to a widget and do not
        // need it.
        if (!QTest::qWaitForWindowActive(&window.Dialog())) qWarning("the window did not become active");
        return window;
    }
    template <typename W>
    W& Widget(int id) {
        // W must be the class the back end builds for that control, for example QLineEdit for an
        // edit box: the cast gives null for another class, and the result is dereferenced
        // unchecked.
        return *qobject_cast<W*>(m_desktop.LastWindow()->Control(id));
    }

    // Answers the next box or menu this desktop opens.
    void Answer(std::function<void(QWidget&)> answer) { m_answers.push_back(std::move(answer)); }
    // Answers are used first in, first out. Queue one before the call that opens the box, since
    // that call does not return until the box is closed.
    std::deque<std::function<void(QWidget&)>> m_answers;

private slots:
    void initTestCase() {
        m_desktop.onShown = [this](QWidget& shown) {
            if (m_answers.empty()) return;
            // The answer leaves the queue before it runs, so if it opens a further box, that box
            // gets the next answer and not this one again.
            const auto answer = std::move(m_answers.front());
            m_answers.pop_front();
            answer(shown);
        };
    }

    void cleanup() {
        // The window closes first, while its recorder is still alive.
        m_window.reset();
        QVERIFY2(m_answers.empty(), "a box or menu that was to be answered did not open");
        m_answers.clear();
    }

    void templatesBecomeFixedDialogsInTheirFont_data() {
        // The column holds an index because a test data column needs a type that Qt's meta-type
        // system knows, which a plain int is.
        QTest::addColumn<int>("which");
        QTest::newRow("main window") << 0;
        QTest::newRow("version box") << 1;
    }

    void templatesBecomeFixedDialogsInTheirFont() {
        QFETCH(int, which);
        const DialogTemplate& tpl = which == 0 ? res::MainDialog() : res::VersionDialog();
        QtWindow& window = Open(tpl);
        QDialog& dialog = window.Dialog();
        const qt::BaseUnits units = window.Units();

        QCOMPARE(dialog.windowTitle(), qt::FromUtf8(tpl.caption));
        QCOMPARE(dialog.size(), units.ToPixels(tpl.cx, tpl.cy));
        // Equal minimum and maximum sizes are what keep the user from resizing the dialog.
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        // QFontInfo describes the font that was really matched, not the one the template names,
        // which may not be installed. Whatever replaces it must still be able to show Japanese.
        QVERIFY(QFontDatabase::writingSystems(QFontInfo(dialog.font()).family()).contains(QFontDatabase::Japanese));
        QCOMPARE(dialog.windowIcon().availableSizes(), (QList<QSize>{{32, 32}, {16, 16}}));

        // Each control where the template puts it, with its whole text showing and
        // clear of the others (group boxes hold them, so only they may overlap).
        for (const ControlTemplate& c : tpl.controls) {
            // An id of -1 does not single out a control, so Control cannot look it up. The text
            // and overlap checks below walk the widgets themselves and do not need ids.
            if (c.id == -1) continue;
            QWidget& widget = *window.Control(c.id);
            const QRect box = units.ToPixels(c.x, c.y, c.cx, c.cy);
            QCOMPARE(widget.pos(), box.topLeft());
            QCOMPARE(widget.width(), box.width());
            QVERIFY(widget.height() <= box.height());
            // A drop list's template height includes the opened list, so the closed widget is
            // shorter and only the upper limit above applies to it.
            if (c.kind != ControlKind::DropList) QCOMPARE(widget.height(), box.height());
        }
        std::vector<QWidget*> placed;
        // Direct children only: the inner parts of a combo box, say, lie within their parent and
        // would be reported as overlaps.
        for (QWidget* widget : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QGroupBox*>(widget)) continue;
            const QString text = TextOf(*widget);
            if (!text.isEmpty())
                QVERIFY2(widget->fontMetrics().horizontalAdvance(text) <= TextRoom(*widget), qPrintable(text));
            placed.push_back(widget);
        }
        for (size_t i = 0; i < placed.size(); ++i) {
            // Starting at i + 1 compares each pair once and never a widget with itself.
            for (size_t k = i + 1; k < placed.size(); ++k) {
                QVERIFY2(!placed[i]->geometry().intersects(placed[k]->geometry()),
                         qPrintable(TextOf(*placed[i]) + " / " + TextOf(*placed[k])));
            }
        }

        // The tab key visits the tab stops in template order.
        std::vector<QWidget*> stops;
        for (const ControlTemplate& c : tpl.controls) {
            if (c.style & kTabStop) stops.push_back(window.Control(c.id));
        }
        QCOMPARE(QApplication::focusWidget(), stops.front());  // where the focus starts
        // The loop runs one step past the last stop to check the wrap: with three stops the focus
        // goes to 1, 2 and then 3 % 3 = 0, the first again.
        for (size_t i = 1; i <= stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), stops[i % stops.size()]);
        }
    }

    void editBoxesTakeTypingWithinTheirRules() {
        Open(kSmall);
        QLineEdit& colour = Widget<QLineEdit>(kColour);
        m_window->SetTextLimit(kColour, 6);
        // Seven characters are typed against a limit of six. The last is refused and must not
        // raise a change event, hence the six events counted below.
        QTest::keyClicks(&colour, "ff00aa1");
        QCOMPARE(colour.text(), Q("FF00AA"));
        QCOMPARE(m_window->Text(kColour), std::string("FF00AA"));
        QCOMPARE(m_events->Count(Heard::Control), 6);

        // Text the program puts in stays whole and in its own case; typing may shorten it only.
        m_window->SetText(kColour, "abcdef12");
        QCOMPARE(colour.text(), Q("abcdef12"));
        // The cursor goes to the end so that the 3 would be appended and Backspace removes the
        // final 2. The text then has seven characters, still over the limit of six, and is
        // accepted because it got shorter.
        colour.end(false);
        QTest::keyClicks(&colour, "3");
        QCOMPARE(colour.text(), Q("abcdef12"));
        QTest::keyClick(&colour, Qt::Key_Backspace);
        QCOMPARE(colour.text(), Q("abcdef1"));

        // An insertion longer than the room left is cut to fit, counting CP932 bytes.
        m_window->SetText(kColour, "");
        colour.insert(Q("0123456789"));
        QCOMPARE(colour.text(), Q("012345"));
        m_window->SetText(kColour, "");
        // Two letters of one byte and two kanji of two bytes make exactly six, so all four
        // characters fit and the x after them does not.
        colour.insert(Q("ab質問"));
        QCOMPARE(m_window->Text(kColour), Cp932("AB質問"));
        colour.insert(Q("x"));
        QCOMPARE(m_window->Text(kColour), Cp932("AB質問"));

        // A box without rules keeps what is typed, as typed, beyond its width.
        QLineEdit& plain = Widget<QLineEdit>(kEdit);
        const QString longText = Q("/home/someone/a/rather/long/folder/name/for/the/questions.txt");
        QTest::keyClicks(&plain, longText);
        QCOMPARE(m_window->Text(kEdit), ToCp932Of(longText));
    }

    void listsMayHaveNoSelection() {
        Open(kSmall);
        QComboBox& list = Widget<QComboBox>(kList);
        QVERIFY(!list.isEditable());
        for (const char* item : {"MIDDLE", "TOP", "BASELINE"}) m_window->AppendItem(kList, item);
        QCOMPARE(m_window->Selection(kList), -1);
        QCOMPARE(m_window->ItemCount(kList), 3);
        QCOMPARE(m_window->ItemText(kList, 2), std::string("BASELINE"));
        // Items are numbered 0 to 2, so 3 is just past the end. Reading it gives an empty string,
        // and selecting it below clears the selection.
        QCOMPARE(m_window->ItemText(kList, 3), std::string());
        m_window->Select(kList, 1);
        QCOMPARE(list.currentText(), Q("TOP"));
        m_window->Select(kList, 3);
        QCOMPARE(m_window->Selection(kList), -1);
        // Appending and selecting from the program, including the call that cleared the selection,
        // must raise no event.
        QCOMPARE(m_events->Count(Heard::Control, ControlEvent::SelectionChange), 0);

        // Choosing from the keyboard is the user's choice, reported as such.
        list.setFocus();
        // With nothing selected, the Down key moves from -1 to the first item.
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(m_window->Selection(kList), 0);
        QCOMPARE(m_events->Count(Heard::Control, ControlEvent::SelectionChange), 1);

        // The open part is at least as wide as the program asks.
        m_window->SetDropDownWidth(kList, 125);
        list.showPopup();
        // The popup may take a few turns of the event loop to appear, so this polls. The width is
        // then taken from the view's window, the popup itself, which frames the view.
        QTRY_VERIFY(list.view()->isVisible());
        QVERIFY(list.view()->window()->width() >= 125);
        list.hidePopup();
    }

    void checkBoxesToggleBeforeTheClickArrives() {
        Open(kSmall);
        QCheckBox& box = Widget<QCheckBox>(kCheck);
        QTest::mouseClick(&box, Qt::LeftButton);
        QCOMPARE(m_events->heard.size(), size_t{1});
        QCOMPARE(m_events->heard[0].id, kCheck);
        QCOMPARE(m_events->heard[0].checkStateThen, 1);
        m_window->SetCheckState(kCheck, 0);
        m_window->SetCheckState(kCheck, 1);
        // Still one event: setting the state from the program is silent, unlike a click.
        QCOMPARE(m_events->heard.size(), size_t{1});
        // These boxes have two states. Asking for 2 while the box is checked leaves it unchecked.
        m_window->SetCheckState(kCheck, 2);
        QCOMPARE(m_window->CheckState(kCheck), 0);
        QVERIFY(!box.isChecked());
    }

    void keysAndTheCloseBoxGoToTheOwner() {
        QtWindow& window = Open(kSmall);
        QTest::keyClick(&Widget<QLineEdit>(kEdit), Qt::Key_Return);
        QTest::keyClick(&Widget<QCheckBox>(kCheck), Qt::Key_Enter, Qt::KeypadModifier);
        QTest::keyClick(&Widget<QLineEdit>(kEdit), Qt::Key_Escape);
        window.Dialog().close();
        // Return and the keypad's Enter make the two OKs; Escape and the close box make the two
        // cancels.
        QCOMPARE(m_events->Count(Heard::Ok), 2);
        QCOMPARE(m_events->Count(Heard::Cancel), 2);
        QVERIFY(window.Dialog().isVisible());  // the owner decides whether it ends

        // A focused push button takes Enter itself.
        QTest::keyClick(&Widget<QPushButton>(kButton), Qt::Key_Return);
        // Exactly one click in the whole test also shows that Enter on the check box did not
        // toggle it.
        QCOMPARE(m_events->Count(Heard::Control, ControlEvent::Click), 1);
        QCOMPARE(m_events->Count(Heard::Ok), 2);
    }

    void runModalReturnsWhatEndsIt() {
        QtWindow& window = Open(kSmall);
        // Open has already shown the window, so it is hidden again to let RunModal do the showing.
        // The queued answer then calls End from inside the modal loop, without which RunModal
        // would not return.
        window.Dialog().hide();
        Answer([this](QWidget&) { m_window->End(kIdOk); });
        QCOMPARE(m_window->RunModal(), int{kIdOk});
        QVERIFY(!window.Dialog().isVisible());
        // No answer is queued for this call, so it would hang if it waited.
        QCOMPARE(m_window->RunModal(), int{kIdOk});  // ended already: returns at once
    }

    void theSystemMenuItemIsTheWindowMenu() {
        QtWindow& window = Open(kSmall);
        m_window->AddSystemMenuItem(16, Cp932("Vexa のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
        QStringList seen;
        // Notes the entries and then clicks the last one, where the added item stands, after its
        // separator. A widget that is not a menu makes the reference cast throw.
        const auto choose = [&seen](QWidget& shown) {
            auto& menu = dynamic_cast<QMenu&>(shown);
            const QList<QAction*> actions = menu.actions();
            for (QAction* action : actions) seen << (action->isSeparator() ? Q("-") : action->text());
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(actions.back()).center());
        };
        Answer(choose);
        // Five pixels in from the top right corner, clear of the controls: the widest ends at 65
        // of the dialog's 100 units.
        const QPoint corner(window.Dialog().width() - 5, 5);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, corner, window.Dialog().mapToGlobal(corner));
        QApplication::sendEvent(&window.Dialog(), &rightClick);
        // Compared before the second opening, because choose appends to the same list each time.
        QCOMPARE(seen, (QStringList{"-", Q("Vexa のﾊﾞｰｼﾞｮﾝ情報(&A)...")}));

        // The menu key opens it even over an edit box, which has a menu of its own.
        Answer(choose);
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2), QPoint(2, 2));
        QApplication::sendEvent(&Widget<QLineEdit>(kEdit), &menuKey);
        QCOMPARE(m_events->Count(Heard::System), 2);
        QCOMPARE(m_events->heard.back().id, 16);
    }

    void messageBoxesShowTheirStyle_data() {
        // The low hex digit of a style picks the buttons and the next one the icon: 0x24 is the
        // question icon, 0x20, with Yes and No, 4. The last two columns pair the Qt button pressed
        // with the id that ShowMessage must return for it.
        QTest::addColumn<unsigned>("style");
        QTest::addColumn<int>("icon");
        QTest::addColumn<int>("press");
        QTest::addColumn<int>("answer");
        QTest::newRow("error") << 0x10u << int{QMessageBox::Critical} << int{QMessageBox::Ok} << int{kIdOk};
        QTest::newRow("question, Yes") << 0x24u << int{QMessageBox::Question} << int{QMessageBox::Yes} << int{kIdYes};
        QTest::newRow("question, No") << 0x24u << int{QMessageBox::Question} << int{QMessageBox::No} << int{kIdNo};
        QTest::newRow("report") << 0x00u << int{QMessageBox::NoIcon} << int{QMessageBox::Ok} << int{kIdOk};
        QTest::newRow("too long") << 0x30u << int{QMessageBox::Warning} << int{QMessageBox::Ok} << int{kIdOk};
    }

    void messageBoxesShowTheirStyle() {
        QFETCH(unsigned, style);
        QFETCH(int, icon);
        QFETCH(int, press);
        QFETCH(int, answer);
        QString caption, text;
        // Starts at -1, which is no icon's value. NoIcon is 0, so starting at 0 would let the
        // report row pass without reading a box.
        int shownIcon = -1;
        int buttons = 0;
        // Everything is read before the click, which closes the box. Capturing locals by reference
        // works because ShowMessage returns only after this has run.
        Answer([&](QWidget& shown) {
            auto& box = dynamic_cast<QMessageBox&>(shown);
            caption = box.windowTitle();
            text = box.text();
            shownIcon = box.icon();
            buttons = static_cast<int>(box.standardButtons());
            box.button(static_cast<QMessageBox::StandardButton>(press))->click();
        });
        const std::string message = Cp932("<TABLE>の質問ファイルが見つかりません。\n確認して下さい");
        QCOMPARE(m_desktop.ShowMessage(message, style), answer);
        // The caption is not an argument of ShowMessage; the desktop supplies it.
        QCOMPARE(caption, Q("Vexa"));
        QCOMPARE(text, Q("<TABLE>の質問ファイルが見つかりません。\n確認して下さい"));
        QCOMPARE(shownIcon, icon);
        const int expected = (style & 0x0F) == kMbYesNo ? QMessageBox::Yes | QMessageBox::No : int{QMessageBox::Ok};
        QCOMPARE(buttons, expected);
    }

    void theFileDialogOffersOneFilterAndGivesTheFullPath() {
        QTemporaryDir dir;
        // A Japanese folder name makes the path go through the CP932 conversion and back.
        const QString folder = dir.filePath(Q("質問"));
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + Q("/q.txt"));
        // The file has to exist, since a dialog for opening does not accept a name it cannot find.
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        FileOpenRequest request;
        // A label and its pattern are separated by a bar and the list ends with two. Qt's form
        // puts the pattern in brackets after the label, as compared below.
        request.filter = Cp932("質問ファイル|*.txt||");
        request.defaultExtension = "txt";
        QStringList filters;
        QString suffix;
        Answer([&](QWidget& shown) {
            auto& dialog = dynamic_cast<QFileDialog&>(shown);
            filters = dialog.nameFilters();
            suffix = dialog.defaultSuffix();
            // The folder is set first because the bare name q is looked up in the dialog's current
            // folder.
            dialog.setDirectory(folder);
            dialog.selectFile(Q("q"));  // the default extension completes it
            // QFileDialog declares accept protected while QDialog has it public, so the call goes
            // through the base class. It is virtual and still runs the file dialog's own version,
            // which completes the name to q.txt.
            static_cast<QDialog&>(dialog).accept();
        });
        const std::optional<std::string> chosen = m_desktop.OpenFileDialog(request);
        QCOMPARE(filters, (QStringList{Q("質問ファイル (*.txt)")}));
        QCOMPARE(suffix, Q("txt"));
        QVERIFY(chosen.has_value());
        QCOMPARE(qt::FromCp932(*chosen), QFileInfo(file).absoluteFilePath());

        Answer([](QWidget& shown) { dynamic_cast<QFileDialog&>(shown).reject(); });
        // Cancelling gives no value at all, not an empty path.
        QVERIFY(!m_desktop.OpenFileDialog(request).has_value());
    }

private:
    static std::string ToCp932Of(const QString& text) { return qt::ToCp932(text); }
};

// Creates the QApplication that the widgets need and runs the slots. The moc output is included
// below because a Q_OBJECT class defined in a source file needs its generated code in the same
// translation unit.
QTEST_MAIN(WindowTest)
#include "window_test.moc"
