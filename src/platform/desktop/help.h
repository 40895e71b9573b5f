#pragma once
#include <QObject>
#include <QPointer>
#include <QString>

class QTextBrowser;
class QWidget;

namespace hl {

// The program's help: short HTML pages in the program folder's help/, one per topic
// number (`1000.html`), with `index.html` for no topic. Screens set the current topic;
// F1 and the Help menu open the help window at it.
class Help : public QObject {
    Q_OBJECT
public:
    explicit Help(QString helpFolder, QObject* parent = nullptr);
    ~Help() override;

    void setTopic(int topic) { m_topic = topic; }
    void clearTopic() { m_topic = 0; }
    int topic() const { return m_topic; }

    // The page for a topic: its own page when it exists, else the index page.
    QString pageFor(int topic) const;
    // Opens (or brings forward) the help window at `topic`; 0 opens the index.
    void open(int topic);
    void openCurrent() { open(m_topic); }
    // The window, once opened (for tests).
    QWidget* window() const;
    QString shownPage() const;

private:
    QString m_folder;
    int m_topic = 0;
    QPointer<QWidget> m_window;
    QTextBrowser* m_browser = nullptr;
};

} // namespace hl
