/*
 * Keeps the item list, the eight picture frames and the position in the items table in step. The
 * constructor builds the widgets and connects both the step buttons and the table's moved signal
 * to showItem(), which refreshes the paths in the shared state, hands one to each frame and lets
 * the list follow. The work area comes from the services, so stepping here moves the position that
 * other users of that work area see.
 */
#include "pictures/imagebrowser.h"
#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QVBoxLayout>
#include "items/itemrecords.h"
#include "items/screenservices.h"
#include "pictures/imageframe.h"
#include "items/itemstepping.h"
#include "platform/core/guard.h"
#include "platform/forms/browsegrid.h"
#include "platform/forms/stepper.h"
#include "platform/table/workspace.h"
#include "tables/names.h"
#include "tables/state.h"
#include "platform/forms/dialogparts.h"

namespace hl {

ImageBrowser::ImageBrowser(ScreenServices& services, Viewer viewer, QWidget* parent)
    : QDialog(parent, kNoWindowControls), m_services(services),
      m_viewer(std::move(viewer)),
      m_records(std::make_unique<ItemRecords>(services.workspace(), services.state(), services.ui())) {
    setObjectName(QStringLiteral("imagemanager"));
    setWindowTitle(QStringLiteral("Browse Items with Images"));
    setModal(true);
    Workspace& ws = services.workspace();
    ws.select(tables::items);
    // Made before the frames, because each frame connects to its loaded signal while it is
    // constructed.
    m_loader = new PictureLoader(this);

    m_list = new BrowseGrid(&ws[tables::items],
                            {{QStringLiteral("id"), QStringLiteral("Id")},
                             {QStringLiteral("name"), QStringLiteral("Item Name")},
                             {QStringLiteral("desc"), QStringLiteral("Item Description")}},
                            this);
    m_list->setObjectName(QStringLiteral("grdItems"));
    m_list->setAccessibleName(QStringLiteral("Items"));
    m_list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The highlight stays visible when the list does not have the focus.
    QPalette pal = m_list->palette();
    pal.setColor(QPalette::Inactive, QPalette::Highlight, pal.color(QPalette::Active, QPalette::Highlight));
    pal.setColor(QPalette::Inactive, QPalette::HighlightedText, pal.color(QPalette::Active, QPalette::HighlightedText));
    m_list->setPalette(pal);
    m_list->horizontalHeader()->setStretchLastSection(true);
    m_list->setMinimumWidth(360);

    auto* pictures = new QGridLayout;
    for (int slot = 1; slot <= 8; ++slot) {
        auto* f = new ImageFrame(m_loader, this);
        f->setObjectName(QStringLiteral("Image%1").arg(slot));
        f->setToolTip(QStringLiteral("Click on image to view in larger screen"));
        f->setAccessibleName(QStringLiteral("Picture %1").arg(slot));
        f->setMinimumSize(150, 120);
        connect(f, &ImageFrame::clicked, this, guarded(QStringLiteral("showpict"), [this, f] {
            // The path is read at the click, so it belongs to the item shown at that moment. The
            // viewer is tested because calling an empty std::function throws.
            if (m_viewer && !f->path().isEmpty()) m_viewer(f->path());
        }));
        // Slots 1 to 4 fill the first row and 5 to 8 the second: slot 6 gives 5 / 4 = 1 and 5 % 4
        // = 1, the second column of the second row. m_frames keeps the same order, and frame()
        // relies on slot n being at index n - 1.
        pictures->addWidget(f, (slot - 1) / 4, (slot - 1) % 4);
        m_frames << f;
    }

    auto button = [this](const char* name, const char* caption, const char* tip) {
        return dialogButton(this, QString::fromLatin1(name), QString::fromLatin1(caption), QString::fromLatin1(tip));
    };
    WorkArea& v = ws[tables::items];
    auto* first = button("cmdFirst", "First Item", "Click here to highlight the previous object in the list");
    auto* previous = button("cmdPrevious", "Previous Item", "Click here to highlight the previous object in the list");
    auto* next = button("cmdNext", "Next Item", "Click here to highlight the next object in the list");
    auto* last = button("cmdLast", "Last Item", "Click here to highlight the next object in the list");
    auto* close = button("cmdClose", "Close", "Click here to close this screen");
    auto* spinner = new Stepper(this);
    spinner->setObjectName(QStringLiteral("spnItems"));
    spinner->setFocusPolicy(Qt::NoFocus);
    spinner->setAccessibleName(QStringLiteral("Previous or next item"));
    connect(first, &QPushButton::clicked, this, [this, &v] { move([&v] { stepping::first(v); }); });
    connect(previous, &QPushButton::clicked, this, [this, &v] { move([&v] { stepping::previous(v); }); });
    connect(next, &QPushButton::clicked, this, [this, &v] { move([this, &v] { stepping::next(v, m_services.ui()); }); });
    connect(last, &QPushButton::clicked, this, [this, &v] { move([&v] { stepping::last(v); }); });
    // The spinner clicks the buttons instead of stepping by itself, so both ways share one guarded
    // path; up means the previous item.
    connect(spinner, &Stepper::up, this, [previous] { previous->click(); });
    connect(spinner, &Stepper::down, this, [next] { next->click(); });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    // However the item table moves (the list by mouse or keys, the buttons), the pictures follow.
    connect(&v, &WorkArea::moved, this, guarded(QStringLiteral("imagemanager"), [this] { showItem(); }));

    auto* buttons = new QHBoxLayout;
    // The casts give the braced list a single element type; with QPushButton and Stepper pointers
    // mixed it could not be deduced.
    for (QWidget* w : {static_cast<QWidget*>(first), static_cast<QWidget*>(previous), static_cast<QWidget*>(spinner),
                       static_cast<QWidget*>(next), static_cast<QWidget*>(last)})
        buttons->addWidget(w);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* body = new QHBoxLayout;
    body->addWidget(m_list, 2);
    body->addLayout(pictures, 5);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(body, 1);
    lay->addLayout(buttons);
    resize(1180, 560);
    // The frames may not have their final size yet; a later resize makes them ask for their
    // pictures again.
    showItem();
}

ImageBrowser::~ImageBrowser() = default;

void ImageBrowser::run(ScreenServices& services, Viewer viewer, QWidget* parent) {
    ImageBrowser dlg(services, std::move(viewer), parent);
    dlg.exec();
}

// Runs one step and then refreshes, both inside the guard, so a step that throws skips the
// refresh. If the step also emits moved, showItem() runs twice and the frames drop the answers to
// the first run. The name hides QWidget::move() within this class.
void ImageBrowser::move(const std::function<void()>& step) {
    ErrorTrap::guard(QStringLiteral("imagemanager"), [&] {
        step();
        showItem();
    });
}

void ImageBrowser::showItem() {
    // The picture paths again from the item, then each frame: blank for an empty slot, the
    // picture when its file exists, its path in an empty frame when the file is missing.
    m_records->storePicturePaths();
    const QStringList& p = m_services.state().itemPictures;
    // value() gives an empty string past the end of the list, so with three stored paths the
    // frames at index 3 to 7 go blank instead of reading out of range.
    for (int i = 0; i < m_frames.size(); ++i) m_frames[i]->showPath(p.value(i));
    m_list->followTable();
}

void ImageBrowser::keyPressEvent(QKeyEvent* e) {
    // Escape ends the dialog as accepted, like the Close button; QDialog itself would reject.
    if (e->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void ImageBrowser::changeEvent(QEvent* e) {
    // The help topic is cleared when the dialog loses the focus.
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) m_services.setHelpTopic(0);
    QDialog::changeEvent(e);
}

} // namespace hl
