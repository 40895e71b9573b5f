#pragma once
#include <QDialog>
#include <QString>
#include <functional>

class QLineEdit;

namespace hl {

class Ui;
class Workspace;
struct State;

// `network.dbf` in the program folder names the shared data folder of a multi-user
// installation (`location`, ending in a separator).
QString networkTablePath(const State& state);
// Replaces `network.dbf` with a new table holding one blank row (through a temporary file,
// so a failure leaves the old one).
void createNetworkTable(const State& state);
// Whether the program folder holds the table; `location` gets the trimmed `location` of
// its first row (empty when the table has no row or no such field).
bool readNetworkTable(const QString& programdir, QString* location);
// The trimmed `location` of the first row; empty when the table or the field is empty.
QString networkLocation(const State& state);
void setNetworkLocation(const State& state, const QString& folder);

// The multi-user switch: `multi` set in the company row of the data folder in use (the
// `company` table of `ws`, opened shared when it is not open), `network.dbf` made anew with
// one blank row. The caller then runs the dialog below and ends the program.
void switchToMultiUser(Workspace& ws, const State& state);

// The whole switch as the Company Information screen runs it: switchToMultiUser, the
// location dialog, the shutdown message, then `shutdown` (the program ends).
void runMultiUserSwitch(Workspace& ws, const State& state, Ui& ui, QWidget* parent, const std::function<void()>& shutdown);

// `network` "Setup Location of Appraisals" (form object `frmSetNetworkLocation`): the
// shared data folder picked into `network.location`. Its Close is the caller's to follow
// (the switch ends the program; at start-up the start goes on with a usable location).
class NetworkLocationDialog : public QDialog {
    Q_OBJECT
public:
    NetworkLocationDialog(const State& state, Ui& ui, QWidget* parent = nullptr);
    QLineEdit* locationBox() const { return m_location; }
    void setLocation();

private:
    void refresh();
    const State& m_state;
    Ui& m_ui;
    QLineEdit* m_location;
};

} // namespace hl
