/*
 * Turns the text of an index or filter expression into a tree of typed nodes, then runs that tree
 * against raw record bytes to get a value, a yes or no, or a key of fixed length. The constructor
 * parses once, so syntax errors, unknown fields and type clashes surface as a TableError there and
 * not while records are read. It also settles the key's type and length from the root node, which
 * key() and keyFor() must both follow, or a search would not find the stored keys. Field nodes
 * point into the DbfHeader, so the header and its field list must stay in place as long as the
 * expression is used.
 */
#include "platform/table/keyexpr.h"
#include <QDate>
#include <cmath>
#include <cstring>
#include "platform/core/cp1252.h"
#include "platform/table/indexkey.h"
#include "platform/table/workarea.h"

namespace hl::table {

// Works on single Windows-1252 bytes, so a text keeps its length when its case changes, which the
// key length relies on. Bytes without a counterpart in the table come back unchanged.
unsigned char upperByte(unsigned char c) {
    if (c >= 'a' && c <= 'z') return c - 32;
    // The accented small letters lie 32 above their capitals, as in ASCII: 0xE9 (é) becomes 0xC9
    // (É). 0xF7 is the division sign, and moving it would give the multiplication sign 0xD7.
    if (c >= 0xE0 && c <= 0xFE && c != 0xF7) return c - 32;
    if (c == 0x9A || c == 0x9C || c == 0x9E) return c - 16;  // š œ ž
    if (c == 0xFF) return 0x9F;                              // ÿ
    return c;
}

// The mirror of upperByte, range by range: a letter added to one has to be added to the other.
// 0xD7 is left alone for the same reason as 0xF7 there.
unsigned char lowerByte(unsigned char c) {
    if (c >= 'A' && c <= 'Z') return c + 32;
    if (c >= 0xC0 && c <= 0xDE && c != 0xD7) return c + 32;
    if (c == 0x8A || c == 0x8C || c == 0x8E) return c + 16;
    if (c == 0x9F) return 0xFF;
    return c;
}

// The node kinds. Those from Eq to Contains have no case of their own in evalNode's first switch
// and fall through to its comparison part, so a new kind that is no comparison needs a case there.
enum class Op {
    Field, Const, Upper, Lower, Str, Dtos, Left, Right, Substr, Alltrim, Rtrim, Ltrim, Padr, Val, Year, Month, Day,
    Empty, Iif, Deleted, Concat, ConcatTrim, Add, Sub, Mul, Div, Neg, Not, And, Or, Eq, ExactEq, Ne, Lt, Le, Gt, Ge, Contains
};

// One step of the parsed expression. The node owns its operands through kids, but field is
// borrowed from the header.
struct KeyExpr::Node {
    Op op = Op::Const;
    // The result type as a letter: C text, N number, L logical, D date, T date with time. The last
    // two also travel as a number of days, which lets them mix with N in sums and comparisons.
    char type = 'C';
    // The room the result may need, known without a record: characters for a text, 8 for a number,
    // date or time, 1 for a logical. A trimmed text can be shorter than this, and key() then fills
    // up with blanks.
    int width = 0;
    const DbfField* field = nullptr;
    ExprValue k;
    int a1 = 0, a2 = 0;  // constant arguments (STR width/decimals, LEFT length, ...)
    std::vector<std::unique_ptr<Node>> kids;
};

namespace {

using Node = KeyExpr::Node;
using NodeP = std::unique_ptr<Node>;

// Reads a number from text that has no terminator, hence the copy into a buffer. With w = 8 and "
// 12.50", three blanks are skipped and five characters are copied, giving 12.5. An all-blank field
// counts as 0, and at most 31 characters after the blanks are used.
double parseNumber(const char* p, int w) {
    int i = 0;
    while (i < w && p[i] == ' ') ++i;
    if (i == w) return 0;
    char buf[32];
    const int n = qMin(w - i, 31);
    std::memcpy(buf, p + i, size_t(n));
    buf[n] = 0;
    return std::strtod(buf, nullptr);
}

// Decodes a field straight from its place in the record. Binary values are copied out with memcpy
// because a field offset need not be aligned for its type.
ExprValue fieldValue(const DbfField& f, const char* rec) {
    ExprValue v;
    const char* p = rec + f.offset;
    switch (f.def.type) {
    case ftype::Char: case ftype::Varchar:
        v.type = 'C';
        v.s = QByteArray(p, f.def.width);
        break;
    case ftype::Numeric: case ftype::Float:
        v.type = 'N';
        v.n = parseNumber(p, f.def.width);
        break;
    case ftype::Integer: {
        qint32 i;
        std::memcpy(&i, p, 4);
        v.type = 'N';
        v.n = i;
        break;
    }
    case ftype::Currency: {
        qint64 raw;
        std::memcpy(&raw, p, 8);
        v.type = 'N';
        // Currency is a whole number of ten-thousandths: a raw 123400 becomes 12.34.
        v.n = double(raw) / 10000.0;
        break;
    }
    case ftype::Double:
        v.type = 'N';
        std::memcpy(&v.n, p, 8);
        break;
    case ftype::Logical:
        v.type = 'L';
        // Any other byte, a blank included, reads as false.
        v.b = *p == 'T' || *p == 't' || *p == 'Y' || *p == 'y';
        break;
    case ftype::Date: {
        v.type = 'D';
        v.n = double(indexkey::julianDay(decodeDate(p)));
        break;
    }
    case ftype::DateTime: {
        qint32 day, ms;
        std::memcpy(&day, p, 4);
        std::memcpy(&ms, p + 4, 4);
        v.type = 'T';
        // The value is the day number plus the time as a fraction of a day, so 6:00 adds 21600000
        // / 86400000 = 0.25. A day of 0x20202020 is four blank bytes, an unfilled field, and
        // counts as 0 like a day of zero or less.
        v.n = (day <= 0 || day == 0x20202020) ? 0 : day + ms / 86400000.0;
        break;
    }
    default:
        break;
    }
    return v;
}

// Drops trailing NUL bytes as well as blanks; ltrimmed takes off blanks only.
QByteArray rtrimmed(const QByteArray& s) {
    qsizetype e = s.size();
    while (e > 0 && (s[e - 1] == ' ' || s[e - 1] == '\0')) --e;
    return s.left(e);
}
QByteArray ltrimmed(const QByteArray& s) {
    qsizetype b = 0;
    while (b < s.size() && s[b] == ' ') ++b;
    return s.mid(b);
}

// Compares as the program's '=' does: as far as the right-hand text reaches.
bool textEquals(const QByteArray& a, const QByteArray& b) {
    // When b is the shorter one only its length counts: "SMITH" = "SM" holds, and an empty b
    // equals every text.
    if (b.size() <= a.size()) return std::memcmp(a.constData(), b.constData(), size_t(b.size())) == 0;
    if (std::memcmp(a.constData(), b.constData(), size_t(a.size())) != 0) return false;
    // When b is longer, the surplus may only be blanks: "SM" = "SM  " holds but "SM" = "SMITH"
    // does not, so swapping the two sides can change the answer.
    for (qsizetype i = a.size(); i < b.size(); ++i)
        if (b[i] != ' ') return false;
    return true;
}

// Orders two texts as if the shorter were filled with blanks, so "AB" and "AB  " come out equal.
// Bytes are compared unsigned, as memcmp does with keys; signed chars would put accented letters
// before the plain ones.
int textCompare(const QByteArray& a, const QByteArray& b) {
    const qsizetype n = qMax(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i) {
        const unsigned char x = i < a.size() ? quint8(a[i]) : ' ';
        const unsigned char y = i < b.size() ? quint8(b[i]) : ' ';
        if (x != y) return x < y ? -1 : 1;
    }
    return 0;
}

QByteArray strOf(double n, int w, int d) {
    QByteArray t = formatNumber(Value(n), w, d);
    // When formatNumber gives back nothing, the result is w asterisks, so the text still has the
    // width the node promised.
    if (t.isEmpty()) t = QByteArray(w, '*');
    return t;
}

// Eight digits in year, month, day order sort by date as plain text. A day number of zero or less
// gives eight blanks, which keeps the width and sorts before the dates. The fraction of a date
// with time is cut off.
QByteArray dtos(double jdn) {
    if (jdn <= 0) return QByteArray(8, ' ');
    return QDate::fromJulianDay(qint64(jdn)).toString(QStringLiteral("yyyyMMdd")).toLatin1();
}

// The default kind is End, so a freshly reset token already means the end of the text. For a
// String, text holds the content without its quotes.
struct Token {
    enum Kind { End, Ident, Number, String, Sym } kind = End;
    QString text;
    double num = 0;
};

// A recursive descent parser with one token of lookahead: m_tok is always the next token not yet
// used. From loosest to tightest the levels are .OR., .AND., .NOT., comparison, + and -, * and /,
// sign, then single values. Each level calls the next tighter one and checks the operand types as
// it builds a node, so evalNode can rely on them.
class Parser {
public:
    Parser(const QString& src, const DbfHeader& h, const QString& what) : m_src(src), m_h(h), m_what(what) { next(); }

