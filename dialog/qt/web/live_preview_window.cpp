#include "dialog/qt/web/live_preview_window.h"

#include <QDesktopServices>
#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QStringList>
#include <QVBoxLayout>
#include <QWebEngineScript>
#include <QWebEngineScriptCollection>
#include <QWebEngineSettings>
#include <QWebEngineUrlRequestInfo>
#include <QWebEngineUrlRequestInterceptor>
#include <QWebEngineView>
#include <algorithm>
#include <iterator>
#include <limits>
#include <utility>

#include "dialog/qt/qt_text.h"

namespace dialog::qt {
namespace {

// The page runs none of its own scripts and opens nothing by itself; only what
// it shows is fetched. The window's own scripts run in a world of their own,
// which this leaves on.
constexpr std::pair<QWebEngineSettings::WebAttribute, bool> kPageSettings[] = {
    {QWebEngineSettings::JavascriptEnabled, false},        {QWebEngineSettings::JavascriptCanOpenWindows, false},
    {QWebEngineSettings::NavigateOnDropEnabled, false},    {QWebEngineSettings::AutoLoadIconsForPage, false},
    {QWebEngineSettings::FocusOnNavigationEnabled, false},
};
constexpr QWebEngineUrlRequestInfo::ResourceType kShownResources[] = {
    QWebEngineUrlRequestInfo::ResourceTypeMainFrame,
    QWebEngineUrlRequestInfo::ResourceTypeStylesheet,
    QWebEngineUrlRequestInfo::ResourceTypeImage,
    QWebEngineUrlRequestInfo::ResourceTypeFontResource,
};
// Link schemes the desktop's browser or mail program is handed; others name
// local files or carry a page of their own.
constexpr const char* kOpenedSchemes[] = {"http", "https", "mailto"};

// The page keeps the place it was scrolled to: a script of the window's own
// runs in each new page before it is first drawn, scrolls there, and says on
// the console where the page is scrolled to after each scroll. Asking the page
// instead would wait until the engine has drawn the page it is loading.
constexpr char kScrollScript[] = "vexa-keep-scroll";
constexpr char kScrolled[] = "vexa: scrolled to ";  // X Y
constexpr char kScrollScriptSource[] = R"(
window.scrollTo(%1, %2);
addEventListener('scroll', () => console.info('%3' + window.scrollX + ' ' + window.scrollY));
)";
// The page's tables hold data, and a screen reader reads them so: without
// this it takes a short one without headings for one of layout only.
constexpr char kTableRoleScriptSource[] =
    "for (const table of document.querySelectorAll('table:not([role])')) table.setAttribute('role', 'table');";
// The last page, below the reason line, greyed.
constexpr char kGreyPage[] = "document.documentElement.style.filter = 'grayscale(1) opacity(0.45)';";

constexpr int kGap = 8;  // between the main window and the preview
constexpr QSize kLeastSize{560, 480};

// Where on `screen` a window of `size` covers the least of `main`: against one
// of the screen's edges, at the height `level` where that covers no more.
QRect LeastCovering(const QRect& main, QSize size, const QRect& screen, int level) {
    QRect best;
    qint64 bestCovered = std::numeric_limits<qint64>::max();
    for (const int y : {level, screen.top(), screen.bottom() + 1 - size.height()}) {
        for (const int x : {screen.right() + 1 - size.width(), screen.left()}) {
            const QRect covered = QRect(QPoint(x, y), size) & main;
            const qint64 area = qint64(covered.width()) * covered.height();
            if (area < bestCovered) {
                best = QRect(QPoint(x, y), size);
                bestCovered = area;
            }
        }
    }
    return best;
}

// A place wholly on the main window's screen: to its right where there is
// room, else to its left, else where it covers the least of it.
QRect PlaceBeside(const QRect& main, QSize size, const QRect& screen) {
    size = size.boundedTo(screen.size());
    const int level = std::clamp(main.top(), screen.top(), screen.bottom() + 1 - size.height());
    const QRect right(QPoint(main.right() + 1 + kGap, level), size);
    const QRect left(QPoint(main.left() - kGap - size.width(), level), size);
    for (const QRect& beside : {right, left}) {
        if (screen.contains(beside)) return beside;
    }
    return LeastCovering(main, size, screen, level);
}

QString ContentType(PageEncoding encoding) {
    return encoding == PageEncoding::Utf8 ? "text/html; charset=UTF-8" : "text/html; charset=Shift_JIS";
}

// A link clicked goes to the desktop's program for its scheme, or nowhere.
void OpenLink(const QUrl& url) {
    const QString scheme = url.scheme();
    if (std::ranges::any_of(kOpenedSchemes, [&scheme](const char* opened) { return scheme == opened; }))
        QDesktopServices::openUrl(url);
}

// Every other request of the page is stopped before it leaves.
class ShownResourcesOnly : public QWebEngineUrlRequestInterceptor {
public:
    using QWebEngineUrlRequestInterceptor::QWebEngineUrlRequestInterceptor;

