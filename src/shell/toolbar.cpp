/*
 * Builds a fixed bar of six buttons from a constant table and hands each to Commands::bind under
 * its command name. No click is connected here.
 */
#include "shell/toolbar.h"
#include <QFileInfo>
#include <QIcon>
#include <QStyle>
#include <QToolButton>
#include "shell/commands.h"

namespace hl {

// Columns are caption, tooltip, picture name without extension, and command name. The order here
// is the order on the bar and numbers the object names Command1 to Command6.
const Toolbar::Button Toolbar::kButtons[6] = {
    {"Collection Screen", "Click here to Add/Edit Items", "new", "heirloft"},
    {"Open a Collection", "Click here to change to another collection", "prop", "databaseopen"},
    {"Add/Edit Customers", "Click here to add or modify customers", "login_s", "customer"},
    {"View Sold Items", "Click here to view or edit your sold items", "card", "disposed1"},
    {"Expense Entry", "Click here to enter expenses", "prop", "expense1"},
    {"Close Heirloft", "Click here to close Heirloft", "wzclose", "shutdown"},
};

Toolbar::Toolbar(Commands& commands, const QString& iconFolder, QWidget* parent) : QToolBar(parent) {
    setObjectName(QStringLiteral("frmToolbar"));
    setWindowTitle(QStringLiteral("Toolbar"));
    setMovable(false);
    setFloatable(false);
    setIconSize(QSize(32, 32));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    // Hides the entry with which a main window's context menu would let the user switch the bar
    // off.
    toggleViewAction()->setVisible(false);
    int n = 0;
    for (const Button& b : kButtons) {
        auto* tb = new QToolButton(this);
        tb->setObjectName(QStringLiteral("Command%1").arg(++n));
        tb->setText(QString::fromLatin1(b.caption));
        tb->setToolTip(QString::fromLatin1(b.tooltip));
        tb->setAccessibleName(tb->text());
        tb->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        const QString file = iconFolder + QLatin1Char('/') + QString::fromLatin1(b.picture) + QStringLiteral(".png");
        // A missing picture file falls back to the style's standard file icon, so the button still
        // has one.
        tb->setIcon(QFileInfo(file).isFile() ? QIcon(file) : style()->standardIcon(QStyle::SP_FileIcon));
        addWidget(tb);
        commands.bind(QString::fromLatin1(b.command), tb);
    }
}

} // namespace hl
