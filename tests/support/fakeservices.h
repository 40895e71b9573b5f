#pragma once
#include <QList>
#include <QStringList>
#include <QUrl>
#include <functional>
#include <memory>
#include "items/screenservices.h"
#include "platform/report/reportwriter.h"
#include "platform/desktop/desktop.h"

namespace hl::test {

// Records what a desktop was asked to open, and opens nothing.
struct FakeDesktop : Desktop {
    QList<QUrl> opened;
    bool answer = true;
    bool openUrl(const QUrl& url) override {
        opened.append(url);
        return answer;
    }
};

// Records the messages handed to the mail program.
struct FakeMail : MailService {
    QList<MailMessage> sent;
    bool answer = true;
    bool send(const MailMessage& message) override {
        sent.append(message);
        return answer;
    }
};

// Screen services for tests: the tables, state and user a test gives it; every desktop
// service records what it was asked. The date picker and the long-text editor answer what
// the test sets (by default: the empty date, and "not kept").
class FakeScreenServices : public ScreenServices {
public:
    FakeScreenServices(Workspace& ws, State& state, Ui& ui) : m_ws(ws), m_state(state), m_ui(ui) {}

    Workspace& workspace() override { return m_ws; }
    State& state() override { return m_state; }
    Ui& ui() override { return m_ui; }
    QDate pickDate(const QDate& start, QWidget*) override {
        pickedFrom.append(start);
        return datePicker ? datePicker(start) : QDate();
    }
    void openHelp(int topic) override { helpOpened.append(topic); }
    void setHelpTopic(int topic) override { helpTopic = topic; }
    int currentHelpTopic() override { return helpTopic; }
    bool openUrl(const QUrl& url) override { return desk.openUrl(url); }
    Desktop& desktop() override { return desk; }
    MailService& mail() override { return mailer; }
    report::ReportWriter& reports() override {
        if (!writer) {
            writer = std::make_unique<report::ReportWriter>(printHost);
            if (!layoutFolder.isEmpty()) writer->setLayoutFolder(layoutFolder);
        }
        return *writer;
    }
    bool editLongText(QString* text, const QString& caption, QWidget*) override {
        longTextCaptions.append(caption);
        return longTextEditor ? longTextEditor(text) : false;
    }
    void showPicture(const QString& path, QWidget*) override { picturesShown.append(path); }
    EditMenu editMenu() override { return menu; }
    SpellCheck spellChecker() override { return spellCheck; }

    FakeDesktop desk;
    FakeMail mailer;
    QList<QDate> pickedFrom;
    std::function<QDate(const QDate&)> datePicker;
    QList<int> helpOpened;
    int helpTopic = 0;
    QStringList longTextCaptions;
    std::function<bool(QString*)> longTextEditor;
    QStringList picturesShown;
    // Set to watch them: the edit menu and the spell checker the screens are given.
    EditMenu menu;
    SpellCheck spellCheck;
    // Set before the first reports(): the layouts' folder and the print windows' host.
    QString layoutFolder;
    report::PrintHost* printHost = nullptr;
    std::unique_ptr<report::ReportWriter> writer;

private:
    Workspace& m_ws;
    State& m_state;
    Ui& m_ui;
};

} // namespace hl::test
