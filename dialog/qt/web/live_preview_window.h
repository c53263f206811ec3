#pragma once
// The live preview's window: the page the form would write, drawn by the
// browser engine from the page's own bytes, redrawn as the form changes, and a
// line above it saying why while the form cannot make a page.

#include <QPointF>
#include <QPointer>
#include <QTimer>
#include <QWebEnginePage>
#include <QWidget>
#include <functional>

#include "dialog/desktop.h"

class QLabel;
class QWebEngineView;

namespace dialog::qt {

// A page that runs none of its own scripts, fetches only what it shows and
// goes nowhere: the links the user clicks open in the desktop's browser, never
// in the preview. The place the page is scrolled to, as the window's own script
// in it says on the console after each scroll, goes to `scrolled`.
class PreviewPageView : public QWebEnginePage {
public:
    explicit PreviewPageView(QObject* parent);

    std::function<void(QPointF place)> scrolled;

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override;
    QWebEnginePage* createWindow(WebWindowType type) override;
    void javaScriptConsoleMessage(JavaScriptConsoleMessageLevel level, const QString& message, int line,
                                  const QString& source) override;
};

class LivePreviewWindow : public QWidget {
public:
    LivePreviewWindow(QWidget* beside, const QString& title, PreviewSource source);
    ~LivePreviewWindow() override;

    // Draws the page soon: changes that come while a page is being drawn make
    // one more drawing after it, of the form as it stands then.
    void FormChanged();
    void ShowBeside();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Draw();
    void Drawn();
    void ScrollNewPagesTo(QPointF place);

    PreviewSource m_source;
    QLabel* m_reason;
    QWebEngineView* m_view;
    PreviewPageView* m_page;
    QTimer m_soon;
    QPointF m_scrolledTo;    // as the page last said
    bool m_busy = false;     // a page is being drawn
    bool m_changed = false;  // the form changed while it was
};

// The desktop's handle on the window, which its owner, the main window, may
// have taken down first.
class QtLivePreview : public LivePreview {
public:
    QtLivePreview(QWidget* beside, const QString& title, PreviewSource source);
    ~QtLivePreview() override;

    void FormChanged() override;
    void Show() override;

private:
    QPointer<LivePreviewWindow> m_window;
};

}  // namespace dialog::qt
