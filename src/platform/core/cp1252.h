#pragma once
#include <QByteArray>
#include <QString>
#include "platform/core/error.h"

namespace hl::cp1252 {

// Text that the Windows-1252 code page cannot hold. The message names the character.
// A refusal of a value like any other the table engine makes, so callers catch it as one.
class Unrepresentable : public TableError {
public:
    using TableError::TableError;
};

// Every byte decodes; the five bytes the code page leaves undefined become the
// control characters of the same value, so a round trip keeps them.
QString decode(const QByteArray& bytes);
QString decode(const char* data, int size);
// Refuses (throws Unrepresentable) a character outside the code page.
// `what` names the field or thing being stored, for the message.
QByteArray encode(const QString& text, const QString& what = QString());
bool canEncode(const QString& text, int* badIndex = nullptr);

} // namespace hl::cp1252
