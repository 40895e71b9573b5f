/*
 * Reads the small expression language of report layouts, evaluates it per row and formats the
 * results as text. ExprCompiler hands the text to Parser, which builds a tree of Nodes, resolving
 * names to field positions or to passed values and noting which fields are used. Expr::eval() then
 * walks that tree for each row without looking up names again. formatValue() serves both callers
 * and the expressions themselves, which use it to turn values into text. Errors in an expression
 * are thrown while compiling.
 */
#include "platform/report/expr.h"
#include <QLocale>
#include "platform/core/dates.h"
#include "platform/core/error.h"

namespace hl::report {

// ---- passed values ----

QString ReportVars::key(const QString& name) {
    // " __DealerID" becomes "dealerid". set(), contains() and value() all go through this form, so
    // names that differ only in case or leading underscores share one entry and the last one set
    // wins.
    QString k = name.trimmed().toLower();
    while (k.startsWith('_')) k.remove(0, 1);
    return k;
}

ReportVars::ReportVars(std::initializer_list<std::pair<QString, Value>> values) {
    for (const auto& [n, v] : values) set(n, v);
}

void ReportVars::set(const QString& name, const Value& v) { m_values.insert(key(name), v); }

ReportVars ReportVars::fromVariantMap(const QVariantMap& map) {
    ReportVars r;
    for (auto it = map.begin(); it != map.end(); ++it) {
        const QVariant& v = it.value();
        // The variant's stored type picks the kind of Value. Types not listed become null when the
        // variant is null, an amount when they convert to Money, and text otherwise.
        switch (v.typeId()) {
        case QMetaType::Bool: r.set(it.key(), Value(v.toBool())); break;
        case QMetaType::Int: case QMetaType::LongLong: case QMetaType::UInt:
            r.set(it.key(), Value(qint64(v.toLongLong()))); break;
        case QMetaType::Double: case QMetaType::Float: r.set(it.key(), Value(v.toDouble())); break;
        case QMetaType::QDate: r.set(it.key(), Value(v.toDate())); break;
        case QMetaType::QDateTime: r.set(it.key(), Value(v.toDateTime())); break;
        default:
            if (v.isNull()) r.set(it.key(), Value());
            else if (v.canConvert<Money>()) r.set(it.key(), Value(v.value<Money>()));
            else r.set(it.key(), Value(v.toString()));
        }
    }
    return r;
}

// ---- values ----

static bool isNumeric(const Value& v) {
    const auto k = v.kind();
    return k == Value::Kind::Number || k == Value::Kind::Integer || k == Value::Kind::Currency;
}

// Text is compared as a whole after trimming and lowering case, so " F " does not hold but "x"
// does. Null and invalid dates do not hold.
bool holds(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null: return false;
    case Value::Kind::Logical: return v.toBool();
    case Value::Kind::Number: case Value::Kind::Integer: return v.toDouble() != 0;
    case Value::Kind::Currency: return !v.toMoney().isZero();
    case Value::Kind::Text: {
        const QString t = v.toText().trimmed().toLower();
        return !(t.isEmpty() || t == "f" || t == "n" || t == "0" || t == "false" || t == "no" || t == ".f.");
    }
    case Value::Kind::Date: case Value::Kind::DateTime: return v.toDate().isValid();
    }
    return false;
}

// This is not the opposite of holds(): the texts "N" and "0" do not hold, yet they are not blank
// because they have characters to show.
bool isBlank(const Value& v) {
    switch (v.kind()) {
    case Value::Kind::Null: return true;
    case Value::Kind::Text: return v.toText().trimmed().isEmpty();
    case Value::Kind::Logical: return !v.toBool();
    case Value::Kind::Number: case Value::Kind::Integer: return v.toDouble() == 0;
    case Value::Kind::Currency: return v.toMoney().isZero();
    case Value::Kind::Date: case Value::Kind::DateTime: return !v.toDate().isValid();
    }
    return true;
}

// "1234567.5" -> "1,234,567.5" (a plain number text with an optional sign).
static QString groupThousands(const QString& plain) {
    QString s = plain;
    const bool neg = s.startsWith('-');
    if (neg) s.remove(0, 1);
    const int dot = s.indexOf('.');
    QString whole = dot < 0 ? s : s.left(dot);
    const QString frac = dot < 0 ? QString() : s.mid(dot);
    // Working from the right keeps the remaining positions valid: "1234567" becomes "1234,567" at
    // 4, then "1,234,567" at 1.
    for (int i = int(whole.size()) - 3; i > 0; i -= 3) whole.insert(i, ',');
    return (neg ? "-" : "") + whole + frac;
}

