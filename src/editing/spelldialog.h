#pragma once
#include <QDialog>
#include <functional>
#include <memory>
#include "editing/spellcheck.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QTextEdit;

namespace hl {

class ItemScreen;
class ScreenServices;
class Speller;

// The spell checker's dialog `frmSpellCheck` over one text: the doubtful word in its
// line, the change box and the suggestions, Change, Change All, Ignore, Ignore All, Add
// (to the user's words), and OK (take the corrected text) or Cancel (drop it).
class SpellDialog : public QDialog {
    Q_OBJECT
public:
    explicit SpellDialog(SpellSession& session, QWidget* parent = nullptr);

private:
    void showWord();
    void answer(const std::function<void()>& what);

    SpellSession& m_session;
    QTextEdit* m_context = nullptr;
    QLineEdit* m_changeTo = nullptr;
    QListWidget* m_suggestions = nullptr;
    QLabel* m_status = nullptr;
    QList<QPushButton*> m_wordButtons;
};

// The checker the program uses: hunspell with the system's en_US dictionary, the user's
// words from the shared folder, and SpellDialog for each text that has doubtful words
// (a text without any is not taken: it needs nothing).
class DialogSpellChecker : public SpellChecker {
public:
    DialogSpellChecker(const QString& sharedFolder, Ui& ui, QWidget* parent);
    ~DialogSpellChecker() override;
    bool check(QString& text) override;
    QString unavailable() const override { return m_unavailable; }

private:
    std::unique_ptr<Speller> m_speller;
    std::unique_ptr<UserWords> m_words;
    QString m_unavailable;
    QWidget* m_parent;
};

// The one-field spell check the screens reach through ScreenServices::spellChecker():
// the field's program on the current item with the dialog checker.
std::function<void(const QString& field)> spellCheckerOf(ScreenServices& services);

// The Item Information tab's "Spell Check": the whole-item check on the current item.
void installSpellCheck(ItemScreen& screen, ScreenServices& services);

} // namespace hl
