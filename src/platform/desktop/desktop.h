#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>
#include <functional>

namespace hl {

// The desktop's opening of web addresses, files and folders. Tests replace it.
class Desktop {
public:
    virtual ~Desktop() = default;
    // False when the desktop refused the address at once. One it took and then could not
    // open (no browser, no file manager) goes to the failure notice afterwards.
    virtual bool openUrl(const QUrl& url) = 0;

    // Who is told of an address the desktop took and then could not open.
    void setFailureNotice(std::function<void(const QUrl&)> notice) { m_notice = std::move(notice); }
    void reportFailure(const QUrl& url) const {
        if (m_notice) m_notice(url);
    }

private:
    std::function<void(const QUrl&)> m_notice;
};

// The real one: the desktop's opener `xdg-open`, run with the address as its one argument
// (never through a shell) and watched until it ends, so that its failure is told. Without
// the opener, QDesktopServices.
class QtDesktop : public Desktop {
public:
    explicit QtDesktop(QString opener = QStringLiteral("xdg-open")) : m_opener(std::move(opener)) {}
    bool openUrl(const QUrl& url) override;

private:
    QString m_opener;
};

// What the user is told when the desktop could not open `url`: the folder, the file or
// the address, named.
QString couldNotOpenText(const QUrl& url);

// A web address from a setting; only http and https are opened.
bool openWebAddress(Desktop& desktop, const QString& address);
// A path that comes from a table or the user: opened only when it is an existing
// regular file, and always as a file URL (never as a command).
bool openStoredFile(Desktop& desktop, const QString& path);
// An existing folder in the desktop's file manager.
bool openFolder(Desktop& desktop, const QString& path);

// One message with its attachments, the recipient named by the user in the mail program
// when `to` is empty.
struct MailMessage {
    QString to;
    QString subject;
    QString body;
    QStringList attachments;
};

// Handing a message to the desktop's mail program. Tests replace it.
class MailService {
public:
    virtual ~MailService() = default;
    // False when the message could not be handed over.
    virtual bool send(const MailMessage& message) = 0;
};

// xdg-email, run with an argument list (never through a shell).
class XdgMail : public MailService {
public:
    explicit XdgMail(QString program = QStringLiteral("xdg-email")) : m_program(std::move(program)) {}
    static QStringList arguments(const MailMessage& message);
    bool send(const MailMessage& message) override;

private:
    QString m_program;
};

} // namespace hl
