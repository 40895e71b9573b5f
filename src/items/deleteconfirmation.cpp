/*
 * Asks a yes-or-no question before a row is deleted and remembers whether the deletion took place.
 * The caller's remove function is kept until Yes is clicked; its result goes into m_deleted before
 * the dialog closes, so deleted() can be read afterwards.
 */
#include "items/deleteconfirmation.h"
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include "items/itemrecords.h"
#include "platform/forms/dialogparts.h"
#include "platform/core/guard.h"

namespace hl {

// The lambda holds a reference to `records`, so that object must outlive the dialog.
DeleteConfirmation::DeleteConfirmation(ItemRecords& records, QWidget* parent)
    : DeleteConfirmation([&records] { return records.deleteCurrent(); }, parent) {}

DeleteConfirmation::DeleteConfirmation(std::function<bool()> remove, QWidget* parent) : QDialog(parent), m_remove(std::move(remove)) {
    setObjectName(QStringLiteral("delconfirm"));
    setWindowTitle(QStringLiteral("Delete Item Confirmation"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    setModal(true);
    auto* text = new QLabel(QStringLiteral("Are you sure you want to delete this item?"), this);
    text->setObjectName(QStringLiteral("lblQuestion"));
    QFont f = text->font();
    f.setPointSizeF(f.pointSizeF() * 1.15);
    text->setFont(f);
    auto* yes = new QPushButton(QStringLiteral("Yes-Delete It"), this);
    yes->setObjectName(QStringLiteral("cmdYes"));
    auto* no = new QPushButton(QStringLiteral("No"), this);
    no->setObjectName(QStringLiteral("cmdNo"));
    no->setDefault(true);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(iconHeading(this, QStyle::SP_MessageBoxWarning, text));
    lay->addSpacing(12);
    lay->addLayout(buttonRow({yes, no}));
    connect(yes, &QPushButton::clicked, this, guarded(QStringLiteral("delconfirm"), [this](auto&&...) {
        // The dialog accepts on either result, so the dialog code tells only that Yes was clicked;
        // ask deleted() whether a row went.
        m_deleted = m_remove();
        accept();
    }));
    connect(no, &QPushButton::clicked, this, &QDialog::reject);
}

} // namespace hl
