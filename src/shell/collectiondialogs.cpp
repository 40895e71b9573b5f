/*
 * Builds the dialogs that open, create and delete collections, and ties them to named commands of
 * the shell. The open, create and delete handlers show their dialog inside a screen reset; the
 * dialog passes the user's choice to Collections, turns the result into a note or message through
 * Ui, and closes once the open collection has been replaced. Results that changed nothing leave
 * the dialog up for another try. The handlers share one Collections object over one workspace and
 * state, so what one dialog leaves open is what the next one starts from. The import of an older
 * installation closes the tables itself and has Collections open the current collection again
 * afterwards.
 */
#include "shell/collectiondialogs.h"
#include <QComboBox>
#include <QGridLayout>
#include <memory>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStandardItemModel>
#include <QTreeView>
#include <QVBoxLayout>
#include "platform/core/error.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "platform/desktop/help.h"
#include "shell/commands.h"
#include "platform/forms/dialogparts.h"
#include "shell/network.h"
#include "shell/version8import.h"
#include "shell/welcome.h"
#include "tables/datafolder.h"
#include "shell/appwindow.h"
#include "shell/startup.h"
#include "tables/layouts.h"

namespace hl {
namespace {

constexpr int kHelpTopic = 4700;

// A drop-down list of collections: the name alone, or the name and the description in two
// columns of equal width; up to 20 rows shown at a time.
QComboBox* collectionList(QWidget* parent, const char* objectName, const QList<ListedCollection>& rows,
                          bool withDescription, const QString& accessible) {
    // The model and the tree view are children of the box and the model owns its items, so the box
    // takes everything with it when its dialog goes.
    auto* box = new QComboBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setAccessibleName(accessible);
    box->setMaxVisibleItems(20);
    auto* model = new QStandardItemModel(int(rows.size()), withDescription ? 2 : 1, box);
    for (int r = 0; r < rows.size(); ++r) {
        model->setItem(r, 0, new QStandardItem(rows[r].name));
        if (withDescription) model->setItem(r, 1, new QStandardItem(rows[r].description));
    }
    box->setModel(model);
    if (withDescription) {
        // The combo box's own list view shows a single column, so a tree view stands in for it to
        // show the description. The box still takes its text from column 0, which is why
        // currentText() gives the bare name in both forms.
        auto* view = new QTreeView(box);
        view->setHeaderHidden(true);
        view->setRootIsDecorated(false);
        view->setAllColumnsShowFocus(true);
        view->header()->setSectionResizeMode(QHeaderView::Stretch);
        box->setView(view);
        box->view()->setMinimumWidth(420);
    }
    box->setMinimumWidth(260);
    // With no rows there is no current entry and currentText() is empty; openChosen() and
    // deleteChosen() both return early on that.
    if (!rows.isEmpty()) box->setCurrentIndex(0);
    return box;
}

} // namespace

// The list is read once, here, while the workspace still has the collections table open.
// Cancelling changes nothing, because this dialog, unlike CreateCollectionDialog, does not
// override reject().
OpenCollectionDialog::OpenCollectionDialog(Collections& collections, Ui& ui, std::function<void(int)> openHelp,
                                           QWidget* parent)
    : QDialog(parent), m_c(collections), m_ui(ui) {
    modalFrame(this, QStringLiteral("databaseopen"), QStringLiteral("Select Collection to Open"));
    auto* text = new QLabel(QStringLiteral("Select collection to open"), this);
    m_list = collectionList(this, "Combo1", m_c.inRecordOrder(), true, QStringLiteral("Select collection to open"));
    text->setBuddy(m_list);
    auto* open = dialogButton(this, QStringLiteral("cmdOpen"), QStringLiteral("Open Collection"));
    open->setDefault(true);
    auto* close = closeButton(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(text);
    lay->addWidget(m_list);
    lay->addLayout(buttonRow({open, close}));
    lay->addWidget(helpLink(std::move(openHelp), kHelpTopic, this));
    // The button leads to openChosen() and not straight to accept(), so the dialog closes only
    // after a collection has been opened.
    connect(open, &QPushButton::clicked, this, &OpenCollectionDialog::openChosen);
}

// Opens the collection shown in the box and closes the dialog. The rows of the box are copies, so
// they stay valid while open() closes the tables they were read from.
void OpenCollectionDialog::openChosen() {
    const QString which = m_list->currentText().trimmed();
    if (which.isEmpty()) return;
    // The note comes from open() and is not built from `which`, because the Sample collection may
    // have been opened in place of the one chosen.
    const QString note = m_c.open(which);
    m_ui.note(note, 2000);
    accept();
}

// The input limits set here only guide typing. Collections::create() checks the name and the
// description again and has the last word, since text put into the boxes by code passes neither
// the validator nor the upper-casing.
CreateCollectionDialog::CreateCollectionDialog(Collections& collections, Ui& ui, std::function<void(int)> openHelp,
                                               QWidget* parent)
    : QDialog(parent), m_c(collections), m_ui(ui) {
    modalFrame(this, QStringLiteral("databaseadd"), QStringLiteral("Create a new collection"));
    auto* nameLabel = new QLabel(QStringLiteral("Collection Name"), this);
    m_name = new QLineEdit(this);
    m_name->setObjectName(QStringLiteral("txtDatabase"));
    m_name->setMaxLength(width::CollectionName);
    m_name->setToolTip(QStringLiteral("Enter a short name for your collection (8 Character Maximum)"));
    m_name->setAccessibleName(QStringLiteral("Collection Name"));
    // Letters only, shown and kept in upper case.
    m_name->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[A-Za-z]*")), m_name));
    // textEdited is sent for the user's edits but not for setText(), so this handler does not call
    // itself. setText() moves the cursor to the end, hence the saved position: typing "i" after
    // the "CO" of "CONS" gives "COiNS" with the cursor at 3; the text becomes "COINS" and the
    // cursor goes back to 3 instead of staying at 5.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& t) {
        const int pos = m_name->cursorPosition();
        m_name->setText(t.toUpper());
        m_name->setCursorPosition(pos);
    });
    nameLabel->setBuddy(m_name);
    auto* descLabel = new QLabel(QStringLiteral("Description"), this);
    m_desc = new QLineEdit(this);
    m_desc->setObjectName(QStringLiteral("txtDescript"));
    // The length alone does not decide whether a description can be stored. create() also tests it
    // against the table's field and throws when it is refused, which createCollection() shows as a
    // warning.
    m_desc->setMaxLength(40);
    m_desc->setToolTip(QStringLiteral("Enter a description for this collection"));
    m_desc->setAccessibleName(QStringLiteral("Description"));
    descLabel->setBuddy(m_desc);
    auto* note = new QLabel(QStringLiteral("Collection name can be 30 characters long-no spaces or numbers allowed"), this);
    auto* create = dialogButton(this, QStringLiteral("cmdCreate"), QStringLiteral("Create Collection"));
    create->setDefault(true);
    auto* close = closeButton(this);
    auto* grid = new QGridLayout;
    grid->addWidget(nameLabel, 0, 0);
    grid->addWidget(m_name, 0, 1);
    grid->addWidget(descLabel, 1, 0);
    grid->addWidget(m_desc, 1, 1);
    m_name->setMinimumWidth(260);
    auto* lay = new QVBoxLayout(this);
    lay->addLayout(grid);
    lay->addWidget(note);
    lay->addLayout(buttonRow({create, close}));
    lay->addWidget(helpLink(std::move(openHelp), kHelpTopic, this));
    connect(create, &QPushButton::clicked, this, &CreateCollectionDialog::createCollection);
}

