/*
 * Asks where the zip of a transfer set should go and whether pictures go along, then has a
 * SetMaker build it. The chosen folder lives in m_zipFolder, which holds a placeholder until a
 * usable folder is picked; showFolder() derives both the box text and the create button from it.
 * The picture folder is read once at construction, while the collection's tables are open, and is
 * passed on later. Creating the set ends the form, on success and on failure alike.
 */
#include "transfer/createtransferset.h"
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QStorageInfo>
#include <QVBoxLayout>
#include "items/screenservices.h"
#include "platform/ui/ui.h"
#include "transfer/creation.h"
#include "transfer/formparts.h"
#include "transfer/progresswindow.h"
#include "tables/state.h"
#include "transfer/staging.h"

namespace hl::transfer {

CreateTransferSetDialog::CreateTransferSetDialog(ScreenServices& services, QWidget* parent)
    : CommandForm(services, 6500, parent), m_zipFolder(kNoZipFolder) {
    setUpForm(*this, QStringLiteral("createtransferset"), QStringLiteral("Create Collection Transfer Set"));
    makeStagingFolder(services.state());
    // Kept in the form because SetMaker closes the collection before it copies pictures. The copy
    // in the shared state serves code outside this form.
    m_pictLoc = pictureFolder(services.workspace());
    services.state().pictloc = m_pictLoc;

    auto* lay = new QVBoxLayout(this);
    lay->addWidget(wrappedText(QStringLiteral("A transfer set is a compressed zip file that will allow you to move your "
                                            "collections to another computer that has Heirloft installed."), this));
    lay->addWidget(wrappedText(QStringLiteral("Below is the temporary location for the zip file"), this));
    m_folderBox = readOnlyBox(QStringLiteral("txtZipFolder"), QStringLiteral("Folder for the transfer set zip file"), this);
    m_folderBox->setToolTip(QStringLiteral("This is the folder you have selected"));
    lay->addWidget(m_folderBox);
    lay->addWidget(wrappedText(QStringLiteral("If you wish to point the transfer set to another location like a removable "
                                            "disk, click the button below."), this));
    m_location = dialogButton(this, QStringLiteral("cmdLocation"), QStringLiteral("Change Location"), QStringLiteral("Click here to select the folder to save the transfer set files to"));
    lay->addLayout(formRow({m_location}));
    lay->addWidget(wrappedText(QStringLiteral("Pictures of your objects will also be copied to the transfer set if you have "
                                            "set the location of the pictures in the Options screen."), this));
    m_images = new QCheckBox(QStringLiteral("Include item images"), this);
    m_images->setObjectName(QStringLiteral("chkImages"));
    m_images->setToolTip(QStringLiteral("Check this box to include the object images in the transfer set"));
    lay->addWidget(m_images);
    m_create = dialogButton(this, QStringLiteral("cmdCreate"), QStringLiteral("Create Set"), QStringLiteral("Click here to create the transfer set files"));
    m_close = closeButton(this, QStringLiteral("Click here to close this screen"));
    lay->addLayout(formRow({m_create}, {m_close}));
    m_creating = new QLabel(QStringLiteral("Creating the transfer set....."), this);
    m_creating->setObjectName(QStringLiteral("lblCreating"));
    m_creating->hide();
    lay->addWidget(m_creating);

    onClick(m_location, QStringLiteral("createtransferset.cmdLocation"), [this] {
                changeLocation();
            });
    onClick(m_create, QStringLiteral("createtransferset.cmdCreate"), [this] {
                createSet();
            });
    showFolder();
}

// Has to be called after every change of m_zipFolder, or the button and the box no longer match
// it. Comparing with the placeholder is what keeps a set from being made without a folder.
void CreateTransferSetDialog::showFolder() {
    m_folderBox->setText(m_zipFolder);
    m_create->setEnabled(m_zipFolder != kNoZipFolder);
}

void CreateTransferSetDialog::changeLocation() {
    Ui& ui = m_services.ui();
    const QString chosen = ui.pickFolder(QStringLiteral("Select folder to copy appraisal to"), QString(), true,
                                         QStringLiteral("Locate the folder where you wish to create the appraisal transfer set"));
    // Reset before the answer is looked at, so an empty answer or a full disk also drops the
    // folder chosen earlier and leaves the create button disabled.
    m_zipFolder = kNoZipFolder;
    if (!chosen.isEmpty()) {
        const QStorageInfo disk(chosen);
        // Refuses a disk with no free byte at all; it does not estimate the size of the zip. When
        // the volume cannot be determined, the folder is accepted without this test.
        if (disk.isValid() && disk.bytesAvailable() < 1)
            ui.message(QStringLiteral("Not enough space on this disk for a zip file.  Try another disk"),
                       QStringLiteral("Not enough space"));
        else
            m_zipFolder = chosen;
    }
    showFolder();
}

void CreateTransferSetDialog::createSet() {
    m_busy = true;
    m_creating->show();
    // The casts give the list one element type, since the four controls are of different classes.
    for (QWidget* w : {static_cast<QWidget*>(m_create), static_cast<QWidget*>(m_location),
                       static_cast<QWidget*>(m_close), static_cast<QWidget*>(m_images)})
        w->setEnabled(false);
    ProgressWindow progress(this);
    SetMaker maker(m_services.workspace(), m_services.state(), m_services.ui(), m_services.desktop(), progress);
    // Passes on the milliseconds per second, so a shortened scale also shortens the maker's notes.
    maker.setNoteScale(m_noteScale);
    // Declared last, so it runs first on the way out: the busy mark is cleared, then the form is
    // accepted, and then the maker and the progress window are destroyed.
    const auto closeAfter = qScopeGuard([this] {
        m_busy = false;
        accept();
    });
    // The returned path is not needed here, because the maker tells the user about success and
    // failure itself.
    maker.make(m_zipFolder, m_images->isChecked(), m_pictLoc);
}

} // namespace hl::transfer
