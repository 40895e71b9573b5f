/*
 * Builds a window that shows one picture slot of the current item and keeps its buttons and boxes
 * in step. The image buttons go through showPicture(), which limits the number, reads the slot's
 * path and chooses between the frame and the no-image label; the item buttons first step through
 * the items table, then show picture 1. Both ways end in refresh(), which works from m_number and
 * the frame's path, so these must be set before it runs.
 */
#include "pictures/slideshow.h"
#include <QCloseEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include "items/itemrecords.h"
#include "items/screenservices.h"
#include "pictures/imageframe.h"
#include "items/itemstepping.h"
#include "platform/core/guard.h"
#include "platform/forms/binding.h"
#include "platform/table/workspace.h"
#include "tables/names.h"
#include "tables/state.h"

namespace hl {

namespace {
// Each text is both a tooltip and the key by which button() finds its tool button, so the table in
// the constructor and the lookups must share these constants.
const char* const kPreviousImage = "Previous Image of this Item";
const char* const kNextImage = "Next Image of this Item";
const char* const kPreviousItem = "Previous Item";
const char* const kNextItem = "Next Item";
const char* const kClose = "Close Slideshow";
} // namespace

Slideshow::Slideshow(ScreenServices& services, QWidget* parent)
    : QWidget(parent, Qt::Window), m_services(services),
      m_binder(std::make_unique<FormBinder>(services.workspace(), services.ui())),
      m_records(std::make_unique<ItemRecords>(services.workspace(), services.state(), services.ui())) {
    setObjectName(QStringLiteral("slideshow"));
    setWindowTitle(QStringLiteral("Heirloft Item  Image Slideshow"));
    setAttribute(Qt::WA_DeleteOnClose);
    // No separator is added here, so programdir must end with one.
    const QString icon = services.state().programdir + QStringLiteral("icons/vaultix.png");
    if (QFileInfo(icon).isFile()) setWindowIcon(QIcon(icon));
    m_binder->setFocusColors(services.state().bcget, services.state().bclost);
    m_loader = new PictureLoader(this);

    m_picture = new ImageFrame(m_loader, this);
    m_picture->setObjectName(QStringLiteral("Image1"));
    m_picture->setAccessibleName(QStringLiteral("Picture"));
    m_picture->setMinimumSize(480, 360);
    m_picture->setCursor(Qt::ArrowCursor);
    m_noImage = new QLabel(QStringLiteral("No Image Available"), this);
    m_noImage->setObjectName(QStringLiteral("lblNoImage"));
    m_noImage->setAlignment(Qt::AlignCenter);
    m_noImage->setMinimumSize(480, 360);
    QFont big = m_noImage->font();
    big.setPointSize(big.pointSize() + 8);
    big.setBold(true);
    m_noImage->setFont(big);
    m_noImage->setVisible(false);

    auto box = [this](const char* name, const QString& caption, bool readOnly) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setAccessibleName(caption);
        e->setReadOnly(readOnly);
        // Tab skips the read-only boxes, while a click still gives them the focus so that their
        // text can be selected and copied.
        if (readOnly) e->setFocusPolicy(Qt::ClickFocus);
        return e;
    };
    m_id = box("txtId", QStringLiteral("Item ID:"), false);
    m_name = box("txtName", QStringLiteral("Item name"), false);
    m_numberBox = box("txtImageNumber", QStringLiteral("Image #:"), true);
    m_numberBox->setMaximumWidth(50);
    m_path = box("txtPath", QStringLiteral("Picture path"), true);
    m_binder->bindText(m_id, tables::items, QStringLiteral("id"));
    m_binder->bindText(m_name, tables::items, QStringLiteral("name"));
    auto* idLabel = new QLabel(QStringLiteral("Item ID:"), this);
    idLabel->setBuddy(m_id);
    auto* numberLabel = new QLabel(QStringLiteral("Image #:"), this);
    numberLabel->setBuddy(m_numberBox);