    NodeP parse() {
        NodeP n = parseOr();
        // Leftover text is an error. A comparison takes one operator only, so A = B = C stops here
        // at the second "=".
        if (m_tok.kind != Token::End) fail(QStringLiteral("unexpected \"%1\"").arg(m_tok.text));
        return n;
    }

private:
    [[noreturn]] void fail(const QString& why) const {
        throw TableError(QStringLiteral("The expression \"%1\" of %2 cannot be used: %3.").arg(m_src, m_what, why));
    }

    void next() {
        while (m_pos < m_src.size() && m_src[m_pos].isSpace()) ++m_pos;
        m_tok = Token();
        if (m_pos >= m_src.size()) return;
        const QChar c = m_src[m_pos];
        if (c.isLetter() || c == '_') {
            const int start = m_pos;
            while (m_pos < m_src.size() && (m_src[m_pos].isLetterOrNumber() || m_src[m_pos] == '_')) ++m_pos;
            m_tok.kind = Token::Ident;
            // Names are put in capitals because function() compares them with capital spellings.
            m_tok.text = m_src.mid(start, m_pos - start).toUpper();
            return;
        }
        // A dot starts a number only when a digit follows; otherwise it is left for the logical
        // words and the alias dot below.
        if (c.isDigit() || (c == '.' && m_pos + 1 < m_src.size() && m_src[m_pos + 1].isDigit())) {
            const int start = m_pos;
            while (m_pos < m_src.size() && (m_src[m_pos].isDigit() || m_src[m_pos] == '.')) ++m_pos;
            m_tok.kind = Token::Number;
            m_tok.text = m_src.mid(start, m_pos - start);
            bool ok = false;
            m_tok.num = m_tok.text.toDouble(&ok);
            if (!ok) fail(QStringLiteral("\"%1\" is no number").arg(m_tok.text));
            return;
        }
        if (c == '\'' || c == '"' || c == '[') {
            // A text in square brackets ends at "]", the others at the mark that opened them.
            // There is no escape: the first closing mark ends the text.
            const QChar close = c == '[' ? QChar(']') : c;
            const int end = int(m_src.indexOf(close, m_pos + 1));
            if (end < 0) fail(QStringLiteral("a text has no closing quote"));
            m_tok.kind = Token::String;
            m_tok.text = m_src.mid(m_pos + 1, end - m_pos - 1);
            m_pos = end + 1;
            return;
        }
        if (c == '.') {
            // These must be tried before the single "." in syms, or X.AND.Y would be read as a
            // field AND of an alias X.
            static const char* words[] = {".AND.", ".OR.", ".NOT.", ".T.", ".F.", ".Y.", ".N."};
            for (const char* w : words) {
                const QString s = QString::fromLatin1(w);
                if (m_src.mid(m_pos, s.size()).compare(s, Qt::CaseInsensitive) == 0) {
                    m_tok.kind = Token::Sym;
                    m_tok.text = s;
                    m_pos += int(s.size());
                    return;
                }
            }
        }
        // Longer symbols stand before their own beginnings. Were "<" tried first, "<=" would split
        // into two tokens, and "->" would become a minus.
        static const char* syms[] = {"==", "<>", "!=", "<=", ">=", "->", "=", "#", "<", ">", "+", "-", "*", "/", "(", ")", ",", "!", "$", "."};
        for (const char* sy : syms) {
            const QString s = QString::fromLatin1(sy);
            if (m_src.mid(m_pos, s.size()) == s) {
                m_tok.kind = Token::Sym;
                m_tok.text = s;
                m_pos += int(s.size());
                return;
            }
        }
        fail(QStringLiteral("unexpected \"%1\"").arg(c));
    }

