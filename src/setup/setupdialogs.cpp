/*
 * Puts three modal windows around the setup pages and the company and caption boxes, and does the
 * follow-up work when they close. Each window overrides the way out of the dialog (done or reject)
 * and keeps the same order there: write the box that has the focus, stay open if that is refused,
 * bring the shared state up to date, then let QDialog close. The company and label windows own a
 * FormBinder for their boxes, while the setup window relies on the one inside SetupPages.
 */
#include "setup/setupdialogs.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include "items/screenservices.h"
#include "platform/core/guard.h"
#include "platform/forms/binding.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "setup/preferences.h"
#include "setup/setuppages.h"
#include "shell/network.h"
#include "tables/collection.h"
#include "tables/state.h"
#include "platform/forms/dialogparts.h"
#include "items/screenparts.h"
#include "tables/names.h"

namespace hl {

namespace {

// A modal form under its name, its form object's name (for screen readers) and caption.
// A screen reader announces the window by its caption.
void nameForm(QDialog* d, const char* name, const char* caption) {
    d->setObjectName(QString::fromLatin1(name));
    d->setWindowTitle(QString::fromLatin1(caption));
    d->setModal(true);
}

} // namespace

// ---- setup_preferences

SetupDialog::SetupDialog(ScreenServices& services, QWidget* parent) : QDialog(parent), m_s(services) {
    nameForm(this, "setup_preferences", "Setup Heirloft");
    // The hooks stay empty here: SetupPages calls them for the main window host only, and this
    // dialog runs config itself in done.
    m_pages = new SetupPages(services, SetupHost::Dialog, {}, this);
    auto* close = dialogButton(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));
    close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    close->setAutoDefault(true);
    // accept, Esc and the window's close box all end in done, so the closing work is written once,
    // there.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_pages, 1);
    lay->addLayout(bottom);
    resize(1000, 680);
}

void SetupDialog::done(int r) {
    // A typed box is written first; a refused one keeps the dialog open.
    if (!m_pages->commitFocus()) return;
    // The order matters: commitFocus has put the last typed value into its table, so config
    // already reads it, and the dialog is still open while config runs.
    ErrorTrap::guard(QStringLiteral("setup_preferences.cmdClose"), [this] { config(m_s.workspace(), m_s.state()); });
    QDialog::done(r);
}

void openSetupDialog(ScreenServices& services, QWidget* parent) {
    // The dialog lives on the stack and exec blocks, so its pages and bindings are gone by the
    // time the caller goes on. The result of exec is dropped because accepting and rejecting do
    // the same work.
    SetupDialog dlg(services, parent);
    dlg.exec();
}


// ---- company

struct CompanyScreen::Parts {
    // Belongs to the screen through m_p, so it is destroyed before the base class deletes the
    // child widgets bound to it.
    std::unique_ptr<FormBinder> binder;
    QPushButton* multi = nullptr;
    QLabel* already = nullptr;
};

CompanyScreen::CompanyScreen(ScreenServices& services, Hooks hooks, QWidget* parent)
    : QDialog(parent, kNoWindowControls), m_s(services),
      m_hooks(std::move(hooks)), m_p(std::make_unique<Parts>()) {
    nameForm(this, "company", "Company Information");
    Workspace& ws = services.workspace();
    ws.select(tables::company);
    WorkArea& company = ws[tables::company];
    // The boxes show the row the table stands on, so a table past its end is moved to its first
    // row before anything is bound.
    if (company.eof()) company.goTop();
    // eof is tested first, so the field is not read without a row. An empty table counts as not
    // enabled: the button can be clicked and the label stays hidden.
    const bool multi = !company.eof() && company.logical(QStringLiteral("multi"));

    m_p->binder = std::make_unique<FormBinder>(ws, services.ui());
    m_p->binder->setFocusColors(services.state().bcget, services.state().bclost);
    auto* body = new QWidget(this);
    new QVBoxLayout(body);
    addCompanyBoxes(body, *m_p->binder, true);

    m_p->multi = new QPushButton(QStringLiteral("Enable Multi-User"), this);
    m_p->multi->setObjectName(QStringLiteral("cmdMultiUser"));
    m_p->multi->setEnabled(!multi);
    m_p->already = new QLabel(QStringLiteral("Multi-User already enabled"), this);
    m_p->already->setObjectName(QStringLiteral("lblMultiUser"));
    m_p->already->setVisible(multi);
    connect(m_p->multi, &QPushButton::clicked, this, [this] {
        // A value still being typed goes into its table before the switch starts; if it is
        // refused, the switch does not run.
        if (!m_p->binder->commitFocus()) return;
        ErrorTrap::guard(QStringLiteral("cmdMultiUser.Click"), [this] { enableMultiUser(); });
    });
    // The doubled ampersand shows as one; a single one would mark a shortcut key. The object name
    // is replaced a few lines below.
    auto* close = dialogButton(this, QStringLiteral("cmdClose"), QStringLiteral("Save && Close"));
    close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    close->setAutoDefault(true);
    close->setObjectName(QStringLiteral("cmdSaveClose"));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* multiRow = new QHBoxLayout;
    multiRow->addWidget(m_p->multi);
    multiRow->addWidget(m_p->already);
    multiRow->addWidget(wrappedText(QStringLiteral("Multi-User Heirloft allows multiple appraisers to work on the same or "
                                                   "different appraisals at the same time.  Contact us for more "
                                                   "information."),
                                    this),
                        1);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(helpLink(services, 2000, this));
    bottom->addStretch();
    bottom->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(body, 1);
    lay->addLayout(multiRow);
    lay->addLayout(bottom);
    resize(860, 520);
    // addCompanyBoxes names each box "txt" plus its field, so this finds the box for orgname, and
    // typing can start there.
    if (auto* name = findChild<QLineEdit*>(QStringLiteral("txtorgname"))) name->setFocus();
}

