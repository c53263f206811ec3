// The live preview on the real widgets and the real browser engine, loaded from
// its library as the program loads it: it follows what is typed into the form,
// says why while there is no page, keeps its place, draws the last state of a
// burst of changes, opens links elsewhere and closes with the main window.

#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <memory>
#include <optional>

#include "app/vexa_dlg.h"
#include "dialog/qt/qt_desktop.h"
#include "dialog/qt/qt_text.h"
#include "platform/cp932.h"
#include "res/ids.h"
#include "testing/scripted_desktop.h"

using dialog::qt::QtDesktop;
using dialog::qt::QtWindow;

namespace {

QString Q(const char* utf8) { return QString::fromUtf8(utf8); }

bool LoadedHere(const char* library) {
    QFile maps("/proc/self/maps");
    return maps.open(QIODevice::ReadOnly) && maps.readAll().contains(library);
}

}  // namespace

// Stands in for the desktop's browser.
class LinkCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> opened;

public slots:
    void open(const QUrl& url) { opened << url; }
};

class LivePreviewTest : public QObject {
    Q_OBJECT

private:
    std::optional<DesktopInstall<QtDesktop>> m_install;
    std::unique_ptr<QTemporaryDir> m_folder;
    std::unique_ptr<CVexaDlg> m_dlg;
    QtWindow* m_mainWindow = nullptr;

    QLineEdit& Edit(int id) const { return *qobject_cast<QLineEdit*>(m_mainWindow->Control(id)); }
    void Type(int id, const QString& text) {
        QLineEdit& edit = Edit(id);
        edit.setFocus();
        edit.selectAll();
        if (text.isEmpty()) QTest::keyClick(&edit, Qt::Key_Delete);
        QTest::keyClicks(&edit, text);
    }
    void Store(const QString& name, const QByteArray& bytes) const {
        QFile file(m_folder->filePath(name));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    QWidget* Preview() const { return m_mainWindow->Dialog().findChild<QWidget*>("vexaLivePreview"); }
    QWebEngineView& View() const { return *Preview()->findChild<QWebEngineView*>(); }
    QLabel& ReasonLine() const { return *Preview()->findChild<QLabel*>(); }

    // What a script gives on the page drawn now; null while the engine has not answered.
    QVariant Evaluate(const QString& script) const {
        std::optional<QVariant> result;
        View().page()->runJavaScript(script, [&result](const QVariant& value) { result = value; });
        if (!QTest::qWaitFor([&result] { return result.has_value(); }, 5000)) return {};
        return *result;
    }

    // Scrolled as by the reader, until the engine has drawn it so.
    void ScrollTo(int y) {
        Evaluate(QString("window.scrollTo(0, %1)").arg(y));
        QTRY_COMPARE(Evaluate("window.scrollY").toInt(), y);
        QTRY_COMPARE(qRound(View().page()->scrollPosition().y()), y);
    }

    // Ctrl+L, the item's key, from the count box.
    void OpenPreview() {
        m_mainWindow->Dialog().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_mainWindow->Dialog()));
        QTest::keyClick(&Edit(res::kCountEdit), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(Preview() != nullptr);
        QTRY_VERIFY(Preview()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate("document.querySelectorAll('tr').length").toInt(), 3, 10000);
    }

private slots:
    void initTestCase() {
        m_install.emplace();
        m_install->desktop->livePreviewLibrary = VEXA_PREVIEW_LIBRARY;
    }

    void cleanupTestCase() { m_install.reset(); }

    // The sample's files, three entries, through the boxes.
    void init() {
        m_folder = std::make_unique<QTemporaryDir>();
        m_dlg = std::make_unique<CVexaDlg>();
        QVERIFY(m_dlg->Create());
        m_mainWindow = m_install->desktop->LastWindow();
        m_dlg->Form().m_tag.m_pszExeDir = dialog::qt::ToCp932(m_folder->path() + "/");
        m_mainWindow->Dialog().show();
        QVERIFY(QTest::qWaitForWindowActive(&m_mainWindow->Dialog()));
        Type(res::kCountEdit, "3");
        Type(res::kQuestionFileEdit, VEXA_SAMPLES_DIR "/questions.txt");
        Type(res::kAnswerFileEdit, VEXA_SAMPLES_DIR "/answers.txt");
    }

    void cleanup() { m_dlg.reset(); }

    // The library comes only with the preview; the page is the sample's, read
    // as Shift_JIS, and follows the boxes as they are typed in.
    void thePreviewFollowsWhatIsTyped() {
        QVERIFY(!LoadedHere("libvexa_preview.so"));
        OpenPreview();
        QVERIFY(LoadedHere("libvexa_preview.so"));
        QCOMPARE(Preview()->windowTitle(), Q("Vexa ライブプレビュー"));
        QCOMPARE(Evaluate("document.characterSet").toString(), Q("Shift_JIS"));
        const QString firstRow =
            Evaluate("Array.from(document.querySelector('tr').cells, c => c.innerText).join('|')").toString();
        QVERIFY2(firstRow.startsWith(Q("1|好きな季節はいつですか。")), qPrintable(firstRow));
        QVERIFY2(firstRow.contains(Q("|秋です。")), qPrintable(firstRow));

        Type(res::kBorderEdit, "3");
        Type(res::kBgColorEdit, "ffcc00");
        Type(res::kColWidth1Edit, "40");
        QTRY_COMPARE(Evaluate("(t => [t.getAttribute('border'), t.getAttribute('bgcolor'),"
                              " t.rows[0].cells[0].getAttribute('width')].join())(document.querySelector('table'))")
                         .toString(),
                     Q("3,#FFCC00,40"));
        QVERIFY(!ReasonLine().isVisible());
        QVERIFY(m_mainWindow->Dialog().isVisible());
    }