    bool isSym(const char* s) const { return m_tok.kind == Token::Sym && m_tok.text == QLatin1String(s); }
    void expect(const char* s) {
        if (!isSym(s)) fail(QStringLiteral("\"%1\" expected").arg(QLatin1String(s)));
        next();
    }

    static NodeP make(Op op, char type, int width) {
        auto n = std::make_unique<Node>();
        n->op = op;
        n->type = type;
        n->width = width;
        return n;
    }

    // A left-associative chain of conditions joined by one logical operator.
    NodeP parseChain(const char* sym, Op op, NodeP (Parser::*operand)()) {
        // A lone operand passes through unchecked, so an expression that is just a text or number
        // still gets through the logical levels. A .OR. B .OR. C becomes Or(Or(A, B), C), with
        // both sides checked before they are moved into the node.
        NodeP l = (this->*operand)();
        while (isSym(sym)) {
            next();
            NodeP r = (this->*operand)();
            NodeP n = make(op, 'L', 1);
            logical(*l), logical(*r);
            n->kids.push_back(std::move(l));
            n->kids.push_back(std::move(r));
            l = std::move(n);
        }
        return l;
    }
    NodeP parseOr() { return parseChain(".OR.", Op::Or, &Parser::parseAnd); }
    NodeP parseAnd() { return parseChain(".AND.", Op::And, &Parser::parseNot); }
    NodeP parseNot() {
        if (isSym(".NOT.") || isSym("!")) {
            next();
            // The operand includes a whole comparison, so .NOT. A = B means .NOT. (A = B). Calling
            // itself allows repeated negation.
            NodeP a = parseNot();
            logical(*a);
            NodeP n = make(Op::Not, 'L', 1);
            n->kids.push_back(std::move(a));
            return n;
        }
        return parseCmp();
    }
    void logical(const Node& n) const {
        if (n.type != 'L') fail(QStringLiteral("a condition is expected"));
    }
    NodeP parseCmp() {
        NodeP l = parseAdd();
        static const std::pair<const char*, Op> ops[] = {{"==", Op::ExactEq}, {"=", Op::Eq}, {"<>", Op::Ne}, {"!=", Op::Ne},
                                                         {"#", Op::Ne}, {"<=", Op::Le}, {">=", Op::Ge}, {"<", Op::Lt},
                                                         {">", Op::Gt}, {"$", Op::Contains}};
        for (const auto& [s, op] : ops) {
            if (isSym(s)) {
                next();
                NodeP r = parseAdd();
                // Numbers, dates and times all carry their value in n, so they may be compared
                // with each other; texts and logicals only with their own type.
                const bool numLike = (l->type == 'N' || l->type == 'D' || l->type == 'T') && (r->type == 'N' || r->type == 'D' || r->type == 'T');
                if (l->type != r->type && !numLike) fail(QStringLiteral("values of different types are compared"));
                if (op == Op::Contains && l->type != 'C') fail(QStringLiteral("$ needs texts"));
                NodeP n = make(op, 'L', 1);
                n->kids.push_back(std::move(l));
                n->kids.push_back(std::move(r));
                return n;
            }
        }
        return l;
    }
    NodeP parseAdd() {
        NodeP l = parseMul();
        while (isSym("+") || isSym("-")) {
            const bool plus = isSym("+");
            next();
            NodeP r = parseMul();
            NodeP n;
            // Both ways of joining texts give the full combined width, since ConcatTrim moves the
            // trimmed blanks to the end and drops none.
            if (l->type == 'C' && r->type == 'C') n = make(plus ? Op::Concat : Op::ConcatTrim, 'C', l->width + r->width);
            else if ((l->type == 'N' || l->type == 'D' || l->type == 'T') && r->type == 'N') n = make(plus ? Op::Add : Op::Sub, l->type, 8);
            else if (!plus && (l->type == 'D' || l->type == 'T') && l->type == r->type) n = make(Op::Sub, 'N', 8);
            else fail(QStringLiteral("\"%1\" joins values of different types").arg(plus ? "+" : "-"));
            n->kids.push_back(std::move(l));
            n->kids.push_back(std::move(r));
            l = std::move(n);
        }
        return l;
    }
    NodeP parseMul() {
        NodeP l = parseUnary();
        while (isSym("*") || isSym("/")) {
            const Op op = isSym("*") ? Op::Mul : Op::Div;
            next();
            NodeP r = parseUnary();
            if (l->type != 'N' || r->type != 'N') fail(QStringLiteral("only numbers multiply"));
            NodeP n = make(op, 'N', 8);
            n->kids.push_back(std::move(l));
            n->kids.push_back(std::move(r));
            l = std::move(n);
        }
        return l;
    }
    NodeP parseUnary() {
        if (isSym("-")) {
            next();
            NodeP a = parseUnary();
            if (a->type != 'N') fail(QStringLiteral("only numbers take a sign"));
            NodeP n = make(Op::Neg, 'N', 8);
            n->kids.push_back(std::move(a));
            return n;
        }
        // A leading plus adds no node, and unlike the minus it does not check for a number.
        if (isSym("+")) next();
        return parsePrimary();
    }

