/*
 * Puts a dialog on top of SpellSession and makes it the checker that spellField() and
 * spellWholeItem() call. DialogSpellChecker loads the dictionary and the user's words once, then
 * opens a SpellDialog for a text with a doubtful word. In the dialog the word buttons go through
 * answer(), which lets the session act and then has showWord() redraw from the session's state.
 * The dialog keeps no result of its own: after OK the checker reads the text from the session.
 */
#include "editing/spelldialog.h"
#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextEdit>
#include <QVBoxLayout>
#include "items/itemscreen.h"
#include "items/screenservices.h"
#include "platform/core/error.h"
#include "platform/desktop/spelling.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/names.h"
#include "tables/state.h"
#include "platform/forms/dialogparts.h"

namespace hl {

// The session is held by reference and must outlive the dialog. It should already stand at a word,
// since the constructor shows its state without calling next(); check() sees to both.
SpellDialog::SpellDialog(SpellSession& session, QWidget* parent) : QDialog(parent), m_session(session) {
    setObjectName(QStringLiteral("frmSpellCheck"));
    setWindowTitle(QStringLiteral("Spell Check"));
    setWindowFlags(kNoWindowControls);
    setModal(true);

    auto* grid = new QGridLayout;
    auto* notIn = new QLabel(QStringLiteral("Not in dictionary:"), this);
    m_context = new QTextEdit(this);
    m_context->setObjectName(QStringLiteral("txtContext"));
    m_context->setReadOnly(true);
    m_context->setAccessibleName(notIn->text());
    m_context->setMinimumHeight(70);
    notIn->setBuddy(m_context);
    auto* changeLabel = new QLabel(QStringLiteral("Change to:"), this);
    m_changeTo = new QLineEdit(this);
    m_changeTo->setObjectName(QStringLiteral("txtChangeTo"));
    changeLabel->setBuddy(m_changeTo);
    auto* suggLabel = new QLabel(QStringLiteral("Suggestions:"), this);
    m_suggestions = new QListWidget(this);
    m_suggestions->setObjectName(QStringLiteral("lstSuggestions"));
    suggLabel->setBuddy(m_suggestions);
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblSpellStatus"));

    grid->addWidget(notIn, 0, 0, 1, 2);
    grid->addWidget(m_context, 1, 0, 1, 2);
    grid->addWidget(changeLabel, 2, 0);
    grid->addWidget(m_changeTo, 2, 1);
    grid->addWidget(suggLabel, 3, 0, Qt::AlignTop);
    grid->addWidget(m_suggestions, 3, 1);
    grid->addWidget(m_status, 4, 0, 1, 2);

    auto* side = new QVBoxLayout;
    auto button = [this, side](const char* name, const QString& caption) {
        QPushButton* b = dialogButton(this, QString::fromLatin1(name), caption);
        side->addWidget(b);
        return b;
    };
    QPushButton* change = button("cmdChange", QStringLiteral("&Change"));
    QPushButton* changeAll = button("cmdChangeAll", QStringLiteral("Change A&ll"));
    QPushButton* ignore = button("cmdIgnore", QStringLiteral("&Ignore"));
    QPushButton* ignoreAll = button("cmdIgnoreAll", QStringLiteral("I&gnore All"));
    QPushButton* add = button("cmdAdd", QStringLiteral("&Add"));
    side->addStretch();
    QPushButton* ok = button("cmdOK", QStringLiteral("OK"));
    QPushButton* cancel = button("cmdCancel", QStringLiteral("Cancel"));
    // These need a current word, so showWord() switches them off at the end of the text. OK and
    // Cancel are left out and stay usable.
    m_wordButtons = {change, changeAll, ignore, ignoreAll, add};

    auto* top = new QHBoxLayout(this);
    top->addLayout(grid, 1);
    top->addLayout(side);

    // Moving through the list copies the current suggestion into the change box, the one place the
    // change answers read from.
    connect(m_suggestions, &QListWidget::currentTextChanged, m_changeTo, &QLineEdit::setText);
    // A double click answers with the change box, which the connection above fills when the
    // current row changes.
    connect(m_suggestions, &QListWidget::itemDoubleClicked, this, [this] {
        answer([this] { m_session.change(m_changeTo->text()); });
    });
    connect(change, &QPushButton::clicked, this, [this] { answer([this] { m_session.change(m_changeTo->text()); }); });
    connect(changeAll, &QPushButton::clicked, this,
            [this] { answer([this] { m_session.changeAll(m_changeTo->text()); }); });
    connect(ignore, &QPushButton::clicked, this, [this] { answer([this] { m_session.ignore(); }); });
    connect(ignoreAll, &QPushButton::clicked, this, [this] { answer([this] { m_session.ignoreAll(); }); });
    connect(add, &QPushButton::clicked, this, [this] { answer([this] { m_session.addToWords(); }); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);

    resize(520, 300);
    // Comes last because it fills the widgets made above and may look up the OK button by name.
    showWord();
}

void SpellDialog::answer(const std::function<void()>& what) {
    // Errors are caught here so that none leaves a slot and passes through Qt's event loop.
    try {
        what();
    } catch (const Error& e) {
        // The word tables could not take the word; the text goes on being checked.
        m_status->setText(e.message());
    }
    // Runs after a failure as well, so the dialog matches whatever state the session was left in.
    showWord();
}

void SpellDialog::showWord() {
    const bool at = m_session.atWord();
    for (QPushButton* b : m_wordButtons) b->setEnabled(at);
    m_suggestions->clear();
    // The end of the text does not close the dialog: the whole corrected text is shown, and the
    // user still chooses between OK and Cancel.
    if (!at) {
        m_context->setPlainText(m_session.text());
        m_changeTo->clear();
        m_changeTo->setEnabled(false);
        m_status->setText(QStringLiteral("No more doubtful words. Press OK to keep the corrections."));
        // Found by object name and used at once, so a new name for the button in the constructor
        // has to be repeated here.
        findChild<QPushButton*>(QStringLiteral("cmdOK"))->setFocus();
        return;
    }
    qsizetype at0 = 0;
    const QString line = m_session.context(&at0);
    const QString word = m_session.word();
    // The three pieces are escaped one by one, so a "<" in the item's text shows as itself and
    // only the markup added here takes effect. The offset counts in the unescaped line, so the
    // line has to be split before escaping.
    m_context->setHtml(line.left(at0).toHtmlEscaped() + QStringLiteral("<b><font color=\"#c00000\">") +
                       word.toHtmlEscaped() + QStringLiteral("</font></b>") + line.mid(at0 + word.size()).toHtmlEscaped());
    const QStringList s = m_session.suggestions();
    m_suggestions->addItems(s);
    m_changeTo->setEnabled(true);
    // Set after the list was cleared, because clearing can empty this box through the list's
    // signal. Without suggestions the word itself is put in, ready to be edited.
    m_changeTo->setText(s.isEmpty() ? word : s.first());
    if (!s.isEmpty()) m_suggestions->setCurrentRow(0);
    m_status->clear();
    m_changeTo->setFocus();
    m_changeTo->selectAll();
}

// ---------------------------------------------------------------------------------------

DialogSpellChecker::DialogSpellChecker(const QString& sharedFolder, Ui& ui, QWidget* parent) : m_parent(parent) {
    // Without a dictionary m_speller stays null, check() refuses each text and unavailable() gives
    // the reason. The user's words are then not opened at all.
    try {
        m_speller = Speller::load();
    } catch (const Error& e) {
        m_unavailable = e.message();
        return;
    }
    // A failure here leaves m_words null, which SpellSession accepts: nothing is remembered or
    // kept.
    try {
        m_words = std::make_unique<UserWords>(sharedFolder);
    } catch (const Error& e) {
        // Checking goes on with the dictionary alone.
        ui.message(QStringLiteral("The user's words cannot be read: %1").arg(e.message()), QStringLiteral("Spell Check"),
                   Icon::Warning);
    }
}

// Defined here, where Speller is a complete type; the header only declares it.
DialogSpellChecker::~DialogSpellChecker() = default;

bool DialogSpellChecker::check(QString& text) {
    if (!m_speller) return false;
    // The session gets its own copy, so Cancel leaves the caller's text alone. Words already
    // stored by Change All, Ignore All or Add stay stored even then.
    SpellSession session(text, *m_speller, m_words.get());
    // Moves to the first doubtful word before the dialog is built; without one no dialog appears.
    if (!session.next()) return false;
    SpellDialog dialog(session, m_parent);
    if (dialog.exec() != QDialog::Accepted) return false;
    text = session.text();
    return true;
}

std::function<void(const QString& field)> spellCheckerOf(ScreenServices& services) {
    return [&services](const QString& field) {
        // Made anew for each call, so the dictionary and the word tables are loaded each time.
        // `services` is captured by reference and must outlive the returned function.
        DialogSpellChecker checker(services.state().sharedFolder(), services.ui(), QApplication::activeWindow());
        // spellField() does not ask for this, and check() would just answer false, so without the
        // test the user would see nothing happen.
        if (const QString why = checker.unavailable(); !why.isEmpty()) {
            services.ui().message(why, QStringLiteral("Spell Check"), Icon::Warning);
            return;
        }
        spellField(services.workspace()[tables::items], field, checker, services.ui());
    };
}

void installSpellCheck(ItemScreen& screen, ScreenServices& services) {
    ItemScreen* s = &screen;
    screen.setTool(ItemTool::SpellCheck, [&services, s] {
        // One checker serves all fields of the run, so a word added in one field is known in the
        // next. A missing dictionary is reported by spellWholeItem() itself.
        DialogSpellChecker checker(services.state().sharedFolder(), services.ui(), s);
        spellWholeItem(services.workspace()[tables::items], checker, services.ui());
    });
}

} // namespace hl
