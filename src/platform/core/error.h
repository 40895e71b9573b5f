#pragma once
#include <stdexcept>
#include <QString>

namespace hl {

// The base of every error the program raises on purpose. Its text is meant for the user:
// it names what failed (a field, a file) in plain words.
class Error : public std::runtime_error {
public:
    explicit Error(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    const QString& message() const { return m_message; }

private:
    QString m_message;
};

// Every failure of the table engine and every refusal of a value it stores: a file that
// is no table, a field that does not exist, a text too long for its field or holding a
// character the code page cannot hold, a lock that cannot be had. The text names the
// table and the field.
class TableError : public Error {
public:
    using Error::Error;
};

} // namespace hl
