/*
 * Checks addresses and paths before passing them to a Desktop as URLs, and hands mail to an
 * external program as an argument list. Each action reports failure as false instead of throwing.
 */
#include "platform/desktop/desktop.h"
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>

namespace hl {

bool QtDesktop::openUrl(const QUrl& url) { return QDesktopServices::openUrl(url); }

bool openWebAddress(Desktop& desktop, const QString& address) {
    // fromUserInput supplies http for a bare host name and turns an absolute path into a file URL,
    // which the scheme test then refuses.
    QUrl url = QUrl::fromUserInput(address.trimmed());
    if (!url.isValid() || (url.scheme() != QLatin1String("http") && url.scheme() != QLatin1String("https")))
        return false;
    return desktop.openUrl(url);
}

bool openStoredFile(Desktop& desktop, const QString& path) {
    const QString p = path.trimmed();
    if (p.isEmpty()) return false;
    const QFileInfo fi(p);
    if (!fi.exists() || !fi.isFile()) return false;
    return desktop.openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

bool openFolder(Desktop& desktop, const QString& path) {
    const QFileInfo fi(path.trimmed());
    if (path.trimmed().isEmpty() || !fi.isDir()) return false;
    return desktop.openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

QStringList XdgMail::arguments(const MailMessage& m) {
    QStringList args{QStringLiteral("--utf8")};
    if (!m.subject.isEmpty()) args << QStringLiteral("--subject") << m.subject;
    if (!m.body.isEmpty()) args << QStringLiteral("--body") << m.body;
    // Attachment paths are made absolute, so they do not depend on the mail program's working
    // directory.
    for (const QString& a : m.attachments) args << QStringLiteral("--attach") << QFileInfo(a).absoluteFilePath();
    if (!m.to.isEmpty()) args << m.to;
    return args;
}

bool XdgMail::send(const MailMessage& message) {
    QProcess p;
    p.start(m_program, arguments(message));
    // Blocks the caller: up to 5 seconds for the start, then up to 60 for the exit. A program
    // still running after that is killed and counts as a failure.
    if (!p.waitForStarted(5000)) return false;
    if (!p.waitForFinished(60000)) {
        p.kill();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace hl
