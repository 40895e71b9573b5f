/*
 * Hands addresses, files, folders and mail to the desktop's own programs. The open functions check
 * their input, turn it into a URL and pass it to a Desktop; QtDesktop starts the opener and
 * returns, so a later failure arrives through reportFailure and not through the return value. Mail
 * differs: XdgMail::send waits for its program and answers with the outcome.
 */
#include "platform/desktop/desktop.h"
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace hl {

bool QtDesktop::openUrl(const QUrl& url) {
    const QString opener = QStandardPaths::findExecutable(m_opener);
    if (opener.isEmpty()) return QDesktopServices::openUrl(url);
    // The opener hands the address on and ends; one that ends in failure is told. It lives
    // until it ends, also when that is after the browser it started has closed.
    auto* process = new QProcess;
    process->setProgram(opener);
    process->setArguments({url.isLocalFile() ? url.toLocalFile() : url.toString(QUrl::FullyEncoded)});
    process->setStandardInputFile(QProcess::nullDevice());
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    // Runs from the event loop, normally after openUrl has returned true. The process is still
    // emitting its signal here, hence deleteLater and not delete.
    QObject::connect(process, &QProcess::finished, process, [this, process, url](int code, QProcess::ExitStatus status) {
        if (status != QProcess::NormalExit || code != 0) reportFailure(url);
        process->deleteLater();
    });
    process->start();
    // A process that fails to start never emits finished, so it has to be deleted here.
    if (!process->waitForStarted(5000)) {
        delete process;
        return false;
    }
    return true;
}

QString couldNotOpenText(const QUrl& url) {
    if (url.isLocalFile()) {
        const QString path = QDir::toNativeSeparators(url.toLocalFile());
        return QFileInfo(url.toLocalFile()).isDir() ? QStringLiteral("The desktop could not open the folder %1.").arg(path)
                                                    : QStringLiteral("The desktop could not open the file %1.").arg(path);
    }
    return QStringLiteral("The desktop could not open the address %1.").arg(url.toString());
}

bool openWebAddress(Desktop& desktop, const QString& address) {
    // fromUserInput gives a bare host name the http scheme, so it passes the test below; a local
    // path becomes a file URL and is refused.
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
    // A file URL needs the full path, so a relative one is resolved against the working folder.
    return desktop.openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

bool openFolder(Desktop& desktop, const QString& path) {
    const QFileInfo fi(path.trimmed());
    if (path.trimmed().isEmpty() || !fi.isDir()) return false;
    return desktop.openUrl(QUrl::fromLocalFile(fi.absoluteFilePath()));
}

// Empty fields add no option at all, and the recipient comes last, as the one argument without an
// option name.
QStringList XdgMail::arguments(const MailMessage& m) {
    QStringList args{QStringLiteral("--utf8")};
    if (!m.subject.isEmpty()) args << QStringLiteral("--subject") << m.subject;
    if (!m.body.isEmpty()) args << QStringLiteral("--body") << m.body;
    for (const QString& a : m.attachments) args << QStringLiteral("--attach") << QFileInfo(a).absoluteFilePath();
    if (!m.to.isEmpty()) args << m.to;
    return args;
}

bool XdgMail::send(const MailMessage& message) {
    QProcess p;
    p.start(m_program, arguments(message));
    if (!p.waitForStarted(5000)) return false;
    // The caller is blocked until the mail program ends; after a minute it is killed and the
    // message counts as not handed over.
    if (!p.waitForFinished(60000)) {
        p.kill();
        return false;
    }
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

} // namespace hl
