// The live preview on the real widgets and the real browser engine, loaded from
// its library as the program loads it: it follows what is typed into the form,
// says why while there is no page, keeps its place, draws the last state of a
// burst of changes, runs none of the page's scripts, opens only the links the
// user clicks, elsewhere, keeps out of the form's way, shows a screen reader its
// table and closes with the main window.

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QSignalSpy>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QWebEnginePage>
#include <QWebEngineScript>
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

// The first of `root` and all it holds, depth first, in the role `role`.
QAccessibleInterface* Find(QAccessibleInterface* root, QAccessible::Role role) {
    if (root == nullptr || root->role() == role) return root;
    for (int i = 0; i < root->childCount(); ++i) {
        if (QAccessibleInterface* found = Find(root->child(i), role)) return found;
    }
    return nullptr;
}

// The names of the cells in `row`, as a screen reader reads them.
QStringList CellNames(QAccessibleInterface& row) {
    QStringList names;
    for (int i = 0; i < row.childCount(); ++i) {
        if (row.child(i)->role() == QAccessible::Cell) names << row.child(i)->text(QAccessible::Name);
    }
    return names;
}

// Stands in for a host on the network: notes the path of each request it is
// sent and answers each with a script that would say it ran.
class LoopbackHost {
public:
    LoopbackHost() {
        m_server.listen(QHostAddress::LocalHost);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] { Answer(m_server.nextPendingConnection()); });
    }

    QString Address() const { return QString("http://127.0.0.1:%1").arg(m_server.serverPort()); }

    QStringList asked;

private:
    void Answer(QTcpSocket* socket) {
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket] {
            socket->setProperty("head", socket->property("head").toByteArray() + socket->readAll());
            const QByteArray head = socket->property("head").toByteArray();
            if (!head.contains("\r\n\r\n")) return;
            asked << QString::fromLatin1(head.split(' ').value(1));
            const QByteArray body = "document.title = 'ran';";
            socket->write("HTTP/1.1 200 OK\r\nContent-Type: text/javascript\r\nConnection: close\r\nContent-Length: " +
                          QByteArray::number(body.size()) + "\r\n\r\n" + body);
            socket->disconnectFromHost();
        });
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    }

    QTcpServer m_server;
};

}  // namespace

// Stands in for the desktop's opener while it lives: each address the
// preview asks the desktop to open, whatever its scheme, is noted.
class LinkCatcher : public QObject {
    Q_OBJECT

public:
    LinkCatcher() {
        for (const char* scheme : kSchemes) QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~LinkCatcher() override {
        for (const char* scheme : kSchemes) QDesktopServices::unsetUrlHandler(scheme);
    }

    QStringList opened;

public slots:
    void open(const QUrl& url) { opened << url.toString(); }

private:
    static constexpr const char* kSchemes[] = {"http", "https", "mailto", "file", "data", "javascript"};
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
        View().page()->runJavaScript(script, QWebEngineScript::ApplicationWorld,
                                     [&result](const QVariant& value) { result = value; });
        if (!QTest::qWaitFor([&result] { return result.has_value(); }, 5000)) return {};
        return *result;
    }

    // Scrolled as by the reader, until the engine has drawn it so.
    void ScrollTo(int y) {
        Evaluate(QString("window.scrollTo(0, %1)").arg(y));
        QTRY_COMPARE(Evaluate("window.scrollY").toInt(), y);
        QTRY_COMPARE(qRound(View().page()->scrollPosition().y()), y);
    }