    // Widths and positions have to be literals because the key length is fixed before a record is
    // read. A negative literal is refused too, as the minus makes it a Neg node. A fraction is
    // cut: 5.7 gives 5.
    int constInt(const Node& n) const {
        if (n.op != Op::Const || n.type != 'N') fail(QStringLiteral("a constant number is expected"));
        return int(n.k.n);
    }

    NodeP parsePrimary() {
        if (m_tok.kind == Token::Number) {
            NodeP n = make(Op::Const, 'N', 8);
            n->k.type = 'N';
            n->k.n = m_tok.num;
            next();
            return n;
        }
        if (m_tok.kind == Token::String) {
            QByteArray b;
            try {
                // Literals are turned into the code page once, here, so that evaluation can
                // compare them byte for byte with record data. A character that does not fit is
                // reported as an error of the expression.
                b = cp1252::encode(m_tok.text);
            } catch (const Error& e) {
                fail(e.message());
            }
            NodeP n = make(Op::Const, 'C', int(b.size()));
            n->k.type = 'C';
            n->k.s = b;
            next();
            return n;
        }
        if (isSym(".T.") || isSym(".F.") || isSym(".Y.") || isSym(".N.")) {
            NodeP n = make(Op::Const, 'L', 1);
            n->k.type = 'L';
            n->k.b = isSym(".T.") || isSym(".Y.");
            next();
            return n;
        }
        if (isSym("(")) {
            next();
            // Parentheses restart at the loosest level and leave no node of their own, so (NAME)
            // gives the same tree as NAME and keeps the fast path in key().
            NodeP n = parseOr();
            expect(")");
            return n;
        }
        if (m_tok.kind != Token::Ident) fail(m_tok.kind == Token::End ? QStringLiteral("it ends too early") : QStringLiteral("unexpected \"%1\"").arg(m_tok.text));
        QString name = m_tok.text;
        next();
        if (isSym("->") || isSym(".")) {  // alias.field or alias->field: the alias is this table
            next();
            if (m_tok.kind != Token::Ident) fail(QStringLiteral("a field name is expected"));
            // The alias is dropped without a check: CUST.NAME and CUST->NAME both give the field
            // NAME.
            name = m_tok.text;
            next();
        }
        if (!isSym("(")) return fieldNode(name);
        next();
        std::vector<NodeP> args;
        if (!isSym(")")) {
            args.push_back(parseOr());
            while (isSym(",")) {
                next();
                args.push_back(parseOr());
            }
        }
        expect(")");
        return function(name, std::move(args));
    }

