/*
 * Lists the eight picture paths of a table's current row, each with a button for the state of its
 * file, and lets a broken link be repaired in place. showSlot reads the row and the disk again and
 * updates path box, button and stored state together. The repair itself is handed out through a
 * signal, and the slot is read again right after the emit, so the receiver must have changed the
 * row by the time it returns.
 */
#include "items/imagelinks.h"
#include <QContextMenuEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPixmapCache>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include "items/screenservices.h"
#include "items/pagehelpers.h"
#include "items/screenparts.h"
#include "items/picturestate.h"
#include "platform/core/guard.h"
#include "platform/table/workspace.h"
#include "tables/names.h"
#include "platform/forms/dialogparts.h"

namespace hl {

namespace {
constexpr int kHelpTopic = 5900;

// Slot 3 gives the field `image3`; slots count from 1 while the arrays count from 0.
QString imageField(int slot) { return QStringLiteral("image%1").arg(slot); }
} // namespace

LinkStatus linkStatus(const QString& path) {
    switch (pictureState(path)) {
    case PictureState::Empty: return LinkStatus::Hidden;
    case PictureState::Present: return LinkStatus::FileOk;
    case PictureState::Missing: break;
    }
    return LinkStatus::FileNotFound;
}

ImageLinksDialog::ImageLinksDialog(ScreenServices& services, QWidget* parent, const QString& table)
    : QDialog(parent, kNoWindowControls), m_services(services),
      m_vaultix(services.workspace()[table.isEmpty() ? tables::items : table]) {
    const bool items = table.isEmpty() || table == tables::items;
    setObjectName(QStringLiteral("imagelinks"));
    setModal(true);
    setWindowTitle(QStringLiteral("Image Links"));
    clearPictures();

    auto* top = new QVBoxLayout(this);
    auto* intro = new QLabel(QStringLiteral("If \"File not found\" appears in any of the status buttons to the right "
                                            "of the link, click the button to fix the image link."),
                             this);
    intro->setWordWrap(true);
    top->addWidget(intro);

    auto* grid = new QGridLayout;
    grid->addWidget(new QLabel(QStringLiteral("Status"), this), 0, 2);
    for (int slot = 1; slot <= 8; ++slot) {
        auto* cap = new QLabel(QStringLiteral("Image %1:").arg(slot), this);
        auto* box = new QLineEdit(this);
        box->setObjectName(QStringLiteral("txtImage%1").arg(slot));
        box->setReadOnly(true);
        box->setMinimumWidth(420);
        cap->setBuddy(box);
        if (items) withEditMenu(box, m_services);
        auto* status = new QPushButton(this);
        status->setObjectName(QStringLiteral("cmdStatus%1").arg(slot));
        // Push buttons in a dialog are auto-default, so without this Enter could press a status
        // button and start a repair.
        status->setAutoDefault(false);
        connect(status, &QPushButton::clicked, this, guarded(QStringLiteral("imagelinks"), [this, slot](auto&&...) { repair(slot); }));
        m_paths[size_t(slot - 1)] = box;
        m_status[size_t(slot - 1)] = status;
        grid->addWidget(cap, slot, 0);
        grid->addWidget(box, slot, 1);
        grid->addWidget(status, slot, 2);
        // showSlot writes through both arrays, so this slot's widgets must be stored in them
        // first.
        showSlot(slot);
    }
    top->addLayout(grid);

    auto* close = new QPushButton(style()->standardIcon(QStyle::SP_DialogCloseButton), QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setAutoDefault(false);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    auto* help = topicHelpLink(m_services, kHelpTopic, this);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(help);
    bottom->addStretch();
    bottom->addWidget(close);
    top->addLayout(bottom);
}

void ImageLinksDialog::showSlot(int slot) {
    // With no current row the path is empty, which hides the button just as an empty slot does.
    const QString path = m_vaultix.eof() ? QString() : m_vaultix.trimmed(imageField(slot));
    const LinkStatus st = linkStatus(path);
    m_state[size_t(slot - 1)] = st;
    m_paths[size_t(slot - 1)]->setText(path);
    QPushButton* b = m_status[size_t(slot - 1)];
    // A hidden button keeps its old caption and color; both are set again before it is next
    // visible.
    b->setVisible(st != LinkStatus::Hidden);
    if (st == LinkStatus::FileOk) {
        b->setText(QStringLiteral("File OK"));
        b->setStyleSheet(QStringLiteral("color: rgb(0, 255, 0);"));
    } else if (st == LinkStatus::FileNotFound) {
        b->setText(QStringLiteral("File not found"));
        b->setStyleSheet(QStringLiteral("color: rgb(255, 0, 0);"));
    }
}

void ImageLinksDialog::repair(int slot) {
    // The file is looked for again instead of trusting m_state, so a link whose file has come back
    // since is not sent to repair.
    if (m_vaultix.eof() || linkStatus(m_vaultix.trimmed(imageField(slot))) != LinkStatus::FileNotFound) return;
    emit repairRequested(slot);
    showSlot(slot);
}

void ImageLinksDialog::changeEvent(QEvent* e) {
    // Losing activation sets the topic to 0, so this window's topic holds only while it is active.
    if (e->type() == QEvent::ActivationChange) m_services.setHelpTopic(isActiveWindow() ? kHelpTopic : 0);
    QDialog::changeEvent(e);
}

void ImageLinksDialog::clearPictures() {
    // Pictures replaced on disk are read again by the screens that show them.
    QPixmapCache::clear();
    emit picturesForgotten();
}

void ImageLinksDialog::done(int r) {
    // Both accept and reject end in done, so Close and Esc each clear the pictures, before exec
    // returns to the caller.
    clearPictures();
    QDialog::done(r);
}

} // namespace hl
