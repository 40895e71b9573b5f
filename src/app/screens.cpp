#include "app/screens.h"
#include "app/features.h"
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include "items/itemscreen.h"
#include "items/pictureviewer.h"
#include "editing/editmenu.h"
#include "editing/spelldialog.h"
#include "sales/selltab.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/forms/textwindow.h"
#include "platform/report/reportwriter.h"
#include "platform/desktop/desktop.h"
#include "platform/desktop/help.h"
#include "platform/table/memtable.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "platform/table/fieldvalues.h"
#include "shell/appwindow.h"
#include "shell/calendar.h"
#include "shell/commands.h"
#include "shell/errorlog.h"
#include "shell/startup.h"
#include "tables/layouts.h"
#include "tables/state.h"

namespace hl {

namespace {
// The help topic a control carries, or the nearest one of the windows around it; 0 for none.
int helpTopicOf(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        for (const char* name : {"helpTopic", "helpContextId"}) {
            const int topic = w->property(name).toInt();
            if (topic > 0) return topic;
        }
        if (w->isWindow()) break;
    }
    return 0;
}

// A main window inside the client area fills it as far as its controls allow, and follows
// the client area's size until the user gives it a size of their own; the client area's
// scroll bars reach what does not fit.
class ClientAreaFit : public QObject {
public:
    explicit ClientAreaFit(QMdiSubWindow* sub) : QObject(sub), m_sub(sub) {
        sub->mdiArea()->viewport()->installEventFilter(this);
        sub->installEventFilter(this);
        fit();
    }

protected:
    bool eventFilter(QObject* o, QEvent* e) override {
        // The client area resized, or the window took its stored top: fitted again, so
        // its bottom never hangs below the client area.
        const bool area = o != m_sub && e->type() == QEvent::Resize;
        const bool moved = o == m_sub && e->type() == QEvent::Move;
        if ((area || moved) && m_sub->size() == m_fitted && !m_sub->isMaximized()) fit();
        return false;
    }

private:
    void fit() {
        QSize room = m_sub->mdiArea()->viewport()->size();
        room.rheight() -= qMax(0, m_sub->y());
        m_fitted = room.expandedTo(m_sub->minimumSizeHint());
        m_sub->resize(m_fitted);
        m_sub->move(0, m_sub->y());
    }
    QMdiSubWindow* m_sub;
    QSize m_fitted;
};

void fitIntoClientArea(QWidget* screen) {
    auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget());
    if (sub && sub->mdiArea()) new ClientAreaFit(sub);
}
} // namespace

AppScreens::AppScreens(Services services) : m_s(services) {}

AppScreens::~AppScreens() = default;

ItemScreen* AppScreens::mainWindow() const { return m_screen; }
SellTab* AppScreens::sellTab() const {
    return m_screen ? qobject_cast<SellTab*>(m_screen->itemPage(ItemTab::Sell)) : nullptr;
}

report::ReportWriter& AppScreens::reports() {
    if (!m_writer) {
        m_writer = std::make_unique<report::ReportWriter>(m_s.printHost);
        m_writer->setLayoutFolder(m_s.state.programdir + QStringLiteral("layouts"));
    }
    return *m_writer;
}

QDate AppScreens::pickDate(const QDate& start, QWidget* parent) { return DatePicker::pick(parent, start); }

void AppScreens::openHelp(int topic) {
    if (m_shell) m_shell->help().open(topic);
}

void AppScreens::setHelpTopic(int topic) {
    if (!m_shell) return;
    if (topic > 0)
        m_shell->help().setTopic(topic);
    else
        m_shell->help().clearTopic();
}

int AppScreens::currentHelpTopic() { return m_shell ? m_shell->help().topic() : 0; }

ScreenServices::EditMenu AppScreens::editMenu() { return editMenuOf(*this); }

ScreenServices::SpellCheck AppScreens::spellChecker() { return spellCheckerOf(*this); }

