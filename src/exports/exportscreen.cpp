/*
 * Builds a small modal dialog whose Export button runs an ExcelExport job on the open collection.
 * The job's callbacks drive the progress bar, its answer is kept as the written path, and the
 * dialog then closes. Accepting and rejecting both pass through done(), which clears the help
 * topic that changeEvent() sets.
 */
#include "exports/exportscreen.h"
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include "exports/excelexport.h"
#include "items/screenservices.h"
#include "platform/core/guard.h"
#include "platform/forms/progresswindow.h"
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
    // Close does not become the default button by taking the focus, so Enter keeps meaning Export.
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
    ProgressWindow window(this, QStringLiteral("exportProgress"), windowTitle());
    Progress& progress = m_progress ? *m_progress : window;
    bool begun = false;

    // Declared after the window and the flag that its callbacks capture by reference, so it is
    // destroyed before them.
    ExcelExport job(m_s.workspace(), m_s.ui(), m_s.desktop());
    job.setFolder(m_folder);
    job.setProgress([&](qint64 done, qint64 total) {
        // The total first arrives here: with 3 items, the call (0, 3) begins the bar and the later
        // calls only advance it.
        if (!begun) progress.begin(QStringLiteral("Writing the items to the workbook..."), total);
        begun = true;
        progress.advance(done);
    });
    job.setWritingOver([&] {
        if (begun) progress.end();
        begun = false;
    });
    try {
        m_written = job.run(m_s.state().global);
    } catch (...) {
        // A run that throws closes the screen too and leaves m_written as it was; the exception
        // goes on to the guarded click handler.
        accept();
        throw;
    }
    accept();
}

void ExportScreen::changeEvent(QEvent* e) {
    // The event comes on gaining and on losing activation, so isActiveWindow() decides between the
    // topic and 0.
    if (e->type() == QEvent::ActivationChange) m_s.setHelpTopic(isActiveWindow() ? kHelpTopic : 0);
    QDialog::changeEvent(e);
}

void ExportScreen::done(int r) {
    m_s.setHelpTopic(0);
    QDialog::done(r);
}

} // namespace hl::exports
