/*
 * Builds a modal dialog of three checkboxes and turns their state into one verification run. The
 * constructor wires Continue to runCheck, which copies the boxes into a VerifyChecks, lets
 * verifyCollection fill a result table, and passes that table to the report writer, or shows a
 * note when it has no rows. The two event handlers keep the shared help topic in step with the
 * window's focus and activation.
 */
#include "upkeep/verifyscreen.h"
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include "items/screenservices.h"
#include "platform/core/error.h"
#include "platform/core/guard.h"
#include "platform/report/reportwriter.h"
#include "platform/ui/ui.h"
#include "platform/forms/dialogparts.h"
#include "tables/state.h"
#include "upkeep/progress.h"
#include "upkeep/verify.h"

namespace hl::upkeep {

namespace {
constexpr int kHelpTopic = 5800;

// The box starts ticked, matching the defaults of VerifyChecks, and belongs to the parent widget,
// which deletes it.
QCheckBox* check(QWidget* parent, const char* name, const QString& text, const QString& tip) {
    auto* c = new QCheckBox(text, parent);
    c->setObjectName(QString::fromLatin1(name));
    c->setToolTip(tip);
    c->setChecked(true);
    return c;
}
} // namespace

VerifyScreen::VerifyScreen(ScreenServices& services, QWidget* parent) : QDialog(parent), m_s(services) {
    modalFrame(this, "verify", QStringLiteral("Verify Collection"));
    setProperty("helpTopic", kHelpTopic);

    m_category = check(this, "chkCategory", QStringLiteral("Check for Items with category field blank"),
                       QStringLiteral("Check this checkbox to check for objects with no category or subcategory"));
    m_value = check(this, "chkValue", QStringLiteral("Check for Items with zero cost"),
                    QStringLiteral("Check this checkbox to look for objects with zero value"));
    m_images = check(this, "chkImages", QStringLiteral("Check for Items with missing image files"),
                     QStringLiteral("Check this checkbox to look for objects that the image is linked, but is missing from "
                                    "your computer disk"));
    auto* go = dialogButton(this, "cmdContinue", QStringLiteral("Continue"));
    go->setToolTip(QStringLiteral("Click here to verify this appraisal"));
    auto* close = closeButton(this, QStringLiteral("Click here to close this screen"));
    // runCheck itself catches only an Error from the report; one thrown by verifyCollection passes
    // through to this guard, and accept() is then not reached.
    connect(go, &QPushButton::clicked, this, [this] { ErrorTrap::guard(QStringLiteral("verify.cmdContinue"), [this] { runCheck(); }); });

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_category);
    lay->addWidget(m_value);
    lay->addWidget(m_images);
    lay->addSpacing(8);
    lay->addLayout(buttonRow({go, close}));
    setMinimumWidth(440);
}

void VerifyScreen::focusInEvent(QFocusEvent* e) {
    m_s.setHelpTopic(kHelpTopic);
    QDialog::focusInEvent(e);
}

void VerifyScreen::changeEvent(QEvent* e) {
    // This event comes on gaining and on losing activation: the topic becomes 5800 on the first
    // and 0 on the second.
    if (e->type() == QEvent::ActivationChange) m_s.setHelpTopic(isActiveWindow() ? kHelpTopic : 0);
    QDialog::changeEvent(e);
}

void VerifyScreen::runCheck() {
    Ui& ui = m_s.ui();
    const bool go = ui.yesNo(QStringLiteral("This program will check each item for broken image links and create a report "
                                            "if any are found.  Do you want to continue?"),
                             QStringLiteral("Check image links"), Icon::Question);
    if (go) {
        // Filled by position, so the order must stay that of the struct's fields; all three are
        // bool, and a swap would still compile.
        const VerifyChecks checks{m_category->isChecked(), m_value->isChecked(), m_images->isChecked()};
        MemTable found(verifyFields());
        {
            // The inner block destroys the progress object before the note or the preview appears,
            // even on an exception; found is declared outside it to outlive it.
            ProgressShown progress(QStringLiteral("Verifying the collection's items..."), this);
            found = verifyCollection(m_s.workspace(), checks, progress.callback());
        }
        if (found.count() == 0) {
            ui.note(QStringLiteral("No errors found....Press Any Key to Continue....."), 0, true);
        } else {
            // A failed report is shown as a warning and the screen still closes; changes
            // verifyCollection made to the tables remain.
            try {
                m_s.reports().run(QStringLiteral("verify"), found, report::PrintMode::PreviewThenPrintDialog,
                                  {{QStringLiteral("collection"), Value(m_s.state().global)}});
            } catch (const Error& e) {
                ui.message(e.message(), QStringLiteral("Verify Collection"), Icon::Warning);
            }
        }
    }
    // Also reached after a No, so the dialog's Accepted result does not tell a caller that the
    // check ran.
    accept();
}

} // namespace hl::upkeep
