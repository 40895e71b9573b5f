#include "transfer/retrievetransferset.h"
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include "items/screenservices.h"
#include "platform/ui/ui.h"
#include "transfer/formparts.h"
#include "transfer/progresswindow.h"
#include "transfer/retrieval.h"
#include "transfer/staging.h"

namespace hl::transfer {

RetrieveTransferSetDialog::RetrieveTransferSetDialog(ScreenServices& services, QWidget* parent)
    : CommandForm(services, 6500, parent) {
    setUpForm(*this, QStringLiteral("retreivetransferset"), QStringLiteral("Retreive Collection Transfer Set"));
    makeStagingFolder(services.state());
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(wrappedText(QStringLiteral("Use this screen to retrieve the transfer set that was created on another "
                                            "computer using Heirloft.  Click Locate File to locate the zip file of the "
                                            "transfer set."), this));
    lay->addWidget(wrappedText(QStringLiteral("Click the Retreive set button to copy the appraisal to this computer.  If the "
                                            "collection already exists, it will be updated with any changes."), this));
    lay->addWidget(wrappedText(QStringLiteral("If the collection does not exist on this computer it will be created and all "
                                            "the collection information will be loaded on this computer. See the online "
                                            "help for more detailed information."), this));
    m_locate = dialogButton(this, QStringLiteral("cmdLocate"), QStringLiteral("Locate File"));
    lay->addLayout(formRow({m_locate, new QLabel(QStringLiteral("<---Click here to locate the transfer set zip file"), this)}));
    m_fileBox = readOnlyBox(QStringLiteral("txtZipFile"), QStringLiteral("Transfer set zip file"), this);
    lay->addWidget(m_fileBox);
    m_retrieve = dialogButton(this, QStringLiteral("cmdRetrieve"), QStringLiteral("Retrieve Set"));
    m_retrieve->setEnabled(false);
    m_close = closeButton(this);
    lay->addLayout(formRow({m_retrieve}, {m_close}));
    onClick(m_locate, QStringLiteral("retreivetransferset.cmdLocate"), [this] {
                locate();
            });
    onClick(m_retrieve, QStringLiteral("retreivetransferset.cmdRetrieve"), [this] {
                retrieveSet();
            });
}

// A cancelled pick also replaces the earlier path: the box is emptied and "Retrieve Set" is
// disabled until another file is chosen. The note lasts three seconds' worth of m_noteScale, which
// is 3000 milliseconds at 1000 a second.
void RetrieveTransferSetDialog::locate() {
    Ui& ui = m_services.ui();
    m_zipFile = ui.pickFile(QStringLiteral("Locate the folder containing the zip file"), QString(),
                            {QStringLiteral("Transfer sets (*.zip *.ZIP)")}, false, QString(),
                            QStringLiteral("Select"));
    if (m_zipFile.isEmpty()) ui.note(QStringLiteral("No Transfer Set Zip File Selected.... try again"), 3 * m_noteScale);
    m_fileBox->setText(m_zipFile);
    m_retrieve->setEnabled(!m_zipFile.isEmpty());
}

void RetrieveTransferSetDialog::retrieveSet() {
    m_busy = true;
    // "Locate File" is disabled too, so m_zipFile cannot change under the running retrieval, which
    // was given it by reference.
    for (QPushButton* b : {m_retrieve, m_locate, m_close}) b->setEnabled(false);
    // The retriever keeps a reference to this window, so the window has to be declared first and
    // outlive it.
    ProgressWindow progress(this);
    SetRetriever retriever(m_services.workspace(), m_services.state(), m_services.ui(), progress);
    retriever.setNoteScale(m_noteScale);
    // Declared last, the guard runs first on the way out, also after an exception. It clears
    // m_busy and enables the buttons before accept(), so the form is no longer marked busy when it
    // closes.
    const auto closeAfter = qScopeGuard([this] {
        m_busy = false;
        for (QPushButton* b : {m_retrieve, m_locate, m_close}) b->setEnabled(true);
        accept();
    });
    // The result is not needed here: retrieve() has already shown its own message for each
    // outcome, and the form closes after any of them.
    retriever.retrieve(m_zipFile);
}

} // namespace hl::transfer