    void interceptRequest(QWebEngineUrlRequestInfo& request) override {
        request.block(std::ranges::find(kShownResources, request.resourceType()) == std::end(kShownResources));
    }
};

// A link the user opens in a window of its own is never shown here: it goes
// to the desktop's browser as the page's other links do.
class ElsewherePage : public QWebEnginePage {
public:
    using QWebEnginePage::QWebEnginePage;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool) override {
        if (type == NavigationTypeLinkClicked) OpenLink(url);
        deleteLater();
        return false;
    }
};

}  // namespace

PreviewPageView::PreviewPageView(QObject* parent) : QWebEnginePage(parent) {
    for (const auto& [attribute, on] : kPageSettings) settings()->setAttribute(attribute, on);
    setUrlRequestInterceptor(new ShownResourcesOnly(this));
}

// The window's own pages, which it sets, and the links the user clicks, which
// go elsewhere; no page moves on by itself.
bool PreviewPageView::acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) {
    if (type == NavigationTypeLinkClicked) {
        OpenLink(url);
        return false;
    }
    return isMainFrame && type == NavigationTypeTyped;
}

void PreviewPageView::javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                               const QString& source) {
    if (level == InfoMessageLevel && message.startsWith(kScrolled) && scrolled) {
        const QStringList at = message.sliced(qsizetype(std::size(kScrolled) - 1)).split(' ');
        if (at.size() == 2) scrolled({at[0].toDouble(), at[1].toDouble()});
        return;
    }
    QWebEnginePage::javaScriptConsoleMessage(level, message, line, source);
}

QWebEnginePage* PreviewPageView::createWindow(WebWindowType) { return new ElsewherePage(profile(), this); }

LivePreviewWindow::LivePreviewWindow(QWidget* beside, const QString& title, PreviewSource source)
    : QWidget(beside, Qt::Window),
      m_source(std::move(source)),
      m_reason(new QLabel(this)),
      m_view(new QWebEngineView(this)),
      m_page(new PreviewPageView(m_view)) {
    setObjectName("vexaLivePreview");
    setAttribute(Qt::WA_ShowWithoutActivating);
    setWindowTitle(title);
    if (beside) setFont(beside->font());
    m_reason->setTextFormat(Qt::PlainText);
    m_reason->hide();
    m_view->setPage(m_page);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_reason);
    layout->addWidget(m_view, 1);
    m_soon.setSingleShot(true);
    m_soon.setInterval(0);
    connect(&m_soon, &QTimer::timeout, this, &LivePreviewWindow::Draw);
    connect(m_page, &QWebEnginePage::loadFinished, this, &LivePreviewWindow::Drawn);
    m_page->scrolled = [this](QPointF place) { ScrollNewPagesTo(place); };
    QWebEngineScript tableRoles;
    tableRoles.setInjectionPoint(QWebEngineScript::DocumentReady);
    tableRoles.setWorldId(QWebEngineScript::ApplicationWorld);
    tableRoles.setSourceCode(kTableRoleScriptSource);
    m_page->scripts().insert(tableRoles);
    ScrollNewPagesTo({});
    if (beside) beside->installEventFilter(this);
}

