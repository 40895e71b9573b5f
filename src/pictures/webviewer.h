#pragma once
#include <QUrl>
#include <QWidget>

class QLabel;
class QLineEdit;
class QPushButton;
class QWebEngineView;

namespace hl {

class ScreenServices;
struct FeatureHost;

// What the browser control needs before the application object exists: the shared GL
// contexts and, only when the program runs as root (where the browser's sandbox cannot
// start), the sandbox switched off.
void prepareWebBrowser();

// `webviewer` ("Heirloft Web Browser"): a browser control that starts at its home page,
// the address box "Address" (Enter opens the typed address through navigate), "Back",
// "Forward", "Home", "Close" and the label "What is the Web Browser?" (help topic 6600).
// The topic is the current one while the window is active.
class WebViewer : public QWidget {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 6600;
    WebViewer(ScreenServices& services, QWidget* parent = nullptr);
    ~WebViewer() override;

    // Opens `address` in the browser control; a text without a scheme is taken as a web
    // address (or as a local file when one of that name exists).
    void navigate(const QString& address);
    static QUrl addressOf(const QString& typed);

    QWebEngineView* browser() const { return m_view; }
    QLineEdit* addressBox() const { return m_address; }

protected:
    void changeEvent(QEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    ScreenServices& m_services;
    QWebEngineView* m_view;
    QLineEdit* m_address;
    QUrl m_home;
};

// Gives the command window the program `webviewer`.
void installWebViewer(FeatureHost& host);

} // namespace hl
