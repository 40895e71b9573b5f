/*
 * Edits one long text of the current item in a modal window, next to its first three pictures. The
 * constructor builds the window and loads the field through reload(); commit() is the one place
 * that writes it back. Leaving the box, the spell check, the Save button, Esc and the window's
 * close request all go through commit(). The window closes only after a commit that succeeded, and
 * two flags keep closing and committing from running into themselves.
 */
#include "itemtabs/longtexteditor.h"
#include "items/screenservices.h"
#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include "items/pictures.h"
#include "items/picturestate.h"
#include "items/picturebox.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/state.h"
#include "tables/names.h"
#include "platform/forms/dialogparts.h"

namespace hl {

namespace {
const char* kNotice =
    "There is an image linked but the image file cannot be found on your system.  "
    "Click on the Add Picture button below to correct";
}

// `m_vaultix` is taken from `m_ws`, so `m_ws` must stay declared before it in the class: members
// are initialized in declaration order.
LongTextEditor::LongTextEditor(ScreenServices& services, const LongTextCase& which, const QString& field,
                               QWidget* parent)
    : QDialog(parent, kNoWindowControls),
      m_ws(services.workspace()), m_state(services.state()), m_ui(services.ui()), m_services(services),
      m_vaultix(m_ws[tables::items]),
      m_field(field), m_cache(std::make_unique<PictureCache>()) {
    setObjectName(which.program);
    setModal(true);
    setWindowTitle(which.title);

    auto* left = new QVBoxLayout;
    if (which.heading) {
        auto* heading = new QLabel(which.title, this);
        heading->setObjectName(QStringLiteral("lblHeading"));
        left->addWidget(heading);
    }
    m_edit = new QPlainTextEdit(this);
    m_edit->setObjectName(QStringLiteral("edtText"));
    m_edit->setAccessibleName(which.title);
    m_edit->setTabChangesFocus(false);  // Tab types a tab character
    // The filter lets eventFilter() see the box lose focus, which is when the text is committed.
    m_edit->installEventFilter(this);
    left->addWidget(m_edit, 1);

    auto* save = new QPushButton(style()->standardIcon(QStyle::SP_DialogSaveButton), QStringLiteral("Save && Close"),
                                 this);
    save->setObjectName(QStringLiteral("cmdSaveClose"));
    save->setToolTip(QStringLiteral("Click here to save and close this screen"));
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter could then press
    // one.
    save->setAutoDefault(false);
    auto* spell = new QPushButton(style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                  QStringLiteral("Spell Check"), this);
    spell->setObjectName(QStringLiteral("cmdSpellCheck"));
    spell->setToolTip(QStringLiteral("Click here to spell check this description"));
    spell->setAutoDefault(false);
    spell->setEnabled(bool(m_services.spellChecker()));  // until the spell checker is part of the program
    connect(save, &QPushButton::clicked, this, &LongTextEditor::saveAndClose);
    connect(spell, &QPushButton::clicked, this, &LongTextEditor::spellCheck);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(save);
    buttons->addWidget(spell);
    buttons->addStretch();
    left->addLayout(buttons);

    // The first three pictures, decided once when the editor opens.
    auto* right = new QVBoxLayout;
    auto* hint = new QLabel(QStringLiteral("Click on picture to view larger image"), this);
    hint->setObjectName(QStringLiteral("lblClickPicture"));
    right->addWidget(hint);
    for (int i = 0; i < 3; ++i) {
        const QString path = m_vaultix.eof() ? QString() : m_vaultix.trimmed(QStringLiteral("image%1").arg(i + 1));
        // The path is kept in the shared state and the click handler below reads it from there at
        // click time, so a later change to `itemPictures` changes what a click opens.
        m_state.itemPictures[i] = path;
        auto* thumb = new PictureBox(m_cache.get(), this);
        thumb->setObjectName(QStringLiteral("imgPicture%1").arg(i + 1));
        thumb->setMinimumSize(160, 120);
        thumb->setAcceptDrops(false);
        thumb->setAccessibleName(QStringLiteral("Picture %1").arg(i + 1));
        auto* notice = new QPlainTextEdit(QString::fromLatin1(kNotice), this);
        notice->setObjectName(QStringLiteral("txtNotice%1").arg(i + 1));
        notice->setReadOnly(true);
        notice->setToolTip(QStringLiteral("Click on image to view in larger screen"));
        notice->setMinimumSize(160, 120);
        const PictureState st = pictureState(path);
        if (st == PictureState::Present) thumb->showFile(path);
        else thumb->clear();  // an empty slot is a blank picture
        // Thumbnail and notice share one slot and exactly one of them is visible: the notice for a
        // linked file that is missing, the thumbnail for a picture or an empty slot.
        thumb->setVisible(st != PictureState::Missing);
        notice->setVisible(st == PictureState::Missing);
        connect(thumb, &PictureBox::clicked, this, [this, i] {
            m_services.showPicture(m_state.itemPictures[i], this);
        });
        right->addWidget(thumb);
        right->addWidget(notice);
    }
    right->addStretch();

    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 1);
    top->addLayout(right);
    resize(820, 560);
    // Loading comes last because it needs `m_edit` to exist.
    reload();
    m_edit->setFocus();
}

