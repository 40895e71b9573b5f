/*
 * Shows the modal export dialog and runs the Excel export behind a progress window. The Export
 * button leads to exportItems, which gives an ExcelExport its folder and callbacks, keeps the
 * resulting path and closes the dialog whatever the outcome. Closing by either button passes
 * through done, which clears the help topic that changeEvent sets while the window is active.
 */
#include "exports/exportscreen.h"
#include <QElapsedTimer>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>
#include "exports/excelexport.h"
#include "items/screenservices.h"
#include "platform/core/guard.h"
#include "tables/state.h"

namespace hl::exports {

ExportScreen::ExportScreen(ScreenServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint), m_s(services),
      m_folder(ExcelExport::defaultFolder()) {
    setObjectName(QStringLiteral("export"));
    setWindowTitle(QStringLiteral("Export Heirloft Data"));
    setModal(true);

    auto* text = new QLabel(kText, this);
    text->setObjectName(QStringLiteral("lblText"));
    text->setWordWrap(true);
    text->setMinimumWidth(360);

    auto* exportButton = new QPushButton(QStringLiteral("Export"), this);
    exportButton->setObjectName(QStringLiteral("cmdExport"));
    exportButton->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    // Otherwise Close would become the default button while it has the focus, in place of Export.
    close->setAutoDefault(false);
    connect(exportButton, &QPushButton::clicked, this,
            guarded(QStringLiteral("exporttoexcel"), [this](auto&&...) { exportItems(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(exportButton);
    buttons->addWidget(close);
    buttons->addStretch();
    auto* top = new QVBoxLayout(this);
    top->addWidget(text);
    top->addSpacing(12);
    top->addLayout(buttons);
}

void ExportScreen::run(ScreenServices& services, QWidget* parent) {
    ExportScreen screen(services, parent);
    screen.exec();
}

void ExportScreen::exportItems() {
    QProgressDialog progress(QStringLiteral("Writing the items to the workbook..."), QString(), 0, 1, this);
    progress.setObjectName(QStringLiteral("exportProgress"));
    progress.setWindowTitle(windowTitle());
    // Without a cancel button the export cannot be stopped halfway.
    progress.setCancelButton(nullptr);
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    // By default the dialog would reset and hide on reaching its maximum, but the workbook is
    // still to be closed after the last row. setWritingOver closes the dialog instead.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    QElapsedTimer shown;
    shown.start();

    ExcelExport job(m_s.workspace(), m_s.ui(), m_s.desktop());
    job.setFolder(m_folder);
    job.setProgress([&](qint64 done, qint64 total) {
        // Redrawn a few times a second: a redraw for each of many thousand rows would
        // take longer than writing them.
        if (done != 0 && done != total && shown.elapsed() < 100) return;
        shown.restart();
        // An empty collection has a total of 0, and a range of 0 to 0 would show a busy indicator;
        // the maximum is therefore at least 1.
        progress.setMaximum(int(qMax<qint64>(total, 1)));
        // For a modal progress dialog Qt processes pending events in here, so other slots can run
        // between two rows.
        progress.setValue(int(done));
    });
    job.setWritingOver([&] { progress.close(); });
    try {
        m_written = job.run(m_s.state().global);
    } catch (...) {
        accept();
        throw;
    }
    accept();
}

void ExportScreen::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange) m_s.setHelpTopic(isActiveWindow() ? kHelpTopic : 0);
    QDialog::changeEvent(e);
}

// QDialog's accept and reject both end here, so the topic is cleared for Export, Close and Esc
// alike.
void ExportScreen::done(int r) {
    m_s.setHelpTopic(0);
    QDialog::done(r);
}

} // namespace hl::exports
