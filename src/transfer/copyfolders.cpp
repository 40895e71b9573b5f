/*
 * Lets the user pick a source and a target folder and copies the files of the first into the
 * second. Each pick stores a path and calls refresh(), which redraws both boxes and decides
 * whether the copy button is usable. The copying itself is done by copyFolder(), after
 * folderCopyRefusal() has passed the pair. A refused pair leaves the dialog open for another
 * choice; once copying starts, the dialog closes at the end whatever the outcome.
 */
#include "transfer/copyfolders.h"
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScopeGuard>
#include <QVBoxLayout>
#include "items/screenservices.h"
#include "platform/ui/ui.h"
#include "transfer/foldercopy.h"
#include "transfer/formparts.h"
#include "transfer/progresswindow.h"

namespace hl::transfer {

CopyFoldersDialog::CopyFoldersDialog(ScreenServices& services, QWidget* parent) : QDialog(parent), m_services(services) {
    setUpForm(*this, QStringLiteral("copyfiles"), QStringLiteral("Copy folders "));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(wrappedText(QStringLiteral("This feature will copy all the files in the source folder to the target folder."), this));
    m_pickSource = dialogButton(this, QStringLiteral("cmdSource"), QStringLiteral("Select source folder"));
    m_sourceBox = readOnlyBox(QStringLiteral("txtSource"), QStringLiteral("Source folder"), this);
    m_pickTarget = dialogButton(this, QStringLiteral("cmdTarget"), QStringLiteral("Select target folder"));
    m_targetBox = readOnlyBox(QStringLiteral("txtTarget"), QStringLiteral("Target folder"), this);
    // Each button shares a row with the box that shows its folder; the stretch of 1 gives the box
    // the spare width.
    for (auto [button, box] : {std::pair{m_pickSource, m_sourceBox}, std::pair{m_pickTarget, m_targetBox}}) {
        auto* r = new QHBoxLayout;
        button->setMinimumWidth(150);
        r->addWidget(button);
        r->addWidget(box, 1);
        lay->addLayout(r);
    }
    m_copy = dialogButton(this, QStringLiteral("cmdCopy"), QStringLiteral("Copy Folder"));
    m_close = closeButton(this);
    lay->addLayout(formRow({m_copy}, {m_close}));
    onClick(m_pickSource, QStringLiteral("copyfiles.cmdSource"), [this] {
                m_source = pick(QStringLiteral("Select Source Folder"));
                refresh();
            });
    onClick(m_pickTarget, QStringLiteral("copyfiles.cmdTarget"), [this] {
                m_target = pick(QStringLiteral("Select Target Image Folder"));
                refresh();
            });
    onClick(m_copy, QStringLiteral("copyfiles.cmdCopy"), [this] { copy(); });
    refresh();
}

// An empty answer is returned as it is, so the caller's earlier choice is cleared and refresh()
// disables the copy button again.
QString CopyFoldersDialog::pick(const QString& title) {
    // The folder as the picker answers it, less its closing separator.
    QString folder = m_services.ui().pickFolder(title, QString(), true);
    // "/data/pics/" becomes "/data/pics"; the size test keeps a lone "/" from being cut to
    // nothing, which would read as no folder chosen.
    if (folder.size() > 1 && folder.endsWith(u'/')) folder.chop(1);
    return folder;
}

void CopyFoldersDialog::refresh() {
    m_sourceBox->setText(QDir::toNativeSeparators(m_source));
    m_targetBox->setText(QDir::toNativeSeparators(m_target));
    m_copy->setEnabled(!m_source.isEmpty() && !m_target.isEmpty());
}

void CopyFoldersDialog::copy() {
    Ui& ui = m_services.ui();
    const QString refusal = folderCopyRefusal(m_source, m_target);
    if (!refusal.isEmpty()) {
        // Another pair of folders may be chosen.
        ui.message(refusal, QStringLiteral("Copy folders "), Icon::Warning);
        return;
    }
    // The buttons are not enabled again, because past this point the dialog is going to close.
    for (QPushButton* b : {m_pickSource, m_pickTarget, m_copy, m_close}) b->setEnabled(false);
    // Declared ahead of the progress window, so that window is destroyed first and the dialog
    // accepted after it, also when an exception leaves the function.
    const auto closeAfter = qScopeGuard([this] { accept(); });
    ui.note(QStringLiteral("Starting copying...this may take a some time...."), 2 * m_noteScale);
    ProgressWindow progress(this);
    const FolderCopyResult result = copyFolder(m_source, m_target, progress);
    if (!result.failures.isEmpty())
        ui.message(QStringLiteral("%1 file(s) were copied; these could not be copied:\n\n%2")
                       .arg(result.copied)
                       .arg(result.failures.join(u'\n')),
                   QStringLiteral("Copy folders "), Icon::Warning);
    ui.note(QStringLiteral("Copying completed....."), 2 * m_noteScale);
}

} // namespace hl::transfer
