#pragma once
#include <QMainWindow>
#include <functional>
#include "shell/shelltables.h"

class QLabel;
class QMdiArea;

namespace hl {

// The window geometry that start-up gives the application window: maximised in
// multi-user mode and when the stored state is 2; else the stored position and size,
// a position below 0 becoming 1, a width below 1021 becoming 1022 and a height below 650
// becoming 651.
WindowGeometry startGeometry(const CompanyRow& company, bool multi);

// The application window: the menu bar, the background picture, the toolbar, and the
// frame of every screen. Its close box runs the program's exit like every other way out.
class AppWindow : public QMainWindow {
    Q_OBJECT
public:
    AppWindow();

    // The background picture, stretched over the client area.
    void setBackground(const QString& picture);
    QLabel* background() const { return m_background; }
    // The client area (`clientArea`) that the screens open inside, over the background
    // picture; made with the background.
    QMdiArea* clientArea() const { return m_client; }

    void applyGeometry(const WindowGeometry& g);
    // The state, position and size to store at exit.
    WindowGeometry geometryToStore() const;
    // Restores the window when minimised and brings it to the front.
    void bringForward();

    // What the close box does; the window closes for good only once allowClose() is set.
    void setCloseHandler(std::function<void()> handler) { m_onClose = std::move(handler); }
    void allowClose() { m_mayClose = true; }

protected:
    void closeEvent(QCloseEvent* e) override;
    QMenu* createPopupMenu() override { return nullptr; }  // the toolbar cannot be hidden

private:
    QLabel* m_background = nullptr;
    QMdiArea* m_client = nullptr;
    std::function<void()> m_onClose;
    bool m_mayClose = false;
};

// `splash` (`frmSplash`): the logo without a title bar, centred and on top, for `ms`
// milliseconds or until a key or a click. `title` names the window for screen readers.
void showSplash(const QString& picture, int ms, const QString& title = QStringLiteral("Loading Heirloft"));

} // namespace hl