// Hands both texts to Collections::create() and closes the dialog only on Done. After any other
// result or an Error the dialog stays with its input, so the user can correct it and press the
// button again.
void CreateCollectionDialog::createCollection() {
    // Trimmed the same way as in create(), so the notes below show the name that was really
    // listed.
    const QString name = m_name->text().trimmed();
    Collections::Created created = Collections::Created::Done;
    // An Error means either that the description was refused before any table was closed, or that
    // the folder could not be built and the previous collection was opened again. In both cases
    // the workspace is usable when the message appears.
    try {
        created = m_c.create(name, m_desc->text());
    } catch (const Error& e) {
        // Nothing was made; what was typed stays for the dealer to mend.
        m_ui.message(e.message() + QStringLiteral("\n\nThe collection was not created."),
                     QStringLiteral("Create a new collection"), Icon::Warning);
        return;
    }
    switch (created) {
    case Collections::Created::BlankName:
        m_ui.message(QStringLiteral("Oops, name cannot be blank, try again"), QStringLiteral("Oops, name is blank"));
        // The message box took the focus; giving it back to the name lets the user type at once.
        m_name->setFocus();
        return;
    case Collections::Created::Exists:
        m_ui.message(QStringLiteral("Collection name already exists, try another name"),
                     QStringLiteral("Collection Exists"));
        return;
    case Collections::Created::BadName:
        m_ui.message(QStringLiteral("Collection name can be 30 characters long-no spaces or numbers allowed"),
                     QStringLiteral("Create a new collection"));
        m_name->setFocus();
        return;
    case Collections::Created::Done:
        break;
    }
    // By now create() has built, opened and listed the collection; both notes tell of work already
    // done.
    m_ui.note(QStringLiteral("New collection ") + name + QStringLiteral(" created, please wait..."), 2000);
    m_ui.note(QStringLiteral("Loading ") + name + QStringLiteral(" collection, please wait...."), 2000);
    // accept() does not pass through reject(), so the new collection stays open and is not
    // replaced by Sample.
    accept();
}

