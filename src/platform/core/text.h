#pragma once
#include <QString>

namespace hl::text {

// The three ways the program compares texts. Each caller names the one it means.

// `a = b` as the program's ordinary comparisons do it: compares only as far as the
// right-hand text reaches (an empty right-hand text equals everything); where the
// right-hand text is longer, the left one counts as padded with blanks.
bool equalsAsFarAsRight(const QString& a, const QString& b);

// Equality inside a query: the two texts compare over the length of the shorter one,
// so an empty text equals every text.
bool equalsOverShorter(const QString& a, const QString& b);

// "Exactly" / "in full": the whole texts match. Trailing blanks do not count, since
// stored text fields are padded with them.
bool equalsExactly(const QString& a, const QString& b);

// The text without its trailing blanks (RTRIM).
QString rtrim(const QString& s);

// `text` without its trailing spaces, carriage returns and line feeds.
QString withoutTrailingBlankLines(const QString& text);

} // namespace hl::text
