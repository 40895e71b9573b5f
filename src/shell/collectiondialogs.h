#pragma once
#include <QDialog>
#include <functional>
#include "shell/collections.h"

class QComboBox;
class QLineEdit;
class QPushButton;

namespace hl {

// The collection dialogs of the Collections menu. Each works through Collections on the
// shared workspace and asks the user through Ui; `openHelp` opens the help at a topic.
// They close every table only when they replace the open collection; the caller then
// rebuilds the caption and opens the toolbar and the main window again.

// `databaseopen` "Select Collection to Open".
class OpenCollectionDialog : public QDialog {
    Q_OBJECT
public:
    OpenCollectionDialog(Collections& collections, Ui& ui, std::function<void(int)> openHelp, QWidget* parent = nullptr);
    QComboBox* list() const { return m_list; }
    void openChosen();

private:
    Collections& m_c;
    Ui& m_ui;
    QComboBox* m_list;
};

// `databaseadd` "Create a new collection".
class CreateCollectionDialog : public QDialog {
    Q_OBJECT
public:
    CreateCollectionDialog(Collections& collections, Ui& ui, std::function<void(int)> openHelp, QWidget* parent = nullptr);
    QLineEdit* nameBox() const { return m_name; }
    QLineEdit* descriptionBox() const { return m_desc; }
    void createCollection();
    // Close: the Sample collection opens.
    void reject() override;

private:
    Collections& m_c;
    Ui& m_ui;
    QLineEdit* m_name;
    QLineEdit* m_desc;
};

// `delwarn` "Delete Collection Warning": Accepted means Continue.
class DeleteWarningDialog : public QDialog {
    Q_OBJECT
public:
    explicit DeleteWarningDialog(QWidget* parent = nullptr);
};

// `databasedelete` "Delete a collection".
class DeleteCollectionDialog : public QDialog {
    Q_OBJECT
public:
    DeleteCollectionDialog(Collections& collections, Ui& ui, QWidget* parent = nullptr);
    QComboBox* list() const { return m_list; }
    void deleteChosen();

private:
    Collections& m_c;
    Ui& m_ui;
    QComboBox* m_list;
};

} // namespace hl

namespace hl {
class Shell;
class Workspace;
struct State;
// Gives the Collections menu and the toolbar their commands (`databaseopen`, `databaseadd`,
// `delwarn`, `databasedelete`: each a screen reset around its dialog) and the multi-user
// switch `network` (the Company Information screen's "Enable Multi-User"), and the welcome
// screen `copydata` with the import of an older installation `whichver` (reached by name
// only); `upgrade` runs the upgrade steps on the whole data folder after that import.
void installCollections(Shell& shell, Workspace& ws, Ui& ui, std::function<void(State&)> upgrade = {});
} // namespace hl