// The engine goes first, while the window can still hear its last messages.
LivePreviewWindow::~LivePreviewWindow() { delete m_view; }

// The preview belongs to the main window: it goes when that is closed.
bool LivePreviewWindow::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Hide) hide();
    return QWidget::eventFilter(watched, event);
}

void LivePreviewWindow::FormChanged() {
    if (!isVisible()) return;
    if (m_busy) {
        m_changed = true;
        return;
    }
    m_soon.start();
}

// Beside the main window, as tall as it or taller, on its screen; the first time
// only, so that where the user moves it, it stays. It takes no focus from the
// box being typed in.
void LivePreviewWindow::ShowBeside() {
    QWidget* main = parentWidget();
    if (!isVisible() && main && !testAttribute(Qt::WA_Moved)) {
        // Its frame, not yet made, as wide as the main window's. Its own width
        // is fixed, so that beside a wide main window it still fits a small
        // screen.
        const QSize frame = main->frameGeometry().size() - main->geometry().size();
        const QSize least(kLeastSize.width(), std::max(kLeastSize.height(), main->height()));
        const QScreen* screen = QGuiApplication::screenAt(main->frameGeometry().center());
        if (!screen) screen = main->screen();
        const QRect place = PlaceBeside(main->frameGeometry(), least + frame, screen->availableGeometry());
        move(place.topLeft());
        resize(place.size() - frame);
    }
    // Where the platform activates a window shown all the same, the main
    // window is given back the keys.
    const bool typedIn = main && main->isActiveWindow();
    show();
    raise();
    if (typedIn) main->activateWindow();
    FormChanged();
}

void LivePreviewWindow::Draw() {
    PreviewPage page = m_source();
    if (page.bytes.empty() && page.reason.empty()) return;
    if (!page.reason.empty()) {
        m_reason->setText(FromCp932(page.reason));
        m_reason->show();
        m_page->runJavaScript(kGreyPage, QWebEngineScript::ApplicationWorld);
        return;
    }
    m_reason->hide();
    m_busy = true;
    m_page->setContent(QByteArray(page.bytes.data(), static_cast<qsizetype>(page.bytes.size())),
                       ContentType(page.encoding));
}

// Set as soon as the page moves, the script is in the engine's hands well
// before the next page needs it.
void LivePreviewWindow::ScrollNewPagesTo(QPointF place) {
    if (place == m_scrolledTo && !m_page->scripts().find(kScrollScript).isEmpty()) return;
    m_scrolledTo = place;
    QWebEngineScriptCollection& scripts = m_page->scripts();
    for (const QWebEngineScript& old : scripts.find(kScrollScript)) scripts.remove(old);
    QWebEngineScript scroll;
    scroll.setName(kScrollScript);
    scroll.setInjectionPoint(QWebEngineScript::DocumentReady);
    scroll.setWorldId(QWebEngineScript::ApplicationWorld);
    scroll.setSourceCode(QString(kScrollScriptSource).arg(place.x()).arg(place.y()).arg(kScrolled));
    scripts.insert(scroll);
}

void LivePreviewWindow::Drawn() {
    m_busy = false;
    if (!m_changed) return;
    m_changed = false;
    m_soon.start();
}

QtLivePreview::QtLivePreview(QWidget* beside, const QString& title, PreviewSource source)
    : m_window(new LivePreviewWindow(beside, title, std::move(source))) {}

QtLivePreview::~QtLivePreview() { delete m_window.data(); }

void QtLivePreview::FormChanged() {
    if (m_window) m_window->FormChanged();
}

void QtLivePreview::Show() {
    if (m_window) m_window->ShowBeside();
}

}  // namespace dialog::qt
