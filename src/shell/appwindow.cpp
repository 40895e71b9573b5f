/*
 * Runs the main window's life on screen: where it starts, what lies behind the screens, what is
 * stored when it ends, and the splash. A stored geometry goes through startGeometry() to
 * applyGeometry(), and geometryToStore() yields the same structure again, with state 0 for normal,
 * 1 for minimised and 2 for maximised. Closing is a two-stage matter, as closeEvent() hands over
 * to the handler until allowClose() has been called.
 */
#include "shell/appwindow.h"
#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QLabel>
#include <QMdiArea>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QTimer>

namespace hl {

// State 1 (minimised) falls through to the second return, so a window stored minimised starts as a
// normal one. For example left -8, top 40, width 1000, height 700 becomes 1, 40, 1022, 700. The
// maximised case passes the numbers on unchecked because applyGeometry() ignores them for state 2.
WindowGeometry startGeometry(const CompanyRow& c, bool multi) {
    const WindowGeometry& s = c.geometry;
    if (multi || s.state == 2) return {2, s.left, s.top, s.width, s.height};
    return {0, s.left < 0 ? 1 : s.left, s.top < 0 ? 1 : s.top, s.width < 1021 ? 1022 : s.width,
            s.height < 650 ? 651 : s.height};
}

AppWindow::AppWindow() {
    setObjectName(QStringLiteral("heirloftApplication"));
    setWindowTitle(QStringLiteral("Heirloft"));
    statusBar()->setObjectName(QStringLiteral("statusBar"));
}

namespace {
// The client area: the screens' frame, with the background picture kept below them and
// stretched over it.
class ClientArea : public QMdiArea {
public:
    explicit ClientArea(QWidget* parent) : QMdiArea(parent) {
        setObjectName(QStringLiteral("clientArea"));
        setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    }
    void setPicture(QLabel* label) {
        m_picture = label;
        // The picture must be a child of the viewport, where the area's subwindows also live, for
        // lower() to put it beneath them. Changing the parent hides a widget, hence the show() at
        // the end.
        label->setParent(viewport());
        label->lower();
        label->setGeometry(viewport()->rect());
        label->show();
    }

protected:
    bool viewportEvent(QEvent* e) override {
        // No layout manages the picture, so it has to follow each viewport resize here. A resize
        // can arrive before setPicture(), when m_picture is still null.
        if (e->type() == QEvent::Resize && m_picture) m_picture->setGeometry(viewport()->rect());
        return QMdiArea::viewportEvent(e);
    }

private:
    QLabel* m_picture = nullptr;
};
} // namespace

void AppWindow::setBackground(const QString& picture) {
    // Works once: a later call leaves the first picture and client area in place, so pointers
    // handed out by clientArea() stay valid.
    if (m_background) return;
    auto* client = new ClientArea(this);
    m_client = client;
    m_background = new QLabel(this);
    m_background->setObjectName(QStringLiteral("back2"));
    m_background->setScaledContents(true);
    m_background->setPixmap(QPixmap(picture));
    m_background->setMinimumSize(1, 1);
    m_background->setAccessibleName(QStringLiteral("Heirloft"));
    client->setPicture(m_background);
    setCentralWidget(client);
}

void AppWindow::applyGeometry(const WindowGeometry& g) {
    if (g.state == 2) {
        // The screen's size too, for a desktop whose window manager does not maximise.
        if (QScreen* screen = QGuiApplication::primaryScreen()) setGeometry(screen->availableGeometry());
        setWindowState(Qt::WindowMaximized);
        return;
    }
    // A maximised or minimised state is cleared first, so that the rectangle applies to the normal
    // window.
    setWindowState(Qt::WindowNoState);
    setGeometry(g.left, g.top, g.width, g.height);
}

WindowGeometry AppWindow::geometryToStore() const {
    // While maximised or minimised, geometry() does not describe the normal window, so the
    // rectangle it would return to is stored instead.
    const QRect r = isMaximized() || isMinimized() ? normalGeometry() : geometry();
    const int state = isMaximized() ? 2 : isMinimized() ? 1 : 0;
    return {state, r.x(), r.y(), r.width(), r.height()};
}

void AppWindow::bringForward() {
    // Clears just the minimised bit, so a window that was maximised before comes back maximised.
    if (isMinimized()) setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

void AppWindow::closeEvent(QCloseEvent* e) {
    if (m_mayClose || !m_onClose) {
        e->accept();
        return;
    }
    // This attempt is refused before the handler runs, so the window stays open if the user
    // cancels there. After allowClose() a further close is needed to shut it.
    e->ignore();
    m_onClose();
}

namespace {
class Splash : public QLabel {
public:
    Splash(const QPixmap& pix, const QString& title)
        : QLabel(nullptr, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
        setObjectName(QStringLiteral("frmSplash"));
        setPixmap(pix);
        setWindowTitle(title);
        setAccessibleName(title);
        // A picture that fails to load still gives a window of usable size.
        setFixedSize(pix.isNull() ? QSize(304, 304) : pix.size());
    }
    QEventLoop loop;

protected:
    void keyPressEvent(QKeyEvent*) override { loop.quit(); }
    void mousePressEvent(QMouseEvent*) override { loop.quit(); }
};
} // namespace

void showSplash(const QString& picture, int ms, const QString& title) {
    if (ms <= 0) return;
    Splash s{QPixmap(picture), title};
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect area = screen->availableGeometry();
        s.move(area.center() - QPoint(s.width() / 2, s.height() / 2));
    }
    s.show();
    s.raise();
    // The loop is the timer's context object: if a key or click ends the splash early, the pending
    // timer goes with the loop and cannot fire on a destroyed object.
    QTimer::singleShot(ms, &s.loop, &QEventLoop::quit);
    s.loop.exec();
}

} // namespace hl
