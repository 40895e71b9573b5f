#include "shell/welcome.h"
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "platform/ui/ui.h"
#include "shell/dialogparts.h"
#include "shell/version8import.h"

namespace hl {
namespace {

QLabel* wrapped(const QString& text, QWidget* parent) {
    auto* l = new QLabel(text, parent);
    l->setWordWrap(true);
    return l;
}

QPushButton* button(const char* name, const QString& caption, QWidget* parent) {
    auto* b = new QPushButton(caption, parent);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

} // namespace

WelcomeScreen::WelcomeScreen(Actions actions, QWidget* parent) : QDialog(parent), m_do(std::move(actions)) {
    setObjectName(QStringLiteral("frmCopyData"));
    setWindowTitle(QStringLiteral("Heirloft Welcome Screen"));
    // No window controls: the title bar cannot close it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(wrapped(
        QStringLiteral("Welcome to Heirloft.  Please read this screen carefully.  You have three options listed below."), this));
    lay->addWidget(wrapped(QStringLiteral("Option1-If this is a brand new Heirloft installation press the continue button "
                                          "and new empty data files will be created."),
                           this));
    lay->addWidget(wrapped(QStringLiteral("Option 2-If you have a previous version of Heirloft and wish to update your data "
                                          "to the new version of Heirloft press the Upgrade button."),
                           this));
    lay->addWidget(wrapped(QStringLiteral("Option 3-If you are unsure how to proceed, press the Cancel button and no action "
                                          "will be taken."),
                           this));
    auto* go = button("cmdContinue", QStringLiteral("Continue"), this);
    auto* upgrade = button("cmdUpgrade", QStringLiteral("Upgrade"), this);
    auto* cancel = button("cmdCancel", QStringLiteral("Cancel"), this);
    lay->addLayout(buttonRow({go, upgrade, cancel}));
    setMinimumWidth(520);
    connect(go, &QPushButton::clicked, this, &WelcomeScreen::continueClicked);
    connect(upgrade, &QPushButton::clicked, this, &WelcomeScreen::upgradeClicked);
    connect(cancel, &QPushButton::clicked, this, &WelcomeScreen::reject);
}

void WelcomeScreen::continueClicked() {
    if (m_do.buildDataFolder) m_do.buildDataFolder();
    accept();
}

void WelcomeScreen::upgradeClicked() {
    if (m_do.buildDataFolder) m_do.buildDataFolder();
    if (m_do.importOlder) m_do.importOlder();
    accept();
}

void WelcomeScreen::reject() {
    QDialog::reject();
    if (m_do.endProgram) m_do.endProgram();
}

ImportOlderDialog::ImportOlderDialog(Ui& ui, std::function<QStringList(const QString&)> import,
                                     std::function<void()> close, QWidget* parent)
    : QDialog(parent), m_ui(ui), m_import(std::move(import)), m_close(std::move(close)),
      m_path(Version8Import::defaultFolder()) {
    setObjectName(QStringLiteral("frmwhichver"));
    setWindowTitle(QStringLiteral("Locate folder for current heirloft"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(wrapped(QStringLiteral("You have selected to upgrade from Heirloft version 8.  We need to know the drive "
                                          "letter and folder where where your Heirloft 8 is installed."),
                           this));
    lay->addWidget(new QLabel(QStringLiteral("Step 1:"), this));
    lay->addWidget(wrapped(QStringLiteral("The default folder for Heirloft 8 is shown below.  If you installed Heirloft 8 in "
                                          "a different folder then select it using the locate folder button below."),
                           this));
    auto* folderLabel = new QLabel(QStringLiteral("Folder"), this);
    m_folder = new QLineEdit(m_path, this);
    m_folder->setObjectName(QStringLiteral("txtFolder"));
    m_folder->setReadOnly(true);
    m_folder->setMinimumWidth(380);
    folderLabel->setBuddy(m_folder);
    auto* row = new QHBoxLayout;
    row->addWidget(folderLabel);
    row->addWidget(m_folder, 1);
    lay->addLayout(row);
    auto* locate = button("cmdLocate", QStringLiteral("Locate folder"), this);
    lay->addLayout(buttonRow({locate}));
    lay->addWidget(new QLabel(QStringLiteral("Step 3: Continue or Close:"), this));
    auto* go = button("cmdContinue", QStringLiteral("Continue"), this);
    auto* closeButton = button("cmdClose", QStringLiteral("Close"), this);
    lay->addLayout(buttonRow({go, closeButton}));
    lay->addWidget(wrapped(QStringLiteral("Special Note: If you have a version of Heirloft prior to version 8.0, this program "
                                          "will not upgrade your data.  Please call the Heirloft support line for assistance."),
                           this));
    setMinimumWidth(560);
    connect(locate, &QPushButton::clicked, this, &ImportOlderDialog::locateFolder);
    connect(go, &QPushButton::clicked, this, &ImportOlderDialog::continueClicked);
    connect(closeButton, &QPushButton::clicked, this, &ImportOlderDialog::reject);
}

void ImportOlderDialog::locateFolder() {
    m_path = m_ui.pickFolder(QStringLiteral("Select Folder where Heirloft 7 is installed1"), QDir::rootPath(), true);
    m_folder->setText(QDir::toNativeSeparators(m_path));
}

void ImportOlderDialog::continueClicked() {
    if (!Version8Import::isInstallation(m_path)) {
        m_ui.message(QStringLiteral("Oops, cannot find Heirloft 8 in the folder you selected, try again.."));
        if (auto* b = findChild<QPushButton*>(QStringLiteral("cmdLocate"))) b->setFocus();
        return;
    }
    const QStringList refused = m_import ? m_import(m_path) : QStringList();
    m_ui.note(QStringLiteral("Upgrade to version 9 finished....Starting Heirloft...."), 3000);
    if (!refused.isEmpty())
        m_ui.message(QStringLiteral("These collections were not imported:\n") + refused.join(u'\n'),
                     QStringLiteral("Locate folder for current heirloft"), Icon::Warning);
    accept();
}

void ImportOlderDialog::reject() {
    QDialog::reject();
    if (m_close) m_close();
}

} // namespace hl