// Escape and the window's close button reach QDialog::reject() as well, so every way of cancelling
// ends with Sample open, even if another collection was open before the dialog. Sample is opened
// before the base call, so exec() returns with the workspace already switched.
void CreateCollectionDialog::reject() {
    m_ui.note(QStringLiteral("Collection not created, please wait..."), 2000);
    m_c.openSample();
    QDialog::reject();
}

// Only asks; nothing is deleted here. The `delwarn` handler looks at the result of exec() and runs
// `databasedelete` when it is Accepted.
DeleteWarningDialog::DeleteWarningDialog(QWidget* parent) : QDialog(parent) {
    modalFrame(this, QStringLiteral("delwarn"), QStringLiteral("Delete Collection Warning"));
    auto* warning = new QLabel(QStringLiteral("WARNING!"), this);
    QFont f = warning->font();
    f.setBold(true);
    // Scaled from the label's own font so that it follows the desktop's size: 10 points become 16.
    f.setPointSizeF(f.pointSizeF() * 1.6);
    warning->setFont(f);
    warning->setAlignment(Qt::AlignCenter);
    auto* text = wrappedText(QStringLiteral("On the next screen you will be prompted for the collection you wish to "
                                            "delete. Click Continue to proceed or Close to cancel."),
                             this);
    // The quick backups live in the collection's own folder and go with it.
    auto* backups = wrappedText(QStringLiteral("The collection's quick backups are kept in its folder and are deleted "
                                               "with it."),
                                this);
    backups->setObjectName(QStringLiteral("lblBackups"));
    auto* go = dialogButton(this, QStringLiteral("cmdContinue"), QStringLiteral("Continue"));
    auto* close = closeButton(this);
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(warning);
    lay->addWidget(text);
    lay->addWidget(backups);
    lay->addLayout(buttonRow({go, close}));
    setMinimumWidth(420);
    connect(go, &QPushButton::clicked, this, &QDialog::accept);
}

// Shows the names without descriptions, in name order. Sample is not filtered out of the list;
// Collections::remove() refuses it, and deleteChosen() tells the user.
DeleteCollectionDialog::DeleteCollectionDialog(Collections& collections, Ui& ui, QWidget* parent)
    : QDialog(parent), m_c(collections), m_ui(ui) {
    modalFrame(this, QStringLiteral("databasedelete"), QStringLiteral("Delete a collection"));
    auto* text = new QLabel(QStringLiteral("Select collection to delete"), this);
    m_list = collectionList(this, "Combo1", m_c.inNameOrder(), false, QStringLiteral("Select collection to delete"));
    text->setBuddy(m_list);
    auto* note = wrappedText(QStringLiteral("Note: Once you select a collection to delete and click the Delete button, "
                                            "that collection is deleted forever."),
                             this);
    auto* cancel = dialogButton(this, QStringLiteral("cmdCancel"), QStringLiteral("Cancel-Do not delete collection"));
    auto* remove = dialogButton(this, QStringLiteral("cmdDelete"), QStringLiteral("Delete selected collection"));
    auto* lay = new QVBoxLayout(this);
    lay->addWidget(text);
    lay->addWidget(m_list);
    lay->addWidget(note);
    lay->addLayout(buttonRow({cancel, remove}));
    setMinimumWidth(440);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(remove, &QPushButton::clicked, this, &DeleteCollectionDialog::deleteChosen);
}

// Deletes the chosen collection and reports the result. IsSample, NotFound and InUse return with
// the dialog still up, since the list is unchanged and another entry may be chosen. Incomplete and
// Done close it, because remove() has then switched to the Sample collection.
void DeleteCollectionDialog::deleteChosen() {
    // The capitals are for the messages below; remove() puts the name in capitals itself and
    // compares without regard to case.
    const QString d = m_list->currentText().trimmed().toUpper();
    if (d.isEmpty()) return;
    // Filled by remove() for two results only: the text saying what holds the collection for
    // InUse, and the paths left behind for Incomplete.
    QString detail;
    switch (m_c.remove(d, &detail)) {
    case Collections::Deleted::IsSample:
        m_ui.note(QStringLiteral("Cannot delete Sample collection, please wait..."), 3000);
        return;
    case Collections::Deleted::NotFound:
        m_ui.message(QStringLiteral("The collection %1 cannot be found.").arg(d), QStringLiteral("Delete a collection"),
                     Icon::Warning);
        return;
    case Collections::Deleted::InUse:
        m_ui.message(QStringLiteral("The collection %1 is in use and was not deleted:\n%2").arg(d, detail),
                     QStringLiteral("Delete a collection"), Icon::Warning);
        return;
    case Collections::Deleted::Incomplete:
        m_ui.message(QStringLiteral("The collection %1 could not be deleted completely; these files remain:\n%2")
                         .arg(d, detail),
                     QStringLiteral("Delete a collection"), Icon::Warning);
        // Closes although files remain: the open collection has been replaced, so the screens must
        // be rebuilt as after a full deletion. The collection's list row is kept, so it can be
        // chosen for deletion again.
        accept();
        return;
    case Collections::Deleted::Done:
        break;
    }
    m_ui.note(QStringLiteral("Collection ") + d + QStringLiteral(" deleted, please wait..."), 2000);
    m_ui.note(QStringLiteral("Opening the Sample collection..."), 2000);
    accept();
}

} // namespace hl

