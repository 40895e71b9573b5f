#pragma once
#include <QList>
#include <QString>

namespace hl {

// The field types of the stored table format.
namespace ftype {
inline constexpr char Char = 'C', Numeric = 'N', Float = 'F', Logical = 'L', Date = 'D', DateTime = 'T',
                      Integer = 'I', Currency = 'Y', Double = 'B', Memo = 'M', General = 'G', Blob = 'W',
                      Varchar = 'V', Varbinary = 'Q';
}

struct FieldDef {
    enum Flag : unsigned char { System = 0x01, Nullable = 0x02, Binary = 0x04, AutoInc = 0x08 };

    QString name;        // lower case, at most 10 characters
    char type = ftype::Char;
    int width = 0;       // bytes in the record; fixed types take their own width when 0
    int dec = 0;
    unsigned char flags = 0;

    static FieldDef C(const QString& n, int w) { return {n, ftype::Char, w, 0, 0}; }
    static FieldDef N(const QString& n, int w, int d = 0) { return {n, ftype::Numeric, w, d, 0}; }
    static FieldDef L(const QString& n) { return {n, ftype::Logical, 1, 0, 0}; }
    static FieldDef D(const QString& n) { return {n, ftype::Date, 8, 0, 0}; }
    static FieldDef T(const QString& n) { return {n, ftype::DateTime, 8, 0, 0}; }
    static FieldDef I(const QString& n) { return {n, ftype::Integer, 4, 0, 0}; }
    static FieldDef AutoI(const QString& n) { return {n, ftype::Integer, 4, 0, AutoInc}; }
    static FieldDef Y(const QString& n) { return {n, ftype::Currency, 8, 4, 0}; }
    static FieldDef B(const QString& n, int d = 0) { return {n, ftype::Double, 8, d, 0}; }
    static FieldDef M(const QString& n) { return {n, ftype::Memo, 4, 0, 0}; }

    bool isMemo() const { return type == ftype::Memo || type == ftype::General || type == ftype::Blob; }
    bool operator==(const FieldDef&) const = default;
};

// An index tag: a name, its key expression as text (`UPPER(name)`, `serialno`,
// `dispdate`), an optional FOR condition, and its direction.
struct TagDef {
    TagDef() = default;
    TagDef(QString n, QString k, QString f = {}, bool desc = false, bool uniq = false)
        : name(std::move(n)), key(std::move(k)), forExpr(std::move(f)), descending(desc), unique(uniq) {}

    QString name;
    QString key;
    QString forExpr;
    bool descending = false;
    bool unique = false;
    bool operator==(const TagDef&) const = default;
};

struct TableLayout {
    QString name;             // the table's name, which is also its file name (lower case)
    QList<FieldDef> fields;
    QList<TagDef> tags;
    bool oneRow = false;      // a table that always holds exactly one row
    bool hasMemo() const {
        for (const auto& f : fields) if (f.isMemo()) return true;
        return false;
    }
    const FieldDef* field(const QString& n) const {
        for (const auto& f : fields) if (f.name.compare(n, Qt::CaseInsensitive) == 0) return &f;
        return nullptr;
    }
};

} // namespace hl