// Exact for amounts and for numbers with up to four decimals; rounds half away from zero.
static QString fixed(const Value& v, int decimals, bool thousands) {
    QString plain;
    if (decimals <= 4) {
        Money m;
        // Up to four decimals the value goes through Money for its decimal rounding; if that
        // throws, the number is formatted as a double instead.
        try {
            m = v.kind() == Value::Kind::Currency ? v.toMoney() : Money::fromDouble(v.toDouble());
            plain = m.toString(decimals);
        } catch (const Error&) {
            plain = QString::number(v.toDouble(), 'f', decimals);
        }
    } else {
        plain = QString::number(v.toDouble(), 'f', decimals);
    }
    return thousands ? groupThousands(plain) : plain;
}

// A pattern such as "$#,##0.00": the text before the first digit place is a prefix, after
// the last one a suffix; a comma groups thousands; the places after the point give the
// decimals. A negative amount puts its sign before the prefix ("-$3.00").
static QString byPattern(const Value& v, const QString& pattern) {
    // For "$#,##0.00" first is 1 and last is 8, so the prefix is "$", the comma turns grouping on
    // and two places follow the point: 1234.5 gives "$1,234.50". Places before the point do not
    // pad the number. A pattern without any digit place is returned as it stands.
    int first = -1, last = -1;
    for (int i = 0; i < pattern.size(); ++i)
        if (pattern[i] == '#' || pattern[i] == '0') { if (first < 0) first = i; last = i; }
    if (first < 0) return pattern;
    const QString body = pattern.mid(first, last - first + 1);
    // The search starts at the first digit place, so a point in the prefix is ignored; one beyond
    // the last place belongs to the suffix and gives no decimals.
    const int dot = pattern.indexOf('.', first);
    int decimals = 0;
    if (dot >= 0 && dot <= last)
        for (int i = dot + 1; i <= last; ++i) if (pattern[i] == '#' || pattern[i] == '0') ++decimals;
    QString num = fixed(v, decimals, body.contains(','));
    QString sign;
    if (num.startsWith('-')) {
        sign = "-";
        num.remove(0, 1);
        // A value that rounds to zero shows no sign.
        bool allZero = true;
        // -0.001 with two decimals arrives as "-0.00" and leaves as "0.00".
        for (QChar c : num) if (c.isDigit() && c != '0') allZero = false;
        if (allZero) sign.clear();
    }
    return sign + pattern.left(first) + num + pattern.mid(last + 1);
}

static QString timeText(const QTime& t) { return QLocale::system().toString(t, QLocale::ShortFormat); }

// Keywords are matched on the lowered copy, while date patterns and yes/no words are cut from the
// original, since "MM" and "mm" mean different things to Qt.
QString formatValue(const Value& v, const QString& format, const FieldDef* field) {
    const QString f = format.trimmed();
    const QString lf = f.toLower();
    if (lf.isEmpty()) {
        switch (v.kind()) {
        case Value::Kind::Null: return {};
        case Value::Kind::Text: return v.toText().trimmed();
        case Value::Kind::Currency: return byPattern(v, QStringLiteral("$#,##0.00"));
        case Value::Kind::Number:
            // Without a field definition a number shows two decimals, whereas the "number" format
            // below shows none.
            return fixed(v, field ? qBound(0, field->dec, 10) : 2, false);
        case Value::Kind::Integer: return QString::number(v.toInt());
        case Value::Kind::Logical: return v.toBool() ? QStringLiteral("Yes") : QStringLiteral("No");
        case Value::Kind::Date: return dates::format(v.toDate());
        case Value::Kind::DateTime: {
            const QDateTime t = v.toDateTime();
            return t.isValid() ? dates::format(t.date()) + ' ' + timeText(t.time()) : QString();
        }
        }
        return {};
    }
    if (lf == "text") return v.toText().trimmed();
    if (lf == "upper") return v.toText().trimmed().toUpper();
    if (lf == "lower") return v.toText().trimmed().toLower();
    if (lf == "money") return v.isNull() ? QString() : byPattern(v, QStringLiteral("$#,##0.00"));
    if (lf.startsWith("number")) {
        if (v.isNull()) return {};
        const int d = lf.startsWith("number:") ? qBound(0, lf.mid(7).toInt(), 10) : (field ? field->dec : 0);
        return fixed(v, d, false);
    }
    if (lf == "date") return dates::format(v.toDate());
    if (lf.startsWith("date:")) {
        const QDate d = v.toDate();
        return d.isValid() ? QLocale::system().toString(d, f.mid(5)) : QString();
    }
    if (lf == "datetime") {
        const QDateTime t = v.toDateTime();
        return t.isValid() ? dates::format(t.date()) + ' ' + timeText(t.time()) : QString();
    }
    if (lf.startsWith("logical")) {
        QString yes = QStringLiteral("Yes"), no = QStringLiteral("No");
        if (lf.startsWith("logical:")) {
            // "logical:In/Out" gives "In" and "Out". Without a slash the false side is empty, as
            // value() returns an empty string past the end.
            const QStringList parts = f.mid(8).split('/');
            yes = parts.value(0);
            no = parts.value(1);
        }
        return holds(v) ? yes : no;
    }
    // Number patterns are tested after the named formats because "number:0" also contains a 0.
    // What matches nothing is shown as trimmed text.
    if (f.contains('#') || f.contains('0')) return v.isNull() ? QString() : byPattern(v, f);
    return v.toText().trimmed();
}

