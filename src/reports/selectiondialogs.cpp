/*
 * Builds the small modal screens that ask for dates, a number of days or a code group and pass the
 * answer to a callback given by the caller. The base class installs one vertical layout, and the
 * derived constructors fill it from top to bottom, so the order of their calls is the order on the
 * screen. The run buttons call the callback while the screen is still open and close it
 * afterwards, in the date screen only when the callback answers true. Close also ends in `accept`,
 * so the dialog result does not tell a run from a plain close.
 */
#include "reports/selectiondialogs.h"
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QSpinBox>
#include <QVBoxLayout>
#include "items/icons.h"
#include "items/screenservices.h"
#include "platform/core/dates.h"
#include "platform/forms/controls.h"
#include "platform/forms/datebox.h"
#include "platform/forms/dialogparts.h"

namespace hl::reports {

// The layout must be a `QVBoxLayout` and must exist before a derived constructor runs: `addText`
// and the derived classes cast `layout()` to that type without a check.
SelectionDialog::SelectionDialog(const QString& objectName, const QString& title, bool escCloses, QWidget* parent)
    : QDialog(parent, kNoWindowControls), m_escCloses(escCloses) {
    setObjectName(objectName);
    setWindowTitle(title);
    new QVBoxLayout(this);
}

// The button gets the dialog as parent but no place in the layout; the caller places it through
// `buttonRow`. Push buttons in a `QDialog` are auto-default unless told otherwise, and Enter in an
// edit box would then press one of them.
QPushButton* SelectionDialog::addButton(const char* name, const QString& caption) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
}

QLabel* SelectionDialog::addText(const QString& text) {
    auto* l = new QLabel(text, this);
    l->setWordWrap(true);
    l->setMinimumWidth(380);
    static_cast<QVBoxLayout*>(layout())->addWidget(l);
    return l;
}

namespace {

// The leading stretch pushes the buttons to the right. The row has no owner until the caller adds
// it to the dialog's layout.
QHBoxLayout* buttonRow(QList<QPushButton*> buttons) {
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    for (QPushButton* b : buttons) row->addWidget(b);
    return row;
}

} // namespace

// `services` is kept by reference in the calendar handlers, so it must outlive the dialog, while
// `run` is copied. The object names and grid places tell only the first box from a second one, so
// more than two captions would share names.
DateSelectionDialog::DateSelectionDialog(const Spec& spec, ScreenServices& services, Run run, QWidget* parent)
    : SelectionDialog(QString::fromLatin1(spec.objectName), spec.title, spec.escCloses, parent) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (!spec.heading.isEmpty()) addText(spec.heading);
    auto* grid = new QGridLayout;
    for (int i = 0; i < spec.boxCaptions.size(); ++i) {
        // `m_dates` grows together with the boxes, so index i in the handlers below is always
        // present. An invalid `QDate` stands for a date not yet given.
        m_dates << QDate();
        auto* caption = new QLabel(spec.boxCaptions[i], this);
        auto* box = new DateBox(services.ui(), i == 0 ? QStringLiteral("txtBegin") : QStringLiteral("txtEnd"), this);
        box->setPlaceholderText(dates::displayFormat());
        box->setMaximumWidth(120);
        // The list of tips may be shorter than the list of captions; boxes beyond its end get
        // none.
        if (i < spec.statusTips.size()) statusTipOnFocus(box, spec.statusTips[i]);
        caption->setBuddy(box);
        auto* cal = new QPushButton(icons::calendar(), QString(), this);
        cal->setObjectName(i == 0 ? QStringLiteral("cmdCalBegin") : QStringLiteral("cmdCalEnd"));
        cal->setToolTip(QStringLiteral("Click here to select date from a calendar"));
        cal->setAccessibleName(cal->toolTip());
        cal->setFixedWidth(30);
        cal->setAutoDefault(false);
        // A typed text that is no date is refused with a message and stays in the box.
        connect(box, &DateBox::dateEntered, this, [this, i](const QDate& d) { m_dates[i] = d; });
        // The picked date is stored here as well as put in the box, so `dates()` does not depend
        // on `setDate` sending `dateEntered`.
        connect(cal, &QPushButton::clicked, this, [this, &services, box, i] {
            m_dates[i] = services.pickDate(QDate::currentDate(), this);
            box->setDate(m_dates[i]);
        });
        const bool oneLine = !spec.through.isEmpty();
        // On one line, box 0 and its button take columns 0 and 1, the `through` text column 2, and
        // box 1 and its button columns 3 and 4; the caption in row 0 spans all five. A caption
        // left out of the grid is still a child of the dialog, so it is hidden or it would show in
        // the corner.
        if (oneLine) {
            // One caption above the line of boxes, and none at all when it is empty.
            if (i == 0 && !caption->text().isEmpty()) grid->addWidget(caption, 0, 0, 1, 5);
            else caption->hide();
            if (i == 1) grid->addWidget(new QLabel(spec.through, this), 1, 2);
            grid->addWidget(box, 1, i * 3);
            grid->addWidget(cal, 1, i * 3 + 1);
        } else {
            grid->addWidget(caption, i, 0);
            grid->addWidget(box, i, 1);
            grid->addWidget(cal, i, 2);
        }
        m_boxes << box;
        m_calendars << cal;
    }
    // Column 6 lies beyond every column in use and takes the spare width, which keeps the boxes
    // together at the left.
    grid->setColumnStretch(6, 1);
    column->addLayout(grid);
    addText(spec.text);
    m_run = addButton("cmdPrint", spec.runCaption);
    auto* close = addButton("cmdClose", QStringLiteral("Close"));
    column->addLayout(buttonRow({m_run, close}));
    connect(m_run, &QPushButton::clicked, this, [this, run] {
        // A typed date not yet left counts; a box that holds no date stops the run.
        for (int i = 0; i < m_boxes.size(); ++i) {
            if (!m_boxes[i]->check()) return;
            m_dates[i] = m_boxes[i]->date();
        }
        // When the callback answers false the screen stays open with its dates, so the user can
        // change them and try again.
        if (run(m_dates)) accept();
    });
    // `accept` and not `reject`, because `reject` does nothing on screens built with `escCloses`
    // false and the button would be dead there.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

