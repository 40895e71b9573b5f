#pragma once
#include <QDialog>
#include <functional>

class QLineEdit;

namespace hl {

class Ui;
struct State;

// The welcome screen `copydata` "Heirloft Welcome Screen" (form object `frmCopyData`): build
// the data files (Continue), build them and import an older installation (Upgrade), or end
// the program (Cancel). The caller gives what each does.
class WelcomeScreen : public QDialog {
    Q_OBJECT
public:
    struct Actions {
        std::function<void()> buildDataFolder;  // the first run's copy
        std::function<void()> importOlder;      // the import dialog
        std::function<void()> endProgram;       // ends at once, storing nothing
    };
    WelcomeScreen(Actions actions, QWidget* parent = nullptr);
    void continueClicked();
    void upgradeClicked();
    void reject() override;  // Cancel and Esc

private:
    Actions m_do;
};

// The import dialog `whichver` "Locate folder for current heirloft" (form object
// `frmwhichver`): the older installation's folder, then Continue runs `import` with it.
class ImportOlderDialog : public QDialog {
    Q_OBJECT
public:
    // `import` answers the lines to tell the user afterwards (collections refused), empty when
    // every collection came over.
    ImportOlderDialog(Ui& ui, std::function<QStringList(const QString& folder)> import,
                      std::function<void()> close, QWidget* parent = nullptr);
    QLineEdit* folderBox() const { return m_folder; }
    QString folder() const { return m_path; }
    void locateFolder();
    void continueClicked();
    void reject() override;  // Close and Esc: the program ends

private:
    Ui& m_ui;
    std::function<QStringList(const QString&)> m_import;
    std::function<void()> m_close;
    QString m_path;
    QLineEdit* m_folder;
};

} // namespace hl
