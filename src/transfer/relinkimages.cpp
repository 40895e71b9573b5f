/*
 * Asks for the folder the pictures were moved to and starts the tested relink of the open
 * collection. The constructor leaves Go disabled; selectFolder() stores the choice in m_folder and
 * enables Go only for a real choice; go() hands that folder to relinkImages() and then closes the
 * dialog. Both commands run through onClick(), and so under the error trap.
 */
#include "transfer/relinkimages.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include "items/screenservices.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "transfer/formparts.h"
#include "transfer/relink.h"
#include "tables/names.h"

namespace hl::transfer {

RelinkImagesDialog::RelinkImagesDialog(ScreenServices& services, QWidget* parent)
    : QDialog(parent), m_services(services) {
    setUpForm(*this, QStringLiteral("changeimagespath"), QStringLiteral("Relink Images"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(wrappedText(QStringLiteral("Use this when you have manually moved the images to a new folder ."), this));
    lay->addWidget(wrappedText(QStringLiteral("This does not move or copy the images.  Please move or copy the images to the "
                                            "new folder before running this program."), this));
    auto* warning = wrappedText(QStringLiteral("It is strongly suggested to make a quick backup before running this program!"), this);
    warning->setObjectName(QStringLiteral("lblWarning"));
    warning->setStyleSheet(QStringLiteral("color: #c00000; font-weight: bold;"));
    lay->addWidget(warning);
    m_select = dialogButton(this, QStringLiteral("cmdSelect"), QStringLiteral("Select new folder"));
    lay->addLayout(formRow({m_select}));
    auto* caption = new QLabel(QStringLiteral("New Folder Selected"), this);
    m_folderBox = readOnlyBox(QStringLiteral("txtNewFolder"), QStringLiteral("New Folder Selected"), this);
    caption->setBuddy(m_folderBox);
    auto* boxRow = new QHBoxLayout;
    boxRow->addWidget(caption);
    boxRow->addWidget(m_folderBox, 1);
    lay->addLayout(boxRow);
    m_go = dialogButton(this, QStringLiteral("cmdGo"), QStringLiteral("Go"));
    m_go->setEnabled(false);
    m_close = closeButton(this);
    lay->addLayout(formRow({m_go}, {m_close}));
    onClick(m_select, QStringLiteral("changeimagespath.cmdSelect"), [this] {
                selectFolder();
            });
    onClick(m_go, QStringLiteral("changeimagespath.cmdGo"), [this] { go(); });
}

void RelinkImagesDialog::selectFolder() {
    // A cancelled choice comes back empty and replaces an earlier one: the box is cleared and Go
    // is disabled again, so go() does not run without a folder.
    m_folder = m_services.ui().pickFolder(QStringLiteral("Select Folder where images for this collection are stored"),
                                          QString(), true);
    m_folderBox->setText(m_folder);
    m_go->setEnabled(!m_folder.isEmpty());
    (m_folder.isEmpty() ? m_select : m_go)->setFocus();
}

void RelinkImagesDialog::go() {
    // The notes and the report question appear while the relink runs; with the buttons disabled a
    // second click cannot start it again or close the dialog under it.
    for (QPushButton* b : {m_select, m_go, m_close}) b->setEnabled(false);
    // The guard closes the dialog on leaving go(), also when relinkImages() throws.
    const auto closeAfter = qScopeGuard([this] { accept(); });
    // The workspace's own item table is relinked, not a second opening of it, and is left on its
    // first row.
    relinkImages(m_services.workspace()[tables::items], m_services.ui(), m_services.reports(), m_folder,
                 m_noteScale);
}

} // namespace hl::transfer
