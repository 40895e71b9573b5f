/*
 * Two dialogs for a first start: one offers a new data folder, an upgrade or leaving, the other
 * asks where the older installation is and runs the import. Neither touches data itself; the work
 * is done by callbacks given to the constructors, and unset ones are passed over. In both, accept
 * comes only after the work has returned, and reject closes the dialog before running its own
 * callback.
 */
#include "shell/welcome.h"
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "platform/core/guard.h"
#include "platform/ui/ui.h"
#include "platform/forms/dialogparts.h"
#include "shell/version8import.h"

namespace hl {
// The actions are moved into the dialog, so whatever they capture must live as long as it does.
// Cancel is wired to reject, the same way out that Qt takes for the Esc key, so both end the
// program through `endProgram`.
WelcomeScreen::WelcomeScreen(Actions actions, QWidget* parent) : QDialog(parent), m_do(std::move(actions)) {
    modalFrame(this, QStringLiteral("frmCopyData"), QStringLiteral("Heirloft Welcome Screen"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(wrappedText(
        QStringLiteral("Welcome to Heirloft.  Please read this screen carefully.  You have three options listed below."), this));
    lay->addWidget(wrappedText(QStringLiteral("Option1-If this is a brand new Heirloft installation press the continue button "
                                          "and new empty data files will be created."),
                           this));
    lay->addWidget(wrappedText(QStringLiteral("Option 2-If you have a previous version of Heirloft and wish to update your data "
                                          "to the new version of Heirloft press the Upgrade button."),
                           this));
    lay->addWidget(wrappedText(QStringLiteral("Option 3-If you are unsure how to proceed, press the Cancel button and no action "
                                          "will be taken."),
                           this));
    auto* go = dialogButton(this, QStringLiteral("cmdContinue"), QStringLiteral("Continue"));
    auto* upgrade = dialogButton(this, QStringLiteral("cmdUpgrade"), QStringLiteral("Upgrade"));
    auto* cancel = dialogButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel"));
    lay->addLayout(buttonRow({go, upgrade, cancel}));
    setMinimumWidth(520);
    connect(go, &QPushButton::clicked, this, &WelcomeScreen::continueClicked);
    connect(upgrade, &QPushButton::clicked, this, &WelcomeScreen::upgradeClicked);
    connect(cancel, &QPushButton::clicked, this, &WelcomeScreen::reject);
}

// The dialog is accepted only after the folder has been built; an exception from the action would
// leave it unaccepted.
void WelcomeScreen::continueClicked() {
    if (m_do.buildDataFolder) m_do.buildDataFolder();
    accept();
}

// The order matters: the import copies into the data folder and adds to its collections list, so
// the folder has to be built first. The dialog is then accepted however the import step ended, as
// long as it returned.
void WelcomeScreen::upgradeClicked() {
    if (m_do.buildDataFolder) m_do.buildDataFolder();
    if (m_do.importOlder) m_do.importOlder();
    accept();
}

void WelcomeScreen::reject() {
    // The base class is called first, so the dialog is hidden with its result set before
    // `endProgram` runs. Calling this class's own reject here would recurse without end.
    QDialog::reject();
    if (m_do.endProgram) m_do.endProgram();
}

// The path starts at the default folder, which need not exist; it is tested only when Continue is
// pressed. `import` takes the chosen folder and answers one line for each collection it refused.
ImportOlderDialog::ImportOlderDialog(Ui& ui, std::function<QStringList(const QString&)> import,
                                     std::function<void()> close, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_import(std::move(import)), m_close(std::move(close)),
      m_path(Version8Import::defaultFolder()) {
    modalFrame(this, QStringLiteral("frmwhichver"), QStringLiteral("Locate folder for current heirloft"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(wrappedText(QStringLiteral("You have selected to upgrade from Heirloft version 8.  We need to know the drive "
                                          "letter and folder where where your Heirloft 8 is installed."),
                           this));
    lay->addWidget(new QLabel(QStringLiteral("Step 1:"), this));
    lay->addWidget(wrappedText(QStringLiteral("The default folder for Heirloft 8 is shown below.  If you installed Heirloft 8 in "
                                          "a different folder then select it using the locate folder button below."),
                           this));
    auto* folderLabel = new QLabel(QStringLiteral("Folder"), this);
    m_folder = new QLineEdit(m_path, this);
    m_folder->setObjectName(QStringLiteral("txtFolder"));
    // Read-only, so the text shown cannot drift from `m_path`, which is what Continue uses; the
    // path changes only through the locate button.
    m_folder->setReadOnly(true);
    m_folder->setMinimumWidth(380);
    folderLabel->setBuddy(m_folder);
    auto* row = new QHBoxLayout;
    row->addWidget(folderLabel);
    row->addWidget(m_folder, 1);
    lay->addLayout(row);
    // continueClicked looks this button up by the name `cmdLocate` to give it the focus; a new
    // name has to be changed there too.
    auto* locate = dialogButton(this, QStringLiteral("cmdLocate"), QStringLiteral("Locate folder"));
    lay->addLayout(buttonRow({locate}));
    lay->addWidget(new QLabel(QStringLiteral("Step 3: Continue or Close:"), this));
    auto* go = dialogButton(this, QStringLiteral("cmdContinue"), QStringLiteral("Continue"));
    auto* closeCommand = closeButton(this);
    lay->addLayout(buttonRow({go, closeCommand}));
    lay->addWidget(wrappedText(QStringLiteral("Special Note: If you have a version of Heirloft prior to version 8.0, this program "
                                          "will not upgrade your data.  Please call the Heirloft support line for assistance."),
                           this));
    setMinimumWidth(560);
    connect(locate, &QPushButton::clicked, this, &ImportOlderDialog::locateFolder);
    connect(go, &QPushButton::clicked, this, &ImportOlderDialog::continueClicked);
}

void ImportOlderDialog::locateFolder() {
    // The answer replaces the former path unchecked. Should it be empty, the field goes blank and
    // Continue turns it down, as isInstallation refuses an empty folder.
    m_path = m_ui.pickFolder(QStringLiteral("Select Folder where Heirloft 7 is installed1"), QDir::rootPath(), true);
    // Only the text shown gets the platform's separators; `m_path` keeps the form the picker gave.
    m_folder->setText(QDir::toNativeSeparators(m_path));
}

// Tests the folder, imports, reports, and only then accepts. A wrong folder or a failed import
// returns early with the dialog still open, so the user can choose again or close.
void ImportOlderDialog::continueClicked() {
    if (!Version8Import::isInstallation(m_path)) {
        m_ui.message(QStringLiteral("Oops, cannot find Heirloft 8 in the folder you selected, try again.."));
        if (auto* b = findChild<QPushButton*>(QStringLiteral("cmdLocate"))) b->setFocus();
        return;
    }
    // A damaged or unreadable older installation, or a data folder that cannot be written,
    // reaches the error trap; the dialog stays open and nothing is told as finished.
    QStringList refused;
    // `refused` is declared outside the guarded call because its lines are shown after the guard
    // has returned.
    if (!ErrorTrap::guard(QStringLiteral("whichver"), [&] {
            if (m_import) refused = m_import(m_path);
        }))
        return;
    m_ui.note(QStringLiteral("Upgrade to version 9 finished....Starting Heirloft...."), 3000);
    // Refused collections do not count as a failure: with three imported and one refused, the user
    // sees the finished note, then a warning with that one line, and the dialog is accepted.
    if (!refused.isEmpty())
        m_ui.message(QStringLiteral("These collections were not imported:\n") + refused.join(u'\n'),
                     QStringLiteral("Locate folder for current heirloft"), Icon::Warning);
    accept();
}

// Closing without an import also comes through here. The dialog is hidden before `m_close` runs,
// so anything that callback shows does not appear behind it.
void ImportOlderDialog::reject() {
    QDialog::reject();
    if (m_close) m_close();
}

} // namespace hl
