// The Qt back end on its own: templates laid out as widgets, the widgets' rules,
// the keys, the window menu, dropped files, message boxes, the file-open dialog
// and the browser, in Qt's Japanese.

#include <QAbstractItemView>
#include <QAccessible>
#include <QCheckBox>
#include <QComboBox>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCall>
#include <QDBusVariant>
#include <QDesktopServices>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFontDatabase>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStyleOptionButton>
#include <QStyleOptionMenuItem>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <csignal>
#include <functional>
#include <memory>
#include <vector>

#include "dialog/qt/qt_desktop.h"
#include "dialog/qt/qt_text.h"
#include "dialog/qt/tests/answer_queue.h"
#include "dialog/qt/tests/fake_opener.h"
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
    int id;
    ControlEvent event;
    int checkStateThen;  // a check box's state when its click arrived
};

class Recorder : public WindowEvents {
public:
    void OnControlEvent(int id, ControlEvent event) override {
        heard.push_back({Heard::Control, id, event, window ? window->CheckState(id) : 0});
    }
    void OnSystemCommand(unsigned command, long) override {
        heard.push_back({Heard::System, static_cast<int>(command), {}, 0});
    }
    void OnPaintRequest() override {
        if (window) window->DefaultPaint();
    }
    void OnOkKey() override { heard.push_back({Heard::Ok, 0, {}, 0}); }
    void OnCancelKey() override { heard.push_back({Heard::Cancel, 0, {}, 0}); }
    void OnFileDropped(int id, std::string_view hostPath) override { drops.emplace_back(id, hostPath); }

    int Count(Heard::What what, ControlEvent event = ControlEvent::Change) const {
        int n = 0;
        for (const Heard& h : heard) n += h.what == what && (what != Heard::Control || h.event == event);
        return n;
    }

    Window* window = nullptr;
    std::vector<Heard> heard;
    std::vector<std::pair<int, std::string>> drops;
};

enum : int { kEdit = 1, kColour = 2, kList = 3, kCheck = 4, kButton = 5 };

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
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) {
        QStyleOptionButton option;
        option.initFrom(button);
        const auto element =
            qobject_cast<QCheckBox*>(button) ? QStyle::SE_CheckBoxContents : QStyle::SE_PushButtonContents;
        return button->style()->subElementRect(element, &option, button).width();
    }
    return widget.width();
}

QString TextOf(QWidget& widget) {
    if (auto* button = qobject_cast<QAbstractButton*>(&widget)) return button->text();
    if (auto* label = qobject_cast<QLabel*>(&widget)) return label->text();
    return {};
}

}  // namespace

// A screen reader's end of the accessibility bus: it listens to every change
// a program tells of, as a reader does, and asks the program what it finds.
class ScreenReader : public QObject {
    Q_OBJECT

public:
    ScreenReader() {
        const QDBusMessage address = QDBusConnection::sessionBus().call(
            QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus", "GetAddress"));
        m_bus = QDBusConnection::connectToBus(address.arguments().value(0).toString(), kName);
        m_bus.connect({}, {}, "org.a11y.atspi.Event.Object", "PropertyChange", this, SLOT(Hear(QDBusMessage)));
        Ask("org.a11y.atspi.Registry", "/org/a11y/atspi/registry", "org.a11y.atspi.Registry", "RegisterEvent",
            {"object:property-change", QStringList(), QString()});
    }
    ~ScreenReader() override { QDBusConnection::disconnectFromBus(kName); }

    // The program that told of a change last.
    const QString& Heard() const { return m_heard; }

    // The AT-SPI relations of the program's object `id` of the given type:
    // the names of the objects it has them with.
    QStringList Related(QAccessible::Id id, uint type) {
        QStringList names;
        const QDBusMessage set = Ask(m_heard, Path(id), "org.a11y.atspi.Accessible", "GetRelationSet");
        const auto relations = set.arguments().value(0).value<QDBusArgument>();
        relations.beginArray();
        while (!relations.atEnd()) {
            uint relation = 0;
            relations.beginStructure();
            relations >> relation;
            relations.beginArray();
            while (!relations.atEnd()) {
                QString program;
                QDBusObjectPath target;
                relations.beginStructure();
                relations >> program >> target;
                relations.endStructure();
                if (relation == type) names << Name(program, target.path());
            }
            relations.endArray();
            relations.endStructure();
        }
        relations.endArray();
        return names;
    }

private slots:
    void Hear(const QDBusMessage& event) { m_heard = event.service(); }

private:
    static constexpr const char* kName = "screen reader";

    static QString Path(QAccessible::Id id) { return "/org/a11y/atspi/accessible/" + QString::number(id); }

    QString Name(const QString& program, const QString& path) {
        const QDBusMessage name =
            Ask(program, path, "org.freedesktop.DBus.Properties", "Get", {"org.a11y.atspi.Accessible", "Name"});
        return name.arguments().value(0).value<QDBusVariant>().variant().toString();
    }

    // The answer, which may come from this very process, whose events go on meanwhile.
    QDBusMessage Ask(const QString& program, const QString& path, const QString& interface, const QString& method,
                     const QVariantList& arguments = {}) {
        QDBusMessage question = QDBusMessage::createMethodCall(program, path, interface, method);
        question.setArguments(arguments);
        QDBusPendingCall answer = m_bus.asyncCall(question);
        if (!QTest::qWaitFor([&] { return answer.isFinished(); })) qWarning("no answer to %s", qPrintable(method));
        return answer.reply();
    }

    QDBusConnection m_bus{QString()};
    QString m_heard;
};

class WindowTest : public QObject {
    Q_OBJECT

private:
    QtDesktop m_desktop;
    std::unique_ptr<Recorder> m_events;
    std::unique_ptr<Window> m_window;

