#pragma once
#include <QString>
#include <QStringList>

namespace hl::transfer {

// What a transfer set holds, as every copy of the program lays it out: at its root the
// header `transfer` and the collection's tables under `tr_` names, the shared folder's
// files in `shared/` and the pictures in `transfer_pictures/`.
inline const QString kSharedMembers = QStringLiteral("shared");
inline const QString kPictureMembers = QStringLiteral("transfer_pictures");
inline const QString kHeaderTable = QStringLiteral("transfer");

// The collection's tables a set carries, in the order they are copied into it.
const QStringList& collectionSetTables();
// The shared tables a retrieval takes from a set's `shared/`.
const QStringList& sharedSetTables();
// A collection table's name in a set (`tr_vaultix`).
QString memberName(const QString& table);
// The files of a table (its .dbf, then .fpt and .cdx as its layout has them) under `base`.
QStringList memberFiles(const QString& table, const QString& base);
// Every file name a set may hold at its root, in lower case.
const QStringList& rootMembers();

} // namespace hl::transfer