namespace hl {

// The handlers keep references to `shell`, `ws` and `ui`, so these three must outlive the handlers
// stored in the shell's Commands. `upgrade` is copied and may be empty.
void installCollections(Shell& shell, Workspace& ws, Ui& ui, std::function<void(State&)> upgrade) {
    State& state = shell.state();
    auto help = [&shell](int topic) { shell.help().open(topic); };
    // Shared ownership: the handlers that use the object hold a copy of the pointer, which keeps
    // it alive after this function returns.
    auto collections = std::make_shared<Collections>(ws, state, ui);
    Commands& c = shell.commands();
    c.setHandler(QStringLiteral("databaseopen"), [&shell, collections, &ui, help] {
        // The inner function captures the handler's locals by reference, so it has to run before
        // resetScreens() returns.
        shell.resetScreens([&] {
            OpenCollectionDialog d(*collections, ui, help, shell.window());
            d.exec();
        });
    });
    c.setHandler(QStringLiteral("databaseadd"), [&shell, collections, &ui, help] {
        shell.resetScreens([&] {
            CreateCollectionDialog d(*collections, ui, help, shell.window());
            d.exec();
        });
    });
    c.setHandler(QStringLiteral("databasedelete"), [&shell, collections, &ui] {
        shell.resetScreens([&] {
            DeleteCollectionDialog d(*collections, ui, shell.window());
            d.exec();
        });
    });
    // The multi-user switch of the Company Information screen: it never returns there.
    c.setHandler(QStringLiteral("network"), [&shell, &ws, &ui] {
        runMultiUserSwitch(ws, shell.state(), ui, shell.window(), [&shell] { shell.shutdown(); });
    });
    // The welcome screen and the import of an older installation.
    auto importOlder = [&shell, &ws, &ui, collections, upgrade] {
        // The dialog calls the first function with the folder the user picked, and gets back the
        // list of what the import refused.
        ImportOlderDialog d(
            ui,
            [&](const QString& folder) {
                State& state = shell.state();
                // Every table is closed before the import runs on the data folder, so one of the
                // two open() calls below must follow on either way out.
                ws.closeAll();
                QStringList refused;
                try {
                    refused = Version8Import::run(state, folder, [&] {
                        // Called from within Version8Import::run(). An empty std::function throws
                        // when called, hence the test.
                        if (upgrade) upgrade(state);
                    }).refused;
                } catch (...) {
                    // The current collection is opened before the exception goes on, so whoever
                    // reports the failure has a working workspace behind the message.
                    collections->open(state.global);
                    throw;
                }
                collections->open(state.global);
                return refused;
            },
            [&shell] { shell.shutdown(); }, shell.window());
        d.exec();
    };
    c.setHandler(QStringLiteral("whichver"), [&shell, importOlder] { shell.resetScreens(importOlder); });
    c.setHandler(QStringLiteral("copydata"), [&shell, importOlder] {
        shell.resetScreens([&] {
            // The import runs here inside the reset already begun for the welcome screen, so it is
            // passed without one of its own; `whichver` above has to add the reset itself.
            WelcomeScreen w({[&shell] { copydata(shell.state()); }, importOlder,
                             [&shell] { shell.commands().run(QStringLiteral("shutdown2")); }},
                            shell.window());
            w.exec();
        });
    });
    // Has no screen reset of its own: cancelling the warning changes nothing, and on Continue
    // `databasedelete` brings its own. That command is found by name when it runs, so the order in
    // which handlers are set does not matter.
    c.setHandler(QStringLiteral("delwarn"), [&shell] {
        DeleteWarningDialog warning(shell.window());
        if (warning.exec() == QDialog::Accepted) shell.commands().run(QStringLiteral("databasedelete"));
    });
}

} // namespace hl