// ---- expressions ----

enum class Fn { Trim, LTrim, RTrim, Upper, Lower, Proper, Left, Right, Substr, Join, Iif, Empty, Not, Str, Format, Recno };

// One node type serves every kind: literal is read for Literal, field for Field, fn and args for
// Call, and args alone for Plus. Nodes are const once linked, so copies of an Expr can share a
// tree.
struct Node {
    enum Kind { Literal, Field, Call, Plus } kind = Literal;
    Value literal;
    int field = -1;
    Fn fn = Fn::Trim;
    std::vector<std::shared_ptr<const Node>> args;
};

namespace {

// Text keeps its outer spaces here, which matter when joining; other kinds take their default
// form, so an amount joins as "$3.00" and a true logical as "Yes".
QString plainText(const Value& v) {
    return v.kind() == Value::Kind::Text ? v.toText() : formatValue(v, QString());
}

Value evalNode(const Node& n, const RowData& row) {
    switch (n.kind) {
    case Node::Literal: return n.literal;
    // A row with fewer values than the field's position yields null.
    case Node::Field: return n.field < row.values.size() ? row.values[n.field] : Value();
    case Node::Plus: {
        const Value a = evalNode(*n.args[0], row), b = evalNode(*n.args[1], row);
        // Plus adds only when both sides are numeric, and an amount on either side makes the sum
        // an amount. Otherwise it joins texts: "Lot " + 5 gives "Lot 5", and a null side adds
        // nothing.
        if (isNumeric(a) && isNumeric(b)) {
            if (a.kind() == Value::Kind::Currency || b.kind() == Value::Kind::Currency)
                return Value(a.toMoney() + b.toMoney());
            if (a.kind() == Value::Kind::Integer && b.kind() == Value::Kind::Integer)
                return Value(a.toInt() + b.toInt());
            return Value(a.toDouble() + b.toDouble());
        }
        return Value(plainText(a) + plainText(b));
    }
    case Node::Call: break;
    }
    // Arguments are evaluated only when asked for, and one left out reads as null.
    auto arg = [&](size_t i) { return i < n.args.size() ? evalNode(*n.args[i], row) : Value(); };
    auto text = [&](size_t i) { return plainText(arg(i)); };
    switch (n.fn) {
    case Fn::Trim: return Value(text(0).trimmed());
    case Fn::LTrim: {
        QString s = text(0);
        int i = 0;
        while (i < s.size() && s[i].isSpace()) ++i;
        return Value(s.mid(i));
    }
    case Fn::RTrim: {
        QString s = text(0);
        while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
        return Value(s);
    }
    case Fn::Upper: return Value(text(0).toUpper());
    case Fn::Lower: return Value(text(0).toLower());
    case Fn::Proper: {
        QString s = text(0).toLower();
        bool start = true;
        for (QChar& c : s) {
            if (start && c.isLetter()) c = c.toUpper();
            // A letter after a space or hyphen is raised, but not one after an apostrophe or
            // digit: "o'neil smith-jones" becomes "O'neil Smith-Jones" and "2nd" stays.
            start = !c.isLetterOrNumber() && c != '\'';
        }
        return Value(s);
    }
    case Fn::Left: return Value(text(0).left(qMax<qint64>(0, arg(1).toInt())));
    case Fn::Right: return Value(text(0).right(qMax<qint64>(0, arg(1).toInt())));
    case Fn::Substr: {
        // Positions count from 1, so substr("abcdef", 2, 3) gives "bcd"; a start below 1 counts as
        // 1. Without a length, -1 makes mid() run to the end.
        const qint64 start = qMax<qint64>(1, arg(1).toInt());
        const qint64 len = n.args.size() > 2 ? qMax<qint64>(0, arg(2).toInt()) : -1;
        return Value(text(0).mid(start - 1, len));
    }
    case Fn::Join: {
        const QString sep = text(0);
        QStringList parts;
        // Argument 0 is the separator. Blank parts are dropped so no separator doubles up: join(",
        // ", "A", "", "B") gives "A, B".
        for (size_t i = 1; i < n.args.size(); ++i) {
            const QString p = text(i).trimmed();
            if (!p.isEmpty()) parts << p;
        }
        return Value(parts.join(sep));
    }
    // Only the chosen branch is evaluated, though fields in both were marked as used when
    // compiling.
    case Fn::Iif: return holds(arg(0)) ? arg(1) : arg(2);
    case Fn::Empty: return Value(isBlank(arg(0)));
    case Fn::Not: return Value(!holds(arg(0)));
    case Fn::Str: return Value(fixed(arg(0), int(qBound(qint64(0), arg(1).toInt(), qint64(10))), false));
    // No field definition reaches formatValue() from here, so an empty format shows a number with
    // two decimals whatever its field says.
    case Fn::Format: return Value(formatValue(arg(0), text(1)));
    case Fn::Recno: return Value(row.recno);
    }
    return {};
}

} // namespace

