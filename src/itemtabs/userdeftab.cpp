/*
 * Builds ten memo boxes in two columns of five, binds each to its own field of the item table and
 * opens the large editor when one is double clicked. Box numbers run from 1 to 10 while the lists
 * that keep boxes and captions start at 0, so the loop must append them in number order.
 */
#include "itemtabs/userdeftab.h"
#include "tables/captions.h"
#include <QGridLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>
#include "items/itemscreen.h"
#include "items/longtext.h"
#include "itemtabs/longtexteditor.h"
#include "items/pagehelpers.h"
#include "platform/forms/binding.h"
#include "tables/names.h"

namespace hl {

UserDefTab::UserDefTab(ItemScreen* screen, ScreenServices& services, QWidget* parent)
    : ToolPage(screen, services, parent) {
    setObjectName(QStringLiteral("pgUserDef"));
    ItemScreen* s = itemScreen();
    auto* grid = new QGridLayout;
    for (int n = 1; n <= 10; ++n) {
        const QString field = userdefField(n);
        auto* e = new QPlainTextEdit(this);
        e->setObjectName(QStringLiteral("Edit%1").arg(n));
        e->setToolTip(QStringLiteral("Double click edit in larger screen"));
        e->setTabChangesFocus(true);
        // The captions are read once, when the window opens.
        const QString fallback = QStringLiteral("Userdef%1").arg(n, 2, 10, QLatin1Char('0'));
        QLabel* cap = captionFor(e, captions::storedCaption(s->workspace(), field, fallback), this);
        cap->setObjectName(QStringLiteral("lblUser%1").arg(n));
        s->binder().bindMemo(e, tables::items, field);
        withEditMenu(e, m_services);
        onDoubleClick(e, [this, n] { itemScreen()->run(QStringLiteral("edituserdef"), [this, n] { openEditor(n); }); });
        // Each box takes two grid rows, caption above text: n = 7 gives row 2, column 1, with its
        // text in row 3.
        const int row = (n - 1) % 5 * 2, col = (n - 1) / 5;
        grid->addWidget(cap, row, col);
        grid->addWidget(e, row + 1, col);
        m_edits << e;
        m_captions << cap;
    }
    m_header = newHeader();
    auto* top = new QVBoxLayout(this);
    top->addWidget(m_header);
    top->addLayout(grid, 1);
}

// Captions stay as the constructor read them; only the header is brought up to date here.
void UserDefTab::refresh() { showHeader(m_header); }

void UserDefTab::openEditor(int n) {
    ItemScreen* s = itemScreen();
    LongTextEditor::runUserDef(m_services,
                               QStringLiteral("vaultix.") + userdefField(n), this);
    // The editor is given the field's name, not the box, so the screen is redisplayed for the box
    // to pick up a change.
    s->redisplay();
}

} // namespace hl
