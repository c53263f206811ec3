// The main window on the real widgets, driven with the mouse and keyboard: the
// colour box, the two pairs of check boxes, a list choice that waits for the
// write button, whole writes answered through real message boxes in Qt's
// Japanese, the keys, files dropped from the desktop, the preview in the
// browser, a long table copy, the version box.

#include <QAbstractItemView>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDropEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <thread>

#include "app/vexa_dlg.h"
#include "dialog/qt/qt_desktop.h"
#include "dialog/qt/qt_text.h"
#include "dialog/qt/tests/answer_queue.h"
#include "dialog/qt/tests/fake_opener.h"
#include "platform/cp932.h"
#include "res/ids.h"
#include "testing/scripted_desktop.h"

using dialog::qt::QtDesktop;
using dialog::qt::QtWindow;
using platform::Cp932;

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

// The Qt desktop, whose table copies can be held back before their text is
// made, as a large table would take its time there.
class HoldingDesktop : public QtDesktop {
public:
    // Run on the copy's own thread; set only while no copy runs.
    std::function<void(dialog::Errand&)> beforeMaking;

    std::unique_ptr<dialog::ClipboardContents> MakeClipboard(std::span<const std::string_view> pieces,
                                                             dialog::PageEncoding encoding,
                                                             dialog::Errand& errand) override {
        if (beforeMaking) beforeMaking(errand);
        return QtDesktop::MakeClipboard(pieces, encoding, errand);
    }
};

// A message box as it was shown.
struct Box {
    QString text;
    QMessageBox::Icon icon;
    QMessageBox::StandardButtons buttons;
    QStringList buttonTexts;
};

}  // namespace

class VexaWindowTest : public QObject {
    Q_OBJECT

private:
    std::optional<DesktopInstall<HoldingDesktop>> m_install;
    HoldingDesktop* m_desktop = nullptr;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<CVexaDlg> m_dlg;
    AnswerQueue m_answers;
    QStringList m_unanswered;
    std::vector<Box> m_boxes;

    QtWindow& Window() const { return *m_desktop->LastWindow(); }
    template <typename W>
    W& Widget(int id) const {
        return *qobject_cast<W*>(m_mainWindow->Control(id));
    }
    QtWindow* m_mainWindow = nullptr;

    void Answer(AnswerQueue::Answer answer) { m_answers.Push(std::move(answer)); }
    // Notes the next message box and presses `button` on it.
    void Press(QMessageBox::StandardButton button) {
        Answer([this, button](QWidget& shown) {
            auto& box = dynamic_cast<QMessageBox&>(shown);
            QStringList texts;
            for (QAbstractButton* b : box.buttons()) texts << b->text();
            texts.sort();
            m_boxes.push_back({box.text(), box.icon(), box.standardButtons(), texts});
            box.button(button)->click();
        });
    }

    void Type(int id, const QString& text) {
        QLineEdit& edit = Widget<QLineEdit>(id);
        edit.setFocus();
        edit.selectAll();
        QTest::keyClicks(&edit, text);
    }
    // Drag data as a file manager or a browser makes it: the addresses, and the
    // same as text.
    static void DragOf(QMimeData& data, const QList<QUrl>& urls) {
        data.setUrls(urls);
        QStringList lines;
        for (const QUrl& url : urls) lines << url.toString();
        data.setText(lines.join(u'\n'));
    }
    void Click(int id) { QTest::mouseClick(m_mainWindow->Control(id), Qt::LeftButton); }
    bool Checked(int id) const { return Widget<QCheckBox>(id).isChecked(); }

