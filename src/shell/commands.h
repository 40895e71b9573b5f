#pragma once
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <map>

class QAction;
class QAbstractButton;

namespace hl {

// The commands that the menu bar and the toolbar run, by the name of the program or
// screen they open (`heirloft`, `databaseopen`, `shutdown`, ...). A command without a
// handler is shown disabled; the screen that implements it enables it by giving it a
// handler. Every run goes through the error trap under the command's name.
class Commands : public QObject {
    Q_OBJECT
public:
    using Handler = std::function<void()>;
    explicit Commands(QObject* parent = nullptr) : QObject(parent) {}

    // Gives `name` its handler (or takes it away with an empty one); every menu entry and
    // button bound to it is enabled accordingly.
    void setHandler(const QString& name, Handler handler);
    bool hasHandler(const QString& name) const;
    // Runs the command under the error trap; false when it has no handler or failed.
    bool run(const QString& name);

    // Menu entries and buttons that run `name`.
    void bind(const QString& name, QAction* action);
    void bind(const QString& name, QAbstractButton* button);

    // Every command name that some entry or button runs.
    QStringList names() const;

private:
    struct Entry {
        Handler handler;
        QList<QPointer<QAction>> actions;
        QList<QPointer<QAbstractButton>> buttons;
    };
    void refresh(Entry& e);
    std::map<QString, Entry> m_entries;
};

} // namespace hl
