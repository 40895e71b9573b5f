/*
 * Asks for one key and hands it to findItem(), which moves the current row of the item table. A
 * hit closes the dialog; a miss empties the box for another try. The dialog's result code does not
 * tell a hit from giving up, since Close, Esc and a hit all accept. An event filter on the box
 * sets its colour on focus and selects a barcode already in it.
 */
#include "finding/finddialog.h"
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QVBoxLayout>
#include "items/screenservices.h"
#include "platform/core/guard.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/captions.h"
#include "tables/names.h"
#include "tables/state.h"
#include "platform/forms/dialogparts.h"

namespace hl {

FindDialog::FindDialog(ScreenServices& services, FindKey key, QWidget* parent)
    : QDialog(parent, kNoWindowControls), m_services(services),
      m_idCaption(captions::caption(services.workspace(), QStringLiteral("id"), QString())) {
    // Set here and not in the initializer list: m_case is declared before m_idCaption, so there it
    // would be built from a caption that does not exist yet.
    m_case = findCase(key, m_idCaption);
    setObjectName(key == FindKey::Id ? "find" : key == FindKey::Name ? "find1" : key == FindKey::Barcode ? "find2" : "findonlineid");
    setWindowTitle(m_case.caption);
    setModal(true);
    auto* prompt = new QLabel(m_case.prompt, this);
    m_box = new QLineEdit(this);
    m_box->setObjectName(QStringLiteral("txtFind"));
    m_box->setMaxLength(m_case.maxChars);
    m_box->setAccessibleName(m_case.prompt);
    prompt->setBuddy(m_box);
    // The validator admits up to six digits and nothing else, because findItem() compares barcodes
    // as numbers.
    if (key == FindKey::Barcode) {
        m_box->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,6}")), m_box));
        m_box->setInputMask(QString());
    }
    m_box->installEventFilter(this);
    m_find = new QPushButton(QStringLiteral("Find"), this);
    m_find->setObjectName(QStringLiteral("cmdFind"));
    m_find->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(prompt);
    lay->addWidget(m_box);
    lay->addLayout(buttonRow({m_find, close}));
    connect(m_find, &QPushButton::clicked, this, guarded(objectName() + ".cmdFind", [this](bool) { find(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    setMinimumWidth(340);
}

void FindDialog::run(ScreenServices& services, FindKey key, QWidget* parent) {
    FindDialog dlg(services, key, parent);
    dlg.exec();
}

bool FindDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_box && event->type() == QEvent::FocusIn) {
        // The box takes the focus colour and keeps it when the focus leaves.
        if (m_case.focusColour) {
            const QColor c = m_services.state().bcget;
            m_box->setStyleSheet(QStringLiteral("QLineEdit { background-color: %1; }").arg(c.name()));
        }
        // Put off until the focus event, and a mouse click that caused it, have been handled,
        // since the box's own handling can change the selection. With m_box as context, the call
        // is dropped if the box is destroyed first.
        if (m_case.key == FindKey::Barcode) QTimer::singleShot(0, m_box, [b = m_box] { b->selectAll(); });
    }
    return QDialog::eventFilter(watched, event);
}

void FindDialog::keyPressEvent(QKeyEvent* e) {
    // Esc presses "Close": the current row stays where it is.
    if (e->key() == Qt::Key_Escape) {
        accept();
        return;
    }
    QDialog::keyPressEvent(e);
}

void FindDialog::find() {
    const FindResult r = findItem(m_services.workspace(), m_case.key, m_box->text(), m_idCaption);
    // A hit can carry a note too: a found barcode shows one for 500 ms.
    if (!r.note.isEmpty()) m_services.ui().note(r.note, r.noteMs);
    if (r.found) {
        accept();
        return;
    }
    m_box->clear();
    // A click on Find can leave the focus on the button; giving it back to the box also runs the
    // event filter again.
    m_box->setFocus();
}

} // namespace hl
