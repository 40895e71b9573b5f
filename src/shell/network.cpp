/*
 * Keeps the one-row table in the program folder that names the shared data folder, and carries out
 * the move of an installation to multi-user use. A new table is built aside and swapped in, and a
 * read first settles a swap that was cut short, so the two belong together. The switch marks the
 * company row, makes the blank table, lets the user pick a folder in the dialog and then hands
 * over to the shutdown. The dialog keeps no copy of the location: it rereads the table after each
 * attempt.
 */
#include "shell/network.h"
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include "platform/core/error.h"
#include "platform/core/files.h"
#include "platform/core/guard.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "platform/forms/dialogparts.h"
#include "tables/layouts.h"
#include "tables/state.h"
#include "tables/names.h"

namespace hl {

QString networkTablePath(const State& state) { return QDir(state.programdir).filePath(tables::network + QStringLiteral(".dbf")); }

namespace {
// Where a new network table waits before it takes the old one's place.
QString networkSwapFolder(const State& state) {
    return QDir(state.programdir).filePath(swapFolderPrefix + tables::network);
}
} // namespace

void createNetworkTable(const State& state) {
    const QString path = networkTablePath(state);
    // The table and its memo file take their places together through one journaled swap,
    // which the next start finishes or undoes when it was cut short.
    FileSwap swap(networkSwapFolder(state));
    const QString building = swap.stagingPath(path);
    // Built at the staging path, so the table in use stays untouched until the commit.
    WorkArea::create(building, layout(tables::network));
    {
        // The inner block ends the work area's life before the files are handed to the swap.
        auto t = WorkArea::open(building, OpenMode::Exclusive, tables::network);
        t->appendBlank();
        t->flush();
    }
    swap.staged(path);
    // A side file that the new table did not produce is removed along with the swap. Otherwise an
    // old `.fpt` or `.cdx` would stay beside a `.dbf` it does not belong to.
    for (const QString& suffix : {QStringLiteral(".fpt"), QStringLiteral(".cdx")}) {
        const QString file = QDir(state.programdir).filePath(tables::network + suffix);
        if (QFileInfo::exists(swap.stagingPath(file)))
            swap.staged(file);
        else
            swap.remove(file);
    }
    // An exception in a step above leaves the function before this call, so the new files are not
    // committed.
    swap.commit();
}

// The result and `location` together tell three cases apart: false with an empty text (no table),
// true with an empty text (a table without a location), and true with a folder.
bool readNetworkTable(const QString& programdir, QString* location) {
    location->clear();
    // A switch to multi-user cut short is finished (or undone) before the table is read.
    recoverSwapsIn(programdir);
    const QString path = QDir(programdir).filePath(tables::network + QStringLiteral(".dbf"));
    if (!QFileInfo(path).isFile()) return false;
    auto t = WorkArea::open(path, OpenMode::Exclusive, tables::network);
    t->goTop();
    if (!t->eof() && t->hasField(QStringLiteral("location"))) *location = t->trimmed(QStringLiteral("location"));
    return true;
}

// Drops the result of the read, so a missing table and a blank location look the same to the
// caller.
QString networkLocation(const State& state) {
    QString location;
    readNetworkTable(state.programdir, &location);
    return location;
}

// Nothing here creates the table; in the switch, createNetworkTable has made it before the dialog
// runs.
void setNetworkLocation(const State& state, const QString& folder) {
    auto t = WorkArea::open(networkTablePath(state), OpenMode::Exclusive, tables::network);
    t->goTop();
    if (t->eof()) t->appendBlank();
    QString location = QDir::fromNativeSeparators(folder);
    // Readers can append a file name directly: "/srv/appraisals" is stored as "/srv/appraisals/",
    // and a folder that already ends in a slash is kept as it is.
    if (!location.endsWith(u'/')) location += u'/';
    t->put(QStringLiteral("location"), Value(location));
    t->flush();
}

void switchToMultiUser(Workspace& ws, const State& state) {
    WorkArea* company = ws.find(tables::company);
    if (!company)
        company = &ws.open(state.sharedFolder() + tables::company + QStringLiteral(".dbf"), OpenMode::Shared,
                           tables::company, layout(tables::company).tags);
    company->goTop();
    // An empty company table stops the switch before either table has been changed.
    if (company->eof()) throw Error(QStringLiteral("The company table %1 holds no row.").arg(company->path()));
    company->put(QStringLiteral("multi"), Value(true));
    company->flush();
    createNetworkTable(state);
}

void runMultiUserSwitch(Workspace& ws, const State& state, Ui& ui, QWidget* parent, const std::function<void()>& shutdown) {
    switchToMultiUser(ws, state);
    NetworkLocationDialog d(state, ui, parent);
    // The dialog's result is not looked at. Closing it without a folder leaves the location blank,
    // and the shutdown follows all the same.
    d.exec();
    ui.message(QStringLiteral("Heirloft will now shutdown, click OK and please restart Heirloft"),
               QStringLiteral("Shutdown message"));
    if (shutdown) shutdown();
}

NetworkLocationDialog::NetworkLocationDialog(const State& state, Ui& ui, QWidget* parent)
    : QDialog(parent), m_state(state), m_ui(ui) {
    modalFrame(this, QStringLiteral("frmSetNetworkLocation"), QStringLiteral("Setup Location of Appraisals"));
    auto* text = wrappedText(QStringLiteral("Select the location where you wish to store the appraisals on the network.  "
                                            "It can be a local disk or a network disk."),
                             this);
    m_location = new QLineEdit(this);
    // Typing is ruled out, so a new location comes in through the folder picker.
    m_location->setObjectName(QStringLiteral("txtLocation"));
    m_location->setReadOnly(true);
    m_location->setAccessibleName(QStringLiteral("Location"));
    m_location->setMinimumWidth(420);
    auto* set = new QPushButton(QStringLiteral("Set Location"), this);
    set->setObjectName(QStringLiteral("cmdSetLocation"));
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(text);
    lay->addWidget(m_location);
    lay->addLayout(buttonRow({set, close}));
    connect(set, &QPushButton::clicked, this, guarded(QStringLiteral("network.cmdSetLocation"), [this](bool) { setLocation(); }));
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
    refresh();
}

void NetworkLocationDialog::setLocation() {
    const QString folder = m_ui.pickFolder(QStringLiteral("Select Appraisal Folder"), QString(), true);
    // An empty answer from the picker writes nothing, and the focus returns to the button for
    // another try.
    if (folder.isEmpty()) {
        m_ui.note(QStringLiteral("Location cannot be empty...."), 2000);
        if (auto* b = findChild<QPushButton*>(QStringLiteral("cmdSetLocation"))) b->setFocus();
    } else {
        // A folder the table cannot hold (a character outside its code page) is refused,
        // and the location stays.
        try {
            setNetworkLocation(m_state, folder);
        } catch (const Error& e) {
            m_ui.message(e.message() + QStringLiteral("\n\nThe location was not changed."),
                         QStringLiteral("Setup Location of Appraisals"), Icon::Warning);
        }
    }
    // Runs after success, refusal and an empty pick alike, so the box shows what the table holds
    // and not what was picked.
    refresh();
}

void NetworkLocationDialog::refresh() { m_location->setText(QDir::toNativeSeparators(networkLocation(m_state))); }

} // namespace hl
