/*
 * Builds the item page for appraisal and restoration, whose boxes are bound to fields of the items
 * table through the binder of the item screen. build() runs once and makes each row of the page
 * with a few local helpers; the screen's binder carries the values from then on. The phone alone
 * has its own pair for reading and writing, storedPhone() and writePhone(), because its box shows
 * more than is stored. A double click on a memo opens editMemoWindow(), which works on the same
 * field with a binder of its own.
 */
#include "itemtabs/appraisaltab.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "items/icons.h"
#include "items/itemscreen.h"
#include "itemtabs/itemvalues.h"
#include "items/pagehelpers.h"
#include "platform/forms/binding.h"
#include "platform/table/value.h"
#include "platform/core/text.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/names.h"

namespace hl {

// Edits one memo field of the items table in a modal window. The call returns only when the window
// has closed, and redisplay() then lets the screen show what was written.
void editMemoWindow(ItemScreen* screen, const QString& field, const QString& title, QWidget* parent) {
    QDialog d(parent);
    d.setObjectName(QStringLiteral("memoWindow"));
    d.setWindowTitle(title);
    auto* edit = new QPlainTextEdit(&d);
    edit->setObjectName(QStringLiteral("edtMemo"));
    edit->setAccessibleName(title);
    auto* lay = new QVBoxLayout(&d);
    lay->addWidget(edit);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close, &d);
    // A Close button has the reject role, so `rejected` is the signal its click sends.
    QObject::connect(buttons, &QDialogButtonBox::rejected, &d, &QDialog::reject);
    lay->addWidget(buttons);
    // Must live until exec() has returned, since the handler of `finished` below holds it by
    // reference.
    FormBinder binder(screen->workspace(), screen->ui());
    binder.bindMemo(edit, tables::items, field);
    d.resize(600, 420);
    // The field is written when the window closes, whichever way it closes.
    QObject::connect(&d, &QDialog::finished, &d, [&binder, edit] { binder.commit(edit); });
    d.exec();
    screen->redisplay();
}

AppraisalTab::AppraisalTab(ItemScreen* screen, ScreenServices& services, QWidget* parent)
    : ToolPage(screen, services, parent) {
    setObjectName(QStringLiteral("pgAppraisalRestore"));
    // build() makes m_header, which refresh() needs, so it comes first.
    build();
    refresh();
}


