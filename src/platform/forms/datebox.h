#pragma once
#include <QDate>
#include <QLineEdit>

namespace hl {

class Ui;

// The message of every date box that is left holding text that is no date.
QString dateEntryMessage();

// The program's own date box for a date held outside the tables: it shows the date in the
// display format every screen uses (dates::format) and takes what dates::parse reads. Left
// holding text that is no date (an impossible day such as 31/02/2026 included), it says so,
// keeps the typed text and takes the focus back; left with a date, or empty, it reports
// the date.
class DateBox : public QLineEdit {
    Q_OBJECT
public:
    DateBox(Ui& ui, const QString& objectName, QWidget* parent = nullptr);

    // The date the box holds: the empty date when it is empty or holds no date.
    QDate date() const;
    void setDate(const QDate& d);
    // Empty or a readable date.
    bool holdsDate() const;
    // Checks the box as leaving it does: false (after the message) when it holds no date.
    bool check();

signals:
    // The box was left holding a date (or nothing), changed by typing.
    void dateEntered(const QDate& d);

private:
    Ui& m_ui;
};

} // namespace hl
