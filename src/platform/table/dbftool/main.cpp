// dbftool: a table as JSON and back, for tests and for anyone inspecting a data folder.
//   dbftool dump FILE        prints the structure and every record (deleted ones too); reads
//                            only: damage is told on stderr, no file is written
//   dbftool load JSON FILE   writes a new table FILE from JSON (JSON "-" reads stdin)
// The JSON: {"fields": [{"name": "serialno", "type": "N", "width": 6, "dec": 0}, ...],
//            "records": [{"deleted": false, "values": {"serialno": 12, ...}}, ...]}
#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <charconv>
#include <cmath>
#include <cstdio>
#include "platform/table/memtable.h"
#include "platform/table/workarea.h"

using namespace hl;

namespace {

// Appends `s` as a JSON string to `out`: the UTF-8 bytes copied in runs, escapes only
// where JSON needs them (and for the C1 controls, which some viewers mangle).
void appendJsonString(QByteArray& out, const QString& s) {
    // In UTF-8 the bytes of a multi-byte character are all 0x80 or above, so the tests below for
    // quotes, backslashes and controls cannot match in the middle of one.
    const QByteArray u = s.toUtf8();
    out.reserve(out.size() + u.size() + 2);
    out += '"';
    const char* p = u.constData();
    const char* end = p + u.size();
    const char* run = p;
    const auto flush = [&](const char* to) { out.append(run, to - run); };
    static const char hex[] = "0123456789abcdef";
    while (p < end) {
        const unsigned char c = uchar(*p);
        const char* esc = nullptr;
        switch (c) {
        case '"': esc = "\\\""; break;
        case '\\': esc = "\\\\"; break;
        case '\n': esc = "\\n"; break;
        case '\r': esc = "\\r"; break;
        case '\t': esc = "\\t"; break;
        default: break;
        }
        int width = 1;
        bool control = c < 0x20 || c == 0x7F;
        // Such a control takes two bytes, 0xC2 and then 0x80 to 0x9F. The bounds test comes first
        // so that p[1] is not read past the end.
        if (c == 0xC2 && p + 1 < end && uchar(p[1]) >= 0x80 && uchar(p[1]) < 0xA0) {  // U+0080..U+009F
            control = true;
            width = 2;
        }
        if (esc || control) {
            flush(p);
            if (esc) {
                out += esc;
            } else {
                const unsigned code = width == 2 ? uchar(p[1]) : c;
                const char e[6] = {'\\', 'u', '0', '0', hex[code >> 4], hex[code & 15]};
                out.append(e, 6);
            }
            p += width;
            // The next run starts behind the escaped character, otherwise its raw bytes would be
            // copied as well.
            run = p;
        } else {
            ++p;
        }
    }
    flush(p);
    out += '"';
}

QByteArray jsonString(const QString& s) {
    QByteArray out;
    appendJsonString(out, s);
    return out;
}

// The stored digits of a number field as a JSON number: "  -.5" is -0.5; blanks are null.
QByteArray jsonStoredNumber(const QByteArray& raw) {
    // JSON allows no plus sign, no leading zeros and no bare point, so each is taken off in turn:
    // "+007." becomes "007.", then "007", then "7".
    QByteArray t = raw.trimmed();
    if (t.isEmpty()) return "null";
    bool neg = t.startsWith('-');
    if (neg || t.startsWith('+')) t.remove(0, 1);
    if (t.startsWith('.')) t.prepend('0');
    if (t.endsWith('.')) t.chop(1);
    // A lone sign leaves nothing here and so ends as null.
    bool ok = !t.isEmpty();
    int dots = 0;
    for (char c : t) {
        if (c == '.') ++dots;
        else if (c < '0' || c > '9') ok = false;
    }
    // Anything else that is not plain digits with at most one point, such as "***" or "1.2.3",
    // becomes null, which keeps the output valid JSON.
    if (!ok || dots > 1) return "null";
    while (t.size() > 1 && t[0] == '0' && t[1] != '.') t.remove(0, 1);
    // The sign goes back on last, after the zeros are trimmed: "-007" gives -7, while "-0.5" keeps
    // the zero before its point.
    return neg ? "-" + t : t;
}

QByteArray jsonDouble(double v) {
    // JSON has no notation for infinity or NaN.
    if (!std::isfinite(v)) return "null";
    char buf[64];
    // Without a precision, to_chars writes the shortest text that reads back as the same double,
    // whatever the locale. It adds no terminator, so the length comes from r.ptr.
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    QByteArray s(buf, r.ptr - buf);
    return s;
}

QByteArray jsonValue(const WorkArea& w, int i) {
    const FieldDef& f = w.fields()[i];
    const Value v = w.value(i);
    // Number fields are written from their stored digits, not from the decoded value, so a stored
    // 12.10 keeps its last zero.
    switch (f.type) {
    case ftype::Numeric: case ftype::Float:
        return v.isNull() ? "null" : jsonStoredNumber(w.rawField(i));
    default:
        break;
    }
    if (v.isNull()) {
        switch (f.type) {
        // fromJson turns the empty string back into a null value for these two types.
        case ftype::Date: case ftype::DateTime: return "\"\"";
        default: return "null";
        }
    }
    switch (f.type) {
    case ftype::Double: return jsonDouble(v.toDouble());
    case ftype::Integer: return QByteArray::number(v.toInt());
    // Written as text with four decimals, the amount does not pass through a double on the way
    // out; fromJson parses such text with Money::parse.
    case ftype::Currency: return jsonString(v.toMoney().toString(4));
    case ftype::Logical: return v.toBool() ? "true" : "false";
    case ftype::Date: return jsonString(v.toDate().toString(QStringLiteral("yyyy-MM-dd")));
    case ftype::DateTime: return jsonString(v.toDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz")));
    default: return jsonString(v.toText());
    }
}

int dump(const QString& path) {
    auto w = WorkArea::openForReading(path);
    // These messages go to stderr because stdout carries the JSON alone.
    for (const QString& r : w->repairs()) std::fprintf(stderr, "%s\n", r.toUtf8().constData());
    QByteArray out = "{\"fields\": [";
    const auto& fields = w->fields();
    for (int i = 0; i < fields.size(); ++i) {
        const FieldDef& f = fields[i];
        if (i) out += ", ";
        out += "{\"name\": " + jsonString(f.name) + ", \"type\": \"" + QByteArray(1, f.type) + "\", \"width\": " +
               QByteArray::number(f.width) + ", \"dec\": " + QByteArray::number(f.dec);
        if (f.flags & FieldDef::AutoInc) out += ", \"autoinc\": true";
        out += "}";
    }
    out += "],\n\"records\": [";
    // Written in large pieces: one buffer, handed to stdout when it fills.
    QList<QByteArray> keys;  // each field's name as a JSON key, made once
    for (const FieldDef& f : fields) keys << jsonString(f.name) + ": ";
    const qint64 n = w->recCount();
    for (qint64 r = 1; r <= n; ++r) {
        // Record numbers start at 1. isDeleted and jsonValue read the record the work area stands
        // on, so the move has to come before both.
        w->go(r);
        out += r > 1 ? ",\n" : "\n";
        out += QByteArray("{\"deleted\": ") + (w->isDeleted() ? "true" : "false") + ", \"values\": {";
        for (int i = 0; i < fields.size(); ++i) {
            if (i) out += ", ";
            out += keys[i];
            out += jsonValue(*w, i);
        }
        out += "}}";
        // The size is tested after a whole record, so the buffer can pass 1048576 bytes by up to
        // one record's text before it is written and emptied.
        if (out.size() > (1 << 20)) {
            std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
            out.clear();
        }
    }
    std::fwrite(out.constData(), 1, size_t(out.size()), stdout);
    std::fputs("\n]}\n", stdout);
    // Output still held in the stdio buffer is written here, and a failure at this point becomes
    // exit code 1.
    return std::fflush(stdout) == 0 ? 0 : 1;
}

// Reverses jsonValue for one field. A key missing from the JSON arrives as undefined and counts as
// null, so a record may leave fields out.
Value fromJson(const FieldDef& f, const QJsonValue& j) {
    if (j.isNull() || j.isUndefined()) return {};
    // This throws on every call, so the code after each check can rely on the JSON type it tested.
    const auto wrong = [&] {
        throw TableError(QStringLiteral("The value for the field %1 does not suit its type %2.").arg(f.name, QChar::fromLatin1(f.type)));
    };
    switch (f.type) {
    case ftype::Char: case ftype::Memo:
        if (!j.isString()) wrong();
        return Value(j.toString());
    case ftype::Numeric: case ftype::Float: case ftype::Double:
        if (!j.isDouble()) wrong();
        return Value(j.toDouble());
    case ftype::Integer:
        // A JSON number is a double, so whole numbers are told by comparing with the floor: 3.0
        // passes and 3.5 is refused.
        if (!j.isDouble() || j.toDouble() != std::floor(j.toDouble())) wrong();
        return Value(qint64(j.toDouble()));
    case ftype::Currency:
        if (j.isDouble()) return Value(Money::fromDouble(j.toDouble()));
        if (!j.isString()) wrong();
        return Value(Money::parse(j.toString()));
    case ftype::Logical:
        if (!j.isBool()) wrong();
        return Value(j.toBool());
    case ftype::Date: {
        if (!j.isString()) wrong();
        if (j.toString().isEmpty()) return {};
        // A day that does not exist, such as 2023-02-30, parses to an invalid date and is refused.
        const QDate d = QDate::fromString(j.toString(), QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid()) wrong();
        return Value(d);
    }
    case ftype::DateTime: {
        if (!j.isString()) wrong();
        const QString s = j.toString();
        if (s.isEmpty()) return {};
        QDateTime t = QDateTime::fromString(s, QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz"));
        // The second try accepts ISO text without milliseconds, such as 2023-05-01T10:00:00.
        if (!t.isValid()) t = QDateTime::fromString(s, Qt::ISODate);
        if (!t.isValid()) wrong();
        return Value(t);
    }
    default:
        wrong();
    }
    return {};
}

int load(const QString& jsonPath, const QString& path) {
    QFile in;
    if (jsonPath == "-") {
        if (!in.open(stdin, QIODevice::ReadOnly)) throw TableError(QStringLiteral("Standard input cannot be read."));
    } else {
        in.setFileName(jsonPath);
        if (!in.open(QIODevice::ReadOnly)) throw TableError(QStringLiteral("The file %1 cannot be read.").arg(jsonPath));
    }
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(in.readAll(), &err);
    // A parse error leaves a null document, so this one test catches broken JSON as well as a top
    // level that is an array.
    if (!doc.isObject()) throw TableError(QStringLiteral("%1 holds no JSON object: %2.").arg(jsonPath, err.errorString()));
    TableLayout layout;
    for (const auto& fv : doc.object().value("fields").toArray()) {
        const QJsonObject o = fv.toObject();
        const QString type = o.value("type").toString();
        // A missing type reads as an empty string and stops here, whereas a missing width or dec
        // reads as 0 and goes on to create.
        if (type.size() != 1) throw TableError(QStringLiteral("A field in %1 has no type.").arg(jsonPath));
        FieldDef f;
        f.name = o.value("name").toString().toLower();
        f.type = type[0].toLatin1();
        f.width = o.value("width").toInt();
        f.dec = o.value("dec").toInt();
        if (o.value("autoinc").toBool()) f.flags |= FieldDef::AutoInc;
        layout.fields.append(f);
    }
    // This stands before the try block, so when create itself throws, the cleanup below does not
    // delete whatever is at path.
    WorkArea::create(path, layout);
    try {
        auto w = WorkArea::open(path, OpenMode::Exclusive);
        // Autoincrement fields take their own next values.
        const QList<FieldDef> fields = w->fields();
        MemTable row(fields);
        // One row serves for all records. The loop sets every field each time, nulls included, so
        // no value carries over from the record before.
        row.appendBlank();
        for (const auto& rv : doc.object().value("records").toArray()) {
            const QJsonObject rec = rv.toObject();
            const QJsonObject values = rec.value("values").toObject();
            // Values are looked up by the field name as the table gives it, and the case of the
            // key counts.
            for (int i = 0; i < fields.size(); ++i) row.set(i, fromJson(fields[i], values.value(fields[i].name)));
            w->appendFrom(row);
            // The mark is meant for the record just appended, so it has to follow appendFrom
            // directly.
            if (rec.value("deleted").toBool()) w->markDeleted();
        }
        // Flushing inside the try block lets a failed write remove the half-made table too.
        w->flush();
    } catch (...) {
        // The work area is local to the try block and is destroyed before this handler runs, ahead
        // of the removal of its files.
        QFile::remove(path);
        QString memo = path;
        // Cutting four characters takes off a dot and a three-letter extension: items.dbf gives
        // items, and then items.fpt for the memo file.
        memo.chop(4);
        QFile::remove(memo + ".fpt");
        throw;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // The list includes the program name, so dump with one file makes three entries. Exit code 1
    // reports an Error and 2 a wrong command line.
    const QStringList a = app.arguments();
    try {
        if (a.size() == 3 && a[1] == "dump") return dump(a[2]);
        if (a.size() == 4 && a[1] == "load") return load(a[2], a[3]);
    } catch (const Error& e) {
        std::fprintf(stderr, "dbftool: %s\n", e.message().toUtf8().constData());
        return 1;
    }
    std::fputs("usage: dbftool dump FILE\n       dbftool load JSON FILE\n", stderr);
    return 2;
}