    // The page style chosen by keyboard: the preview shows the modern page in
    // standards mode, and the light colour typed draws the border's lit edges.
    void thePreviewFollowsThePageStyle() {
        OpenPreview();
        QComboBox& style = *qobject_cast<QComboBox*>(m_mainWindow->Control(res::kPageStyleList));
        style.setFocus();
        QTest::keyClick(&style, Qt::Key_Down);
        QTRY_COMPARE(Evaluate("document.compatMode + ' ' + document.characterSet").toString(), Q("CSS1Compat UTF-8"));
        QTRY_COMPARE(Evaluate("document.querySelectorAll('thead th[scope=col]').length").toInt(), 3);
        Type(res::kBorderEdit, "3");
        Type(res::kBorderColorLightEdit, "ffcc00");
        QTRY_COMPARE(Evaluate("(s => [s.borderTopWidth, s.borderTopColor, s.borderBottomColor].join())"
                              "(getComputedStyle(document.querySelector('table')))")
                         .toString(),
                     Q("3px,rgb(255, 204, 0),rgb(128, 128, 128)"));
    }

    // The write's own reason, in one line above the last page, which is greyed;
    // the page again once the file is chosen.
    void aMissingInputIsSaidInOneLineAboveTheLastPage() {
        OpenPreview();
        Type(res::kAnswerFileEdit, "");
        QTRY_VERIFY(ReasonLine().isVisible());
        QCOMPARE(ReasonLine().text(), Q("回答ファイルが指定されていません"));
        QTRY_VERIFY(Evaluate("document.documentElement.style.filter").toString().contains("grayscale"));
        QCOMPARE(Evaluate("document.querySelectorAll('tr').length").toInt(), 3);

        Type(res::kAnswerFileEdit, VEXA_SAMPLES_DIR "/answers.txt");
        QTRY_VERIFY(!ReasonLine().isVisible());
        QTRY_COMPARE(Evaluate("document.documentElement.style.filter").toString(), QString());
        QCOMPARE(Evaluate("document.querySelectorAll('tr').length").toInt(), 3);
    }

    // Changes while a page is drawn make one more drawing, of the last of
    // them; the place scrolled to stays, also where it was scrolled to on a
    // page drawn since.
    void aBurstOfChangesDrawsTheLastOneWhereTheReaderWas() {
        QByteArray questions, answers;
        for (int i = 1; i <= 200; ++i) {
            questions += QByteArray::number(i) + ". question " + QByteArray::number(i) + "\n";
            answers += QByteArray::number(i) + ". answer " + QByteArray::number(i) + "\n";
        }
        Store("q.txt", questions);
        Store("a.txt", answers);
        Type(res::kQuestionFileEdit, m_folder->filePath("q.txt"));
        Type(res::kAnswerFileEdit, m_folder->filePath("a.txt"));
        Type(res::kCountEdit, "200");
        QTest::keyClick(&Edit(res::kCountEdit), Qt::Key_L, Qt::ControlModifier);
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate("document.querySelectorAll('tr').length").toInt(), 200, 10000);
        ScrollTo(1500);

        QSignalSpy loads(View().page(), &QWebEnginePage::loadStarted);
        Type(res::kBorderEdit, "1");
        QVERIFY(loads.wait(5000));
        for (const char* border : {"2", "3", "4", "5"}) {
            Type(res::kBorderEdit, border);
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(Evaluate("document.querySelector('table').getAttribute('border')").toString(), Q("5"));
        QTest::qWait(200);
        QCOMPARE(loads.count(), 2);
        QCOMPARE(Evaluate("window.scrollY").toInt(), 1500);

        ScrollTo(700);
        Type(res::kBorderEdit, "6");
        QTRY_COMPARE(Evaluate("document.querySelector('table').getAttribute('border')").toString(), Q("6"));
        QTRY_COMPARE(Evaluate("window.scrollY").toInt(), 700);
    }

    // A link of the page goes to the desktop's browser; the preview stays.
    void aLinkOpensInTheDesktopsBrowser() {
        OpenPreview();
        LinkCatcher catcher;
        QDesktopServices::setUrlHandler("https", &catcher, "open");
        Evaluate("document.querySelector('a').click()");
        QTRY_COMPARE(catcher.opened.size(), qsizetype{1});
        QDesktopServices::unsetUrlHandler("https");
        QCOMPARE(catcher.opened[0], QUrl("https://lumentide.example/"));
        QCOMPARE(Evaluate("document.querySelectorAll('tr').length").toInt(), 3);
    }

    // Closed, it comes back from the menu; it goes when the main window does,
    // which keeps its place and size throughout.
    void eachWindowClosesWhatBelongsToIt() {
        const QRect main = m_mainWindow->Dialog().geometry();
        OpenPreview();
        QVERIFY(!Preview()->geometry().intersects(main));
        Preview()->close();
        QVERIFY(!Preview()->isVisible());
        QVERIFY(m_mainWindow->Dialog().isVisible());
        OpenPreview();
        QCOMPARE(m_mainWindow->Dialog().geometry(), main);

        QTest::keyClick(&Edit(res::kCountEdit), Qt::Key_Escape);
        QVERIFY(!m_dlg->IsOpen());
        QVERIFY(!Preview()->isVisible());
    }
};

QTEST_MAIN(LivePreviewTest)
#include "live_preview_test.moc"
