/*
 * Shows HTML help pages from a folder in one window that is built on the first open and reused
 * afterwards. Each open resolves the topic to a file, loads it and brings the window to the front.
 */
#include "platform/desktop/help.h"
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeySequence>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>

namespace hl {

Help::Help(QString helpFolder, QObject* parent) : QObject(parent), m_folder(std::move(helpFolder)) {}

// The window has no parent widget to delete it, so it is deleted here; the pointer is null if help
// was never opened.
Help::~Help() { delete m_window; }

QString Help::pageFor(int topic) const {
    const QDir dir(m_folder);
    if (topic > 0) {
        const QString page = dir.filePath(QString::number(topic) + QStringLiteral(".html"));
        if (QFileInfo(page).isFile()) return page;
    }
    return dir.filePath(QStringLiteral("index.html"));
}

void Help::open(int topic) {
    if (!m_window) {
        auto* w = new QWidget(nullptr, Qt::Window);
        w->setObjectName(QStringLiteral("helpWindow"));
        w->setWindowTitle(QStringLiteral("Heirloft Help"));
        // Closing only hides the window, so the next open finds it and its browser intact.
        w->setAttribute(Qt::WA_DeleteOnClose, false);
        m_browser = new QTextBrowser(w);
        m_browser->setObjectName(QStringLiteral("helpBrowser"));
        m_browser->setOpenExternalLinks(true);
        m_browser->setSearchPaths({m_folder});
        // The pages' look: the folder's help.css (the browser reads no linked style sheets).
        QFile css(QDir(m_folder).filePath(QStringLiteral("help.css")));
        // A default style sheet affects only content loaded after it is set, so this must come
        // before setSource below. A missing file leaves the browser's own look.
        if (css.open(QIODevice::ReadOnly)) m_browser->document()->setDefaultStyleSheet(QString::fromUtf8(css.readAll()));
        auto* lay = new QVBoxLayout(w);
        lay->setContentsMargins(0, 0, 0, 0);
        lay->addWidget(m_browser);
        auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), w);
        connect(esc, &QShortcut::activated, w, &QWidget::close);
        w->resize(640, 520);
        m_window = w;
    }
    m_browser->setSource(QUrl::fromLocalFile(pageFor(topic)));
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

// Null until the first open; a closed window is still returned, since closing only hides it.
QWidget* Help::window() const { return m_window; }

QString Help::shownPage() const { return m_browser ? m_browser->source().toLocalFile() : QString(); }

} // namespace hl
