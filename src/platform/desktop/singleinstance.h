#pragma once
#include <QLockFile>
#include <QObject>
#include <QString>
#include <memory>

class QLocalServer;

namespace hl {

// One running copy per user, installation and desktop. The first copy holds a lock file
// and listens on a local socket of the same name; a later copy on the same desktop finds
// the lock taken, asks the first (through the socket) to bring its window forward, and is
// told to end. A copy started on another desktop has a name of its own and runs.
class SingleInstance : public QObject {
    Q_OBJECT
public:
    explicit SingleInstance(const QString& key, QObject* parent = nullptr);
    ~SingleInstance() override;

    // The desktop this process shows its windows on: its X display (the screen number
    // aside), else its Wayland display; empty when it has neither.
    static QString desktopName();
    // The name for one user's copies of the installation in `programDir` on `desktop`.
    static QString keyFor(const QString& programDir, const QString& desktop = desktopName());

    // True when this copy is the first (it now listens); false when another copy runs,
    // which has then been asked to come forward.
    bool claim();
    const QString& key() const { return m_key; }

signals:
    // A later copy asked this one to restore and raise its window.
    void raiseRequested();

private:
    bool askFirstToRaise();
    QString m_key;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
};

} // namespace hl
