/*
 * Puts a web engine view under an address bar and registers the command that opens it. Typed text
 * passes through addressOf() and navigate() to the view, and the view's urlChanged signal brings
 * the current address back to the box. The window also sets and clears the shared help topic as it
 * gains or loses activation and when it closes.
 */
#include "pictures/webviewer.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <QWebEngineHistory>
#include <QWebEngineView>
#include <unistd.h>
#include "items/feature.h"
#include "items/screenservices.h"
#include "platform/forms/controls.h"
#include "platform/forms/dialogparts.h"
#include "shell/appwindow.h"
#include "shell/commands.h"
#include "tables/state.h"

namespace hl {

void prepareWebBrowser() {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    // The variable is written only when it is unset or empty, so a value already given in the
    // environment is kept.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
}

// These flags ask for a title bar without the usual system buttons, which is why the window has
// its own Close button.
WebViewer::WebViewer(ScreenServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_services(services),
      m_home(QStringLiteral("about:blank")) {
    setObjectName(QStringLiteral("webviewer"));
    setWindowTitle(QStringLiteral("Heirloft Web Browser"));
    setAttribute(Qt::WA_DeleteOnClose);
    const QString icon = services.state().programdir + QStringLiteral("pictures/website.png");
    if (QFileInfo::exists(icon)) setWindowIcon(QIcon(icon));

    m_view = new QWebEngineView(this);
    m_view->setObjectName(QStringLiteral("oleBrowser"));
    m_address = new QLineEdit(this);
    m_address->setObjectName(QStringLiteral("txtAddress"));
    auto* caption = captionFor(m_address, QStringLiteral("Address"), this);
    auto button = [this](const char* name, const QString& text) { return dialogButton(this, QString::fromLatin1(name), text); };
    QPushButton* back = button("cmdBack", QStringLiteral("&Back"));
    QPushButton* forward = button("cmdForward", QStringLiteral("&Forward"));
    QPushButton* home = button("cmdHome", QStringLiteral("&Home"));
    QPushButton* close = button("cmdClose", QStringLiteral("Close"));
    const QString closePicture = services.state().programdir + QStringLiteral("pictures/close.png");
    close->setIcon(QFileInfo::exists(closePicture) ? QIcon(closePicture) : style()->standardIcon(QStyle::SP_DialogCloseButton));
    QLabel* what = linkLabel(QStringLiteral("lblWhat"), QStringLiteral("What is the Web Browser?"),
                             [this] { m_services.openHelp(kHelpTopic); }, this);

    auto* bar = new QHBoxLayout;
    bar->addWidget(caption);
    bar->addWidget(m_address, 1);
    bar->addWidget(back);
    bar->addWidget(forward);
    bar->addWidget(home);
    bar->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(bar);
    lay->addWidget(m_view, 1);
    lay->addWidget(what);

    connect(m_address, &QLineEdit::returnPressed, this, [this] { navigate(m_address->text()); });
    connect(back, &QPushButton::clicked, m_view, &QWebEngineView::back);
    connect(forward, &QPushButton::clicked, m_view, &QWebEngineView::forward);
    connect(home, &QPushButton::clicked, this, [this] { m_view->setUrl(m_home); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);
    // Links, redirects, Back, Forward and Home report their address here. While the box has the
    // focus its text stays, so a page that is still loading does not overwrite what is being
    // typed.
    connect(m_view, &QWebEngineView::urlChanged, this, [this](const QUrl& url) {
        if (!m_address->hasFocus()) m_address->setText(url.toString());
    });
    resize(900, 640);
    m_view->setUrl(m_home);
    m_services.setHelpTopic(kHelpTopic);
}

WebViewer::~WebViewer() = default;

// Blank text gives an empty URL, which is invalid. Only an absolute path is tested as a file: an
// existing /tmp/a.html opens from disk, while a bare a.html goes to fromUserInput(), which
// supplies a web scheme.
QUrl WebViewer::addressOf(const QString& typed) {
    const QString t = typed.trimmed();
    if (t.isEmpty()) return {};
    if (QFileInfo(t).isAbsolute() && QFileInfo::exists(t)) return QUrl::fromLocalFile(t);
    return QUrl::fromUserInput(t);
}

void WebViewer::navigate(const QString& address) {
    const QUrl url = addressOf(address);
    // Blank or unusable text leaves both the page and the typed text as they were.
    if (!url.isValid()) return;
    // Set here because after Enter the box still has the focus, and the urlChanged handler then
    // leaves it alone.
    m_address->setText(url.toString());
    m_view->setUrl(url);
}

void WebViewer::changeEvent(QEvent* event) {
    if (event->type() == QEvent::ActivationChange) m_services.setHelpTopic(isActiveWindow() ? kHelpTopic : 0);
    QWidget::changeEvent(event);
}

void WebViewer::closeEvent(QCloseEvent* event) {
    // Clears the topic so that it does not stay current after the window is gone.
    m_services.setHelpTopic(0);
    QWidget::closeEvent(event);
}

void installWebViewer(FeatureHost& host) {
    // One pointer shared by every run of the handler. QPointer turns null when WA_DeleteOnClose
    // destroys the window, so the command brings an open viewer to the front and builds a new one
    // after a close.
    auto open = std::make_shared<QPointer<WebViewer>>();
    // The host is captured by reference and must outlive the handler.
    host.commands().setHandler(QStringLiteral("webviewer"), [&host, open] {
        if (!*open) *open = new WebViewer(host.services, host.shell.window());
        (*open)->show();
        (*open)->raise();
        (*open)->activateWindow();
    });
}

} // namespace hl