// Defined here because unique_ptr can delete Parts only where that struct is complete.
CompanyScreen::~CompanyScreen() = default;

void CompanyScreen::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // Qt sends this event when the window loses activation as well as when it gains it;
    // isActiveWindow lets only the gain through. Coming back from another window thus selects
    // company again and restores this screen's help topic.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) {
        m_s.workspace().select(tables::company);
        m_s.setHelpTopic(1011);
    }
}

void CompanyScreen::enableMultiUser() {
    // Disabled first, so a second click cannot start the switch again while it runs.
    m_p->multi->setEnabled(false);
    runMultiUserSwitch(m_s.workspace(), m_s.state(), m_s.ui(), this, m_hooks.shutdown);
}

void CompanyScreen::done(int r) {
    // Must precede the name: ownerName reads the row, and a last name still in its box would
    // otherwise be missing from the caption.
    if (!m_p->binder->commitFocus()) return;
    Workspace& ws = m_s.workspace();
    ws.select(tables::company);
    ErrorTrap::guard(QStringLiteral("company.Unload"), [this, &ws] {
        // Set before captionChanged runs, so the hook finds the new name in the state. The hook
        // may be empty and is tested for that.
        m_s.state().ownername = setup::ownerName(ws[tables::company]);
        if (m_hooks.captionChanged) m_hooks.captionChanged();
    });
    QDialog::done(r);
}

// ---- label1

struct ChangeLabelsDialog::Parts {
    std::unique_ptr<FormBinder> binder;
};

ChangeLabelsDialog::ChangeLabelsDialog(ScreenServices& services, std::function<void()> afterClose, QWidget* parent)
    : QDialog(parent, kNoWindowControls), m_s(services),
      m_afterClose(std::move(afterClose)), m_p(std::make_unique<Parts>()) {
    nameForm(this, "label1", "Change Field Labels");
    m_p->binder = std::make_unique<FormBinder>(services.workspace(), services.ui());
    auto* lay = new QVBoxLayout(this);
    auto* head = new QLabel(QStringLiteral("Change Field Labels"), this);
    QFont f = head->font();
    f.setBold(true);
    // A default font of 10 points gives a heading of 14.
    f.setPointSizeF(f.pointSizeF() * 1.4);
    head->setFont(f);
    lay->addWidget(head);
    addCaptionBoxes(this, *m_p->binder, QStringLiteral("Old Field Title"), QStringLiteral("New Field Title"));
    lay->addWidget(wrappedText(QStringLiteral("Note: Field label changes take effect immediately on all screens and "
                                              "reports.  If the change affects a menu, you should Exit Heirloft and "
                                              "restart it for the change to take effect."),
                               this));
    auto* close = closeButton(this);
    close->setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    close->setAutoDefault(true);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(helpLink(services, 1000, this));
    bottom->addStretch();
    bottom->addWidget(close);
    lay->addLayout(bottom);
}

ChangeLabelsDialog::~ChangeLabelsDialog() = default;

void ChangeLabelsDialog::changeEvent(QEvent* e) {
    QDialog::changeEvent(e);
    // As on the company screen, only gaining activation sets the topic.
    if (e->type() == QEvent::ActivationChange && isActiveWindow()) m_s.setHelpTopic(1010);
}

void ChangeLabelsDialog::reject() {
    // The last typed caption has to be in the label table before mnu_lab rebuilds the caption
    // values. The closing work hangs on reject, the path Esc takes, and accept is not overridden,
    // so a button wired to accept would skip it.
    if (!m_p->binder->commitFocus()) return;
    ErrorTrap::guard(QStringLiteral("label1.cmdClose"), [this] {
        mnu_lab(m_s.workspace(), m_s.state());
        // Runs after mnu_lab so that it works with the new captions, and while the dialog is still
        // open.
        if (m_afterClose) m_afterClose();
    });
    QDialog::reject();
}

} // namespace hl