    NodeP fieldNode(const QString& name) const {
        for (const DbfField& f : m_h.fields) {
            if (f.def.name.compare(name, Qt::CaseInsensitive) != 0) continue;
            char t = 'N';
            switch (f.def.type) {
            case ftype::Char: case ftype::Varchar: t = 'C'; break;
            case ftype::Logical: t = 'L'; break;
            case ftype::Date: t = 'D'; break;
            case ftype::DateTime: t = 'T'; break;
            case ftype::Numeric: case ftype::Float: case ftype::Integer: case ftype::Currency: case ftype::Double: t = 'N'; break;
            // The types not listed are refused here, which is why fieldValue can leave its default
            // case empty.
            default: fail(QStringLiteral("the memo field %1 cannot be in a key").arg(f.def.name));
            }
            NodeP n = make(Op::Field, t, t == 'C' ? f.def.width : (t == 'L' ? 1 : 8));
            // This address is kept for the life of the tree, so the header's field list must not
            // be changed or moved while the expression exists.
            n->field = &f;
            return n;
        }
        fail(QStringLiteral("there is no field %1").arg(name.toLower()));
    }

    static bool is(const QString& name, const char* full) {
        // The original platform accepts function names cut to their first four letters.
        const QString f = QString::fromLatin1(full);
        // The short form needs at least four letters and may be longer: SUBS and SUBST both mean
        // SUBSTR. A three-letter name such as STR or VAL must match in full.
        return name == f || (name.size() >= 4 && f.startsWith(name));
    }

