/*
 * Builds the tab of eight picture slots and passes what the user does there on to the main screen.
 * Each click, drop or drag end on a slot goes through the screen's run under a program name, and
 * the screen does the work for the given slot number. Display runs the other way: refreshImages
 * hands each slot's picture and notice to the screen to fill, while refresh sets the header and
 * the folder box. The links dialog and the default folder are handled here.
 */
#include "items/imagestab.h"
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include "items/icons.h"
#include "items/itemscreen.h"
#include "items/picturebox.h"
#include "items/imagelinks.h"
#include "items/pagehelpers.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/names.h"

namespace hl {

// Built once, on the first call. The rows must stay in slot order, because PictureSlot takes its
// names from place slot - 1: slot 4 reads index 3 and so names its delete button `cmdDelete4`.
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

// The slot must be 1 to 8; it indexes the name table without a check.
PictureSlot::PictureSlot(int slot, PictureCache* cache, QWidget* parent) : QWidget(parent), m_slot(slot) {
    const PictureSlotNames& n = pictureSlotNames()[size_t(slot - 1)];
    setObjectName(QStringLiteral("slot%1").arg(slot));
    m_picture = new PictureBox(cache, this);
    m_picture->setObjectName(n.picture);
    m_picture->setAccessibleName(QStringLiteral("Picture %1").arg(slot));
    m_notice = new QPlainTextEdit(missingPictureNotice(slot), this);
    m_notice->setObjectName(n.notice);
    m_notice->setReadOnly(true);
    m_notice->setToolTip(QStringLiteral("Click on picture to view in a larger screen"));
    m_notice->setAccessibleName(QStringLiteral("Picture %1").arg(slot));
    m_notice->hide();

    auto button = [this](const QString& name, const QString& tip, const QString& caption, const QIcon& icon) {
        auto* b = new QPushButton(icon, caption, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        // A button with only an icon has no caption to be read out, so its tooltip becomes the
        // accessible name.
        b->setAccessibleName(caption.isEmpty() ? tip : caption);
        return b;
    };
    // Slot 8 alone has captions beside the icons of its add, edit and delete buttons; the rotate
    // button has none in any slot.
    const bool last = slot == 8;
    m_add = button(n.add, QStringLiteral("Add an image"), last ? QStringLiteral("Add Picture 8") : QString(), icons::add());
    m_edit = button(n.edit, QStringLiteral("Click here to edit this image"), last ? QStringLiteral("Edit") : QString(),
                    icons::edit());
    m_delete = button(n.remove, QStringLiteral("Delete this image"), last ? QStringLiteral("Delete Picture 8") : QString(),
                      icons::remove());
    m_rotate = button(n.rotate, QStringLiteral("Rotate Image"), QString(), icons::rotate());

    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(2, 2, 2, 2);
    grid->addWidget(m_picture, 0, 0, 1, 4);
    // The notice lies in the same cells as the picture, so one of the two has to be hidden at a
    // time; it starts hidden above.
    grid->addWidget(m_notice, 0, 0, 1, 4);
    grid->addWidget(m_add, 1, 0);
    grid->addWidget(m_edit, 1, 1);
    grid->addWidget(m_delete, 1, 2);
    grid->addWidget(m_rotate, 1, 3);
    // Extra height goes to the picture row, and the buttons keep theirs.
    grid->setRowStretch(0, 1);
}

ImagesTab::ImagesTab(ItemScreen* screen, ScreenServices& services, QWidget* parent)
    : ToolPage(screen, services, parent) {
    setObjectName(QStringLiteral("pgImages"));
    ItemScreen* s = itemScreen();

    auto* slotGrid = new QGridLayout;
    for (int n = 1; n <= 8; ++n) {
        auto* slot = new PictureSlot(n, &s->pictureCache(), this);
        m_slots << slot;
        // Fills two rows of four. Slot 4 gives row 3 / 4 = 0 and column 3; slot 5 gives row 4 / 4
        // = 1 and column 0.
        slotGrid->addWidget(slot, (n - 1) / 4, (n - 1) % 4);
        // Wraps an action so that it runs through the screen's run. `name` is kept as a bare
        // pointer, so callers must pass text that lives as long as the connection, as the string
        // literals below do.
        auto cmd = [this, s](const char* name, std::function<void()> f) {
            return [s, name, f] { s->run(QString::fromLatin1(name), f); };
        };
        connect(slot->picture(), &PictureBox::clicked, this, cmd("Image.Click", [s, n] { s->viewPicture(n); }));
        // The dropped files arrive as an argument, which the wrapper above cannot pass on, so this
        // connection is written out.
        connect(slot->picture(), &PictureBox::filesDropped, this,
                [s, n](const QStringList& files) { s->run(QStringLiteral("Image.DragDrop"), [s, n, files] { s->dropOnSlot(n, files); }); });
        connect(slot->picture(), &PictureBox::dragFinished, this, cmd("Image.EndDrag", [s, n] { s->dragEnded(n); }));
        connect(slot->addButton(), &QPushButton::clicked, this, cmd("add_pict", [s, n] { s->addPicture(n); }));
        connect(slot->editButton(), &QPushButton::clicked, this, cmd("imageedit", [s, n] { s->editPicture(n); }));
        connect(slot->deleteButton(), &QPushButton::clicked, this, cmd("Delete.Click", [s, n] { s->deletePicture(n); }));
        connect(slot->rotateButton(), &QPushButton::clicked, this, cmd("Rotate.Click", [s, n] { s->rotatePicture(n); }));
    }

    auto command = [this](const QString& name, const QString& caption, const QString& tip, QStyle::StandardPixmap icon) {
        auto* b = new QPushButton(style()->standardIcon(icon), caption, this);
        b->setObjectName(name);
        b->setToolTip(tip);
        return b;
    };
    QPushButton* links = command(QStringLiteral("Command10"), QStringLiteral("View Links"),
                                 QStringLiteral("Click here to view the location of these images on your computer"),
                                 QStyle::SP_FileLinkIcon);
    QPushButton* refreshButton = command(QStringLiteral("Command7"), QStringLiteral("Refresh Pictures"),
                                   QStringLiteral("Click here to refresh these images after editing the images"),
                                   QStyle::SP_BrowserReload);
    QPushButton* folder = command(QStringLiteral("Command13"), QStringLiteral("Set Folder"),
                                  QStringLiteral("Click here to set the folder location where the images of the objects "
                                                 "for this appraisal are located on your computer"),
                                  QStyle::SP_DirOpenIcon);
    connect(links, &QPushButton::clicked, this, [this, s] { s->run(QStringLiteral("Command10.Click"), [this] { viewLinks(); }); });
    connect(refreshButton, &QPushButton::clicked, this, [s] { s->run(QStringLiteral("Command7.Click"), [s] { s->refreshPictures(); }); });
    connect(folder, &QPushButton::clicked, this, [this, s] { s->run(QStringLiteral("Command13.Click"), [this] { setFolder(); }); });
    m_folder = new QLineEdit(this);
    m_folder->setObjectName(QStringLiteral("Edit1"));
    // The folder is not typed here; it changes through Set Folder, which stores it in the config
    // table.
    m_folder->setReadOnly(true);
    m_folder->setToolTip(
        QStringLiteral("This is the folder that will be automatically opened when you attach images to an object"));
    m_folder->setAccessibleName(QStringLiteral("Default folder for images"));

    auto wrapped = [this](const QString& t) {
        auto* l = new QLabel(t, this);
        l->setWordWrap(true);
        return l;
    };
    auto* side = new QVBoxLayout;
    side->addWidget(wrapped(QStringLiteral("Single left click on picture to view larger image")));
    side->addWidget(links);
    side->addWidget(wrapped(QStringLiteral("You can use the View Links button to see the location where Heirloft is "
                                           "looking for the image.")));
    side->addWidget(refreshButton);
    side->addWidget(wrapped(QStringLiteral(
        "Use the Edit Picture button to open this picture in your default image editor.  In your editor you can make "
        "any changes to the picture.  When you close your editor, click the Refresh Picture button above to refresh "
        "this screen with the changes.")));
    side->addWidget(folder);
    side->addWidget(m_folder);
    side->addWidget(wrapped(QStringLiteral(
        "Setting the default folder for images will open that folder automatically when you attach images to items.")));
    auto* legend = new QGroupBox(QStringLiteral("Legend"), this);
    auto* lg = new QGridLayout(legend);
    const QList<std::pair<QIcon, QString>> keys = {
        {icons::add(), QStringLiteral("-Add Image")},
        {icons::remove(), QStringLiteral("-Delete Image")},
        {icons::edit(), QStringLiteral("-Edit Image")}};
    for (int i = 0; i < keys.size(); ++i) {
        auto* pic = new QLabel(legend);
        pic->setPixmap(keys[i].first.pixmap(16, 16));
        lg->addWidget(pic, i, 0);
        lg->addWidget(new QLabel(keys[i].second, legend), i, 1);
    }
    side->addWidget(legend);
    side->addStretch();

    m_header = newHeader();
    auto* body = new QHBoxLayout;
    // The slots take four parts of the spare width for each one of the side column.
    body->addLayout(slotGrid, 4);
    body->addLayout(side, 1);
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_header);
    top->addLayout(body, 1);
    // Both calls write through m_header, m_folder and the slots, so they must come after those
    // have been made.
    refresh();
    refreshImages();
}

void ImagesTab::refresh() {
    showHeader(m_header);
    WorkArea* cfg = itemScreen()->workspace().find(tables::config);
    // With no config table, or no row in it, the box is cleared instead of keeping the last
    // folder.
    m_folder->setText(cfg && !cfg->eof() ? cfg->trimmed(QStringLiteral("img_loc")) : QString());
}

void ImagesTab::refreshImages() {
    // The choice between picture and notice is left to the screen, which gets both widgets of each
    // slot.
    for (PictureSlot* slot : m_slots) itemScreen()->showSlot(slot->slot(), slot->picture(), slot->notice());
}

void ImagesTab::activated() {
    // The image path values from the item, then every slot again.
    itemScreen()->refreshPictures();
    refresh();
}

// Runs the links dialog over the item table and carries out the repairs it asks for. The dialog
// lives on the stack, so its connections end with this call, and the pictures are refreshed
// whether or not a link was repaired.
void ImagesTab::viewLinks() {
    ItemScreen* s = itemScreen();
    s->workspace().select(tables::items);
    ImageLinksDialog links(m_services, this);
    connect(&links, &ImageLinksDialog::repairRequested, this, [s](int slot) {
        // Both calls finish before the dialog's emit returns, so the dialog then reads the path as
        // it stands after the picker. Queuing this connection would make it read the old path.
        pictures::addPicture(s->workspace(), s->ui(), slot);
        s->records().storePicturePaths();
    });
    // The dialog sends this as it closes, before exec returns, so the cache has been cleared by
    // the time refreshPictures runs below.
    connect(&links, &ImageLinksDialog::picturesForgotten, this, [s] { s->pictureCache().clear(); });
    links.exec();
    s->refreshPictures();
}

void ImagesTab::setFolder() {
    ItemScreen* s = itemScreen();
    // The table is taken by reference with no null test, unlike in refresh, so this counts on the
    // config table being open.
    WorkArea& cfg = s->workspace()[tables::config];
    const QString chosen = s->ui().pickFolder(QStringLiteral("Select Image Folder"), m_folder->text(), true);
    // Cancel clears the default folder.
    if (!cfg.eof()) cfg.put(QStringLiteral("img_loc"), chosen);
    s->redisplay();
}

} // namespace hl
