/*
 * Shows the modal windows that tell or ask the user something: message boxes, a brief note, and
 * pickers for files, folders, printers and fonts. Each call blocks until its window has closed,
 * then turns the outcome into a plain value for the caller. What the calls share is m_parent, the
 * owner of their windows, with the active window standing in when it is null. The file and folder
 * pickers use Qt's ready-made calls unless a caption or a prompt is wanted, which needs a dialog
 * built here.
 */
#include "platform/ui/qtui.h"
#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace hl {
namespace {

// Without a default case, a compiler can warn when Icon gains a value that is not mapped here.
QMessageBox::Icon toQt(Icon i) {
    switch (i) {
    case Icon::Information: return QMessageBox::Information;
    case Icon::Warning: return QMessageBox::Warning;
    case Icon::Question: return QMessageBox::Question;
    case Icon::Critical: return QMessageBox::Critical;
    case Icon::None: break;
    }
    return QMessageBox::NoIcon;
}

// Looked up anew for each dialog, so one opened from another dialog is owned by the one in front.
// The result is still null when no window of the program is active; the dialog then has no owner.
QWidget* parentFor(QWidget* p) { return p ? p : QApplication::activeWindow(); }

// The toolkit's file dialog rather than the desktop's: only it takes captions of its own
// for its file-name box and its open or save button (empty: the toolkit's own).
QString pickWithCaptions(QWidget* parent, const QString& title, const QString& startDir, const QString& filter,
                         bool forSaving, const QString& fileNameCaption, const QString& acceptCaption) {
    QFileDialog dlg(parent, title, startDir, filter);
    // Set before the other properties, since Qt wants this choice made before the dialog is
    // changed or shown.
    dlg.setOption(QFileDialog::DontUseNativeDialog, true);
    dlg.setAcceptMode(forSaving ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile accepts a name that does not exist yet. Both modes yield a single file, so the first
    // selected one is the whole answer.
    dlg.setFileMode(forSaving ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    if (!fileNameCaption.isEmpty()) dlg.setLabelText(QFileDialog::FileName, fileNameCaption);
    if (!acceptCaption.isEmpty()) dlg.setLabelText(QFileDialog::Accept, acceptCaption);
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return dlg.selectedFiles().first();
}

// The status note: a small frameless box that closes at its time-out, or sooner at a
// key or a click.
class NoteBox : public QDialog {
public:
    NoteBox(QWidget* parent, const QString& text) : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint) {
        setObjectName(QStringLiteral("statusNote"));
        setModal(true);
        auto* l = new QVBoxLayout(this);
        auto* label = new QLabel(text, this);
        label->setObjectName(QStringLiteral("noteText"));
        label->setWordWrap(true);
        label->setMargin(12);
        l->addWidget(label);
        // The selector matches the object name set above, so the two must change together.
        setStyleSheet(QStringLiteral("QDialog#statusNote{background:#ffffe1;border:1px solid #808080;}"));
        setAccessibleName(text);
    }

protected:
    void keyPressEvent(QKeyEvent*) override { accept(); }
    void mousePressEvent(QMouseEvent*) override { accept(); }
};

} // namespace

void QtUi::message(const QString& text, const QString& title, Icon icon, int timeoutMs) {
    QMessageBox box(toQt(icon), title, text, QMessageBox::Ok, parentFor(m_parent));
    // With the box as the timer's context, a box closed early takes the pending shot with it when
    // it is destroyed.
    if (timeoutMs > 0) QTimer::singleShot(timeoutMs, &box, &QMessageBox::accept);
    box.exec();
}

bool QtUi::yesNo(const QString& text, const QString& title, Icon icon, int timeoutMs) {
    QMessageBox box(toQt(icon), title, text, QMessageBox::Yes | QMessageBox::No, parentFor(m_parent));
    box.setEscapeButton(QMessageBox::No);
    // A time-out rejects the box, which never yields Yes, so an unanswered question returns false.
    // Zero or less waits without limit.
    if (timeoutMs > 0) QTimer::singleShot(timeoutMs, &box, &QMessageBox::reject);
    return box.exec() == QMessageBox::Yes;
}

// Returns the position in `buttons` of the one clicked: for Save, Drop, Back, a click on Drop
// gives 1. The hidden button is not in `made`, so indexOf gives -1 for it.
int QtUi::choose(const QString& text, const QString& title, const QStringList& buttons, Icon icon) {
    QMessageBox box(toQt(icon), title, text, QMessageBox::NoButton, parentFor(m_parent));
    QList<QAbstractButton*> made;
    for (const QString& b : buttons) made << box.addButton(b, QMessageBox::ActionRole);
    // Esc presses a hidden button of its own, so it answers -1 like the window's close box.
    QAbstractButton* esc = box.addButton(QMessageBox::Cancel);
    esc->hide();
    box.setEscapeButton(esc);
    box.exec();
    return int(made.indexOf(box.clickedButton()));
}

void QtUi::note(const QString& text, int ms, bool waitForKey) {
    NoteBox box(parentFor(m_parent), text);
    if (!waitForKey && ms > 0) QTimer::singleShot(ms, &box, &QDialog::accept);
    box.exec();
}

QString QtUi::pickFile(const QString& title, const QString& startDir, const QStringList& filters, bool forSaving,
                       const QString& fileNameCaption, const QString& acceptCaption) {
    // Qt separates filters by two semicolons: "Tables (*.dbf)" and "All files (*)" become "Tables
    // (*.dbf);;All files (*)".
    const QString f = filters.join(QStringLiteral(";;"));
    if (!fileNameCaption.isEmpty() || !acceptCaption.isEmpty())
        return pickWithCaptions(parentFor(m_parent), title, startDir, f, forSaving, fileNameCaption, acceptCaption);
    return forSaving ? QFileDialog::getSaveFileName(parentFor(m_parent), title, startDir, f)
                     : QFileDialog::getOpenFileName(parentFor(m_parent), title, startDir, f);
}

QString QtUi::pickPicture(const QString& startDir, const QString& fileNameCaption, const QString& openCaption,
                          const QString& title) {
    return pickWithCaptions(parentFor(m_parent), title.isEmpty() ? QStringLiteral("Picture") : title, startDir,
                            QStringLiteral("Pictures (*.jpg *.jpeg *.png *.bmp *.gif *.tif *.tiff);;All files (*)"), false,
                            fileNameCaption, openCaption);
}

QString QtUi::pickFolder(const QString& title, const QString& startDir, bool newFolderButton, const QString& prompt) {
    QFileDialog::Options opts = QFileDialog::ShowDirsOnly;
    // ReadOnly also stops renaming and deleting folders in the toolkit's dialog.
    if (!newFolderButton) opts |= QFileDialog::ReadOnly;
    if (prompt.isEmpty())
        return withTrailingSeparator(QFileDialog::getExistingDirectory(parentFor(m_parent), title, startDir, opts));
    // The prompt stands above the folders, so the picker is the toolkit's own.
    QFileDialog dlg(parentFor(m_parent), title, startDir);
    dlg.setFileMode(QFileDialog::Directory);
    // setOptions replaces the whole set, so the toolkit's choice is joined to the others here.
    dlg.setOptions(opts | QFileDialog::DontUseNativeDialog);
    auto* label = new QLabel(prompt, &dlg);
    label->setObjectName(QStringLiteral("lblPrompt"));
    label->setWordWrap(true);
    if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout())) {
        // Everything one row down, the prompt across the top.
        QList<std::tuple<QLayoutItem*, int, int, int, int>> items;
        // Taking an item shifts the rest down, so index 0 is always next, and its position must be
        // read before it is taken. An item at row 1 returns at row 2 with its spans kept.
        while (grid->count() > 0) {
            int r, c, rs, cs;
            grid->getItemPosition(0, &r, &c, &rs, &cs);
            items.append({grid->takeAt(0), r, c, rs, cs});
        }
        // The grid keeps its column count when emptied, so the prompt still spans the full width.
        grid->addWidget(label, 0, 0, 1, qMax(1, grid->columnCount()));
        for (auto& [item, r, c, rs, cs] : items) grid->addItem(item, r + 1, c, rs, cs);
    }
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty()) return {};
    return withTrailingSeparator(dlg.selectedFiles().first());
}

QString QtUi::pickPrinter(const QString& current) {
    // Only carries the choice in and out of the dialog; nothing is printed. With `current` empty
    // it starts at the default printer.
    QPrinter printer;
    if (!current.isEmpty()) printer.setPrinterName(current);
    QPrintDialog dlg(&printer, parentFor(m_parent));
    if (dlg.exec() != QDialog::Accepted) return {};
    return printer.printerName();
}

// `font` must not be null: it supplies the starting choice and is overwritten only when the user
// accepts.
bool QtUi::pickFont(QFont* font, const QString& title) {
    bool ok = false;
    QFont f = QFontDialog::getFont(&ok, *font, parentFor(m_parent), title);
    if (ok) *font = f;
    return ok;
}

} // namespace hl
