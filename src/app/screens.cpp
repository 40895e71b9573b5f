#include "app/screens.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include "app/features.h"
#include <QApplication>
#include <QEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include "items/itemscreen.h"
#include "items/selltab.h"
#include "itemtools/editmenu.h"
#include "itemtools/itemscreentools.h"
#include "itemtools/quickadd.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/report/reportwriter.h"
#include "platform/shell/desktop.h"
#include "platform/shell/help.h"
#include "platform/table/memtable.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "sales/fieldvalues.h"
#include "sales/salereport.h"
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
SellTab* AppScreens::sellTab() const { return m_sell; }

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

bool AppScreens::openUrl(const QUrl& url) { return m_s.desktop.openUrl(url); }

bool AppScreens::editLongText(QString* text, const QString& caption, QWidget* parent) {
    QDialog dlg(parent);
    dlg.setWindowTitle(caption);
    auto* edit = new QPlainTextEdit(*text, &dlg);
    edit->setObjectName(QStringLiteral("memoEdit"));
    edit->setAccessibleName(caption);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(edit);
    lay->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    dlg.resize(640, 420);
    if (dlg.exec() != QDialog::Accepted) return false;
    *text = edit->toPlainText();
    return true;
}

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
        if (m_shell) m_shell->help().clearTopic();
    });

    screen->setDatePicker([screen](const QDate& start) { return DatePicker::pick(screen, start); });
    screen->setUrlOpener([this](const QUrl& url) { return m_s.desktop.openUrl(url); });

    ToolHooks tools;
    tools.setHelpTopic = [this](int topic) {
        if (topic > 0)
            m_shell->help().setTopic(topic);
        else
            m_shell->help().clearTopic();
    };
    tools.editMenu = editMenuOf(*this);
    installItemTools(*screen, &m_s.mail, tools);

    SellTab::Hooks sell;
    sell.pickDate = [screen](const QDate& start) { return screen->pickDate(start); };
    sell.openHelp = [this](int topic) { m_shell->help().open(topic); };
    sell.openUrl = [this](const QUrl& url) { m_s.desktop.openUrl(url); };
    sell.saleReport = [this](Cursor& salerep, const QString& image) {
        try {
            sales::runSaleReport(writer(), m_s.ws, salerep, image, m_s.state.programdir);
        } catch (const Error& e) {
            // A missing or damaged layout, a failed print: said, and the prompt goes on.
            m_s.ui.message(e.message(), QStringLiteral("Print Sale Report"), Icon::Warning);
        }
    };
    sell.quickAddSeller = [this, screen] {
        return QuickAddDialog::run(m_s.ws, m_s.state, m_s.ui, QuickAddList::Seller, screen);
    };
    m_sell = installSellTab(*screen, sell);
    m_sell->setEditMenu(editMenuOf(*this));
    screen->showItem();
    fitIntoClientArea(screen);
}

void AppScreens::printErrorLog() {
    // The log in the viewer's order, newest first, under the dealer's name.
    MemTable rows(layout(QStringLiteral("errorlog")).fields);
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
    if (WorkArea* c = m_s.ws.find(QStringLiteral("company")); c && sales::hasCurrentRow(*c)) {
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
