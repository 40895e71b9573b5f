#pragma once
#include <QDialog>
#include <QString>
#include <QStringList>

class QComboBox;
class QPushButton;

namespace hl {

class ScreenServices;
class Ui;
class Workspace;
struct State;

// The collection names of the shared collections list (`database`), in its name order.
QStringList collectionNames(Workspace& ws);

// "Continue" of `copyitem`: copies the current item of the open collection into the
// collection `target`. The target's item table and preferences are opened beside the open
// collection (shared, under names of their own) and closed again; the target's next
// serial number is taken first, under the lock of the whole target `config` table in
// multi-user mode, and only then is the copy appended, with that number and every other
// field as the item has it (fields matched by name; picture paths as they are). The open
// collection and its counters stay as they were. Tells the user the outcome through `ui`
// ("Item copied to " + the name, or why nothing was copied) and answers whether a copy
// was made.
bool copyItemToCollection(Workspace& ws, const State& state, Ui& ui, const QString& target);

// The dialog `copyitem` ("Select collection to copy this item to").
class CopyItemDialog : public QDialog {
    Q_OBJECT
public:
    CopyItemDialog(ScreenServices& services, QWidget* parent = nullptr);
    static void run(ScreenServices& services, QWidget* parent);
    QComboBox* collections() const { return m_list; }
    QPushButton* continueButton() const { return m_continue; }

private:
    void copy();
    ScreenServices& m_services;
    QComboBox* m_list;
    QPushButton* m_continue;
    QPushButton* m_close;
};

} // namespace hl
