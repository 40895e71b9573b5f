#pragma once
#include <QDialog>
#include <memory>
#include "items/longtext.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace hl {

class PictureCache;
class ScreenServices;
class WorkArea;
class Ui;
class Workspace;
struct State;

// The large editor on one long text of the current item, with its first three pictures
// beside it. What is typed goes into the record (when the box is left, before a spell
// check and when the editor closes); there is nothing to discard. A text the table
// refuses (a character the code page lacks) is reported and the editor stays open. Esc acts as Save & Close.
class LongTextEditor : public QDialog {
    Q_OBJECT
public:
    ~LongTextEditor() override;
    LongTextEditor(ScreenServices& services, const LongTextCase& which, const QString& field, QWidget* parent = nullptr);

    // editmemo1, editcondmemo, editprovmemo: opens the editor of that program modally.
    static void run(ScreenServices& services, const QString& program, QWidget* parent = nullptr);
    // edituserdef: `fieldToEdit` is "vaultix.userdef01" .. "vaultix.userdef10"; any other
    // text is refused with an Error naming it (it is never evaluated).
    static void runUserDef(ScreenServices& services, const QString& fieldToEdit, QWidget* parent = nullptr);

    QString field() const { return m_field; }
    QPlainTextEdit* editBox() const { return m_edit; }

public slots:
    void saveAndClose();
    void spellCheck();
    void reject() override { saveAndClose(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    // False when the table refused the text (its message was shown).
    bool commit();
    void reload();

    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
    ScreenServices& m_services;
    WorkArea& m_vaultix;
    QString m_field;
    std::unique_ptr<PictureCache> m_cache;
    QPlainTextEdit* m_edit = nullptr;
    bool m_closing = false;
    bool m_committing = false;
};

} // namespace hl
