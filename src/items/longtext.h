#pragma once
#include <QList>
#include <QString>

namespace hl {

class WorkArea;

// One of the large editors of an item's long texts.
struct LongTextCase {
    QString program;  // editmemo1, editcondmemo, editprovmemo, edituserdef
    QString title;    // the dialog's title (and heading, when it has one)
    bool heading;     // edituserdef shows no heading
    QString field;    // the field edited; empty for edituserdef, which is told its field
};

// The three fixed editors, then edituserdef.
const QList<LongTextCase>& longTextCases();
const LongTextCase& longTextCase(const QString& program);

// The user-defined field named by a caller: "vaultix.userdef01" .. "vaultix.userdef10"
// (case and surrounding blanks ignored). Answers 1..10, or 0 for any other text: the name
// is checked against this list and never evaluated.
int userdefIndex(const QString& fieldToEdit);
// "userdef01" .. "userdef10".
QString userdefField(int index);

// `removeblanklines`: trims the ten user-defined fields of the current item that way,
// each on its own; a field already trimmed is not written.
void removeblanklines(WorkArea& vaultix);

// Long texts keep a line break as a lone carriage return. The editors show "\n".
QString memoForEditor(const QString& stored);
QString memoFromEditor(const QString& typed);

} // namespace hl
