#include "platform/desktop/singleinstance.h"
#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QThread>

namespace hl {
namespace {
constexpr char kRaise[] = "raise\n";

QString userName() {
    QString u = qEnvironmentVariable("USER");
    if (u.isEmpty()) u = qEnvironmentVariable("USERNAME");
    if (u.isEmpty()) u = QStringLiteral("user");
    return u;
}
} // namespace

SingleInstance::SingleInstance(const QString& key, QObject* parent) : QObject(parent), m_key(key) {}

SingleInstance::~SingleInstance() {
    if (m_server) m_server->close();
}

QString SingleInstance::desktopName() {
    const QString x = qEnvironmentVariable("DISPLAY").trimmed();
    if (!x.isEmpty()) {
        // host:display.screen: the screens of one display are one desktop.
        static const QRegularExpression screen(QStringLiteral("^(.*:\\d+)\\.\\d+$"));
        const QRegularExpressionMatch m = screen.match(x);
        return m.hasMatch() ? m.captured(1) : x;
    }
    return qEnvironmentVariable("WAYLAND_DISPLAY").trimmed();
}

QString SingleInstance::keyFor(const QString& programDir, const QString& desktop) {
    // A socket name must stay short and plain: the user and a hash of the installation and
    // the desktop.
    const QString canonical = QFileInfo(programDir).canonicalFilePath();
    const QByteArray where = (canonical.isEmpty() ? QDir::cleanPath(programDir) : canonical).toUtf8();
    const QByteArray hash =
        QCryptographicHash::hash(userName().toUtf8() + '\n' + where + '\n' + desktop.toUtf8(), QCryptographicHash::Sha1)
            .toHex()
            .left(16);
    QString user = userName();
    user.replace(QRegularExpression(QStringLiteral("[^A-Za-z0-9_-]")), QStringLiteral("_"));
    return QStringLiteral("heirloft-%1-%2").arg(user.left(24), QString::fromLatin1(hash));
}

bool SingleInstance::claim() {
    m_lock = std::make_unique<QLockFile>(QDir::temp().filePath(m_key + QStringLiteral(".lock")));
    // A lock left by a copy that died is taken over (the lock file names its process).
    m_lock->setStaleLockTime(0);
    if (!m_lock->tryLock(0)) {
        if (m_lock->error() == QLockFile::LockFailedError) {
            m_lock.reset();
            askFirstToRaise();
            return false;
        }
        // The lock file cannot be made at all (no temporary folder, no rights): better to
        // run unguarded than to refuse to start as if another copy ran.
        qWarning("single running copy: the lock file cannot be made (error %d)", int(m_lock->error()));
        m_lock.reset();
    }
    QLocalServer::removeServer(m_key);  // a socket left behind by a copy that died
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    m_server->listen(m_key);
    connect(m_server, &QLocalServer::newConnection, this, [this] {
        while (QLocalSocket* s = m_server->nextPendingConnection()) {
            connect(s, &QLocalSocket::disconnected, s, &QObject::deleteLater);
            connect(s, &QLocalSocket::readyRead, this, [this, s] {
                if (s->readAll().contains("raise")) emit raiseRequested();
                s->disconnectFromServer();
            });
        }
    });
    return true;
}

bool SingleInstance::askFirstToRaise() {
    // The first copy may be between taking its lock and listening: try for a while.
    QDeadlineTimer deadline(3000);
    while (!deadline.hasExpired()) {
        QLocalSocket socket;
        socket.connectToServer(m_key);
        if (socket.waitForConnected(300)) {
            socket.write(kRaise);
            socket.waitForBytesWritten(1000);
            socket.waitForDisconnected(1000);
            return true;
        }
        QThread::msleep(50);
    }
    return false;
}

} // namespace hl
