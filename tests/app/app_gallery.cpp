// Not a test: the program as main.cpp builds it, with the collection screen on a chosen
// tab, for looking at it under Xvfb (import -window root). `--tab=pgMore` picks the item
// tab, `--top=pgReports` a top page; `--sale=out.pdf` sells the first item on the Sell tab
// and writes the sale report's preview to that PDF instead of showing it (`--sale=preview`
// shows the real preview); `--start` leaves the sale entered but not recorded.
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include "app/screens.h"
#include "items/itemscreen.h"
#include "sales/selltab.h"
#include "platform/forms/tabframe.h"
#include "platform/report/reportwriter.h"
#include "platform/desktop/desktop.h"
#include "platform/table/workspace.h"
#include "platform/ui/qtui.h"
#include "platform/ui/scriptedui.h"
#include "shell/errorlog.h"
#include "shell/startup.h"
#include "tables/state.h"

namespace {
struct PdfPreview : hl::report::PrintHost {
    QString path;
    void preview(const hl::report::Document& doc) override { doc.writePdf(path); }
    bool printerDialog(QPrinter&) override { return false; }
    bool print(const hl::report::Document&, QPrinter&) override { return false; }
};
} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    QString tab, top, sale;
    bool startOnly = false;
    for (const QString& a : QApplication::arguments().mid(1)) {
        if (a.startsWith("--tab=")) tab = a.mid(6);
        if (a.startsWith("--top=")) top = a.mid(6);
        if (a.startsWith("--sale=")) sale = a.mid(7);
        if (a == "--start") startOnly = true;
    }
    hl::State state;
    state.programdir = QApplication::applicationDirPath() + u'/';
    if (qEnvironmentVariableIsSet("HL_PROGRAM_DIR")) state.programdir = qEnvironmentVariable("HL_PROGRAM_DIR") + u'/';
    hl::Workspace workspace;
    hl::QtUi qtUi;
    hl::ScriptedUi scripted;  // a sale answers the print prompt: Yes, then no reprint
    scripted.answer(0);
    scripted.answer(1);
    hl::Ui& ui = sale.isEmpty() && !startOnly ? static_cast<hl::Ui&>(qtUi) : scripted;
    const auto tables = hl::makeWorkspaceTables(workspace);
    const auto log = hl::makeErrorLogTable(workspace, state);
    hl::QtDesktop desktop;
    hl::XdgMail mail;
    PdfPreview host;
    host.path = sale;
    hl::AppScreens screens({workspace, state, ui, mail, *log, desktop, sale.isEmpty() || sale == "preview" ? nullptr : &host});
    hl::Shell::Options options;
    options.splashMs = 0;
    options.singleInstance = false;
    options.windowReady = [&qtUi](QWidget* window) { qtUi.setParent(window); };
    options.screens = [&screens](hl::Shell& shell) { screens.install(shell); };
    hl::Shell shell(state, {ui, *tables, *log, desktop, mail}, std::move(options));
    if (!shell.startUp()) return 1;
    if (shell.tipsWindow()) shell.tipsWindow()->close();
    hl::ItemScreen* screen = screens.mainWindow();
    if (!screen) return 1;
    if (!top.isEmpty()) {
        for (int i = 0; i < screen->topTabs()->count(); ++i)
            if (screen->topTabs()->widget(i)->objectName() == top) screen->topTabs()->setCurrentIndex(i);
    }
    if (const auto named = hl::itemTabNamed(tab)) screen->activateItemTab(*named);
    if (!sale.isEmpty() || startOnly) {
        screen->activateItemTab(hl::ItemTab::Sell);
        hl::SellTab* sell = screens.sellTab();
        sell->startSale();
        auto set = [sell](const char* name, const QString& text) {
            auto* e = sell->findChild<QLineEdit*>(QString::fromLatin1(name));
            e->setFocus();
            e->setText(text);
            emit e->editingFinished();
        };
        set("SOLDNAME1", QStringLiteral("Pat Buyer"));
        set("SOLDADDR1", QStringLiteral("12 Elm Street"));
        set("SOLDCITY1", QStringLiteral("Springfield"));
        set("SOLDFOR1", QStringLiteral("125.00"));
        set("txtOutShipping", QStringLiteral("12.50"));
        sell->findChild<QLineEdit*>(QStringLiteral("SOLDNAME1"))->setFocus();
        if (!startOnly) QTimer::singleShot(0, [sell] { sell->recordSale(); });
    }
    return QApplication::exec();
}
