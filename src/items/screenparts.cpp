/*
 * Shows, raises and closes screens and builds parts they share: the heading, the two-column code
 * list and the help links. The window functions meet two situations: a screen in the client area
 * sits in a QMdiSubWindow, which is then the window to place, raise or close, while any other
 * screen is its own window. Either window is set to delete itself on closing, so pointers to a
 * screen end with it.
 */
#include "items/screenparts.h"
#include <QScreen>
#include <QBoxLayout>
#include <QComboBox>
#include <QLabel>
#include <QHeaderView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSignalBlocker>
#include <QStandardItemModel>
#include <QTableView>
#include "items/feature.h"
#include "platform/core/text.h"
#include "platform/table/workarea.h"
#include "shell/appwindow.h"
#include "items/screenservices.h"
#include "platform/forms/dialogparts.h"

namespace hl {

// An unset mainWindow callback counts the same as one that answers null: both lead to the
// application window.
QWidget* commandParent(FeatureHost& host) {
    if (ItemScreen* s = host.mainWindow ? host.mainWindow() : nullptr) return s;
    return host.shell.window();
}

void showInClientArea(FeatureHost& host, QWidget* screen) {
    AppWindow* app = host.shell.window();
    QMdiArea* area = app ? app->clientArea() : nullptr;
    if (area) {
        QMdiSubWindow* sub = area->addSubWindow(screen, Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
        // Set on the surrounding window, which takes the screen with it as its child.
        sub->setAttribute(Qt::WA_DeleteOnClose);
        sub->setWindowTitle(screen->windowTitle());
        sub->adjustSize();
        // The window opens inside the client area: no larger than it, and wholly in view.
        const QSize room = area->viewport()->size();
        if (room.isValid() && !room.isEmpty()) {
            // The size is limited first because the position bounds depend on it. In a room 800
            // wide, a window 300 wide at x = 600 moves to 500; qMax keeps the upper bound from
            // falling below 0.
            sub->resize(sub->size().boundedTo(room));
            QPoint at = sub->pos();
            at.setX(qBound(0, at.x(), qMax(0, room.width() - sub->width())));
            at.setY(qBound(0, at.y(), qMax(0, room.height() - sub->height())));
            sub->move(at);
        }
        sub->show();
        area->setActiveSubWindow(sub);
        return;
    }
    // Changing the window flags hides a widget, so show() has to come after this.
    screen->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    screen->setAttribute(Qt::WA_DeleteOnClose);
    screen->adjustSize();
    if (QScreen* display = screen->screen()) {
        const QRect room = display->availableGeometry();
        screen->resize(screen->size().boundedTo(room.size()));
        QRect frame(screen->pos(), screen->size());
        // The bounds start at room.left() and not at 0, since a display can begin elsewhere on the
        // desktop, for example at x = 1920.
        frame.moveLeft(qBound(room.left(), frame.left(), qMax(room.left(), room.right() - frame.width())));
        frame.moveTop(qBound(room.top(), frame.top(), qMax(room.top(), room.bottom() - frame.height())));
        screen->move(frame.topLeft());
    }
    screen->show();
}

void bringToFront(QWidget* screen) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) {
        // Also restores a minimized window, which activation alone would leave small.
        sub->showNormal();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        return;
    }
    screen->show();
    screen->raise();
    screen->activateWindow();
}

void addHeading(QBoxLayout* layout, const QString& text, QWidget* screen) {
    auto* heading = new QLabel(text, screen);
    heading->setObjectName(QStringLiteral("lblHeading"));
    QFont f = heading->font();
    // Relative to the label's own font, so a 9 point font gives a 15 point heading.
    f.setPointSize(f.pointSize() + 6);
    f.setBold(true);
    heading->setFont(f);
    layout->addWidget(heading);
}

void closeScreen(QWidget* screen) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget()))
        sub->close();
    else
        screen->close();
}

void fillCodeList(QComboBox* list, WorkArea* table, const QString& codeField, const QString& secondField,
                  int secondDecimals) {
    // Keeps the list from signalling a changed selection while its model is replaced, which a
    // screen could take for the user's choice.
    const QSignalBlocker block(list);
    auto* model = new QStandardItemModel(0, 2, list);
    if (table) {
        // The walk moves the table's current row; blocking its signals keeps listeners from
        // following each step.
        const QSignalBlocker quiet(table);
        // 0 stands for past the end. In that case nothing is restored below, as the walk itself
        // ends there.
        const qint64 here = table->eof() ? 0 : table->recno();
        for (table->goTop(); !table->eof(); table->skip(1)) {
            const Value second = table->value(secondField);
            // With secondDecimals = 2 a value of 7.5 shows as "7.50"; a negative count shows the
            // field's text without trailing blanks.
            const QString shown = secondDecimals >= 0 ? QString::number(second.toDouble(), 'f', secondDecimals)
                                                      : text::rtrim(second.toText());
            model->appendRow({new QStandardItem(table->trimmed(codeField)), new QStandardItem(shown)});
        }
        if (here > 0) table->go(here);
    }
    auto* view = new QTableView(list);
    view->horizontalHeader()->setVisible(false);
    view->verticalHeader()->setVisible(false);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setShowGrid(false);
    list->setModel(model);
    list->setModelColumn(0);
    // setView() hands the list's model to the view, so the columns can be measured only after it.
    list->setView(view);
    view->resizeColumnsToContents();
    // Lets the drop-down be wider than the closed list, so that both columns fit.
    view->setMinimumWidth(view->horizontalHeader()->length() + 24);
}

// The link keeps a reference to the services, which must therefore outlive it.
QLabel* helpLink(ScreenServices& services, int topic, QWidget* parent, const QString& objectName, const QString& text) {
    return helpLink([&services](int at) { services.openHelp(at); }, topic, parent, objectName, text);
}

QLabel* topicHelpLink(ScreenServices& services, int topic, QWidget* parent) {
    return helpLink([&services](int at) {
        services.setHelpTopic(at);
        services.openHelp(at);
    }, topic, parent);
}

} // namespace hl