    // Checks the number and types of the arguments, then builds the node. Constant arguments go
    // into a1 and a2, and args is cut to one, so kids holds only what must be evaluated per
    // record.
    NodeP function(const QString& name, std::vector<NodeP> args) const {
        const auto need = [&](size_t lo, size_t hi) {
            if (args.size() < lo || args.size() > hi) fail(QStringLiteral("%1() takes %2 arguments").arg(name).arg(lo == hi ? QString::number(lo) : QStringLiteral("%1 to %2").arg(lo).arg(hi)));
        };
        const auto text = [&](size_t i) {
            if (args[i]->type != 'C') fail(QStringLiteral("%1() needs a text").arg(name));
        };
        NodeP n;
        if (is(name, "UPPER") || is(name, "LOWER")) {
            need(1, 1), text(0);
            n = make(is(name, "UPPER") ? Op::Upper : Op::Lower, 'C', args[0]->width);
        } else if (is(name, "ALLTRIM") || is(name, "TRIM") || is(name, "RTRIM") || is(name, "LTRIM")) {
            need(1, 1), text(0);
            const Op op = is(name, "ALLTRIM") ? Op::Alltrim : is(name, "LTRIM") ? Op::Ltrim : Op::Rtrim;
            n = make(op, 'C', args[0]->width);
        } else if (is(name, "STR")) {
            need(1, 3);
            if (args[0]->type != 'N') fail(QStringLiteral("STR() needs a number"));
            // Without further arguments STR gives 10 characters and no decimals.
            n = make(Op::Str, 'C', args.size() > 1 ? constInt(*args[1]) : 10);
            n->a1 = n->width;
            n->a2 = args.size() > 2 ? constInt(*args[2]) : 0;
            if (n->a1 < 1 || n->a1 > 255 || n->a2 < 0) fail(QStringLiteral("STR() has a bad width"));
            args.resize(1);
        } else if (is(name, "DTOS")) {
            need(1, 1);
            if (args[0]->type != 'D' && args[0]->type != 'T') fail(QStringLiteral("DTOS() needs a date"));
            n = make(Op::Dtos, 'C', 8);
        } else if (is(name, "LEFT") || is(name, "RIGHT") || is(name, "PADR")) {
            need(2, 2), text(0);
            const int len = constInt(*args[1]);
            if (len < 0 || len > 255) fail(QStringLiteral("%1() has a bad length").arg(name));
            n = make(is(name, "LEFT") ? Op::Left : is(name, "RIGHT") ? Op::Right : Op::Padr, 'C', len);
            n->a1 = len;
            args.resize(1);
        } else if (is(name, "SUBSTR")) {
            need(2, 3), text(0);
            const int start = constInt(*args[1]);
            // Without a length the text runs to the end of the argument's width: for a width of 20
            // and a start of 5 it is 20 - 5 + 1 = 16. A start more than one past the end makes
            // this negative and is refused below.
            const int len = args.size() > 2 ? constInt(*args[2]) : args[0]->width - start + 1;
            if (start < 1 || len < 0) fail(QStringLiteral("SUBSTR() has a bad start or length"));
            n = make(Op::Substr, 'C', len);
            n->a1 = start;
            n->a2 = len;
            args.resize(1);
        } else if (is(name, "VAL")) {
            need(1, 1), text(0);
            n = make(Op::Val, 'N', 8);
        } else if (is(name, "YEAR") || is(name, "MONTH") || name == "DAY") {
            need(1, 1);
            if (args[0]->type != 'D' && args[0]->type != 'T') fail(QStringLiteral("%1() needs a date").arg(name));
            n = make(is(name, "YEAR") ? Op::Year : name == "DAY" ? Op::Day : Op::Month, 'N', 8);
        } else if (is(name, "EMPTY")) {
            need(1, 1);
            n = make(Op::Empty, 'L', 1);
        } else if (is(name, "DELETED")) {
            need(0, 0);
            n = make(Op::Deleted, 'L', 1);
        } else if (name == "IIF") {
            need(3, 3);
            if (args[0]->type != 'L' || args[1]->type != args[2]->type) fail(QStringLiteral("IIF() needs a condition and two values of one type"));
            // Both values must share one type because the key's type cannot vary by record, and
            // the wider one sets the width so that neither is cut.
            n = make(Op::Iif, args[1]->type, qMax(args[1]->width, args[2]->width));
        } else {
            fail(QStringLiteral("the function %1() is not known").arg(name));
        }
        n->kids = std::move(args);
        return n;
    }

