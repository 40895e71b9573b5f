#pragma once
#include <QObject>
#include <QString>
#include <functional>

class QComboBox;

namespace hl {

// Incremental search in a drop-down list: the letters typed within 2 seconds of each
// other make one search text, and the list moves to the first entry that begins with it
// (ignoring case). A longer pause starts a new search. A list that also takes typing keeps
// what is typed: its keys go on to its text box, whose completion finds the entries.
class ListSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 2000;
    static ListSearch* install(QComboBox* list);
    QString searchText() const { return m_text; }
    // The clock the pauses are measured on, in milliseconds (the machine's steady clock
    // unless another is given).
    void setClock(std::function<qint64()> now) { m_now = std::move(now); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ListSearch(QComboBox* list);
    QComboBox* m_list;
    QString m_text;
    std::function<qint64()> m_now;
    qint64 m_last = -1;
};

} // namespace hl