bool AppScreens::openUrl(const QUrl& url) { return m_s.desktop.openUrl(url); }

bool AppScreens::editLongText(QString* text, const QString& caption, QWidget* parent) {
    return editTextInWindow(text, caption, parent);
}

void AppScreens::showPicture(const QString& path, QWidget* parent) { PictureViewer::open(path, parent); }

void AppScreens::install(Shell& shell) {
    m_shell = &shell;
    shell.commands().setHandler(QStringLiteral("heirloft"), [this] { openMainWindow(); });
    m_host = std::make_unique<FeatureHost>(FeatureHost{
        shell, *this, [this](ItemScreenExtension extension) { m_extensions.append(std::move(extension)); },
        [this]() -> ItemScreen* { return m_screen; }});
    installFeatures(*m_host);
    shell.setErrorLogPrint([this] { printErrorLog(); });
    trackHelpTopic();
}

void AppScreens::trackHelpTopic() {
    // F1 opens the help at the topic of the control that has the focus; a control
    // without one keeps the topic its window set.
    QObject::connect(qApp, &QApplication::focusChanged, m_shell, [this](QWidget*, QWidget* now) {
        if (!m_shell) return;
        if (const int topic = helpTopicOf(now)) m_shell->help().setTopic(topic);
    });
}

void AppScreens::openMainWindow() {
    if (m_screen) {
        // Open already: it comes to the front.
        if (auto* sub = qobject_cast<QMdiSubWindow*>(m_screen->parentWidget())) {
            sub->showNormal();
            if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        } else {
            m_screen->show();
            m_screen->raise();
            m_screen->activateWindow();
        }
        return;
    }
    Shell& shell = *m_shell;
    AppWindow* app = shell.window();
    QWidget* parent = app ? (app->clientArea() ? static_cast<QWidget*>(app->clientArea()) : app) : nullptr;
    ItemScreen* screen = hl::openMainWindow(m_s.ws, m_s.state, m_s.ui, parent, m_extensions);
    m_screen = screen;
    QObject::connect(screen, &ItemScreen::closed, m_shell, [this] {
        // A closed window is gone even before its deletion comes round: the next open
        // makes a new one.
        m_screen = nullptr;
        if (m_shell) m_shell->help().clearTopic();
    });

    screen->setDatePicker([this, screen](const QDate& start) { return pickDate(start, screen); });
    screen->setUrlOpener([this](const QUrl& url) { return openUrl(url); });

    screen->showItem();
    fitIntoClientArea(screen);
}

void AppScreens::printErrorLog() {
    // The log in the viewer's order, newest first, under the dealer's name.
    MemTable rows(layout(tables::errorlog).fields);
    for (const ErrorRow& r : m_s.log.rows(true)) {
        rows.appendBlank();
        rows.set(QStringLiteral("datetime"), Value(r.datetime));
        rows.set(QStringLiteral("error"), Value(r.error));
        rows.set(QStringLiteral("message"), Value(r.message));
        rows.set(QStringLiteral("message1"), Value(r.message1));
        rows.set(QStringLiteral("program"), Value(r.program));
        rows.set(QStringLiteral("lineno"), Value(r.lineno));
        rows.set(QStringLiteral("what"), Value(r.what));
    }
    QString company;
    if (WorkArea* c = m_s.ws.find(tables::company); c && hasCurrentRow(*c)) {
        company = c->trimmed(QStringLiteral("orgname"));
        if (company.isEmpty())
            company = (c->trimmed(QStringLiteral("firstname")) + u' ' + c->trimmed(QStringLiteral("lastname"))).trimmed();
    }
    try {
        writer().run(QStringLiteral("errorlog"), rows, report::PrintMode::PreviewThenPrintDialog,
                     {{QStringLiteral("company"), Value(company)}});
    } catch (const Error& e) {
        m_s.ui.message(e.message(), QStringLiteral("Error Log"), Icon::Warning);
    }
}

} // namespace hl