void AppraisalTab::build() {
    ItemScreen* s = itemScreen();
    FormBinder& b = s->binder();
    auto* grid = new QGridLayout;
    int row = 0;
    // Adds a caption and its box, then moves `row` on, so the box just made stands in row - 1.
    auto line = [&](const QString& name, const QString& caption, const QString& tip) {
        QLineEdit* e = newBox(name, tip);
        grid->addWidget(captionFor(e, caption, this), row, 0);
        grid->addWidget(e, row, 1);
        ++row;
        return e;
    };
    // A line bound to a text field of the items table that takes at most `max` characters; `menu`
    // false leaves out the edit menu.
    auto text = [&](const QString& name, const QString& field, int max, const QString& caption, const QString& tip,
                    bool menu = true) {
        QLineEdit* e = line(name, caption, tip);
        BindOptions o;
        o.maxLength = max;
        b.bindText(e, tables::items, field, o);
        if (menu) withEditMenu(e, m_services);
        return e;
    };
    auto memoBox = [&](const QString& name, const QString& field, const QString& caption, const QString& tip,
                       bool menu) {
        QPlainTextEdit* m = newMemo(name, tip);
        b.bindMemo(m, tables::items, field);
        if (menu) withEditMenu(m, m_services);
        // The double click comes after build() has returned, so the handler copies `field` and
        // `caption`; what the helpers capture by reference lives only during build().
        onDoubleClick(m, [this, field, caption] {
            itemScreen()->run(QStringLiteral("modify memo"), [this, field, caption] {
                editMemoWindow(itemScreen(), field, caption, this);
            });
        });
        grid->addWidget(captionFor(m, caption, this), row, 0, Qt::AlignTop);
        // The memo spans columns 1 and 2, so it also runs below the calendar button's column.
        grid->addWidget(m, row, 1, 1, 2);
        ++row;
    };

    QLineEdit* appdate = line(QStringLiteral("txtApprDate"), QStringLiteral("Apprisal Date"),
                              QStringLiteral("Enter the appraisal date"));
    b.bindDate(appdate, tables::items, QStringLiteral("appdate"));
    withEditMenu(appdate, m_services);
    text(QStringLiteral("txtApprBy"), QStringLiteral("appsource"), 25, QStringLiteral("Appraised By"),
         QStringLiteral("Enter who appraised the item"));
    text(QStringLiteral("txtApprAddr"), QStringLiteral("appaddr1"), 20, QStringLiteral("Address"),
         QStringLiteral("Enter the appraisera address"));
    text(QStringLiteral("txtApprCity"), QStringLiteral("appcity"), 15, QStringLiteral("City"),
         QStringLiteral("Enter the appraisers city"));
    text(QStringLiteral("txtApprState"), QStringLiteral("appstate"), 30, QStringLiteral("State/Provenance"),
         QStringLiteral("Enter the appraisers state"));
    text(QStringLiteral("txtApprZip"), QStringLiteral("appzip"), 10, QStringLiteral("Postal Code"),
         QStringLiteral("Enter the appraisers zip code"));

    // The phone shows the mask's brackets, blank and hyphen; only the ten typed characters
    // are stored. It is bound like every other box, so a command run while it has the focus
    // writes it into the item it was typed for first. (The box gives its text back with the
    // mask's brackets, so leaving it always asks to write; the write compares the stored
    // characters and leaves an unchanged phone alone.)
    m_phone = line(QStringLiteral("txtPhone1"), QStringLiteral("Phone"), QStringLiteral("Enter the appraisers phone number"));
    // Set before the binding, so the stored characters are laid into the mask's places when the
    // binder fills the box.
    m_phone->setInputMask(QString::fromLatin1(kPhoneMask));
    {
        BindOptions o;
        o.commitOnReturn = true;
        // The writer ignores the value it is handed, as writePhone() reads the box itself.
        b.bindValue(m_phone, FormBinder::Kind::Text, [this] { return Value(storedPhone()); },
                    [this](const Value&) { writePhone(); }, o);
    }
    withEditMenu(m_phone, m_services);

    QLineEdit* amount = line(QStringLiteral("txtApprAmt"), QStringLiteral("Appraised Amount"),
                             QStringLiteral("Enter the appraised amount here"));
    {
        BindOptions o;
        o.selectAllOnEntry = true;
        // The symbol is asked for once, while the page is built; refresh() does not renew it.
        o.currency = currencySymbol();
        b.bindMoney(amount, tables::items, QStringLiteral("appamt"), o);
        withEditMenu(amount, m_services);
    }
    memoBox(QStringLiteral("memAppr"), QStringLiteral("apprasmemo"), QStringLiteral("Appraisal Description"),
            QStringLiteral("Enter the appraisal memo-double click to open edit window"), true);

    QLineEdit* restdate = line(QStringLiteral("txtRestDate"), QStringLiteral("Restoration Date"),
                               QStringLiteral("Enter the restoration date"));
    b.bindDate(restdate, tables::items, QStringLiteral("restdate"));
    auto* calendar = new QPushButton(icons::calendar(), QString(), this);
    calendar->setObjectName(QStringLiteral("Command8"));
    calendar->setToolTip(QStringLiteral("Click here to select date from a calendar"));
    calendar->setAccessibleName(QStringLiteral("Click here to select date from a calendar"));
    connect(calendar, &QPushButton::clicked, this,
            [this] { itemScreen()->run(QStringLiteral("Command8.Click"), [this] { pickItemDate(QStringLiteral("restdate")); }); });
    // line() has already moved `row` on: the restoration date stands in row 9 and `row` is 10, so
    // row - 1 puts the button beside its box.
    grid->addWidget(calendar, row - 1, 2);
    text(QStringLiteral("txtRestSource"), QStringLiteral("restsource"), 25, QStringLiteral("Restored by"),
         QStringLiteral("Enter the restoration source"), false);
    memoBox(QStringLiteral("memRestMemo"), QStringLiteral("restormemo"), QStringLiteral("Restoration Descrition"),
            QStringLiteral("Enter the restoration memo"), true);

    m_header = newHeader();
    auto* top = new QVBoxLayout(this);
    // Added before the grid so that it stands above it; the grid takes the spare height.
    top->addWidget(m_header);
    top->addLayout(grid, 1);
}

// Only the header is renewed here; the boxes are left to the screen's binder.
void AppraisalTab::refresh() { showHeader(m_header); }

// The reading side of the phone's binding. Without an items table or a current row it gives an
// empty text.
QString AppraisalTab::storedPhone() const {
    WorkArea* v = itemScreen()->workspace().find(tables::items);
    return v && !v->eof() ? v->trimmed(QStringLiteral("appphone")) : QString();
}

// The writing side of the phone's binding; it does nothing when there is no current row to write
// to.
void AppraisalTab::writePhone() {
    WorkArea* v = itemScreen()->workspace().find(tables::items);
    if (!v || v->eof()) return;
    // A box showing (555) 123-4567 gives 5551234567. The stored text loses its trailing blanks
    // before the comparison, or a padded field would look changed and be written again.
    const QString digits = phoneFromMasked(m_phone->displayText());
    if (text::rtrim(v->text(QStringLiteral("appphone"))) != digits) v->put(QStringLiteral("appphone"), digits);
}


} // namespace hl
