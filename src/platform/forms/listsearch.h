#pragma once
#include <QElapsedTimer>
#include <QObject>
#include <QString>

class QComboBox;

namespace hl {

// Incremental search in a drop-down list: the letters typed within 2 seconds of each
// other make one search text, and the list moves to the first entry that begins with it
// (ignoring case). A longer pause starts a new search.
class ListSearch : public QObject {
    Q_OBJECT
public:
    static constexpr int kIntervalMs = 2000;
    static ListSearch* install(QComboBox* list);
    QString searchText() const { return m_text; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    explicit ListSearch(QComboBox* list);
    QComboBox* m_list;
    QString m_text;
    QElapsedTimer m_last;
};

} // namespace hl