    // Ctrl+L, the item's key, from the count box, until the page has its rows.
    void OpenPreview(int rows = 3) {
        m_mainWindow->Dialog().activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&m_mainWindow->Dialog()));
        QTest::keyClick(&Edit(res::kCountEdit), Qt::Key_L, Qt::ControlModifier);
        QVERIFY(Preview() != nullptr);
        QTRY_VERIFY(Preview()->isVisible());
        QTRY_COMPARE_WITH_TIMEOUT(Evaluate("document.querySelectorAll('tr').length").toInt(), rows, 10000);
    }

    // A page of one row for each question, opened in the preview.
    void ShowQuestions(const QStringList& questions) {
        QByteArray numbered, answers;
        for (qsizetype i = 0; i < questions.size(); ++i) {
            numbered += QByteArray::number(i + 1) + ". " + questions[i].toUtf8() + "\n";
            answers += QByteArray::number(i + 1) + ". answer\n";
        }
        Store("q.txt", numbered);
        Store("a.txt", answers);
        Type(res::kQuestionFileEdit, m_folder->filePath("q.txt"));
        Type(res::kAnswerFileEdit, m_folder->filePath("a.txt"));
        Type(res::kCountEdit, QString::number(questions.size()));
        OpenPreview(int(questions.size()));
    }

    // A click of the mouse in the middle of what `selector` finds.
    void Click(const QString& selector) {
        const QVariantList middle = Evaluate("(r => [r.x + r.width / 2, r.y + r.height / 2])(document.querySelector('" +
                                             selector + "').getBoundingClientRect())")
                                        .toList();
        QCOMPARE(middle.size(), qsizetype{2});
        QTest::mouseClick(View().focusProxy(), Qt::LeftButton, {}, QPoint(middle[0].toInt(), middle[1].toInt()));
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
        m_mainWindow->Dialog().activateWindow();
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

    // A link of the page clicked goes to the desktop's browser; the preview stays.
    void aLinkOpensInTheDesktopsBrowser() {
        LinkCatcher opener;
        OpenPreview();
        Click("a");
        QTRY_COMPARE(opener.opened, QStringList{"https://lumentide.example/"});
        QCOMPARE(Evaluate("document.querySelectorAll('tr').length").toInt(), 3);
    }

    // Clicked by the user, a web or mail address goes to the desktop's opener,
    // also from a link meant for a window of its own; an address of a file, a
    // page in itself or a script goes nowhere, and the preview stays.
    void onlyWebAndMailAddressesAreOpened() {
        LoopbackHost host;
        LinkCatcher opener;
        const QString web = host.Address() + "/clicked";
        const QString links[] = {
            "<a href='file:///etc/passwd'>file</a>",
            "<a href='data:text/html,<b>page</b>'>data</a>",
            "<a href='javascript:document.title=1'>script</a>",
            "<a target='_blank' href='file:///etc/shadow'>file, a window of its own</a>",
            "<a href='" + web + "'>web</a>",
            "<a href='mailto:someone@example.org'>mail</a>",
            "<a target='_blank' href='" + web + "?own'>web, a window of its own</a>",
        };
        ShowQuestions(QStringList(std::begin(links), std::end(links)));
        for (int row = 0; row < int(std::size(links)); ++row) Click(QString("tr:nth-child(%1) a").arg(row + 1));
        QTRY_COMPARE(opener.opened.size(), qsizetype{3});
        QStringList opened = opener.opened;
        opened.sort();
        QCOMPARE(opened, (QStringList{web, web + "?own", "mailto:someone@example.org"}));
        QVERIFY(host.asked.isEmpty());
        QCOMPARE(View().url().scheme(), Q("data"));
        QVERIFY(Evaluate("document.title").toString() != "1");
    }

    // What a question file's scripts try: none runs, nothing is opened, the
    // page stays, and nothing is fetched but what the page shows.
    void thePagesScriptsRunNotAndOpenNothing() {
        LoopbackHost host;
        LinkCatcher opener;
        const QString remote = host.Address();
        ShowQuestions({
            "<script>document.title = 'ran'</script>",
            "<script>window.open('file:///etc/passwd'); window.open('" + remote + "/opened')</script>",
            "<a id='file' href='file:///etc/shadow'>file</a><a id='web' href='" + remote +
                "/clicked'>web</a><script>document.getElementById('file').click();"
                " document.getElementById('web').click()</script>",
            "<script>location.href = '" + remote + "/moved'</script>",
            "<script src='" + remote + "/remote.js'></script>",
            "<script>fetch('" + remote + "/fetched')</script>",
            "<meta http-equiv='refresh' content='0; url=" + remote + "/refreshed'>",
            "<iframe src='" + remote + "/framed'></iframe>",
            "<img src='" + remote + "/shown.png'><link rel='stylesheet' href='" + remote + "/shown.css'>",
        });
        QTRY_COMPARE(host.asked.size(), qsizetype{2});
        QTest::qWait(500);  // time for what a script or a refresh would do next
        host.asked.sort();
        QCOMPARE(host.asked, (QStringList{"/shown.css", "/shown.png"}));
        QCOMPARE(opener.opened, QStringList());
        QCOMPARE(View().url().scheme(), Q("data"));
        QVERIFY(Evaluate("document.title").toString() != "ran");
        QCOMPARE(Evaluate("document.querySelectorAll('tr').length").toInt(), 9);
    }

    // Opened from the count box, the preview leaves the keys to it.
    void thePreviewTakesNoFocus() {
        Edit(res::kCountEdit).setFocus();
        OpenPreview();
        QVERIFY(QTest::qWaitForWindowExposed(Preview()));
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::activeWindow(), &m_mainWindow->Dialog());
        QCOMPARE(QApplication::focusWidget(), &Edit(res::kCountEdit));
    }

    // On a screen of 1366x768, the preview lies wholly on it, beside the main
    // window where there is room, else covering the least of it; closed and
    // opened again, it keeps its place.
    void thePreviewLiesOnTheMainWindowsScreen_data() {
        QTest::addColumn<int>("left");  // the main window's, from the screen's left edge
        QTest::addColumn<QString>("side");
        QTest::newRow("room on the right") << 20 << "right";
        QTest::newRow("room on the left") << 800 << "left";
        QTest::newRow("room on neither side") << 412 << "over";
    }
    void thePreviewLiesOnTheMainWindowsScreen() {
        QFETCH(int, left);
        QFETCH(QString, side);
        const QScreen& small = *QGuiApplication::screens().at(0);
        QCOMPARE(small.size(), QSize(1366, 768));
        QWidget& main = m_mainWindow->Dialog();
        main.move(small.geometry().topLeft() + QPoint(left, 200));
        OpenPreview();
        const QRect place = Preview()->frameGeometry();
        QVERIFY2(
            small.availableGeometry().contains(place),
            qPrintable(QString("%1,%2 %3x%4").arg(place.x()).arg(place.y()).arg(place.width()).arg(place.height())));
        const QRect mainPlace = main.frameGeometry();
        if (side == "right") QVERIFY(place.left() > mainPlace.right());
        if (side == "left") QVERIFY(place.right() < mainPlace.left());
        if (side == "over") QVERIFY(place.intersects(mainPlace));

        Preview()->close();
        main.move(main.pos() + QPoint(30, 30));
        OpenPreview();
        QCOMPARE(Preview()->frameGeometry(), place);
    }

    // With a screen reader listening, the preview's page is a document that
    // holds the page's table, cell by cell as it reads.
    void aScreenReaderReachesThePagesTable() {
        if (QGuiApplication::platformName() == "offscreen")
            QSKIP("no accessibility bridge on the offscreen platform (app_live_preview_accessible runs this)");
        QTRY_VERIFY(QAccessible::isActive());
        OpenPreview();
        QAccessibleInterface* table = nullptr;
        QTRY_VERIFY((table = Find(Find(QAccessible::queryAccessibleInterface(Preview()), QAccessible::WebDocument),
                                  QAccessible::Table)) != nullptr);
        QTRY_COMPARE(table->childCount(), 3);
        QCOMPARE(table->child(0)->role(), QAccessible::Row);
        QCOMPARE(CellNames(*table->child(0)), (QStringList{"1", Q("好きな季節はいつですか。 理由も教えてください。"),
                                                           Q("秋です。 紅葉がきれいだからです。")}));
        QCOMPARE(CellNames(*table->child(2)),
                 (QStringList{"3", Q("最近読んだ本の題名を教えてください。"), Q("「坊っちゃん」です。")}));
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
