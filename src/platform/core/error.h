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

} // namespace hl