    // Makes the window; Show puts it on the screen, Open does both.
    QtWindow& Make(const DialogTemplate& tpl) {
        m_events = std::make_unique<Recorder>();
        m_window = m_desktop.CreateWindow(tpl, *m_events);
        m_events->window = m_window.get();
        return *m_desktop.LastWindow();
    }
    QtWindow& Show() {
        QtWindow& window = *m_desktop.LastWindow();
        window.Dialog().show();
        window.Dialog().activateWindow();
        if (!QTest::qWaitForWindowActive(&window.Dialog())) qWarning("the window did not become active");
        return window;
    }
    QtWindow& Open(const DialogTemplate& tpl) {
        Make(tpl);
        return Show();
    }
    template <typename W>
    W& Widget(int id) {
        return *qobject_cast<W*>(m_desktop.LastWindow()->Control(id));
    }

    // Answers the next box or menu this desktop opens.
    void Answer(AnswerQueue::Answer answer) { m_answers.Push(std::move(answer)); }
    AnswerQueue m_answers;

private slots:
    void initTestCase() { m_answers.Serve(m_desktop); }

    void cleanup() {
        m_window.reset();
        QVERIFY2(m_answers.AllTaken(), "a box or menu that was to be answered did not open");
    }

    void templatesBecomeFixedDialogsInTheirFont_data() {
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
        QCOMPARE(dialog.minimumSize(), dialog.maximumSize());
        QVERIFY(!(dialog.windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
        QVERIFY(dialog.windowFlags() & Qt::WindowCloseButtonHint);
        QVERIFY(QFontDatabase::writingSystems(QFontInfo(dialog.font()).family()).contains(QFontDatabase::Japanese));
        QCOMPARE(dialog.windowIcon().availableSizes(), (QList<QSize>{{32, 32}, {16, 16}}));

        // Each control where the template puts it, with its whole text showing and
        // clear of the others (group boxes hold them, so only they may overlap).
        for (const ControlTemplate& c : tpl.controls) {
            if (c.id == -1) continue;
            QWidget& widget = *window.Control(c.id);
            const QRect box = units.ToPixels(c.x, c.y, c.cx, c.cy);
            QCOMPARE(widget.pos(), box.topLeft());
            QCOMPARE(widget.width(), box.width());
            QVERIFY(widget.height() <= box.height());
            if (c.kind != ControlKind::DropList) QCOMPARE(widget.height(), box.height());
        }
        std::vector<QWidget*> placed;
        for (QWidget* widget : dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (qobject_cast<QGroupBox*>(widget)) continue;
            const QString text = TextOf(*widget);
            if (!text.isEmpty())
                QVERIFY2(widget->fontMetrics().horizontalAdvance(text) <= TextRoom(*widget), qPrintable(text));
            placed.push_back(widget);
        }
        for (size_t i = 0; i < placed.size(); ++i) {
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
        for (size_t i = 1; i <= stops.size(); ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QCOMPARE(QApplication::focusWidget(), stops[i % stops.size()]);
        }

        // Only the template's default button is drawn as one, also once the
        // focus has been on each button and has gone on.
        for (const ControlTemplate& c : tpl.controls) {
            if (auto* button = qobject_cast<QPushButton*>(window.Control(c.id))) {
                QCOMPARE(button->isDefault(), c.kind == ControlKind::DefaultButton);
            }
        }
    }

    // A screen reader hears each control as it reads: a box or list by the
    // label just before it, a box of the column grid by its column's label and
    // its row's, a check box or a button by its own text, a check box with the
    // label of its row and a button with the file it chooses as description.
    // The labels are bound to what they name, which the reader may go to from
    // either: in the grid each label to every control of its row or its
    // column, each box and list to both its labels, its column's first.
    void eachControlIsNamedForScreenReaders() {
        QtWindow& window = Open(res::MainDialog());
        // The notes of the choices that the classic page cannot show.
        const char* const kUndrawnInColgroup =
            "<COLGROUP>を使用すると、従来 (HTML 4) のページでは今のブラウザが描きません";
        const char* const kUndrawnColour = "従来 (HTML 4) のページでは、今のブラウザはこの色を描きません";
        const char* const kUndrawnWithRules = "rules を選ぶと、従来 (HTML 4) のページでは今のブラウザが描きません";
        const struct {
            int id;
            const char* name;
            const char* description;
            QStringList labels;
        } cases[] = {
            {res::kCountEdit, "質問数", "", {Q("質問数")}},
            {res::kWidthEdit, "width", "", {"width"}},
            {res::kBorderEdit, "border", "", {"border"}},  // by a label without a number
            {res::kCellSpacingEdit, "cellspacing", kUndrawnWithRules, {"cellspacing"}},
            {res::kCellPaddingEdit, "cellpadding", "", {"cellpadding"}},
            {res::kRulesList, "rules", "", {"rules"}},
            {res::kFrameList, "frame", "", {"frame"}},
            {res::kBgColorEdit, "bgcolor", "", {"bgcolor"}},
            {res::kBorderColorEdit, "bordercolor", "", {"bordercolor"}},
            {res::kBorderColorDarkEdit, "bordercolordark", kUndrawnColour, {"bordercolordark"}},
            {res::kBorderColorLightEdit, "bordercolorlight", kUndrawnColour, {"bordercolorlight"}},
            {res::kFontSizeEdit, "font-size", "", {"font-size"}},
            {res::kFontFamilyList, "font-family", "", {"font-family"}},
            {res::kPercentCheck, "%", "width単位の指定", {Q("width単位の指定")}},
            {res::kPixelCheck, "pixel", "width単位の指定", {}},
            {res::kColgroupUseCheck, "使用する", "<COLGROUP>使用の有無", {Q("<COLGROUP>使用の有無")}},
            {res::kColgroupNoUseCheck, "使用しない", "<COLGROUP>使用の有無", {}},
            {res::kColWidth1Edit, "１行目 width", "", {Q("１行目"), "width"}},  // the label just before it is "valign"
            {res::kAlign1List, "１行目 align", kUndrawnInColgroup, {Q("１行目"), "align"}},
            {res::kVAlign1List, "１行目 valign", kUndrawnInColgroup, {Q("１行目"), "valign"}},
            {res::kColWidth2Edit, "２行目 width", "", {Q("２行目"), "width"}},
            {res::kAlign2List, "２行目 align", kUndrawnInColgroup, {Q("２行目"), "align"}},
            {res::kVAlign2List, "２行目 valign", kUndrawnInColgroup, {Q("２行目"), "valign"}},
            {res::kColWidth3Edit, "３行目 width", "", {Q("３行目"), "width"}},
            {res::kAlign3List, "３行目 align", kUndrawnInColgroup, {Q("３行目"), "align"}},
            {res::kVAlign3List, "３行目 valign", kUndrawnInColgroup, {Q("３行目"), "valign"}},
            {res::kQuestionFileEdit, "質問ファイル", "", {Q("質問ファイル")}},
            {res::kBrowseQuestionButton, "検索", "質問ファイルを選ぶ", {}},
            {res::kAnswerFileEdit, "回答ファイル", "", {Q("回答ファイル")}},
            {res::kBrowseAnswerButton, "検索", "回答ファイルを選ぶ", {}},
            {res::kOutputNameEdit, "書き出しファイル名", "", {Q("書き出しファイル名")}},
            {res::kPageStyleList, "ページ形式", "", {Q("ページ形式")}},
            {res::kHeaderRowCheck, "見出し行", "", {}},
            {res::kHeaderLabel1Edit, "見出し１", "", {Q("見出し１")}},
            {res::kHeaderLabel2Edit, "見出し２", "", {Q("見出し２")}},
            {res::kHeaderLabel3Edit, "見出し３", "", {Q("見出し３")}},
            {res::kCaptionEdit, "表題", "", {Q("表題")}},
            {res::kStripeColorEdit, "縞の色", "", {Q("縞の色")}},
            {res::kEntriesAsTextCheck, "本文をテキストとして扱う", "", {}},
            {res::kAnswersList, "解答の表示", "折りたたみは HTML5 + CSS のページだけで選べます", {Q("解答の表示")}},
            {res::kSummaryLabelEdit, "ラベル", "折りたたんだ解答の上に見せる文字", {Q("ラベル")}},
            {res::kBlankHeightEdit,
             "空欄の高さ",
             "HTML5 + CSS のページで、空欄の解答欄の高さ (ピクセル)",
             {Q("空欄の高さ")}},
            {res::kAnswerKeyCheck,
             "解答ページも書き出す",
             "解答を表示したページを 書き出しファイル名_key.htm に書き出します",
             {}},
            {res::kWriteFileButton, "ファイル書き出し", "", {}},
        };
        std::vector<int> named;
        for (const auto& c : cases) {
            QAccessibleInterface* control = QAccessible::queryAccessibleInterface(window.Control(c.id));
            QVERIFY(control);
            QCOMPARE(control->text(QAccessible::Name), Q(c.name));
            QCOMPARE(control->text(QAccessible::Description), Q(c.description));
            QStringList labels;
            for (const auto& [label, relation] : control->relations(QAccessible::Label)) {
                labels << label->text(QAccessible::Name);
                // The label says what it labels.
                const auto labelled = label->relations(QAccessible::Labelled);
                QVERIFY(labelled.contains(qMakePair(control, QAccessible::Relation(QAccessible::Labelled))));
            }
            QCOMPARE(labels, c.labels);
            named.push_back(c.id);
        }
        // A label of the grid labels each control of its column or row, in order.
        const struct {
            int label;
            std::vector<int> labelled;
        } grid[] = {
            {res::kColumn1Label, {res::kColWidth1Edit, res::kAlign1List, res::kVAlign1List}},
            {res::kColumn2Label, {res::kColWidth2Edit, res::kAlign2List, res::kVAlign2List}},
            {res::kColumn3Label, {res::kColWidth3Edit, res::kAlign3List, res::kVAlign3List}},
            {res::kColWidthLabel, {res::kColWidth1Edit, res::kColWidth2Edit, res::kColWidth3Edit}},
            {res::kColAlignLabel, {res::kAlign1List, res::kAlign2List, res::kAlign3List}},
            {res::kColVAlignLabel, {res::kVAlign1List, res::kVAlign2List, res::kVAlign3List}},
        };
        for (const auto& g : grid) {
            QAccessibleInterface* label = QAccessible::queryAccessibleInterface(window.Control(g.label));
            QCOMPARE(label->role(), QAccessible::StaticText);
            std::vector<QObject*> labelled;
            for (const auto& [control, relation] : label->relations(QAccessible::Labelled)) {
                labelled.push_back(control->object());
            }
            std::vector<QObject*> expected;
            for (int id : g.labelled) expected.push_back(window.Control(id));
            QVERIFY2(labelled == expected, qPrintable(label->text(QAccessible::Name)));
        }
        // A note is the control's tooltip too, which a pointer shows.
        for (int id : {res::kBorderColorDarkEdit, res::kCellSpacingEdit, res::kAlign2List}) {
            QCOMPARE(window.Control(id)->toolTip(),
                     QAccessible::queryAccessibleInterface(window.Control(id))->text(QAccessible::Description));
        }
        QCOMPARE(window.Control(res::kCountEdit)->toolTip(), QString());

        // Every control that is neither a label nor a group box is there, and
        // no two are named and described alike.
        std::vector<int> controls;
        QStringList heard;
        for (const ControlTemplate& c : res::MainDialog().controls) {
            if (c.kind == ControlKind::Label || c.kind == ControlKind::GroupBox) continue;
            controls.push_back(c.id);
            const QAccessibleInterface* control = QAccessible::queryAccessibleInterface(window.Control(c.id));
            heard << control->text(QAccessible::Name) + " / " + control->text(QAccessible::Description);
        }
        std::ranges::sort(named);
        std::ranges::sort(controls);
        QVERIFY(named == controls);
        QCOMPARE(QSet<QString>(heard.begin(), heard.end()).size(), heard.size());
    }

    // The window's labels, boxes and lists have accessible interfaces of their
    // own, for their labels; all else they say as Qt's own say it of a widget
    // made alike: a list is named by its current item (a reader on Linux says
    // the labels first), by its labels' texts while it has none; a box gives
    // its text, caret, selection and where each character is.
    void labelsBoxesAndListsSayAllElseAsQtsOwnDo() {
        QtWindow& window = Open(res::MainDialog());
        QAccessibleInterface* ours = nullptr;
        QAccessibleInterface* qts = nullptr;
        const auto compare = [&](QWidget& widget, QWidget& plain) {
            plain.setAccessibleName(widget.accessibleName());
            plain.setAccessibleDescription(widget.accessibleDescription());
            plain.setFocusPolicy(widget.focusPolicy());
            plain.setGeometry(widget.geometry());
            plain.show();
            ours = QAccessible::queryAccessibleInterface(&widget);
            qts = QAccessible::queryAccessibleInterface(&plain);
            QCOMPARE(ours->role(), qts->role());
            for (const auto text : {QAccessible::Name, QAccessible::Value, QAccessible::Description,
                                    QAccessible::Accelerator, QAccessible::Help}) {
                QCOMPARE(ours->text(text), qts->text(text));
            }
            QCOMPARE(ours->state(), qts->state());
            QCOMPARE(ours->rect(), qts->rect());
        };

        for (const char* item : {"LEFT", "CENTER", "RIGHT"}) m_window->AppendItem(res::kAlign2List, item);
        m_window->Select(res::kAlign2List, 1);
        auto& list = Widget<QComboBox>(res::kAlign2List);
        QComboBox plainList(&window.Dialog());
        for (int i = 0; i < list.count(); ++i) plainList.addItem(list.itemText(i));
        plainList.setCurrentIndex(list.currentIndex());
        compare(list, plainList);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(ours->text(QAccessible::Value), Q("CENTER"));

        // The open part is its child, whose parent it is; its actions open and close it.
        QCOMPARE(ours->childCount(), qts->childCount());
        QCOMPARE(ours->child(0)->object(), list.view());
        QCOMPARE(ours->indexOfChild(ours->child(0)), 0);
        QCOMPARE(ours->child(0)->parent(), ours);
        QAccessibleActionInterface& actions = *ours->actionInterface();
        QCOMPARE(actions.actionNames(), qts->actionInterface()->actionNames());
        for (const QString& action : actions.actionNames()) {
            QCOMPARE(actions.localizedActionDescription(action),
                     qts->actionInterface()->localizedActionDescription(action));
        }
        actions.doAction(QAccessibleActionInterface::showMenuAction());
        QTRY_VERIFY(list.view()->isVisible());
        QVERIFY(ours->state().expanded);
        actions.doAction(QAccessibleActionInterface::pressAction());
        QTRY_VERIFY(!list.view()->isVisible());

        list.setCurrentIndex(-1);
        plainList.setCurrentIndex(-1);
        compare(list, plainList);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(ours->text(QAccessible::Name), Q("２行目 align"));

        auto& box = Widget<QLineEdit>(res::kColWidth2Edit);
        QLineEdit plainBox(&window.Dialog());
        plainBox.setValidator(box.validator());
        for (QLineEdit* edit : {&box, &plainBox}) {
            edit->setText(Q("12 %  幅"));
            edit->setSelection(1, 3);
        }
        compare(box, plainBox);
        if (QTest::currentTestFailed()) return;
        QAccessibleTextInterface& text = *ours->textInterface();
        QAccessibleTextInterface& qtsText = *qts->textInterface();
        QCOMPARE(text.characterCount(), qtsText.characterCount());
        QCOMPARE(text.cursorPosition(), qtsText.cursorPosition());
        QCOMPARE(text.selectionCount(), 1);
        int start = 0, end = 0, qtsStart = 0, qtsEnd = 0;
        text.selection(0, &start, &end);
        qtsText.selection(0, &qtsStart, &qtsEnd);
        QCOMPARE(std::pair(start, end), std::pair(qtsStart, qtsEnd));
        using Reading = QString (QAccessibleTextInterface::*)(int, QAccessible::TextBoundaryType, int*, int*) const;
        for (int offset = -2; offset <= text.characterCount(); ++offset) {
            QCOMPARE(text.characterRect(offset), qtsText.characterRect(offset));
            const QPoint middle = qtsText.characterRect(offset).center();
            QCOMPARE(text.offsetAtPoint(middle), qtsText.offsetAtPoint(middle));
            for (const Reading reading :
                 {&QAccessibleTextInterface::textBeforeOffset, &QAccessibleTextInterface::textAtOffset,
                  &QAccessibleTextInterface::textAfterOffset}) {
                for (const auto boundary : {QAccessible::CharBoundary, QAccessible::WordBoundary,
                                            QAccessible::LineBoundary, QAccessible::NoBoundary}) {
                    QCOMPARE((text.*reading)(offset, boundary, &start, &end),
                             (qtsText.*reading)(offset, boundary, &qtsStart, &qtsEnd));
                    QCOMPARE(std::pair(start, end), std::pair(qtsStart, qtsEnd));
                }
            }
        }
        // A reader moves the caret and the selection; what it puts in, the
        // box's rules take as they take typing.
        for (QAccessibleTextInterface* each : {&text, &qtsText}) {
            each->setCursorPosition(2);
            each->setSelection(0, 0, 2);
        }
        QCOMPARE(box.selectedText(), plainBox.selectedText());
        ours->setText(QAccessible::Value, Q("30"));
        QCOMPARE(box.text(), Q("30"));
        QAccessibleEditableTextInterface& editing = *ours->editableTextInterface();
        editing.insertText(2, "%");
        editing.insertText(0, Q("ü"));  // CP932 has no room for it
        QCOMPARE(box.text(), Q("30%"));
        editing.replaceText(0, 2, "5");
        editing.deleteText(1, 2);
        QCOMPARE(box.text(), Q("5"));

        QLabel& label = Widget<QLabel>(res::kColumn2Label);
        QLabel plainLabel(label.text(), &window.Dialog());
        compare(label, plainLabel);
        if (QTest::currentTestFailed()) return;
        QCOMPARE(ours->text(QAccessible::Name), Q("２行目"));
    }

    // With a screen reader listening while the window is made, it finds over
    // the accessibility bus each box and list of the grid labelled by both its
    // labels, and each label labelling all it names.
    void aScreenReaderFindsAGridListsLabels() {
        if (QGuiApplication::platformName() == "offscreen")
            QSKIP("no accessibility bridge on the offscreen platform (qt_window_accessible runs this)");
        QTRY_VERIFY(QAccessible::isActive());
        ScreenReader reader;
        QLabel told;  // tells of changes once it knows the reader listens
        QTRY_VERIFY((told.setText(told.text() + "."), !reader.Heard().isEmpty()));

        QtWindow& window = Open(res::MainDialog());
        const auto id = [&](int control) {
            return QAccessible::uniqueId(QAccessible::queryAccessibleInterface(window.Control(control)));
        };
        constexpr uint kLabelFor = 1;
        constexpr uint kLabelledBy = 2;
        QCOMPARE(reader.Related(id(res::kAlign2List), kLabelledBy), (QStringList{Q("２行目"), "align"}));
        QCOMPARE(reader.Related(id(res::kColWidth3Edit), kLabelledBy), (QStringList{Q("３行目"), "width"}));
        QCOMPARE(reader.Related(id(res::kColAlignLabel), kLabelFor),
                 (QStringList{Q("１行目 align"), Q("２行目 align"), Q("３行目 align")}));
    }

    // A window of its own is a normal one, which taskbars list; a window made
    // over another, as the version box over the main window, is a dialog of it.
    void aWindowOfItsOwnIsNormalAndOneOverItADialog() {
        QtWindow& main = Open(kSmall);
        QCOMPARE(main.Dialog().windowType(), Qt::Window);
        QVERIFY(!main.Dialog().parentWidget());
        Recorder events;
        const qt::ShownHook none;
        QtWindow over(res::VersionDialog(), events, none, &main.Dialog());
        QCOMPARE(over.Dialog().windowType(), Qt::Dialog);
        QCOMPARE(over.Dialog().parentWidget(), &main.Dialog());
        QVERIFY(!(over.Dialog().windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)));
    }

    // As the window opens and as Tab moves into an edit box, its text is
    // selected, so that typing replaces it; a click leaves the caret where it is.
    void editBoxesSelectTheirTextAsTheFocusArrives() {
        Make(kSmall);
        m_window->SetText(kEdit, "5");
        m_window->SetText(kColour, "FF00AA");
        Show();
        QLineEdit& edit = Widget<QLineEdit>(kEdit);
        QLineEdit& colour = Widget<QLineEdit>(kColour);
        QCOMPARE(QApplication::focusWidget(), &edit);
        QCOMPARE(edit.selectedText(), Q("5"));
        QTest::keyClicks(&edit, "7");
        QCOMPARE(edit.text(), Q("7"));

        QTest::keyClick(&edit, Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), &colour);
        QCOMPARE(colour.selectedText(), Q("FF00AA"));
        QTest::keyClick(&colour, Qt::Key_Backtab);
        QCOMPARE(edit.selectedText(), Q("7"));

        QTest::mouseClick(&colour, Qt::LeftButton);
        QCOMPARE(QApplication::focusWidget(), &colour);
        QCOMPARE(colour.selectedText(), QString());
    }

    void editBoxesTakeTypingWithinTheirRules() {
        Open(kSmall);
        QLineEdit& colour = Widget<QLineEdit>(kColour);
        m_window->SetTextLimit(kColour, 6);
        QTest::keyClicks(&colour, "ff00aa1");
        QCOMPARE(colour.text(), Q("FF00AA"));
        QCOMPARE(m_window->Text(kColour), std::string("FF00AA"));
        QCOMPARE(m_events->Count(Heard::Control), 6);

        // Text the program puts in stays whole and in its own case; typing may shorten it only.
        m_window->SetText(kColour, "abcdef12");
        QCOMPARE(colour.text(), Q("abcdef12"));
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
        colour.insert(Q("ab質問"));
        QCOMPARE(m_window->Text(kColour), Cp932("AB質問"));
        colour.insert(Q("x"));
        QCOMPARE(m_window->Text(kColour), Cp932("AB質問"));

        // A box without rules keeps what is typed, as typed, beyond its width.
        QLineEdit& plain = Widget<QLineEdit>(kEdit);
        const QString longText = Q("/home/someone/a/rather/long/folder/name/for/the/questions.txt");
        QTest::keyClicks(&plain, longText);
        QCOMPARE(m_window->Text(kEdit), ToCp932Of(longText));

        // A character that CP932 cannot hold is refused, never kept as a '?'.
        m_window->SetText(kEdit, "");
        QTest::keyClicks(&plain, "M");
        plain.insert(Q("ü"));
        QTest::keyClicks(&plain, "l");
        QCOMPARE(plain.text(), Q("Ml"));
        plain.insert(Q("ler¥"));
        QCOMPARE(plain.text(), Q("Ml"));
        plain.insert(Q("〜"));  // typed as Linux input methods do: CP932 holds it
        QCOMPARE(m_window->Text(kEdit), "Ml\x81\x60");
    }

    void listsMayHaveNoSelection() {
        Open(kSmall);
        QComboBox& list = Widget<QComboBox>(kList);
        QVERIFY(!list.isEditable());
        for (const char* item : {"MIDDLE", "TOP", "BASELINE"}) m_window->AppendItem(kList, item);
        QCOMPARE(m_window->Selection(kList), -1);
        QCOMPARE(m_window->ItemCount(kList), 3);
        QCOMPARE(m_window->ItemText(kList, 2), std::string("BASELINE"));
        QCOMPARE(m_window->ItemText(kList, 3), std::string());
        m_window->Select(kList, 1);
        QCOMPARE(list.currentText(), Q("TOP"));
        m_window->Select(kList, 3);
        QCOMPARE(m_window->Selection(kList), -1);
        QCOMPARE(m_events->Count(Heard::Control, ControlEvent::SelectionChange), 0);

        // Choosing from the keyboard is the user's choice, reported as such.
        list.setFocus();
        QTest::keyClick(&list, Qt::Key_Down);
        QCOMPARE(m_window->Selection(kList), 0);
        QCOMPARE(m_events->Count(Heard::Control, ControlEvent::SelectionChange), 1);

        // The open part is at least as wide as the program asks.
        m_window->SetDropDownWidth(kList, 125);
        list.showPopup();
        QTRY_VERIFY(list.view()->isVisible());
        QVERIFY(list.view()->window()->width() >= 125);
        list.hidePopup();
    }

    // A name longer than the closed list shows whole in the open one, in the
    // window's font; the closed list keeps its size and narrows its text.
    void anOpenListShowsEachItemWhole() {
        QtWindow& window = Open(kSmall);
        QComboBox& list = Widget<QComboBox>(kList);
        const QSize closed = list.size();
        m_window->SetDropDownWidth(kList, 60);
        for (const char* item : {"TOP", "ＭＳ Ｐゴシック 長い名前の書体 Extra Long Name"}) {
            m_window->AppendItem(kList, Cp932(item));
        }
        QCOMPARE(list.size(), closed);
        list.showPopup();
        QAbstractItemView& view = *list.view();
        QTRY_VERIFY(view.isVisible());
        QCOMPARE(view.font(), window.Dialog().font());
        // Each item's row holds its text and the margins that the style puts around a menu item.
        QStyleOptionMenuItem option;
        option.initFrom(&view);
        const int margins = list.style()->sizeFromContents(QStyle::CT_MenuItem, &option, {0, 0}, &list).width();
        for (int row = 0; row < list.count(); ++row) {
            const QModelIndex index = list.model()->index(row, 0);
            const int text = view.fontMetrics().horizontalAdvance(list.itemText(row));
            QVERIFY2(view.visualRect(index).width() >= text + margins, qPrintable(list.itemText(row)));
        }
        QVERIFY(view.visualRect(list.model()->index(1, 0)).width() > list.width());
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
        QCOMPARE(m_events->heard.size(), size_t{1});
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
        QCOMPARE(m_events->Count(Heard::Ok), 2);
        QCOMPARE(m_events->Count(Heard::Cancel), 2);
        QVERIFY(window.Dialog().isVisible());  // the owner decides whether it ends

        // A focused push button takes Enter itself.
        QTest::keyClick(&Widget<QPushButton>(kButton), Qt::Key_Return);
        QCOMPARE(m_events->Count(Heard::Control, ControlEvent::Click), 1);
        QCOMPARE(m_events->Count(Heard::Ok), 2);
    }

    void runModalReturnsWhatEndsIt() {
        QtWindow& window = Open(kSmall);
        window.Dialog().hide();
        Answer([this](QWidget&) { m_window->End(kIdOk); });
        QCOMPARE(m_window->RunModal(), int{kIdOk});
        QVERIFY(!window.Dialog().isVisible());
        QCOMPARE(m_window->RunModal(), int{kIdOk});  // ended already: returns at once
    }

    void theSystemMenuItemIsTheWindowMenu() {
        QtWindow& window = Open(kSmall);
        m_window->AddSystemMenuItem(16, Cp932("Vexa のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
        QStringList seen;
        const auto choose = [&seen](QWidget& shown) {
            auto& menu = dynamic_cast<QMenu&>(shown);
            const QList<QAction*> actions = menu.actions();
            for (QAction* action : actions) seen << (action->isSeparator() ? Q("-") : action->text());
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(actions.back()).center());
        };
        Answer(choose);
        const QPoint corner(window.Dialog().width() - 5, 5);
        QContextMenuEvent rightClick(QContextMenuEvent::Mouse, corner, window.Dialog().mapToGlobal(corner));
        QApplication::sendEvent(&window.Dialog(), &rightClick);
        QCOMPARE(seen, (QStringList{"-", Q("Vexa のﾊﾞｰｼﾞｮﾝ情報(&A)...")}));

        // The menu key and Shift+F10 open it, as right-click does, even over an
        // edit box, which has a menu of its own.
        const struct {
            int id;
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
        } keys[] = {
            {kEdit, Qt::Key_Menu, Qt::NoModifier},
            {kEdit, Qt::Key_F10, Qt::ShiftModifier},
            {kCheck, Qt::Key_F10, Qt::ShiftModifier},
        };
        int chosen = 1;
        for (const auto& k : keys) {
            Answer(choose);
            QTest::keyClick(window.Control(k.id), k.key, k.modifiers);
            QCOMPARE(m_events->Count(Heard::System), ++chosen);
            QCOMPARE(m_events->heard.back().id, 16);
        }
        QTest::keyClick(&Widget<QLineEdit>(kEdit), Qt::Key_F10);  // F10 alone is not one of them
        QCOMPARE(m_events->Count(Heard::System), chosen);

        // Opened from the keys, its first item is active, so Enter chooses it
        // as it does in a menu bar's menu; from the mouse none is.
        Answer([](QWidget& shown) { QTest::keyClick(&shown, Qt::Key_Return); });
        QTest::keyClick(window.Control(kEdit), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(m_events->Count(Heard::System), ++chosen);
        QString activeFromMouse = Q("none");
        Answer([&activeFromMouse](QWidget& shown) {
            auto& menu = dynamic_cast<QMenu&>(shown);
            if (menu.activeAction() != nullptr) activeFromMouse = menu.activeAction()->text();
            menu.close();
        });
        QApplication::sendEvent(&window.Dialog(), &rightClick);
        QCOMPARE(activeFromMouse, Q("none"));

        // The context menu that a system makes of the menu key opens nothing more.
        bool otherMenu = false;
        QTimer::singleShot(50, [&otherMenu] {
            if (QWidget* popup = QApplication::activePopupWidget()) {
                otherMenu = true;
                popup->close();
            }
        });
        QContextMenuEvent menuKey(QContextMenuEvent::Keyboard, QPoint(2, 2), QPoint(2, 2));
        QApplication::sendEvent(&Widget<QLineEdit>(kEdit), &menuKey);
        QTest::qWait(100);
        QVERIFY(!otherMenu);
        QCOMPARE(m_events->Count(Heard::System), chosen);
    }

    void messageBoxesShowTheirStyle_data() {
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
        int shownIcon = -1;
        int buttons = 0;
        QStringList buttonTexts;
        Answer([&](QWidget& shown) {
            auto& box = dynamic_cast<QMessageBox&>(shown);
            caption = box.windowTitle();
            text = box.text();
            shownIcon = box.icon();
            buttons = static_cast<int>(box.standardButtons());
            for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Ok}) {
                if (box.button(b)) buttonTexts << box.button(b)->text();
            }
            box.button(static_cast<QMessageBox::StandardButton>(press))->click();
        });
        const std::string message = Cp932("<TABLE>の質問ファイルが見つかりません。\n確認して下さい");
        QCOMPARE(m_desktop.ShowMessage(message, style), answer);
        QCOMPARE(caption, Q("Vexa"));
        QCOMPARE(text, Q("<TABLE>の質問ファイルが見つかりません。\n確認して下さい"));
        QCOMPARE(shownIcon, icon);
        const bool yesNo = (style & 0x0F) == kMbYesNo;
        QCOMPARE(buttons, yesNo ? QMessageBox::Yes | QMessageBox::No : int{QMessageBox::Ok});
        // Qt's own button texts are Japanese, as the window is, whatever the locale.
        QCOMPARE(buttonTexts, yesNo ? (QStringList{Q("はい(&Y)"), Q("いいえ(&N)")}) : QStringList{Q("OK")});
    }

    // Boxes and the file dialog that open over a window take its font; Qt's
    // texts in them and in the edit boxes' own menu are Japanese.
    void boxesOverAWindowSpeakJapaneseInItsFont() {
        QtWindow& window = Open(kSmall);
        const QFont font = window.Dialog().font();
        QFont boxFont;
        Answer([&](QWidget& shown) {
            boxFont = shown.font();
            dynamic_cast<QMessageBox&>(shown).button(QMessageBox::Ok)->click();
        });
        m_desktop.ShowMessage(Cp932("書き出しファイルが開けません"), kMbIconStop);
        QCOMPARE(boxFont, font);

        QFont dialogFont;
        QStringList labels;
        Answer([&](QWidget& shown) {
            dialogFont = shown.font();
            for (QLabel* label : shown.findChildren<QLabel*>()) labels << label->text();
            dynamic_cast<QFileDialog&>(shown).reject();
        });
        m_desktop.OpenFileDialog({});
        QCOMPARE(dialogFont, font);
        QVERIFY2(labels.contains(Q("ファイル名(&N):")), qPrintable(labels.join(" | ")));

        const std::unique_ptr<QMenu> menu(Widget<QLineEdit>(kEdit).createStandardContextMenu());
        QStringList items;
        for (QAction* action : menu->actions()) items << action->text().section(u'\t', 0, 0);  // less the keys
        QVERIFY2(items.contains(Q("元に戻す(&U)")), qPrintable(items.join(" | ")));
    }

    // The chosen name comes back as the system names it, also where CP932
    // could not hold it: the program decides what to do with such a name.
    void theFileDialogOpensInTheFolderAskedAndGivesTheFullHostName() {
        QTemporaryDir dir;
        const QString folder = dir.filePath(Q("質問 Ä"));
        QVERIFY(QDir().mkpath(folder));
        QFile file(folder + Q("/q.txt"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();

        FileOpenRequest request;
        request.filter = Cp932("質問ファイル|*.txt||");
        request.defaultExtension = "txt";
        request.folder = folder.toStdString();
        QStringList filters;
        QString suffix;
        QString openedIn;
        Answer([&](QWidget& shown) {
            auto& dialog = dynamic_cast<QFileDialog&>(shown);
            filters = dialog.nameFilters();
            suffix = dialog.defaultSuffix();
            openedIn = dialog.directory().absolutePath();
            if (openedIn != folder) return dialog.reject();  // no file there to choose
            dialog.selectFile(Q("q"));                       // the default extension completes it
            static_cast<QDialog&>(dialog).accept();
        });
        const std::optional<std::string> chosen = m_desktop.OpenFileDialog(request);
        QCOMPARE(filters, (QStringList{Q("質問ファイル (*.txt)")}));
        QCOMPARE(suffix, Q("txt"));
        QCOMPARE(openedIn, folder);
        QVERIFY(chosen.has_value());
        QCOMPARE(*chosen, QFileInfo(file).absoluteFilePath().toStdString());

        // A folder that is not there leaves the dialog where it would open anyway.
        QFileDialog plain;
        plain.setOption(QFileDialog::DontUseNativeDialog);
        const QString anyway = plain.directory().absolutePath();
        request.folder = dir.filePath(Q("gone")).toStdString();
        Answer([&](QWidget& shown) {
            auto& dialog = dynamic_cast<QFileDialog&>(shown);
            openedIn = dialog.directory().absolutePath();
            dialog.reject();
        });
        QVERIFY(!m_desktop.OpenFileDialog(request).has_value());
        QCOMPARE(openedIn, anyway);
    }

    // A local file dropped onto a control that takes files is reported with its
    // name as the system has it; the control refuses any other drag, and a box
    // that takes no files refuses files and addresses, though a drag carries
    // them as text too, and still takes plain text.
    void filesDroppedOntoTheControlsThatTakeThemAreReported() {
        Open(kSmall);
        m_window->AcceptFileDrops(kEdit);
        m_window->AcceptFileDrops(kButton);
        const QString file = Q("/home/利用者/質問 Ä.txt");
        const QUrl web("https://example.org/q.txt");
        const struct {
            const char* what;
            int id;
            QList<QUrl> urls;
            QString text;  // without urls: a drag of text alone
            bool taken;
            const char* typed;
        } cases[] = {
            {"a file onto the edit box", kEdit, {QUrl::fromLocalFile(file)}, {}, true, ""},
            {"the first local file of several, onto the button",
             kButton,
             {web, QUrl::fromLocalFile(file), QUrl::fromLocalFile(Q("/tmp/a.txt"))},
             {},
             true,
             "検索"},
            {"a web address", kEdit, {web}, {}, false, ""},
            {"a web address onto the button", kButton, {web}, {}, false, "検索"},
            {"text onto a box that takes files", kEdit, {}, Q("q.txt"), false, ""},
            {"a file onto a box that takes no files", kColour, {QUrl::fromLocalFile(file)}, {}, false, ""},
            {"a web address onto a box that takes no files", kColour, {web}, {}, false, ""},
            {"text onto a box that takes no files", kColour, {}, Q("ff00aa"), true, "FF00AA"},
        };
        for (const auto& c : cases) {
            m_events->drops.clear();
            QWidget& target = *m_desktop.LastWindow()->Control(c.id);
            QMimeData data;
            if (c.urls.isEmpty()) {
                data.setText(c.text);
            } else {
                // As a file manager or a browser drags them: the addresses as text too.
                data.setUrls(c.urls);
                QStringList lines;
                for (const QUrl& url : c.urls) lines << url.toString();
                data.setText(lines.join(u'\n'));
            }
            QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&target, &enter);
            QVERIFY2(enter.isAccepted() == c.taken, c.what);
            QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
            QApplication::sendEvent(&target, &drop);
            const bool reported = c.taken && !c.urls.isEmpty();
            const std::vector<std::pair<int, std::string>> expected =
                reported ? std::vector<std::pair<int, std::string>>{{c.id, file.toStdString()}}
                         : std::vector<std::pair<int, std::string>>{};
            QVERIFY2(m_events->drops == expected, c.what);
            QVERIFY2(m_window->Text(c.id) == Cp932(c.typed), c.what);
        }
        QCOMPARE(m_events->Count(Heard::Control, ControlEvent::Change), 1);  // the text typed into the colour box
        QCOMPARE(m_events->heard.size(), size_t{1});
    }

    // The browser is the desktop's opener, given the file's address; an opener
    // that runs and fails, or one that cannot run, has opened nothing, and one
    // still running after a while runs the browser itself. Without an opener
    // Qt is asked, which hands a URL handler that the test registers the address.
    void aFileOpensInTheBrowserByItsAddress() {
        const QString page = Q("/tmp/vexa-1234/質問 Ä.htm");
        const QString address = QUrl::fromLocalFile(page).toString(QUrl::FullyEncoded);
        const struct {
            const char* what;
            std::optional<QString> ending;
            bool opened;
        } cases[] = {
            {"an opener that succeeds", Q("exit 0"), true},
            {"an opener that fails", Q("exit 1"), false},
            {"an opener killed", Q("kill -TERM $$"), false},
        };
        for (const auto& c : cases) {
            const FakeOpener opener(c.ending);
            QVERIFY2(m_desktop.OpenInBrowser(page.toStdString()) == c.opened, c.what);
            QVERIFY2(opener.Opened() == QStringList{address}, c.what);
            QCOMPARE(QUrl(opener.Opened().front()), QUrl::fromLocalFile(page));
        }

        {
            const FakeOpener opener(Q("echo $$ >\"$0.pid\"; exec /bin/sleep 30"));
            QElapsedTimer waited;
            waited.start();
            QVERIFY(m_desktop.OpenInBrowser(page.toStdString()));
            QVERIFY(waited.elapsed() < 10000);
            QFile pid(opener.Folder() + "/xdg-open.pid");
            QVERIFY(pid.open(QIODevice::ReadOnly));
            const pid_t running = pid.readAll().trimmed().toInt();
            QVERIFY(running > 0 && ::kill(running, 0) == 0);  // not killed either
            ::kill(running, SIGTERM);
        }

        const FakeOpener none(std::nullopt);
        QDesktopServices::setUrlHandler("file", this, "openUrl");
        QVERIFY(m_desktop.OpenInBrowser(page.toStdString()));
        QDesktopServices::unsetUrlHandler("file");
        QCOMPARE(m_opened, QList<QUrl>{QUrl::fromLocalFile(page)});
    }

public slots:
    void openUrl(const QUrl& url) { m_opened << url; }

private:
    QList<QUrl> m_opened;

private:
    static std::string ToCp932Of(const QString& text) { return qt::ToCp932(text); }
};

QTEST_MAIN(WindowTest)
#include "qt_window_test.moc"
