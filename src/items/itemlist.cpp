/*
 * Builds a modal list from one pass over the caller's work area, then moves that same work area as
 * the selection changes. The pass fills the visible rows and m_recnos in step, so a row number is
 * also the index of its record number. The dialog copies no records and holds only a reference, so
 * the work area must outlive it.
 */
#include "items/itemlist.h"
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>
#include "platform/core/guard.h"
#include "platform/table/workarea.h"

namespace hl {

ItemListDialog::ItemListDialog(WorkArea& items, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_items(items) {
    setObjectName(QStringLiteral("itemlist"));
    setWindowTitle(QStringLiteral("Double click on item to go to"));
    setModal(true);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstItems"));
    m_list->setToolTip(QStringLiteral("Double click on the object you wish to display on the screen"));
    m_list->setAccessibleName(windowTitle());
    m_list->setUniformItemSizes(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    close->setToolTip(QStringLiteral("Click here to close this screen"));
    close->setDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(close);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(m_list, 1);
    lay->addLayout(buttons);

    // The rows in the present order and filter, read without anyone seeing the table move.
    QStringList shown;
    int current = -1;
    {
        // Blocked until the end of this scope, so the restoring move below is silent too.
        const QSignalBlocker quiet(&m_items);
        // Zero marks "past the end": no row is then preselected and the table goes to its top.
        const qint64 here = m_items.eof() ? 0 : m_items.recno();
        const int name = m_items.fieldIndex(QStringLiteral("name"));
        const int desc = m_items.fieldIndex(QStringLiteral("desc"));
        for (m_items.goTop(); !m_items.eof(); m_items.skip(1)) {
            // Taken before the append, so the size is this row's index: with records 7, 3, 9 and 3
            // current, it gives 1.
            if (m_items.recno() == here) current = int(m_recnos.size());
            m_recnos << m_items.recno();
            shown << m_items.value(name).toText().trimmed() + QLatin1Char(' ') + m_items.value(desc).toText().trimmed();
        }
        if (here > 0) m_items.go(here);
        else m_items.goTop();
    }
    m_list->addItems(shown);
    if (current >= 0) m_list->setCurrentRow(current);

    // Connected after the preselection, so opening the list does not itself move the table.
    connect(m_list, &QListWidget::currentRowChanged, this, guarded(QStringLiteral("itemlist.lstItems"), [this](int row) {
        if (row >= 0 && row < m_recnos.size()) m_items.go(m_recnos[row]);
    }));
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    resize(460, 520);
}

void ItemListDialog::run(WorkArea& items, QWidget* parent) {
    ItemListDialog dlg(items, parent);
    dlg.exec();
}

} // namespace hl
