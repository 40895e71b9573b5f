#pragma once
#include <QString>
#include <QStringList>
#include <QUrl>

namespace hl {

// The desktop's opening of web addresses, files and folders. Tests replace it.
class Desktop {
public:
    virtual ~Desktop() = default;
    virtual bool openUrl(const QUrl& url) = 0;
};

// The real one: QDesktopServices.
class QtDesktop : public Desktop {
public:
    bool openUrl(const QUrl& url) override;
};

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
