/*
 * Compares and trims text without changing its arguments; the comparisons differ only in how they
 * treat texts of unequal length, and all of them are case-sensitive.
 */
#include "platform/core/text.h"

namespace hl::text {

// Strips plain spaces only; tabs and line ends stay and count in equalsExactly.
QString rtrim(const QString& s) {
    qsizetype n = s.size();
    while (n > 0 && s[n - 1] == QLatin1Char(' ')) --n;
    return s.left(n);
}

// The order of the arguments matters: "Smith" against "Sm" is equal, "Sm" against "Smith" is not.
bool equalsAsFarAsRight(const QString& a, const QString& b) {
    if (b.size() <= a.size())
        return QStringView(a).left(b.size()) == b;
    // The right-hand text reaches past the left one: the rest of it must be blanks.
    if (QStringView(b).left(a.size()) != a) return false;
    for (qsizetype i = a.size(); i < b.size(); ++i)
        if (b[i] != QLatin1Char(' ')) return false;
    return true;
}

bool equalsOverShorter(const QString& a, const QString& b) {
    const qsizetype n = qMin(a.size(), b.size());
    return QStringView(a).left(n) == QStringView(b).left(n);
}

QString withoutTrailingBlankLines(const QString& text) {
    qsizetype n = text.size();
    while (n > 0 && (text[n - 1] == u' ' || text[n - 1] == u'\r' || text[n - 1] == u'\n')) --n;
    return text.left(n);
}

bool equalsExactly(const QString& a, const QString& b) { return rtrim(a) == rtrim(b); }

} // namespace hl::text
