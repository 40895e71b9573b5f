/*
 * Describes the editors of an item's long texts and converts those texts between stored and edited
 * form. User-defined fields are handled by number, 1 to 10: userdefIndex reads it from a caller's
 * name and userdefField builds the bare field name from it.
 */
#include "items/longtext.h"
#include <QRegularExpression>
#include "platform/core/text.h"
#include "platform/table/workarea.h"

namespace hl {

const QList<LongTextCase>& longTextCases() {
    static const QList<LongTextCase> cases = {
        {"editmemo1", "Item Long Description", true, "memo1"},
        {"editcondmemo", "Item Condition", true, "conditmemo"},
        {"editprovmemo", "Item Provenance", true, "provenance"},
        {"edituserdef", "Edit User Defined Field", false, {}},
    };
    return cases;
}

// An unknown program name falls to the last entry, so edituserdef must stay at the end of the
// list.
const LongTextCase& longTextCase(const QString& program) {
    for (const LongTextCase& c : longTextCases())
        if (c.program == program) return c;
    return longTextCases().last();
}

int userdefIndex(const QString& fieldToEdit) {
    static const QRegularExpression re(QStringLiteral("^vaultix\\.userdef(0[1-9]|10)$"),
                                       QRegularExpression::CaseInsensitiveOption);
    // " VAULTIX.USERDEF07 " gives 7; "vaultix.userdef7" gives 0, because two digits are required.
    const auto m = re.match(fieldToEdit.trimmed());
    return m.hasMatch() ? m.captured(1).toInt() : 0;
}

QString userdefField(int index) {
    return QStringLiteral("userdef%1").arg(index, 2, 10, QLatin1Char('0'));
}

void removeblanklines(WorkArea& vaultix) {
    if (vaultix.eof()) return;
    for (int i = 1; i <= 10; ++i) {
        const QString field = userdefField(i);
        const QString was = vaultix.text(field);
        const QString now = text::withoutTrailingBlankLines(was);
        if (now != was) vaultix.put(field, now);
    }
}

QString memoForEditor(const QString& stored) {
    QString t = stored;
    // Pairs go first; otherwise "a\r\nb" would come out with two line breaks.
    t.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString memoFromEditor(const QString& typed) {
    QString t = typed;
    t.replace(QLatin1Char('\n'), QLatin1Char('\r'));
    return t;
}

} // namespace hl