    QString InFolder(const QString& name) const { return m_folder->filePath(name); }
    void Store(const QString& name, const std::string& bytes) const {
        QFile file(InFolder(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    std::string Load(const QString& name) const {
        QFile file(InFolder(name));
        if (!file.open(QIODevice::ReadOnly)) return {};
        return file.readAll().toStdString();
    }

    // Two questions and their answers, typed in as a user would.
    void PrepareWrite() {
        Store("q.txt", Cp932("1. 春と秋のどちらが好きですか。\n2. 朝は早いですか。\n"));
        Store("a.txt", Cp932("1. 秋です。\n2. いいえ。\n"));
        Type(res::kCountEdit, "2");
        Type(res::kQuestionFileEdit, InFolder("q.txt"));
        Type(res::kAnswerFileEdit, InFolder("a.txt"));
        Type(res::kOutputNameEdit, "page");
    }

private slots:
    void initTestCase() {
        m_install.emplace();
        m_desktop = m_install->desktop;
        // A box nobody expected would wait for ever: note it and close it.
        m_answers.Serve(*m_desktop, [this](QWidget& shown) {
            const auto* box = qobject_cast<QMessageBox*>(&shown);
            m_unanswered << shown.windowTitle() + ": " + (box ? box->text() : QString());
            shown.close();
        });
    }

    void cleanupTestCase() { m_install.reset(); }

    // The window starts beside the test program, which has no settings folder,
    // and then writes into a scratch folder instead.
    void init() {
        m_folder = std::make_unique<QTemporaryDir>();
        m_dlg = std::make_unique<CVexaDlg>();
        QVERIFY(m_dlg->Create());
        m_mainWindow = &Window();
        m_dlg->Form().m_tag.m_pszExeDir = dialog::qt::ToCp932(m_folder->path() + "/");
        m_mainWindow->Dialog().show();
        m_mainWindow->Dialog().activateWindow();  // on a display of X without a window manager too
        QVERIFY(QTest::qWaitForWindowActive(&m_mainWindow->Dialog()));
    }

    void cleanup() {
        m_dlg.reset();
        QVERIFY2(m_unanswered.isEmpty(), qPrintable("unexpected: " + m_unanswered.join(" | ")));
        QVERIFY2(m_answers.AllTaken(), "an expected box or menu did not open");
        m_unanswered.clear();
        m_boxes.clear();
    }

    void theBgColorBoxRaisesLettersAndStopsAtSix() {
        QLineEdit& box = Widget<QLineEdit>(res::kBgColorEdit);
        QTest::mouseClick(&box, Qt::LeftButton);
        QTest::keyClicks(&box, "ff00aa");
        QCOMPARE(box.text(), Q("FF00AA"));
        QCOMPARE(m_dlg->Form().m_strBgColor, std::string("FF00AA"));
        QCOMPARE(m_dlg->Form().m_tag.m_pszBgColor, std::string(" bgcolor=\"#FF00AA\""));
        QTest::keyClicks(&box, "b");
        QCOMPARE(box.text(), Q("FF00AA"));
        QCOMPARE(m_dlg->Form().m_strBgColor, std::string("FF00AA"));
    }

    void eachPairChecksExactlyTheClickedBox_data() {
        QTest::addColumn<QList<int>>("clicks");
        QTest::addColumn<bool>("percent");
        QTest::addColumn<bool>("colgroup");
        QTest::newRow("pixel") << QList<int>{res::kPixelCheck} << false << false;
        QTest::newRow("% while checked") << QList<int>{res::kPercentCheck} << true << false;
        QTest::newRow("pixel, pixel") << QList<int>{res::kPixelCheck, res::kPixelCheck} << false << false;
        QTest::newRow("pixel, %") << QList<int>{res::kPixelCheck, res::kPercentCheck} << true << false;
        QTest::newRow("使用する") << QList<int>{res::kColgroupUseCheck} << true << true;
        QTest::newRow("使用しない while checked") << QList<int>{res::kColgroupNoUseCheck} << true << false;
        QTest::newRow("使用する twice") << QList<int>{res::kColgroupUseCheck, res::kColgroupUseCheck} << true << true;
        QTest::newRow("使用する, 使用しない")
            << QList<int>{res::kColgroupUseCheck, res::kColgroupNoUseCheck} << true << false;
    }

    void eachPairChecksExactlyTheClickedBox() {
        QFETCH(QList<int>, clicks);
        QFETCH(bool, percent);
        QFETCH(bool, colgroup);
        Type(res::kWidthEdit, "80");
        for (int id : clicks) Click(id);
        QCOMPARE(Checked(res::kPercentCheck), percent);
        QCOMPARE(Checked(res::kPixelCheck), !percent);
        QCOMPARE(m_dlg->Form().m_bPercent, percent);
        QCOMPARE(m_dlg->Form().m_tag.m_pszWidth, std::string(percent ? " width=\"80%\"" : " width=\"80\""));
        QCOMPARE(Checked(res::kColgroupUseCheck), colgroup);
        QCOMPARE(Checked(res::kColgroupNoUseCheck), !colgroup);
        QCOMPARE(m_dlg->Form().m_bUseColgroup, colgroup);
    }

    void aListChoiceWaitsForTheWriteButton() {
        PrepareWrite();
        QComboBox& align2 = Widget<QComboBox>(res::kAlign2List);
        align2.showPopup();
        QAbstractItemView& popup = *align2.view();
        QTRY_VERIFY(popup.isVisible());
        QTest::mouseClick(popup.viewport(), Qt::LeftButton, {}, popup.visualRect(popup.model()->index(1, 0)).center());
        QTRY_VERIFY(!popup.isVisible());
        QCOMPARE(align2.currentText(), Q("CENTER"));
        QCOMPARE(m_dlg->Form().m_tag.m_pszColAlign[1], std::string());

        Press(QMessageBox::Ok);
        Click(res::kWriteFileButton);
        QCOMPARE(m_dlg->Form().m_tag.m_pszColAlign[1], std::string(" align=\"CENTER\""));
        const std::string page = Load("page.htm");
        QVERIFY(page.find("<TD align=\"CENTER\">\r\n" + Cp932("朝は早いですか。")) != std::string::npos);
    }

    // A name typed with the wave dash, as Linux input methods type it, names
    // that very page, though CP932 holds the character once.
    void aNameTypedWithACharacterOfTwoFormsNamesThatFile() {
        PrepareWrite();
        QLineEdit& name = Widget<QLineEdit>(res::kOutputNameEdit);
        name.selectAll();
        name.insert(Q("結果〜2024"));
        QCOMPARE(name.text(), Q("結果〜2024"));
        Press(QMessageBox::Ok);
        Click(res::kWriteFileButton);
        QCOMPARE(name.text(), Q("結果〜2024"));
        QVERIFY(QFile::exists(InFolder(Q("結果〜2024.htm"))));
        QVERIFY(!QFile::exists(InFolder(Q("結果～2024.htm"))));
    }

    void aWholeWriteAsksBeforeOverwriting() {
        PrepareWrite();
        Press(QMessageBox::Ok);
        Click(res::kWriteFileButton);
        QCOMPARE(m_boxes.size(), size_t{1});
        const QString pagePath = InFolder("page.htm");
        QCOMPARE(m_boxes[0].icon, QMessageBox::NoIcon);
        QCOMPARE(m_boxes[0].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
        QVERIFY2(m_boxes[0].text.endsWith(pagePath + "\n"), qPrintable(m_boxes[0].text));
        const std::string first = Load("page.htm");
        QVERIFY(first.find(Cp932("春と秋のどちらが好きですか。")) != std::string::npos);
        QVERIFY(first.find(Cp932("いいえ。")) != std::string::npos);

        // With one question less, No keeps the page as it was and Yes replaces it.
        Type(res::kCountEdit, "1");
        Press(QMessageBox::No);
        Click(res::kWriteFileButton);
        QCOMPARE(m_boxes.size(), size_t{2});
        QCOMPARE(m_boxes[1].icon, QMessageBox::Question);
        QCOMPARE(m_boxes[1].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(m_boxes[1].buttonTexts, (QStringList{Q("いいえ(&N)"), Q("はい(&Y)")}));
        QCOMPARE(Load("page.htm"), first);

        Press(QMessageBox::Yes);
        Press(QMessageBox::Ok);
        Click(res::kWriteFileButton);
        QCOMPARE(m_boxes.size(), size_t{4});
        QCOMPARE(m_boxes[3].icon, QMessageBox::NoIcon);
        const std::string second = Load("page.htm");
        QVERIFY(second.find(Cp932("春と秋のどちらが好きですか。")) != std::string::npos);
        QVERIFY(second.find(Cp932("朝は早いですか。")) == std::string::npos);
    }

    // The window opens with the focus on the count box and its text selected,
    // so that typing replaces it; Enter in a file box presses no 検索 button,
    // which is not drawn as the default: it ends the window, as OK does.
    void theWindowOpensReadyToTypeAndEnterPressesNoButton() {
        QLineEdit& count = Widget<QLineEdit>(res::kCountEdit);
        QCOMPARE(QApplication::focusWidget(), &count);
        QCOMPARE(count.selectedText(), Q("100"));
        QTest::keyClicks(&count, "7");
        QCOMPARE(count.text(), Q("7"));
        QCOMPARE(m_dlg->Form().m_tag.m_nCount, 7);

        for (int button : {res::kBrowseQuestionButton, res::kBrowseAnswerButton, res::kWriteFileButton}) {
            QVERIFY(!Widget<QPushButton>(button).isDefault());
        }
        QLineEdit& question = Widget<QLineEdit>(res::kQuestionFileEdit);
        question.setFocus();
        QTest::keyClick(&question, Qt::Key_Return);
        QVERIFY(!m_dlg->IsOpen());
        QCOMPARE(m_mainWindow->Dialog().result(), int{dialog::kIdOk});
    }

    // A file dropped onto a file box or its 検索 button goes into the box as a
    // file chosen in the dialog does, and its handler runs at once.
    void aFileDroppedOntoAFileBoxOrItsButtonFillsTheBox_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<int>("box");
        QTest::newRow("question box") << int{res::kQuestionFileEdit} << int{res::kQuestionFileEdit};
        QTest::newRow("its button") << int{res::kBrowseQuestionButton} << int{res::kQuestionFileEdit};
        QTest::newRow("answer box") << int{res::kAnswerFileEdit} << int{res::kAnswerFileEdit};
        QTest::newRow("its button") << int{res::kBrowseAnswerButton} << int{res::kAnswerFileEdit};
    }

    void aFileDroppedOntoAFileBoxOrItsButtonFillsTheBox() {
        QFETCH(int, target);
        QFETCH(int, box);
        const QString file = InFolder("アンケート.txt");
        QMimeData data;
        DragOf(data, {QUrl::fromLocalFile(file)});
        QWidget& widget = *m_mainWindow->Control(target);
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &drop);
        QCOMPARE(Widget<QLineEdit>(box).text(), file);
        const std::string& path =
            box == res::kQuestionFileEdit ? m_dlg->Form().m_tag.m_pszQuestionPath : m_dlg->Form().m_tag.m_pszAnswerPath;
        QCOMPARE(path, Cp932(file.toStdString()));
    }

    // A drag of anything but a local file types nothing into a file box, and a
    // file or an address dropped onto another box types nothing either, though
    // each drag carries its addresses as text too: nothing reaches the form.
    void dragsThatAreNoFileForTheBoxLeaveTheFormAsItWas_data() {
        QTest::addColumn<int>("target");
        QTest::addColumn<QUrl>("url");
        const QUrl file = QUrl::fromLocalFile("/tmp/q.txt");
        const QUrl web("https://example.org/q.txt");
        QTest::newRow("a web address onto 質問ファイル") << int{res::kQuestionFileEdit} << web;
        QTest::newRow("a web address onto its button") << int{res::kBrowseQuestionButton} << web;
        QTest::newRow("a file onto 書き出しファイル名") << int{res::kOutputNameEdit} << file;
        QTest::newRow("a web address onto 書き出しファイル名") << int{res::kOutputNameEdit} << web;
        QTest::newRow("a file onto 質問数") << int{res::kCountEdit} << file;
    }

    void dragsThatAreNoFileForTheBoxLeaveTheFormAsItWas() {
        QFETCH(int, target);
        QFETCH(QUrl, url);
        Type(res::kQuestionFileEdit, InFolder("q.txt"));
        Type(res::kOutputNameEdit, "page");
        const std::string question = m_dlg->Form().m_strQuestionFile;
        QMimeData data;
        DragOf(data, {url});
        QWidget& widget = *m_mainWindow->Control(target);
        QDragEnterEvent enter(QPoint(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &enter);
        QVERIFY(!enter.isAccepted());
        QDropEvent drop(QPointF(2, 2), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(&widget, &drop);
        QCOMPARE(Widget<QLineEdit>(res::kQuestionFileEdit).text(), InFolder("q.txt"));
        QCOMPARE(Widget<QLineEdit>(res::kOutputNameEdit).text(), Q("page"));
        QCOMPARE(Widget<QLineEdit>(res::kCountEdit).text(), Q("100"));
        QCOMPARE(m_dlg->Form().m_strQuestionFile, question);
        QCOMPARE(m_dlg->Form().m_strOutputName, std::string("page"));
    }

    // Shift+F10 opens the window menu; its preview writes the page that the
    // write button writes into a file of its own, which the browser (here an
    // opener that notes what it is given) is given, and asks nothing.
    void thePreviewFromTheWindowMenuShowsTheWritesPage() {
        PrepareWrite();
        Type(res::kBorderEdit, "1");
        const FakeOpener opener(Q("exit 0"));
        QStringList items;
        Answer([&items](QWidget& shown) {
            auto& menu = dynamic_cast<QMenu&>(shown);
            for (QAction* action : menu.actions()) {
                if (!action->isSeparator()) items << action->text();
            }
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(menu.actions()[1]).center());
        });
        QTest::keyClick(&Widget<QLineEdit>(res::kCountEdit), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(items, (QStringList{Q("ブラウザで確認(&P)"), Q("ライブプレビュー(&L)\tCtrl+L"),
                                     Q("表をコピー(&C)\tCtrl+Shift+C"), Q("入力ファイルをチェック(&K)"),
                                     Q("Vexa のﾊﾞｰｼﾞｮﾝ情報(&A)...")}));
        QCOMPARE(opener.Opened().size(), qsizetype{1});
        const QUrl opened(opener.Opened().front());
        QVERIFY(opened.isLocalFile());
        const QString preview = opened.toLocalFile();
        QVERIFY2(!preview.startsWith(m_folder->path()), qPrintable(preview));
        QVERIFY(m_boxes.empty());

        Press(QMessageBox::Ok);
        Click(res::kWriteFileButton);
        QFile file(preview);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll().toStdString(), Load("page.htm"));
    }

    // An opener that runs and fails has opened no browser, and says so as a
    // missing one does.
    void aPreviewThatNoBrowserShowsSaysSo() {
        PrepareWrite();
        const FakeOpener opener(Q("echo 'xdg-open: no method available for opening' >&2; exit 3"));
        Answer([](QWidget& shown) {
            auto& menu = dynamic_cast<QMenu&>(shown);
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(menu.actions()[1]).center());
        });
        Press(QMessageBox::Ok);
        QTest::keyClick(&Widget<QLineEdit>(res::kCountEdit), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(opener.Opened().size(), qsizetype{1});
        QCOMPARE(m_boxes.size(), size_t{1});
        QCOMPARE(m_boxes[0].text, Q("ブラウザが開けません"));
        QCOMPARE(m_boxes[0].icon, QMessageBox::Critical);
    }

    // Without the live preview's library its key offers the browser's preview,
    // and the window has loaded no browser engine.
    void withoutItsLibraryTheLivePreviewOffersTheBrowser() {
        PrepareWrite();
        m_desktop->livePreviewLibrary = "/nonexistent/libvexa_preview.so";
        const FakeOpener opener(Q("exit 0"));
        Press(QMessageBox::Yes);
        QTest::keyClick(&Widget<QLineEdit>(res::kCountEdit), Qt::Key_L, Qt::ControlModifier);
        m_desktop->livePreviewLibrary.clear();
        QCOMPARE(m_boxes.size(), size_t{1});
        QCOMPARE(m_boxes[0].text, Q("ライブプレビューはインストールされていません。ブラウザで確認しますか？"));
        QCOMPARE(m_boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(opener.Opened().size(), qsizetype{1});
        QFile maps("/proc/self/maps");
        QVERIFY(maps.open(QIODevice::ReadOnly));
        QVERIFY(!maps.readAll().contains("WebEngine"));
    }

    // The window menu's check tells what it found in a box; where both files
    // hold another count than the box's, its Yes puts that count into the
    // box, which the write then takes. Then the count matches: a report alone.
    void theCheckPutsTheCountBothFilesHoldIntoTheCountBox() {
        PrepareWrite();
        Type(res::kCountEdit, "5");
        const auto chooseCheck = [](QWidget& shown) {
            auto& menu = dynamic_cast<QMenu&>(shown);
            for (QAction* action : menu.actions()) {
                if (action->text() == Q("入力ファイルをチェック(&K)")) {
                    QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(action).center());
                    return;
                }
            }
            menu.close();
        };
        Answer(chooseCheck);
        Press(QMessageBox::Yes);
        QTest::keyClick(&Widget<QLineEdit>(res::kCountEdit), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(m_boxes.size(), size_t{1});
        QVERIFY2(m_boxes[0].text.startsWith(Q("質問ファイル：1～2番（1～2行目）\n　3番がありません。")),
                 qPrintable(m_boxes[0].text));
        QVERIFY(m_boxes[0].text.endsWith(Q("両方のファイルにある数：2（指定質問数：5）\n\n質問数を2にしますか？")));
        QCOMPARE(m_boxes[0].buttons, QMessageBox::Yes | QMessageBox::No);
        QCOMPARE(Widget<QLineEdit>(res::kCountEdit).text(), Q("2"));
        QCOMPARE(m_dlg->Form().m_tag.m_nCount, 2);

        Answer(chooseCheck);
        Press(QMessageBox::Ok);
        QTest::keyClick(&Widget<QLineEdit>(res::kCountEdit), Qt::Key_F10, Qt::ShiftModifier);
        QCOMPARE(m_boxes.size(), size_t{2});
        QVERIFY(m_boxes[1].text.endsWith(Q("両方のファイルにある数：2（指定質問数：2）")));
        QCOMPARE(m_boxes[1].buttons, QMessageBox::StandardButtons(QMessageBox::Ok));

        Press(QMessageBox::Ok);
        Click(res::kWriteFileButton);
        QCOMPARE(m_boxes.size(), size_t{3});
        QVERIFY(Load("page.htm").find(Cp932("いいえ。")) != std::string::npos);
    }

    // Its key puts the table into the clipboard: Unicode for editors and the
    // page's own Shift_JIS bytes; on a display of X (xvfb-run), xclip reads
    // the same text back.
    void theCopyPutsTheTableIntoTheClipboard() {
        PrepareWrite();
        Type(res::kBorderEdit, "2");
        QTest::keyClick(&Widget<QLineEdit>(res::kCountEdit), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(m_boxes.empty());
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied != nullptr);
        const QString text = copied->text();
        QVERIFY2(text.startsWith(Q("<!-- ここから -->\n\n<TABLE border=\"2\">\n")), qPrintable(text.left(80)));
        QVERIFY(text.endsWith(Q("<!-- ここまで -->")));
        QVERIFY(text.contains(Q("\n朝は早いですか。\n")));
        QVERIFY(!text.contains(u'\r'));
        const std::string bytes = copied->data("text/plain;charset=shift_jis").toStdString();
        QVERIFY(bytes.starts_with(Cp932("<!-- ここから -->\r\n")));
        QVERIFY(bytes.find(Cp932("いいえ。")) != std::string::npos);
        QVERIFY(QFile::exists(InFolder("q.txt")) && !QFile::exists(InFolder("page.htm")));

        const QString xclip = QStandardPaths::findExecutable("xclip");
        if (QGuiApplication::platformName() != "xcb" || xclip.isEmpty()) return;
        QProcess reader;
        reader.start(xclip, {"-o", "-selection", "clipboard"});
        QTRY_VERIFY_WITH_TIMEOUT(reader.state() == QProcess::NotRunning, 10000);
        QCOMPARE(QString::fromUtf8(reader.readAllStandardOutput()), text);
    }

    // A copy held back on its own thread: the window answers meanwhile, and
    // past half a second shows a busy cursor and the progress line. Escape
    // stops it, the clipboard left as it was; let go, it fills the clipboard
    // with the form as it was asked for, whatever was typed meanwhile.
    void aLongCopyLeavesTheWindowAnsweringAndEscapeStopsIt_data() {
        QTest::addColumn<bool>("escape");
        QTest::newRow("Escape") << true;
        QTest::newRow("let go") << false;
    }

    void aLongCopyLeavesTheWindowAnsweringAndEscapeStopsIt() {
        QFETCH(bool, escape);
        PrepareWrite();
        QLineEdit& count = Widget<QLineEdit>(res::kCountEdit);
        QTest::keyClick(&count, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QString before = QGuiApplication::clipboard()->text();
        QVERIFY(before.contains(Q("\n朝は早いですか。\n")));

        Type(res::kBorderEdit, "3");
        std::atomic<bool> letGo{false};
        std::atomic<bool> held{false};
        m_desktop->beforeMaking = [&](dialog::Errand& errand) {
            held = true;
            while (!letGo && !errand.stop) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        };
        bool answered = false;
        // A check that fails ends only `whileHeld`: the copy is let go or
        // stopped all the same.
        const auto whileHeld = [&] {
            QTRY_VERIFY_WITH_TIMEOUT(m_mainWindow->Dialog().findChild<QProgressBar*>() != nullptr, 5000);
            QVERIFY(held);
            const QProgressBar& line = *m_mainWindow->Dialog().findChild<QProgressBar*>();
            QVERIFY(line.isVisible());
            QVERIFY2(line.text().startsWith(Q("表をコピーしています（Esc で中止）")), qPrintable(line.text()));
            QVERIFY(QApplication::overrideCursor() != nullptr);
            QCOMPARE(QApplication::overrideCursor()->shape(), Qt::BusyCursor);
            Type(res::kCountEdit, "1");
            QCOMPARE(count.text(), Q("1"));
            answered = true;
        };
        QTimer::singleShot(0, [&] {
            whileHeld();
            if (escape) {
                QTest::keyClick(&count, Qt::Key_Escape);
            } else {
                letGo = true;
            }
        });
        QTest::keyClick(&count, Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        m_desktop->beforeMaking = nullptr;
        QVERIFY(answered);
        QVERIFY(m_boxes.empty());
        QVERIFY(m_mainWindow->Dialog().isVisible());
        QVERIFY(m_mainWindow->Dialog().findChild<QProgressBar*>() == nullptr);
        QVERIFY(QApplication::overrideCursor() == nullptr);
        const QString after = QGuiApplication::clipboard()->text();
        if (escape) {
            QCOMPARE(after, before);
            return;
        }
        QVERIFY2(after.startsWith(Q("<!-- ここから -->\n\n<TABLE border=\"3\">\n")), qPrintable(after.left(80)));
        QVERIFY(after.contains(Q("\n朝は早いですか。\n")));
    }

    // Of a UTF-8 page the clipboard's text has LF line ends, as a CP932
    // page's has, and the page's own bytes keep their CR LF.
    void theTextOfAUtf8PageHasLfLineEnds() {
        PrepareWrite();
        QComboBox& style = Widget<QComboBox>(res::kPageStyleList);
        style.setFocus();
        QTest::keyClick(&style, Qt::Key_Down);
        QCOMPARE(style.currentText(), Q("HTML5 + CSS"));
        QTest::keyClick(&Widget<QLineEdit>(res::kCountEdit), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied != nullptr);
        QVERIFY2(copied->text().startsWith(Q("<style>\n")), qPrintable(copied->text().left(80)));
        QVERIFY(!copied->text().contains(u'\r'));
        QVERIFY(copied->data("text/plain;charset=utf-8").startsWith("<style>\r\n"));
    }

    // The page's choices, made on the window's own controls by keyboard,
    // reach the copy and the write alike: the modern page, in UTF-8, with
    // its header row, caption, stripes and stylesheet.
    void thePageStyleChosenInTheWindowIsTheCopysAndTheWrites() {
        PrepareWrite();
        QComboBox& style = Widget<QComboBox>(res::kPageStyleList);
        QCOMPARE(style.currentText(), Q("従来 (HTML 4)"));
        style.setFocus();
        QTest::keyClick(&style, Qt::Key_Down);
        QCOMPARE(style.currentText(), Q("HTML5 + CSS"));
        QVERIFY(Checked(res::kHeaderRowCheck));
        Type(res::kCaptionEdit, "Q&A");
        Type(res::kStripeColorEdit, "eef");  // raised, as the other colour boxes do
        QCOMPARE(Widget<QLineEdit>(res::kStripeColorEdit).text(), Q("EEF"));
        Type(res::kStripeColorEdit, "eeeff0");
        Widget<QCheckBox>(res::kEntriesAsTextCheck).setFocus();
        QTest::keyClick(&Widget<QCheckBox>(res::kEntriesAsTextCheck), Qt::Key_Space);
        QVERIFY(Checked(res::kEntriesAsTextCheck));

        QTest::keyClick(&Widget<QLineEdit>(res::kCountEdit), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
        QVERIFY(m_boxes.empty());
        const QMimeData* copied = QGuiApplication::clipboard()->mimeData();
        QVERIFY(copied != nullptr);
        // (Of a UTF-8 page, Qt's text is that of the page's own UTF-8 bytes, CR LF and all.)
        const QString text = copied->text().remove(u'\r');
        QVERIFY2(text.startsWith(Q("<style>\n")), qPrintable(text.left(80)));
        QVERIFY(text.contains(Q("tbody>tr:nth-child(even){background-color:#EEEFF0;}")));
        QVERIFY(text.contains(Q("<!-- ここから -->\n\n<table>\n<caption>Q&amp;A</caption>\n<thead>\n")));
        QVERIFY(text.contains(Q("<th scope=\"col\">番号</th>")));
        QVERIFY(text.contains(Q("<th scope=\"row\">2</th>\n<td>\n朝は早いですか。\n</td>")));
        QVERIFY(text.endsWith(Q("<!-- ここまで -->")));
        QVERIFY(copied->data("text/plain;charset=utf-8").toStdString().find("朝は早いですか。") != std::string::npos);

        Press(QMessageBox::Ok);
        Click(res::kWriteFileButton);
        const std::string page = Load("page.htm");
        QVERIFY2(page.starts_with("<!DOCTYPE html>\r\n<html lang=\"ja\">\r\n"), page.substr(0, 80).c_str());
        QVERIFY(page.find("<caption>Q&amp;A</caption>") != std::string::npos);
    }

    // 折りたたみ is greyed while the page is the classic one, and cannot be
    // chosen then; the answers' choice made by keyboard is the copy's, and
    // 解答ページも書き出す writes the key beside the page.
    void theAnswersChoiceAndTheKeyInTheWindow() {
        PrepareWrite();
        QComboBox& answers = Widget<QComboBox>(res::kAnswersList);
        QComboBox& style = Widget<QComboBox>(res::kPageStyleList);
        const QStandardItem& folded = *qobject_cast<QStandardItemModel*>(answers.model())->item(2);
        QCOMPARE(answers.currentText(), Q("表示"));
        QVERIFY(!folded.isEnabled());
        answers.setFocus();
        QTest::keyClick(&answers, Qt::Key_Down);
        QTest::keyClick(&answers, Qt::Key_Down);
        QCOMPARE(answers.currentText(), Q("空欄"));
        style.setFocus();
        QTest::keyClick(&style, Qt::Key_Down);
        QVERIFY(folded.isEnabled());
        answers.setFocus();
        QTest::keyClick(&answers, Qt::Key_Down);
        QCOMPARE(answers.currentText(), Q("折りたたみ"));
        const auto copied = [this] {
            QTest::keyClick(&Widget<QLineEdit>(res::kCountEdit), Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier);
            return QGuiApplication::clipboard()->text().remove(u'\r');
        };
        QVERIFY(copied().contains(Q("<td>\n<details><summary>答え</summary>\n秋です。\n</details>\n</td>")));
        style.setFocus();
        QTest::keyClick(&style, Qt::Key_Up);
        QVERIFY(!folded.isEnabled());
        answers.setFocus();
        QTest::keyClick(&answers, Qt::Key_Up);
        QCOMPARE(answers.currentText(), Q("空欄"));
        const QString worksheet = copied();
        QVERIFY(worksheet.contains(Q("朝は早いですか。")) && !worksheet.contains(Q("秋です。")));
        QVERIFY(m_boxes.empty());

        Widget<QCheckBox>(res::kAnswerKeyCheck).setFocus();
        QTest::keyClick(&Widget<QCheckBox>(res::kAnswerKeyCheck), Qt::Key_Space);
        Press(QMessageBox::Ok);
        Click(res::kWriteFileButton);
        QVERIFY(Load("page.htm").find(Cp932("秋です。")) == std::string::npos);
        QVERIFY(Load("page_key.htm").find(Cp932("秋です。")) != std::string::npos);
    }

    void theVersionBoxOpensFromTheWindowMenuAndCloses_data() {
        QTest::addColumn<QString>("closer");
        QTest::newRow("OK button") << "ok";
        QTest::newRow("Escape") << "escape";
        QTest::newRow("close box") << "close";
    }

    void theVersionBoxOpensFromTheWindowMenuAndCloses() {
        QFETCH(QString, closer);
        Type(res::kCountEdit, "42");
        QString caption;
        QStringList texts;
        bool ended = false;
        bool closedAtOnce = false;
        Answer([](QWidget& shown) {
            auto& menu = dynamic_cast<QMenu&>(shown);
            QAction* about = menu.actions().back();  // the last item
            QCOMPARE(about->text(), Q("Vexa のﾊﾞｰｼﾞｮﾝ情報(&A)..."));
            QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(about).center());
        });
        Answer([&](QWidget& shown) {
            caption = shown.windowTitle();
            for (QLabel* label : shown.findChildren<QLabel*>()) texts << label->text();
            if (closer == "ok") QTest::mouseClick(shown.findChild<QPushButton*>(), Qt::LeftButton);
            if (closer == "escape") QTest::keyClick(&shown, Qt::Key_Escape);
            if (closer == "close") shown.close();
            closedAtOnce = !shown.isVisible();
            // Should it stay open, end it here rather than wait for ever.
            if (!closedAtOnce) QTimer::singleShot(0, &shown, [&shown] { static_cast<QDialog&>(shown).done(0); });
            ended = true;
        });
        const QPoint spot(m_mainWindow->Dialog().width() - 10, 10);  // on the form, clear of every control
        QTest::mouseClick(m_mainWindow->Dialog().windowHandle(), Qt::RightButton, {}, spot);
        QTRY_VERIFY(ended);
        QVERIFY(closedAtOnce);
        QCOMPARE(caption, Q("Vexaのﾊﾞｰｼﾞｮﾝ情報"));
        QVERIFY(texts.contains(Q("Vexa Version 1.03")));
        QVERIFY(texts.contains(Q("MIT licence")));
        QVERIFY(m_mainWindow->Dialog().isVisible());
        QCOMPARE(Widget<QLineEdit>(res::kCountEdit).text(), Q("42"));
        QCOMPARE(m_dlg->Form().m_tag.m_nCount, 42);
    }
};

QTEST_MAIN(VexaWindowTest)
#include "main_window_test.moc"
