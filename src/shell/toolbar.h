#pragma once
#include <QString>
#include <QToolBar>

namespace hl {

class Commands;

// `toolbar` (form object `frmToolbar`): six buttons for the most used screens. It has no
// title bar and the user cannot close it; start-up and every screen reset open it.
class Toolbar : public QToolBar {
    Q_OBJECT
public:
    // Pictures are looked up in `iconFolder` (new.png, prop.png, ...).
    Toolbar(Commands& commands, const QString& iconFolder, QWidget* parent = nullptr);

    struct Button {
        const char* caption;
        const char* tooltip;
        const char* picture;
        const char* command;
    };
    static const Button kButtons[6];
};

} // namespace hl
