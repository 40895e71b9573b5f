#pragma once
#include <QDialog>
#include <QString>

class QPushButton;

namespace hl {
class Progress;
class ScreenServices;
}

namespace hl::exports {

// The screen `export` ("Export Heirloft Data"): what the export does, "Export" (which
// writes the workbook, with a progress bar while the items are written, and then closes
// the screen) and "Close" (also Esc). Help topic 1014 while it is active.
class ExportScreen : public QDialog {
    Q_OBJECT
public:
    static constexpr int kHelpTopic = 1014;
    static inline const QString kText = QStringLiteral(
        "This program will export all the Heirloft item data  to Excel.  Excel must be installed on this "
        "computer.  Click the Export button to continue.");

    ExportScreen(ScreenServices& services, QWidget* parent = nullptr);
    // Where the workbooks go (the program's own folder in the temporary folder by default).
    void setExportFolder(const QString& folder) { m_folder = folder; }
    // Where Export tells how far the writing has come: a progress window over the screen
    // unless another is given.
    void setProgress(Progress* progress) { m_progress = progress; }
    // The path of the workbook the last Export wrote; empty when none.
    const QString& written() const { return m_written; }

    static void run(ScreenServices& services, QWidget* parent);

protected:
    void changeEvent(QEvent* e) override;
    void done(int r) override;

private:
    void exportItems();
    ScreenServices& m_s;
    QString m_folder;
    QString m_written;
    Progress* m_progress = nullptr;
};

} // namespace hl::exports