Value Expr::eval(const RowData& row) const { return m_root ? evalNode(*m_root, row) : Value(); }

// Brackets leave no node behind, so "(name)" still counts as a plain field, while "trim(name)"
// gives -1.
int Expr::fieldIndex() const { return m_root && m_root->kind == Node::Field ? m_root->field : -1; }

// A recursive descent parser: expr() reads terms joined by +, and term() reads a bracket, text,
// number, call or name. pos moves forward only. It holds references to the compiler and the text,
// so it must not outlive the compile() call that made it.
struct Parser {
    ExprCompiler& c;
    const QString& s;
    int pos = 0;

    [[noreturn]] void fail(const QString& what) const {
        // The three-argument arg() fills all places in one pass, so a "%1" inside the expression
        // text is not replaced.
        throw Error(QStringLiteral("The layout %1 cannot be used: in \"%2\", %3").arg(c.m_layout, s, what));
    }
    void ws() { while (pos < s.size() && s[pos].isSpace()) ++pos; }
    bool eat(QChar ch) {
        ws();
        if (pos < s.size() && s[pos] == ch) { ++pos; return true; }
        return false;
    }

    std::shared_ptr<const Node> expr() {
        auto left = term();
        // The tree leans left, which decides where adding turns into joining: 1 + 2 + "a" gives
        // "3a", but "a" + 1 + 2 gives "a12".
        while (eat('+')) {
            auto n = std::make_shared<Node>();
            n->kind = Node::Plus;
            n->args = {left, term()};
            left = n;
        }
        return left;
    }

    std::shared_ptr<const Node> literal(const Value& v) {
        auto n = std::make_shared<Node>();
        n->literal = v;
        return n;
    }

    std::shared_ptr<const Node> term() {
        ws();
        if (pos >= s.size()) fail(QStringLiteral("something is missing at the end."));
        const QChar ch = s[pos];
        if (ch == '(') {
            ++pos;
            auto n = expr();
            if (!eat(')')) fail(QStringLiteral("a \")\" is missing."));
            return n;
        }
        if (ch == '"' || ch == '\'') {
            // There is no escape character; a text holding one kind of quote has to be written in
            // the other kind.
            const int end = s.indexOf(ch, pos + 1);
            if (end < 0) fail(QStringLiteral("a text is not closed."));
            const QString t = s.mid(pos + 1, end - pos - 1);
            pos = end + 1;
            return literal(Value(t));
        }
        // A minus counts only as a sign directly before a digit. There is no subtraction, so "5 -
        // 3" fails in compile() as leftover text.
        if (ch.isDigit() || (ch == '-' && pos + 1 < s.size() && s[pos + 1].isDigit())) {
            int end = pos + 1;
            while (end < s.size() && (s[end].isDigit() || s[end] == '.')) ++end;
            const QString t = s.mid(pos, end - pos);
            pos = end;
            if (t.contains('.')) return literal(Value(t.toDouble()));
            return literal(Value(t.toLongLong()));
        }
        if (ch.isLetter() || ch == '_') {
            int end = pos;
            while (end < s.size() && (s[end].isLetterOrNumber() || s[end] == '_' || s[end] == '.')) ++end;
            const QString name = s.mid(pos, end - pos);
            pos = end;
            // Only a following bracket makes a name a function, so a field called "left" can still
            // be read by its bare name.
            if (eat('(')) return call(name);
            return reference(name);
        }
        fail(QStringLiteral("\"%1\" is not understood.").arg(ch));
    }

