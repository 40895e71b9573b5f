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

// "Continue" of `copyitem`: copies the current item of the open collection into the
// collection `target`. The target's item table and preferences are opened beside the open
// collection (shared, under names of their own) and closed again; the target's next
// serial number is taken first, under the lock of the whole target `config` table in
// multi-user mode, and only then is the copy appended, with that number and every other
// field as the item has it (fields matched by name; picture paths as they are). The open
// collection and its counters stay as they were. Tells the user the outcome through `ui`
// ("Item copied to " + the name, or why nothing was copied) and answers whether a copy
// was made.
// The notes the outcome is told with (the older screen `trans` has its own).
struct CopyNotes {
    QString sameCollection = QStringLiteral("Cannot copy item to the same collection, Press any key...");
    QString copiedTo = QStringLiteral("Item copied to ");
    QString afterName;
};
bool copyItemToCollection(Workspace& ws, const State& state, Ui& ui, const QString& target,
                          const CopyNotes& notes = CopyNotes());
// The open collection's own name, which no copy goes to.
bool isOpenCollection(const State& state, const QString& name);

// The dialog `copyitem` ("Select collection to copy this item to") and `trans`, the older
// screen for the same job under the same title. `copyitem` tells the open collection with
// its note and closes; `trans` tells it with "Cannot transfer to the same database you are
// in, Press any key..." and stays open. Either copies into the target's item table as
// copyItemToCollection does (`trans` says "Record copied to " + the name + ",") and closes.
// Neither can be closed from its frame: "Close" (or Esc) ends it.
class CopyItemDialog : public QDialog {
    Q_OBJECT
public:
    enum class Kind { CopyItem, Trans };
    CopyItemDialog(ScreenServices& services, QWidget* parent = nullptr, Kind kind = Kind::CopyItem);
    static void run(ScreenServices& services, QWidget* parent, Kind kind = Kind::CopyItem);
    QComboBox* collections() const { return m_list; }
    QPushButton* continueButton() const { return m_continue; }

private:
    void copy();
    ScreenServices& m_services;
    Kind m_kind;
    QComboBox* m_list;
    QPushButton* m_continue;
    QPushButton* m_close;
};

} // namespace hl