    QString m_src;
    const DbfHeader& m_h;
    QString m_what;
    int m_pos = 0;
    Token m_tok;
};

// Evaluates a node by evaluating its operands first. It reads the record and changes nothing in
// the tree.
ExprValue evalNode(const Node& n, const char* rec) {
    ExprValue v;
    v.type = n.type;
    // Each call works the operand out afresh, nothing is remembered, so an operand that is not
    // asked for costs nothing.
    const auto arg = [&](int i) { return evalNode(*n.kids[size_t(i)], rec); };
    switch (n.op) {
    case Op::Field: return fieldValue(*n.field, rec);
    case Op::Const: return n.k;
    case Op::Upper: case Op::Lower: {
        v.s = arg(0).s;
        char* p = v.s.data();
        for (qsizetype i = 0; i < v.s.size(); ++i)
            p[i] = char(n.op == Op::Upper ? upperByte(quint8(p[i])) : lowerByte(quint8(p[i])));
        return v;
    }
    case Op::Alltrim: v.s = ltrimmed(rtrimmed(arg(0).s)); return v;
    case Op::Rtrim: v.s = rtrimmed(arg(0).s); return v;
    case Op::Ltrim: v.s = ltrimmed(arg(0).s); return v;
    case Op::Str: v.s = strOf(arg(0).n, n.a1, n.a2); return v;
    case Op::Dtos: v.s = dtos(arg(0).n); return v;
    case Op::Left: v.s = arg(0).s.left(n.a1); return v;
    case Op::Right: v.s = arg(0).s.right(n.a1); return v;
    // The text is cut to the length first, so the count of blanks to add cannot be negative.
    case Op::Padr: v.s = arg(0).s.left(n.a1); v.s.append(QByteArray(n.a1 - v.s.size(), ' ')); return v;
    // Positions in the expression count from 1, those of QByteArray from 0.
    case Op::Substr: v.s = arg(0).s.mid(n.a1 - 1, n.a2); return v;
    case Op::Val: v.n = parseNumber(arg(0).s.constData(), int(arg(0).s.size())); return v;
    case Op::Year: case Op::Month: case Op::Day: {
        const double j = arg(0).n;
        if (j <= 0) return v;
        const QDate d = QDate::fromJulianDay(qint64(j));
        v.n = n.op == Op::Year ? d.year() : n.op == Op::Month ? d.month() : d.day();
        return v;
    }
    case Op::Empty: {
        const ExprValue a = arg(0);
        // A text is empty when only blanks, tabs, line ends or trailing NULs are left, a logical
        // when false, and a number, date or time when it is 0.
        v.b = a.type == 'C' ? rtrimmed(a.s).trimmed().isEmpty() : a.type == 'L' ? !a.b : a.n == 0;
        return v;
    }
    case Op::Deleted: v.b = rec[0] == '*'; return v;
    case Op::Iif: return arg(0).b ? arg(1) : arg(2);
    case Op::Concat: v.s = arg(0).s + arg(1).s; return v;
    case Op::ConcatTrim: {
        const QByteArray a = arg(0).s;
        const QByteArray t = rtrimmed(a);
        // The blanks trimmed from the first text go behind the second: "AB  " - "CD" gives "ABCD
        // ", as long as a plain join.
        v.s = t + arg(1).s + QByteArray(a.size() - t.size(), ' ');
        return v;
    }
    case Op::Add: v.n = arg(0).n + arg(1).n; return v;
    case Op::Sub: v.n = arg(0).n - arg(1).n; return v;
    case Op::Mul: v.n = arg(0).n * arg(1).n; return v;
    // Division by zero yields 0, so no infinity or NaN from it reaches a key.
    case Op::Div: { const double d = arg(1).n; v.n = d == 0 ? 0 : arg(0).n / d; return v; }
    case Op::Neg: v.n = -arg(0).n; return v;
    case Op::Not: v.b = !arg(0).b; return v;
    case Op::And: v.b = arg(0).b && arg(1).b; return v;
    case Op::Or: v.b = arg(0).b || arg(1).b; return v;
    default: break;
    }
    // Comparisons.
    const ExprValue a = arg(0), b = arg(1);
    int c = 0;
    if (a.type == 'C') {
        if (n.op == Op::Eq) { v.b = textEquals(a.s, b.s); return v; }
        // Unlike "=", this needs the whole text to match apart from trailing blanks: "AB" == "AB
        // " holds, "SMITH" == "SM" does not.
        if (n.op == Op::ExactEq) { v.b = rtrimmed(a.s) == rtrimmed(b.s); return v; }
        // The left text is looked for inside the right one.
        if (n.op == Op::Contains) { v.b = b.s.contains(a.s); return v; }
        c = textCompare(a.s, b.s);
    } else if (a.type == 'L') {
        c = int(a.b) - int(b.b);
    } else {
        c = a.n < b.n ? -1 : (a.n > b.n ? 1 : 0);
    }
    switch (n.op) {
    case Op::Eq: case Op::ExactEq: v.b = c == 0; break;
    case Op::Ne: v.b = c != 0; break;
    case Op::Lt: v.b = c < 0; break;
    case Op::Le: v.b = c <= 0; break;
    case Op::Gt: v.b = c > 0; break;
    case Op::Ge: v.b = c >= 0; break;
    default: break;
    }
    return v;
}

} // namespace

KeyExpr::KeyExpr(const QString& text, const DbfHeader& header, const QString& what) : m_header(&header) {
    if (text.trimmed().isEmpty()) throw TableError(QStringLiteral("The expression of %1 is empty.").arg(what));
    m_root = Parser(text, header, what).parse();
    switch (m_root->type) {
    case 'C':
        m_keyType = 'C';
        // The key length is held between 1 and 240 bytes: a width of 300 gives 240, and a text of
        // width 0 still gets a one-byte key.
        m_keyLen = qBound(1, m_root->width, 240);
        break;
    case 'L': m_keyType = 'L'; m_keyLen = 1; break;
    default:
        // Only a bare integer field gets the four-byte key. As soon as it is part of a
        // calculation, as in ID + 1, the result is a general number with eight bytes.
        if (m_root->op == Op::Field && m_root->field->def.type == ftype::Integer) {
            m_keyType = 'I';
            m_keyLen = 4;
        } else {
            m_keyType = 'N';
            m_keyLen = 8;
        }
    }
    // For a text field alone, or UPPER() of one, the key is the field's own bytes, so key() can
    // copy them without walking the tree. This matters when keys are built for a whole table.
    if (m_root->op == Op::Field && m_keyType == 'C') m_fastField = m_root->field->offset;
    if (m_root->op == Op::Upper && m_root->kids[0]->op == Op::Field) {
        m_fastField = m_root->kids[0]->field->offset;
        m_fastUpper = true;
    }
    // If the length was adjusted above, the key is no longer the whole field, and the general path
    // does the cutting.
    if (m_fastField >= 0 && m_keyLen != m_root->width) m_fastField = -1;
}

// This and the moves are defaulted here because Node is complete only in this file, and destroying
// the tree needs its full definition.
KeyExpr::~KeyExpr() = default;
KeyExpr::KeyExpr(KeyExpr&&) noexcept = default;
KeyExpr& KeyExpr::operator=(KeyExpr&&) noexcept = default;

char KeyExpr::resultType() const { return m_root->type; }

ExprValue KeyExpr::eval(const char* record) const { return evalNode(*m_root, record); }

// Reads the logical result only, so it has a meaning just for an expression whose resultType() is
// 'L'.
bool KeyExpr::test(const char* record) const { return evalNode(*m_root, record).b; }

// Writes exactly the key length in bytes to out, with no terminator; the caller provides the room.
void KeyExpr::key(const char* record, char* out) const {
    if (m_fastField >= 0) {
        const char* p = record + m_fastField;
        if (m_fastUpper)
            for (int i = 0; i < m_keyLen; ++i) out[i] = char(upperByte(quint8(p[i])));
        else
            std::memcpy(out, p, size_t(m_keyLen));
        return;
    }
    const ExprValue v = evalNode(*m_root, record);
    QByteArray k;
    switch (m_keyType) {
    case 'C': {
        // Evaluated text can be shorter or longer than the key. With a key length of 10, a trimmed
        // "AB" is stored as "AB" and eight blanks, so that every key has the same size.
        const int n = int(qMin<qsizetype>(v.s.size(), m_keyLen));
        std::memcpy(out, v.s.constData(), size_t(n));
        std::memset(out + n, ' ', size_t(m_keyLen - n));
        return;
    }
    case 'L': out[0] = v.b ? 'T' : 'F'; return;
    case 'I': k = indexkey::integer(qint32(v.n)); break;
    default: k = indexkey::numeric(v.n); break;
    }
    std::memcpy(out, k.constData(), size_t(m_keyLen));
}

// Makes the key to search for from a value, with the same encodings key() uses for records. Only
// text keys heed partial: such a key stays short, so a search over its length finds all keys that
// begin with it.
QByteArray KeyExpr::keyFor(const Value& v, bool partial) const {
    switch (m_keyType) {
    case 'C': {
        QByteArray b;
        try {
            b = cp1252::encode(v.toText());
        } catch (const Error&) {
            return QByteArray(1, '\xFF').repeated(m_keyLen + 1);  // matches nothing
        }
        // Stored keys are cut at the same length, so a longer search text must be cut too in order
        // to meet them.
        if (b.size() > m_keyLen) b.truncate(m_keyLen);
        if (!partial && b.size() < m_keyLen) b.append(QByteArray(m_keyLen - b.size(), ' '));
        return b;
    }
    case 'L': return indexkey::logical(v.toBool());
    case 'I': return indexkey::integer(qint32(v.toInt()));
    default:
        break;
    }
    double n = 0;
    if (v.kind() == Value::Kind::Date) n = double(indexkey::julianDay(v.toDate()));
    else if (v.kind() == Value::Kind::DateTime) {
        const QDateTime t = v.toDateTime();
        // The same sum as for a stored date and time in fieldValue, with the same divisor, since
        // the encoded keys are compared byte by byte. An invalid time becomes 0, the value an
        // unfilled field has.
        n = t.isValid() ? t.date().toJulianDay() + t.time().msecsSinceStartOfDay() / 86400000.0 : 0;
    } else n = v.toDouble();
    return indexkey::numeric(n);
}

} // namespace hl::table
