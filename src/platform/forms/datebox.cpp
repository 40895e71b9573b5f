#include "platform/forms/datebox.h"
#include "platform/core/dates.h"
#include "platform/ui/ui.h"

namespace hl {

QString dateEntryMessage() {
    return QStringLiteral("Please enter a date, such as ") + dates::format(QDate::currentDate()) + QLatin1Char('.');
}

DateBox::DateBox(Ui& ui, const QString& objectName, QWidget* parent) : QLineEdit(parent), m_ui(ui) {
    setObjectName(objectName);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (!isModified()) return;
        if (!check()) return;
        setModified(false);
        setText(dates::format(date()));
        emit dateEntered(date());
    });
}

QDate DateBox::date() const { return dates::parse(text()); }

void DateBox::setDate(const QDate& d) {
    setText(dates::format(d));
    setModified(false);
    setCursorPosition(0);
}

bool DateBox::holdsDate() const { return text().trimmed().isEmpty() || date().isValid(); }

bool DateBox::check() {
    if (holdsDate()) return true;
    m_ui.message(dateEntryMessage(), QStringLiteral("Entry not saved"), Icon::Warning);
    setFocus();
    return false;
}

} // namespace hl