// An index out of range gives a null pointer.
QLineEdit* DateSelectionDialog::box(int i) const { return m_boxes.value(i); }

// `QDialog` sends Esc and window close requests through here, so leaving out the base call keeps
// the screen open.
void SelectionDialog::reject() {
    if (m_escCloses) QDialog::reject();
}

SlowByDaysDialog::SlowByDaysDialog(std::function<void(int days)> run, QWidget* parent)
    : SelectionDialog(QStringLiteral("selectslowsellingbydays"), QStringLiteral("Slow Selling Item Report"), true,
                      parent) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Report on all items in inventory for more than"), this);
    m_days = new QSpinBox(this);
    m_days->setObjectName(QStringLiteral("txtDays"));
    m_days->setRange(0, 9999);
    caption->setBuddy(m_days);
    row->addWidget(caption);
    row->addWidget(m_days);
    row->addWidget(new QLabel(QStringLiteral("day(s)"), this));
    row->addStretch(1);
    column->addLayout(row);
    addText(QStringLiteral("This report will list all items in inventory for more days than you enter above.  It is "
                           "useful to identify items that have been in inventory for a long time."));
    auto* go = addButton("cmdContinue", QStringLiteral("Continue"));
    auto* close = addButton("cmdClose", QStringLiteral("Close"));
    column->addLayout(buttonRow({go, close}));
    connect(go, &QPushButton::clicked, this, [this, run] {
        // Takes over text still being edited, so `value()` is the number on the screen, held to
        // the range set above.
        m_days->interpretText();
        run(m_days->value());
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

CustomerLabelsDialog::CustomerLabelsDialog(std::function<void()> everyone, std::function<void()> codeGroup,
                                           QWidget* parent)
    : SelectionDialog(QStringLiteral("selectcustomerlabels"), QStringLiteral("Customer Mail Labels"), false, parent) {
    addText(QStringLiteral("This program will print mail labels on Avery 5160 or compatible label forms.  Select for "
                           "all customers or for a single group of customers.  "));
    auto* all = addButton("cmdAll", QStringLiteral("All Customers"));
    auto* group = addButton("cmdGroup", QStringLiteral("Single Code Group"));
    auto* close = addButton("cmdClose", QStringLiteral("Close"));
    static_cast<QVBoxLayout*>(layout())->addLayout(buttonRow({all, group, close}));
    // The callback runs to its end before `accept`, so this screen stays up behind whatever the
    // callback opens.
    connect(all, &QPushButton::clicked, this, [this, everyone] {
        everyone();
        accept();
    });
    connect(group, &QPushButton::clicked, this, [this, codeGroup] {
        codeGroup();
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

CodeGroupDialog::CodeGroupDialog(std::function<void(const QString& group)> run, QWidget* parent)
    : SelectionDialog(QStringLiteral("selectcustomerlabelscodegroup"),
                      QStringLiteral("Select code group for customer mail labels"), false, parent) {
    auto* column = static_cast<QVBoxLayout*>(layout());
    auto* row = new QHBoxLayout;
    auto* caption = new QLabel(QStringLiteral("Enter Code Group for Labels:"), this);
    m_code = new QLineEdit(this);
    m_code->setObjectName(QStringLiteral("txtGroup"));
    m_code->setMaxLength(3);
    m_code->setMaximumWidth(60);
    // The pattern also accepts no letters at all, so the callback can receive an empty group.
    m_code->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]{0,3}")), m_code));
    statusTipOnFocus(m_code, QStringLiteral("Enter the code group for the labels"));
    // `textEdited` comes only from the user's typing, so the `setText` here does not call the
    // handler again. `setText` moves the cursor to the end, hence the saved position: typing b
    // after the A of "AC" gives "AbC" with the cursor at 2, and it is put back to 2 in "ABC".
    connect(m_code, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int at = m_code->cursorPosition();
        m_code->setText(t.toUpper());
        m_code->setCursorPosition(at);
    });
    caption->setBuddy(m_code);
    row->addWidget(caption);
    row->addWidget(m_code);
    row->addStretch(1);
    column->addLayout(row);
    addText(QStringLiteral("Code groups may be assigned to customers to segment them for printing address labels.  Enter "
                           "a code group above and address labels will be printed for all customers that have that code "
                           "group assigned."));
    auto* print = addButton("cmdPrint", QStringLiteral("Print Labels"));
    auto* close = addButton("cmdClose", QStringLiteral("Close"));
    column->addLayout(buttonRow({print, close}));
    connect(print, &QPushButton::clicked, this, [this, run] {
        // Capitals once more, since text set by the program through `codeBox()` does not pass the
        // `textEdited` handler.
        run(m_code->text().toUpper());
        accept();
    });
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

} // namespace hl::reports