    std::shared_ptr<const Node> call(const QString& name) {
        // Each name maps to its function and the fewest and most arguments it takes; "trim" and
        // "alltrim" share one. A new function needs an entry here and a case in evalNode().
        static const QHash<QString, std::pair<Fn, std::pair<int, int>>> fns = {
            {"trim", {Fn::Trim, {1, 1}}},     {"alltrim", {Fn::Trim, {1, 1}}},  {"ltrim", {Fn::LTrim, {1, 1}}},
            {"rtrim", {Fn::RTrim, {1, 1}}},   {"upper", {Fn::Upper, {1, 1}}},   {"lower", {Fn::Lower, {1, 1}}},
            {"proper", {Fn::Proper, {1, 1}}}, {"left", {Fn::Left, {2, 2}}},     {"right", {Fn::Right, {2, 2}}},
            {"substr", {Fn::Substr, {2, 3}}}, {"join", {Fn::Join, {2, 64}}},    {"iif", {Fn::Iif, {3, 3}}},
            {"empty", {Fn::Empty, {1, 1}}},   {"not", {Fn::Not, {1, 1}}},       {"str", {Fn::Str, {1, 2}}},
            {"format", {Fn::Format, {2, 2}}}, {"recno", {Fn::Recno, {0, 0}}}};
        const auto it = fns.find(name.toLower());
        if (it == fns.end()) fail(QStringLiteral("there is no function %1.").arg(name));
        auto n = std::make_shared<Node>();
        n->kind = Node::Call;
        n->fn = it->first;
        // Empty brackets skip the argument loop, which otherwise demands at least one expression;
        // recno() relies on this.
        if (!eat(')')) {
            do n->args.push_back(expr()); while (eat(','));
            if (!eat(')')) fail(QStringLiteral("a \")\" is missing after the arguments of %1.").arg(name));
        }
        // The count is checked while compiling, so a wrong one stops the layout before any row is
        // evaluated.
        const int count = int(n->args.size());
        if (count < it->second.first || count > it->second.second)
            fail(QStringLiteral("%1 takes %2 argument(s).").arg(name).arg(it->second.first));
        return n;
    }

    std::shared_ptr<const Node> reference(const QString& written) {
        // "vaultix.name" names the field `name` of whatever rows the layout runs on.
        const QString name = written.contains('.') ? written.section('.', -1) : written;
        if (!name.startsWith('_')) {
            for (int i = 0; i < c.m_fields.size(); ++i)
                if (c.m_fields[i].name.compare(name, Qt::CaseInsensitive) == 0) {
                    // Marked at parse time, whether or not a given row ever reaches the field.
                    // When names repeat, the first match is taken.
                    c.m_used[size_t(i)] = true;
                    auto n = std::make_shared<Node>();
                    n->kind = Node::Field;
                    n->field = i;
                    return n;
                }
            if (!c.m_vars.contains(name))
                fail(QStringLiteral("%1 is neither a field of the rows nor a value passed in.").arg(written));
        }
        // The passed value is copied into the tree now, so changing the variables later does not
        // affect an expression already compiled. An underscore name that was not passed becomes a
        // null literal.
        return literal(c.m_vars.value(name));
    }
};

// Fields and variables are kept by reference and must outlive the compiler; the layout name is
// copied and appears in error messages. Use marks build up over all compile() calls, so
// usedFields() is complete only after the last.
ExprCompiler::ExprCompiler(const QList<FieldDef>& fields, const ReportVars& vars, const QString& layoutName)
    : m_fields(fields), m_vars(vars), m_layout(layoutName), m_used(size_t(fields.size()), false) {}

Expr ExprCompiler::compile(const QString& text) {
    Expr e;
    // Blank text is no error: it gives a null Expr, which evaluates to a null value.
    if (text.trimmed().isEmpty()) return e;
    Parser p{*this, text};
    e.m_root = p.expr();
    p.ws();
    // expr() stops at the first thing it cannot join, so anything left, such as the second name in
    // "name city", must be refused here or it would be silently dropped.
    if (p.pos < text.size()) p.fail(QStringLiteral("\"%1\" is not understood.").arg(text.mid(p.pos)));
    return e;
}

} // namespace hl::report