// Defined here because the header only forward-declares PictureCache, and unique_ptr needs the
// complete type to delete it.
LongTextEditor::~LongTextEditor() = default;

// An unknown program shows up as a case without a field and throws before a window is built. The
// call returns when the editor has closed.
void LongTextEditor::run(ScreenServices& services, const QString& program, QWidget* parent) {
    const LongTextCase& c = longTextCase(program);
    if (c.field.isEmpty()) throw Error(QStringLiteral("No long-text editor is named ") + program);
    LongTextEditor e(services, c, c.field, parent);
    e.exec();
}

// The field name handed to the editor is built from the index, not taken from the caller's text;
// index 0 means the text named no user-defined field.
void LongTextEditor::runUserDef(ScreenServices& services, const QString& fieldToEdit, QWidget* parent) {
    const int n = userdefIndex(fieldToEdit);
    if (n == 0) throw Error(QStringLiteral("\"%1\" is not a user-defined field").arg(fieldToEdit));
    LongTextEditor e(services, longTextCase(QStringLiteral("edituserdef")), userdefField(n), parent);
    e.exec();
}

// Replaces the whole content of the box, and with it the undo history, so typed text must be
// committed first.
void LongTextEditor::reload() {
    const QString stored = m_vaultix.eof() ? QString() : m_vaultix.text(m_field);
    m_edit->setPlainText(memoForEditor(stored));
}

// With no current item there is nowhere to write, so it reports success and the window can still
// close.
bool LongTextEditor::commit() {
    if (m_vaultix.eof()) return true;
    const QString typed = m_edit->toPlainText();
    // The comparison is made in the editor's form of the text. A difference that comes merely from
    // converting the stored text for display does not count as an edit, and opening and closing
    // the window leaves the record alone.
    if (memoForEditor(m_vaultix.text(m_field)) == typed) return true;
    try {
        m_vaultix.put(m_field, memoFromEditor(typed));
        return true;
    } catch (const Error& e) {
        m_ui.message(e.message(), windowTitle(), Icon::Warning);
        return false;
    }
}

void LongTextEditor::saveAndClose() {
    // A second call while closing does nothing, and a refused text leaves the window open with the
    // typing still in the box.
    if (m_closing || !commit()) return;
    m_ws.flushAll();
    // Set before accept(), so that a close event raised on the way out is let through by
    // closeEvent() and not sent back here.
    m_closing = true;
    QDialog::accept();
}

// The checker is given the field's name, not the text in the box. The typing therefore has to be
// in the record before the check, and the box is loaded again afterwards to show what the check
// changed.
void LongTextEditor::spellCheck() {
    if (!commit()) return;
    if (const ScreenServices::SpellCheck check = m_services.spellChecker()) check(m_field);
    reload();
}

bool LongTextEditor::eventFilter(QObject* watched, QEvent* event) {
    // The message shown by a failed commit can itself take the focus and raise another FocusOut;
    // the flag stops that from starting a second commit. The result is not needed here: refused
    // text stays in the box and is tried again at the next commit.
    if (watched == m_edit && event->type() == QEvent::FocusOut && !m_committing) {
        m_committing = true;
        commit();
        m_committing = false;
    }
    return QDialog::eventFilter(watched, event);
}

void LongTextEditor::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange && !isActiveWindow()) m_services.setHelpTopic(0);
    QDialog::changeEvent(e);
}

// A close request is first ignored and turned into Save & Close. If the commit succeeds, accept()
// ends the dialog; if not, the window stays.
void LongTextEditor::closeEvent(QCloseEvent* e) {
    if (m_closing) {
        QDialog::closeEvent(e);
        return;
    }
    e->ignore();
    saveAndClose();
}

} // namespace hl