    const std::pair<const char*, QStyle::StandardPixmap> pictures[] = {
        {kPreviousImage, QStyle::SP_ArrowLeft}, {kNextImage, QStyle::SP_ArrowRight},
        {kPreviousItem, QStyle::SP_MediaSkipBackward}, {kNextItem, QStyle::SP_MediaSkipForward},
        {kClose, QStyle::SP_DialogCloseButton}};
    auto* buttons = new QHBoxLayout;
    for (const auto& [tip, pixmap] : pictures) {
        auto* b = new QToolButton(this);
        b->setIcon(style()->standardIcon(pixmap));
        b->setIconSize(QSize(32, 32));
        b->setToolTip(QString::fromLatin1(tip));
        b->setAccessibleName(QString::fromLatin1(tip));
        buttons->addWidget(b);
        m_buttons << b;
    }
    buttons->addStretch();
    connect(button(kPreviousImage), &QToolButton::clicked, this, guarded(QStringLiteral("slideshow"), [this](bool) { previousImage(); }));
    connect(button(kNextImage), &QToolButton::clicked, this, guarded(QStringLiteral("slideshow"), [this](bool) { nextImage(); }));
    connect(button(kPreviousItem), &QToolButton::clicked, this, guarded(QStringLiteral("slideshow"), [this](bool) { previousItem(); }));
    connect(button(kNextItem), &QToolButton::clicked, this, guarded(QStringLiteral("slideshow"), [this](bool) { nextItem(); }));
    connect(button(kClose), &QToolButton::clicked, this, &QWidget::close);

    auto* fields = new QGridLayout;
    fields->addWidget(idLabel, 0, 0);
    fields->addWidget(m_id, 0, 1);
    fields->addWidget(m_name, 0, 2);
    fields->addWidget(numberLabel, 0, 3);
    fields->addWidget(m_numberBox, 0, 4);
    fields->addWidget(m_path, 1, 0, 1, 5);
    fields->setColumnStretch(2, 1);
    auto* lay = new QVBoxLayout(this);
    // Picture and label have equal stretch, and a hidden widget takes no room in the layout, so
    // the visible one fills the area.
    lay->addWidget(m_picture, 1);
    lay->addWidget(m_noImage, 1);
    lay->addLayout(fields);
    lay->addLayout(buttons);

    // On opening picture 1 shows (blank when its slot is empty; the no-image label stays
    // hidden until a picture button or an item button shows a slot).
    m_records->storePicturePaths();
    m_number = 1;
    m_picture->showPath(services.state().itemPictures.value(0));
    refresh();
    resize(720, 620);
}

// Defined here, where FormBinder and ItemRecords are complete types: the unique_ptr members need
// that to destroy them, and the header only forward-declares both.
Slideshow::~Slideshow() = default;

// Compares the whole tooltip and returns null when none matches. refresh() uses the result
// directly, so the image buttons must be in m_buttons before its first call.
QToolButton* Slideshow::button(const QString& tooltip) const {
    for (QToolButton* b : m_buttons)
        if (b->toolTip() == tooltip) return b;
    return nullptr;
}

void Slideshow::showPicture(int k) {
    // The image buttons' methods may ask for one past either end: from 8, nextImage() asks for 9
    // and gets 8; from 1, previousImage() asks for 0 and gets 1.
    k = qBound(1, k, 8);
    m_records->storePicturePaths();
    // Pictures count from 1 and slots from 0, so picture 3 is slot 2. An absent slot gives an
    // empty path.
    const QString path = m_services.state().itemPictures.value(k - 1);
    // An empty slot, or a file that is gone, shows the no-image label.
    const bool none = path.isEmpty() || !QFileInfo(path).isFile();
    m_picture->setVisible(!none);
    m_noImage->setVisible(none);
    // The frame gets the path even while it is hidden, because refresh() fills the path box from
    // the frame and not from the slot.
    m_picture->showPath(path);
    m_number = k;
    refresh();
}

void Slideshow::refresh() {
    button(kPreviousImage)->setEnabled(m_number > 1);
    button(kNextImage)->setEnabled(m_number < 8);
    m_numberBox->setText(QString::number(m_number));
    m_path->setText(m_picture->path());
    m_binder->refresh();
}

void Slideshow::nextItem() {
    stepping::next(m_services.workspace()[tables::items], m_services.ui());
    // Restarts at picture 1 whether or not the step reached another item, so an image number is
    // not carried over between items.
    showPicture(1);
}

void Slideshow::previousItem() {
    stepping::previous(m_services.workspace()[tables::items]);
    showPicture(1);
}

void Slideshow::closeEvent(QCloseEvent* e) {
    // Must come before the event is accepted: with WA_DeleteOnClose set, closing destroys the
    // window and its binder, and an edit still in the focused box has to be committed while both
    // exist.
    m_binder->commitFocus();
    e->accept();
}

} // namespace hl
