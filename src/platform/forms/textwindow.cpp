/*
 * Runs a modal dialog around a plain text editor and writes the text back only after OK, so
 * cancelling leaves the caller's string as it was.
 */
#include "platform/forms/textwindow.h"
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace hl {

bool editTextInWindow(QString* text, const QString& caption, QWidget* parent) {
    QDialog dlg(parent);
    dlg.setWindowTitle(caption);
    auto* edit = new QPlainTextEdit(*text, &dlg);
    edit->setObjectName(QStringLiteral("memoEdit"));
    edit->setAccessibleName(caption);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dlg);
    auto* lay = new QVBoxLayout(&dlg);
    lay->addWidget(edit);
    lay->addWidget(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
    dlg.resize(640, 420);
    // The editor belongs to the dialog on the stack, so its text has to be copied out before this
    // function returns.
    if (dlg.exec() != QDialog::Accepted) return false;
    *text = edit->toPlainText();
    return true;
}

} // namespace hl
