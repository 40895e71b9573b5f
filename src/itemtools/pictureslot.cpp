/*
 * Joins a picture box, a notice for a missing file and four buttons into one numbered slot, and
 * holds the helpers that check, accept and rotate picture files. The slot alters no file or
 * record: clicks and drops leave it as signals, and showPath() sets what it displays. The rotate
 * button, too, just emits a signal; rotatePictureFile() is a separate function that works on a
 * path.
 */
#include "itemtools/pictureslot.h"
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QImageReader>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSaveFile>
#include <QStyle>
#include <QTransform>
#include <QUrl>
#include "itemtools/picturebox.h"

namespace hl {

// The constructor looks up a row by position, slot 3 at index 2, so the rows must stay in slot
// order. The names follow no single pattern (slot 3 deletes with Command22, slot 4 with
// cmdDelete4), which is why they are listed and not computed.
const std::array<PictureSlotNames, 8>& pictureSlotNames() {
    static const std::array<PictureSlotNames, 8> names = {{
        {1, "Image1", "Text1", "Command8", "Command4", "Command20", "Command23"},
        {2, "Image2", "Text2", "Command9", "Command5", "Command21", "Command24"},
        {3, "Image3", "Text3", "Command14", "Command6", "Command22", "Command25"},
        {4, "Image4", "Text4", "Command15", "Command1", "cmdDelete4", "Command26"},
        {5, "Image5", "Text5", "Command16", "Command2", "cmdDelete5", "Command27"},
        {6, "Image6", "Text6", "Command17", "Command3", "cmdDelete6", "Command28"},
        {7, "Image7", "Text7", "Command18", "Command11", "cmdDelete7", "Command29"},
        {8, "Image8", "Text8", "Command19", "Command12", "cmdDelete8", "Command30"},
    }};
    return names;
}

QString missingPictureNotice(int slot) {
    const QString first = QStringLiteral("There is an image linked but the image file cannot be found on your system.  ");
    return slot == 1 ? first + QStringLiteral("Click on the View Links button to correct.")
                     : first + QStringLiteral("Click on the Add Picture button below to correct");
}

bool isPictureFileName(const QString& path) {
    static const QStringList kinds = {"png", "gif", "jpg", "bmp", "tif", "tiff", "jpeg", "jfif", "dib", "exif", "jpe",
                                      "emf"};
    // Judges by the name alone, without opening the file. Only the part after the last dot counts,
    // in any case: "scan.old.JPG" gives "jpg" and passes.
    return kinds.contains(QFileInfo(path).suffix().toLower());
}

QString droppedPicture(const QList<QUrl>& urls) {
    // Only the first of several dropped files is considered. A web address, or a file of another
    // kind, yields an empty string.
    if (urls.isEmpty() || !urls.first().isLocalFile()) return {};
    const QString path = urls.first().toLocalFile();
    return isPictureFileName(path) ? path : QString();
}

RotateResult rotatePictureFile(const QString& path) {
    const QString p = path.trimmed();
    if (p.isEmpty()) return RotateResult::NoImage;
    if (!QFileInfo(p).isFile()) return RotateResult::NotFound;
    QImageReader reader(p);
    const QImage image = reader.read();
    if (image.isNull()) return RotateResult::Unreadable;
    // A positive angle turns clockwise in Qt, so an image of 200 by 100 becomes 100 by 200.
    const QImage turned = image.transformed(QTransform().rotate(90));
    QSaveFile out(p);
    // QSaveFile writes to a temporary file and replaces the picture only in commit(), so a failed
    // open or save leaves the old picture as it was. The data is PNG whatever the suffix.
    if (!out.open(QIODevice::WriteOnly) || !turned.save(&out, "PNG") || !out.commit()) return RotateResult::Unwritable;
    return RotateResult::Rotated;
}

PictureSlot::PictureSlot(int slot, QWidget* parent) : QWidget(parent), m_slot(slot) {
    // `slot` must be 1 to 8, since the index is not checked.
    const PictureSlotNames& n = pictureSlotNames()[size_t(slot - 1)];
    setObjectName(QStringLiteral("slot%1").arg(slot));
    m_picture = new PictureBox(this);
    m_picture->setObjectName(n.picture);
    m_picture->setAccessibleName(QStringLiteral("Picture %1").arg(slot));
    m_picture->setFrameShape(QFrame::Box);
    m_picture->setMinimumSize(120, 90);
    m_picture->setAcceptDrops(true);
    m_picture->setDragOut(true);
    // Drops arrive at the picture box, which has no drop handling of its own; the filter lets the
    // slot deal with them in eventFilter().
    m_picture->installEventFilter(this);
    m_notice = new QPlainTextEdit(missingPictureNotice(slot), this);
    m_notice->setObjectName(n.notice);
    m_notice->setReadOnly(true);
    m_notice->setToolTip(QStringLiteral("Click on picture to view in a larger screen"));
    m_notice->setMinimumSize(120, 90);
    m_notice->hide();

    auto button = [this](const QString& name, const QString& tip, const QString& caption, QStyle::StandardPixmap icon) {
        auto* b = new QPushButton(style()->standardIcon(icon), caption, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        b->setAccessibleName(caption.isEmpty() ? tip : caption);
        return b;
    };
    // Slot 8 has words on its add, edit and delete buttons. The other slots show icons only, and
    // there the tooltip serves as the accessible name.
    const bool last = slot == 8;
    m_add = button(n.add, QStringLiteral("Add an image"), last ? QStringLiteral("Add Picture 8") : QString(),
                   QStyle::SP_FileDialogNewFolder);
    m_edit = button(n.edit, QStringLiteral("Click here to edit this image"), last ? QStringLiteral("Edit") : QString(),
                    QStyle::SP_FileDialogDetailedView);
    m_delete = button(n.remove, QStringLiteral("Delete this image"),
                      last ? QStringLiteral("Delete Picture 8") : QString(), QStyle::SP_DialogDiscardButton);
    m_rotate = button(n.rotate, QStringLiteral("Rotate Image"), QString(), QStyle::SP_BrowserReload);

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_picture, 0, 0, 1, 4);
    // Same cell as the picture: showPath() makes one of the two visible and hides the other.
    grid->addWidget(m_notice, 0, 0, 1, 4);
    grid->addWidget(m_add, 1, 0);
    grid->addWidget(m_edit, 1, 1);
    grid->addWidget(m_delete, 1, 2);
    grid->addWidget(m_rotate, 1, 3);
    grid->setRowStretch(0, 1);

    connect(m_picture, &PictureBox::clicked, this, &PictureSlot::pictureClicked);
    connect(m_picture, &PictureBox::dragFinished, this, &PictureSlot::dragFinished);
    connect(m_add, &QPushButton::clicked, this, &PictureSlot::addClicked);
    connect(m_edit, &QPushButton::clicked, this, &PictureSlot::editClicked);
    connect(m_delete, &QPushButton::clicked, this, &PictureSlot::deleteClicked);
    connect(m_rotate, &QPushButton::clicked, this, &PictureSlot::rotateClicked);
}

// An empty path does not count as missing, so the picture box stays visible, with its placeholder
// if it has one.
void PictureSlot::showPath(const QString& path) {
    const PictureState st = pictureState(path);
    m_picture->setPicturePath(path);
    m_picture->setVisible(st != PictureState::Missing);
    m_notice->setVisible(st == PictureState::Missing);
}

bool PictureSlot::dropData(const QMimeData* data) {
    if (!data || !data->hasUrls()) return false;
    // Emitted even when the dropped file is no picture; the path is then empty, and receivers must
    // expect that. The return value says only that the data held URLs.
    emit filesDropped(droppedPicture(data->urls()));
    return true;
}

bool PictureSlot::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_picture) {
        if (event->type() == QEvent::DragEnter || event->type() == QEvent::DragMove) {
            // Drag-enter and drag-move events derive from QDropEvent, so one cast serves both. Any
            // URL is welcomed at this stage; the kind of file is checked at the drop.
            auto* e = static_cast<QDropEvent*>(event);
            if (e->mimeData()->hasUrls()) e->acceptProposedAction();
            else e->ignore();
            return true;
        }
        if (event->type() == QEvent::Drop) {
            auto* e = static_cast<QDropEvent*>(event);
            if (!dropData(e->mimeData())) return false;
            e->acceptProposedAction();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace hl
