/*
 * Lays a report or a sheet of labels out as pages of drawing ops from a layout, a row cursor and
 * variables. Bands are first compiled into expressions and aggregate slots, and then the rows are
 * walked once: build turns a band and a row into ops relative to the band's top, and place or the
 * label loop moves them onto the last page. Compiling has to come first, because the slots and the
 * set of used fields come out of it. The current page, its y position and the slots are shared
 * state, so breaking a page also prints the footer and clears the page totals. Pages either pile
 * up in the document or go to a sink one by one.
 */
#include "platform/report/render.h"
#include <QDir>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QImage>
#include <QImageReader>
#include <QTextLayout>
#include <algorithm>
#include <memory>
#include "platform/core/dates.h"
#include "platform/core/error.h"
#include "platform/report/barcode.h"

namespace hl::report {

namespace {

// Slack in points for comparing lengths, so that rounding in added heights does not push a band
// that exactly fills the page onto the next one.
constexpr double kEps = 0.01;
// Text is measured at 720 dots per inch: ten device units to the point.
constexpr double kRefScale = 10.0;

// Aggregate scopes: the whole report, one group level, one page.
constexpr int kScopeReport = -1;
// Scopes from 0 up are indexes into the layout's groups, which is why these two are negative.
constexpr int kScopePage = -2;

// The running total behind one aggregate field. Its scope says when it goes back to zero.
struct Slot {
    Expr expr;
    bool count = false;
    int scope = kScopeReport;
    Money sum;
    qint64 n = 0;
    // Set from the field's type, or later by the first currency value added. A reset leaves it
    // alone, so a total that is back at zero still shows as an amount.
    bool currency = false;
    const FieldDef* field = nullptr;
};

// An item with its expressions compiled. It points into the layout, which has to outlive it.
struct CItem {
    const Item* item = nullptr;
    Expr expr;
    Expr when;
    bool whenNot = false;
    // Index into m_slots, or -1 for an item that shows its own value. An index stays good while
    // the vector grows during compiling; a pointer would not.
    int slot = -1;
    const FieldDef* field = nullptr;
    int font = 0;
};

struct CBand {
    const Band* band = nullptr;
    QList<CItem> items;
    Expr when;
    bool whenNot = false;
    bool present() const { return band && band->present; }
};

// An op with its top and bottom edges measured from the top of its band, after any shift by a
// grown memo. place uses them to choose where a band breaks.
struct FlowOp {
    Op op;
    double top = 0, bottom = 0;
};

struct BandOps {
    QList<FlowOp> ops;
    double height = 0;
    // The height written in the layout, without memo growth. place tests this against the room
    // left to decide whether a stretched band may start here.
    double designHeight = 0;
    bool stretched = false;
};

// Good for one run: the slots, page counters and position are not set back, and run moves the
// document out.
class Renderer {
public:
    Renderer(const Layout& l, Cursor& c, const ReportVars& vars, const RenderOptions& o)
        : L(l), C(c), O(o), m_comp(c.fields(), vars, l.name), m_ref(1, 1, QImage::Format_Mono) {
        // Metrics need a paint device with a known resolution, and this one-pixel image is never
        // drawn on. 720 / 0.0254 is 28346.46 dots per metre, stored as 28346.
        m_ref.setDotsPerMeterX(int(720 / 0.0254 + 0.5));
        m_ref.setDotsPerMeterY(int(720 / 0.0254 + 0.5));
        // Fixed once in the renderer's own copy of the options, so that all pages carry the same
        // print time even when the run is long.
        if (!O.printDate.isValid()) O.printDate = QDateTime::currentDateTime();
        // The report's own title where the run gives one, else the layout's, else its name.
        m_doc.title = vars.value(QStringLiteral("title")).toText().trimmed();
        if (m_doc.title.isEmpty()) m_doc.title = l.caption.isEmpty() ? l.name : l.caption;
        m_doc.pageSize = l.pageSize;
        m_doc.pageLayout = l.pageLayout();
        m_doc.labelStock = l.labels.has_value();
    }

    Document run() {
        m_title = compileBand(L.title, kScopeReport);
        m_pageHeader = compileBand(L.pageHeader, kScopeReport);
        m_detail = compileBand(L.detail, kScopeReport);
        m_summary = compileBand(L.summary, kScopeReport);
        // The page footer is the one band whose aggregates count by page; finishPage clears them
        // after printing it.
        m_pageFooter = compileBand(L.pageFooter, kScopePage);
        for (int g = 0; g < L.groups.size(); ++g) {
            m_groupBy.append(m_comp.compile(L.groups[g].by));
            m_groupHeader.append(compileBand(L.groups[g].header, g));
            m_groupFooter.append(compileBand(L.groups[g].footer, g));
        }
        // readRow loops over this size, so it has to match the cursor's fields before the first
        // row is read.
        m_row.values.resize(C.fields().size());
        if (L.labels) runLabels();
        else runReport();
        // With a sink, earlier pages have already gone and just the last is left to send. The
        // returned document then holds no pages.
        if (O.pageDone) {
            sendPages();
        } else {
            // Without a sink the page count is known only now, so the numbers are filled in after
            // layout is complete.
            const QString total = QString::number(m_doc.pages.size());
            for (int i = 0; i < m_doc.pages.size(); ++i) fillPageNumbers(m_doc.pages[i], i, total);
        }
        return std::move(m_doc);
    }

private:
    // ---- compiling ----

    void compileWhen(const QString& text, Expr* e, bool* negate) {
        // "!paid" compiles "paid" and sets negate, which the callers compare with the outcome of
        // holds.
        QString t = text.trimmed();
        *negate = t.startsWith('!');
        if (*negate) t = t.mid(1);
        *e = m_comp.compile(t);
    }

    CBand compileBand(const Band& b, int scope) {
        CBand cb;
        cb.band = &b;
        // An absent band keeps its pointer but gets no items. bandHolds turns it away before it
        // could be built.
        if (!b.present) return cb;
        compileWhen(b.printWhen, &cb.when, &cb.whenNot);
        for (const Item& it : b.items) {
            CItem ci;
            ci.item = &it;
            ci.expr = m_comp.compile(it.expr);
            compileWhen(it.printWhen, &ci.when, &ci.whenNot);
            const int fi = ci.expr.fieldIndex();
            if (fi >= 0) ci.field = &C.fields()[fi];
            ci.font = m_doc.fontIndex(it.font);
            // Any aggregate other than "count" is added up as a sum. The slot takes the scope of
            // the band it stands in, so the same field can total a group in one footer and the
            // report in the summary.
            if (it.kind == ItemKind::Field && !it.aggregate.isEmpty()) {
                Slot s;
                s.expr = ci.expr;
                s.count = it.aggregate == "count";
                s.scope = scope;
                s.field = ci.field;
                // Known from the field before any row arrives, so a sum over no rows is already an
                // amount.
                s.currency = ci.field && ci.field->type == ftype::Currency;
                ci.slot = int(m_slots.size());
                m_slots.push_back(s);
            }
            cb.items.append(ci);
        }
        return cb;
    }

    bool bandHolds(const CBand& b, const RowData& row) const {
        if (!b.present()) return false;
        if (b.when.isNull()) return true;
        // With "!paid" whenNot is true, so the band prints when holds gives false; without the
        // mark it prints when holds gives true.
        return holds(b.when.eval(row)) != b.whenNot;
    }

    // ---- measuring ----

    const QFontMetricsF& metrics(int font) {
        // Metrics are made on first use for all fonts up to this index. They are held by pointer
        // so that a reference handed out earlier survives the vector growing.
        while (m_metrics.size() <= size_t(font))
            m_metrics.push_back(std::make_unique<QFontMetricsF>(m_doc.fonts[int(m_metrics.size())], &m_ref));
        return *m_metrics[size_t(font)];
    }
    double textWidth(int font, const QString& t) { return metrics(font).horizontalAdvance(t) / kRefScale; }
    double lineHeight(int font) { return metrics(font).lineSpacing() / kRefScale; }

    // The longest start of the text that fits the width.
    QString fit(int font, const QString& t, double width) {
        if (textWidth(font, t) <= width + kEps) return t;
        int lo = 0, hi = int(t.size());
        while (lo < hi) {
            // Rounded up so the search always advances: with lo 3 and hi 4, mid is 4, while
            // rounding down would give 3 and could loop forever. The result may be empty when not
            // even one character fits.
            const int mid = (lo + hi + 1) / 2;
            if (textWidth(font, t.left(mid)) <= width + kEps) lo = mid;
            else hi = mid - 1;
        }
        return t.left(lo);
    }

    // Breaks text into lines no wider than width points. Trailing white space is dropped first, so
    // a blank memo gives no lines and neither prints nor grows.
    QStringList wrap(int font, const QString& text, double width) {
        QString t = text;
        t.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace('\r', '\n');
        while (!t.isEmpty() && t.back().isSpace()) t.chop(1);
        QStringList lines;
        if (t.isEmpty()) return lines;
        // QTextLayout does not break at a newline character but does at the Unicode line
        // separator.
        t.replace('\n', QChar::LineSeparator);
        QTextLayout tl(t, m_doc.fonts[font], &m_ref);
        QTextOption opt;
        // Breaks between words where it can, and inside a word that is wider than the whole line.
        opt.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        tl.setTextOption(opt);
        tl.beginLayout();
        for (;;) {
            QTextLine line = tl.createLine();
            if (!line.isValid()) break;
            // The layout measures on m_ref, so points are scaled to its ten units per point.
            line.setLineWidth(width * kRefScale);
            QString s = t.mid(line.textStart(), line.textLength());
            // The separator is part of the line it ends. A line holding nothing else becomes an
            // empty string and still takes up its height.
            s.remove(QChar::LineSeparator);
            while (!s.isEmpty() && s.back().isSpace()) s.chop(1);
            lines << s;
        }
        tl.endLayout();
        return lines;
    }

    // ---- building a band ----

    Op textOp(const CItem& ci, const QRectF& r, const QString& text) {
        Op op;
        op.kind = Op::Text;
        op.rect = r;
        op.text = text;
        op.font = ci.font;
        op.flags = int(ci.item->align) | Qt::AlignVCenter;
        op.color = ci.item->color;
        return op;
    }

    Value slotValue(const Slot& s) const {
        if (s.count) return Value(s.n);
        if (s.currency) return Value(s.sum);
        // A sum of plain numbers is kept exact as an amount and shown as a number.
        return Value(s.sum.toDouble());
    }

    // Tries the path as written, then with forward slashes, then under the picture folder if it is
    // relative: "img\a.png" ends up as "img/a.png" inside that folder. An empty result means the
    // picture is left out.
    QString pictureFile(const QString& written) const {
        QString p = written.trimmed();
        if (p.isEmpty()) return {};
        if (QFileInfo::exists(p)) return p;
        QString alt = p;
        alt.replace('\\', '/');
        if (QFileInfo::exists(alt)) return alt;
        if (QFileInfo(alt).isRelative() && !O.pictureFolder.isEmpty()) {
            const QString rel = QDir(O.pictureFolder).filePath(alt);
            if (QFileInfo::exists(rel)) return rel;
        }
        return {};
    }

    // The ops of one item at its design position; *grow is how much taller a stretching
    // memo made it.
    void itemOps(const CItem& ci, const RowData& row, bool labelMode, QList<Op>* out, double* grow) {
        const Item& it = *ci.item;
        const QRectF& r = it.rect;
        *grow = 0;
        switch (it.kind) {
        case ItemKind::Text: {
            QString t = it.text;
            if (t.contains(QStringLiteral("{date}"))) t.replace(QStringLiteral("{date}"), dates::format(O.printDate.date()));
            Op op = textOp(ci, r, t);
            // Matches both {page} and {pages}. Such text is not cut to the width here, since its
            // final length is unknown until fillPageNumbers runs.
            op.pageFields = t.contains(QStringLiteral("{page"));
            if (!op.pageFields) op.text = fit(ci.font, t, r.width());
            out->append(op);
            break;
        }
        case ItemKind::PageNumber: {
            Op op = textOp(ci, r, it.text);
            op.pageFields = true;
            out->append(op);
            break;
        }
        case ItemKind::PrintDate: {
            const QString t = it.format.isEmpty() ? dates::format(O.printDate.date())
                              : formatValue(Value(O.printDate), it.format);
            out->append(textOp(ci, r, fit(ci.font, t, r.width())));
            break;
        }
        case ItemKind::Field: {
            // An aggregate shows its slot as it stands when the band is built, so the order of
            // accumulate, place and resetScope in runReport decides what is printed.
            const Value v = ci.slot >= 0 ? slotValue(m_slots[size_t(ci.slot)]) : ci.expr.eval(row);
            const Value::Kind k = v.kind();
            const bool numeric = k == Value::Kind::Number || k == Value::Kind::Integer || k == Value::Kind::Currency;
            // The zero test applies to the number kinds alone; a text value goes on to be
            // formatted.
            if (it.blankIfZero && (v.isNull() || (numeric && isBlank(v)))) break;
            const FieldDef* fd = ci.slot >= 0 ? m_slots[size_t(ci.slot)].field : ci.field;
            const QString t = formatValue(v, it.format, fd);
            if (!t.isEmpty()) out->append(textOp(ci, r, fit(ci.font, t, r.width())));
            break;
        }
        case ItemKind::Memo: {
            const QString text = ci.expr.eval(row).toText();
            const double lh = lineHeight(ci.font);
            QStringList lines = wrap(ci.font, text, r.width());
            // A label has a fixed size, so in label mode a stretching memo is cut like a plain
            // one. Otherwise five lines of 12 points in a rect 30 high grow the band by 30.
            if (it.stretch && !labelMode) {
                *grow = qMax(0.0, lines.size() * lh - r.height());
            } else {
                // Whole lines that fit, but at least one: a height of 30 with lines of 12 keeps
                // two.
                const int room = qMax(1, int((r.height() + kEps) / lh));
                if (lines.size() > room) lines = lines.mid(0, room);
            }
            // Each line is an op of its own, which lets place break a long memo between lines.
            for (int i = 0; i < lines.size(); ++i)
                out->append(textOp(ci, QRectF(r.x(), r.y() + i * lh, r.width(), lh), lines[i]));
            break;
        }
        case ItemKind::Picture: {
            const QString file = pictureFile(ci.expr.eval(row).toText());
            if (file.isEmpty()) break;
            QImageReader reader(file);
            // The size comes from the reader without decoding the picture; the op carries only the
            // path.
            QSize sz = reader.size();
            if (!reader.canRead() || !sz.isValid() || sz.isEmpty()) break;
            // This bit is set for all quarter-turn orientations. The size is reported as stored,
            // so its sides are swapped to match the turned picture.
            if (reader.transformation() & QImageIOHandler::TransformationRotate90) sz.transpose();
            // Scaled to fit and then centred: a 400 by 300 picture in a 100 by 100 rect becomes
            // 100 by 75, starting 12.5 below the top.
            const QSizeF fitted = QSizeF(sz).scaled(r.size(), Qt::KeepAspectRatio);
            Op op;
            op.kind = Op::Image;
            op.rect = QRectF(r.x() + (r.width() - fitted.width()) / 2, r.y() + (r.height() - fitted.height()) / 2,
                             fitted.width(), fitted.height());
            op.imagePath = file;
            out->append(op);
            break;
        }
        case ItemKind::Line: {
            Op op;
            op.kind = Op::Line;
            // Runs corner to corner, so a rect with no height gives a horizontal line and one with
            // no width a vertical line.
            op.line = QLineF(r.topLeft(), r.bottomRight());
            op.width = it.lineWidth;
            op.color = it.color;
            out->append(op);
            break;
        }
        case ItemKind::Box: {
            Op op;
            op.kind = Op::Rect;
            op.rect = r;
            op.width = it.lineWidth;
            op.color = it.color;
            op.fill = it.fill;
            out->append(op);
            break;
        }
        case ItemKind::Barcode: {
            const Value v = ci.expr.eval(row);
            QString data;
            switch (v.kind()) {
            case Value::Kind::Number: case Value::Kind::Integer: case Value::Kind::Currency:
                // A numeric zero leaves data empty and prints no barcode, whereas the text "0" is
                // kept.
                if (v.toInt() != 0) data = QString::number(v.toInt()); // the plain number
                break;
            default: data = v.toText().trimmed();
            }
            if (data.isEmpty()) break;
            QRectF bars = r;
            const double th = it.showText ? lineHeight(ci.font) : 0;
            // The caption takes its line from the bottom of the rect, so 40 points with a 12 point
            // line leave 28 for bars. If the line would take half the height or more, the bars
            // keep it all and the caption is dropped.
            if (th > 0 && th < r.height() / 2) bars.setHeight(r.height() - th);
            const QList<QRectF> rects = barcodeBars(data, it.symbology, bars);
            if (rects.isEmpty()) break;
            for (const QRectF& b : rects) {
                Op op;
                op.kind = Op::Rect;
                op.rect = b;
                op.fill = it.color;
                out->append(op);
            }
            // Shorter bars are the sign that room was made for the caption.
            if (bars.height() < r.height()) {
                Op t = textOp(ci, QRectF(r.x(), bars.bottom(), r.width(), th), fit(ci.font, data, r.width()));
                t.flags = Qt::AlignHCenter | Qt::AlignVCenter;
                out->append(t);
            }
            break;
        }
        }
    }

    // A line op has its place in op.line, not op.rect, and may run upwards, so the smaller y is
    // its top.
    static double opTop(const Op& op) {
        return op.kind == Op::Line ? qMin(op.line.y1(), op.line.y2()) : op.rect.top();
    }
    static double opBottom(const Op& op) {
        return op.kind == Op::Line ? qMax(op.line.y1(), op.line.y2()) : op.rect.bottom();
    }

    // Makes the ops of a band for one row with y counted from the band's top. Items are built
    // first and shifted afterwards, because an item may come before the memo that pushes it down.
    BandOps build(const CBand& b, const RowData& row, bool labelMode = false) {
        BandOps out;
        out.designHeight = b.band->height;
        struct Built { QList<Op> ops; double top, bottom, grow; };
        QList<Built> built;
        for (const CItem& ci : b.items) {
            if (!ci.when.isNull() && holds(ci.when.eval(row)) == ci.whenNot) continue;
            Built x;
            x.top = ci.item->rect.top();
            x.bottom = ci.item->rect.bottom();
            itemOps(ci, row, labelMode, &x.ops, &x.grow);
            built.append(x);
        }
        double totalGrow = 0;
        for (const Built& x : built) totalGrow += x.grow;
        for (const Built& x : built) {
            // Whatever lies below a stretching memo moves down by the memo's growth.
            double shift = 0;
            // A memo from 10 to 30 that grows by 24 moves an item at 30 down to 54, while one
            // beside it at 12 stays.
            for (const Built& m : built)
                if (m.grow > 0 && x.top >= m.bottom - kEps) shift += m.grow;
            for (Op op : x.ops) {
                // An op uses either its rect or its line depending on kind, so both are moved
                // without asking which.
                op.rect.translate(0, shift);
                op.line.translate(0, shift);
                out.ops.append({op, opTop(op), opBottom(op)});
            }
        }
        out.stretched = totalGrow > 0;
        out.height = out.designHeight + totalGrow;
        return out;
    }

    // ---- placing ----

    void put(const FlowOp& f, double dx, double dy) {
        Op op = f.op;
        op.rect.translate(dx, dy);
        op.line.translate(dx, dy);
        m_doc.pages.last().ops.append(op);
    }

    // Starts the next page; the pages laid out before it go to the page sink, if any.
    void beginPage() {
        sendPages();
        m_doc.pages.append(Page());
        // Counted apart from the document's page list, which is emptied whenever a sink is in use.
        ++m_pagesBegun;
    }

    void sendPages() {
        if (!O.pageDone) return;
        // Pages leave before the real count is known, so {pages} shows the total the caller passed
        // in.
        const QString total = QString::number(O.pageTotal);
        for (Page& page : m_doc.pages) {
            fillPageNumbers(page, m_pagesSent++, total);
            O.pageDone(m_doc, page);
        }
        // Only the pages are dropped. The fonts stay, so font indexes in later ops still hold.
        m_doc.pages.clear();
    }

    void newPage() {
        // The old page must be finished first: its footer goes onto the last page in the list, and
        // a sink receives that page inside beginPage.
        if (!m_doc.pages.isEmpty()) finishPage();
        beginPage();
        m_y = L.margins.top();
        m_pageHasBody = false;
        // Footer room is kept even if its print condition may fail, since that is settled only
        // when the page is finished.
        m_bodyBottom = L.pageSize.height() - L.margins.bottom() - (m_pageFooter.present() ? L.pageFooter.height : 0);
        // The title goes on the first page alone, above the page header.
        if (m_pagesBegun == 1 && bandHolds(m_title, m_row)) {
            const BandOps t = build(m_title, m_row);
            for (const FlowOp& f : t.ops) put(f, L.margins.left(), m_y);
            m_y += t.height;
        }
        if (bandHolds(m_pageHeader, m_row)) {
            const BandOps h = build(m_pageHeader, m_row);
            for (const FlowOp& f : h.ops) put(f, L.margins.left(), m_y);
            m_y += h.height;
        }
        // The top of the body after title and header; place compares against it to see whether a
        // fresh page would gain anything.
        m_bodyTop = m_y;
    }

    void finishPage() {
        // The footer is evaluated on the last row that was fully handled, because m_row may
        // already hold the one that caused the break.
        if (bandHolds(m_pageFooter, m_lastRow)) {
            const BandOps f = build(m_pageFooter, m_lastRow);
            const double top = L.pageSize.height() - L.margins.bottom() - L.pageFooter.height;
            for (const FlowOp& op : f.ops) put(op, L.margins.left(), top);
        }
        // Cleared after the footer has shown them, and also when the footer did not print.
        for (Slot& s : m_slots)
            if (s.scope == kScopePage) { s.sum = Money(); s.n = 0; }
    }

    // Puts a band at the current position, breaking the page as needed. The band is built before
    // any break, so its values do not change when it moves.
    void place(const CBand& b, const RowData& row) {
        if (!bandHolds(b, row)) return;
        BandOps band = build(b, row);
        const double x = L.margins.left();
        const double avail = m_bodyBottom - m_y;
        if (band.height > avail + kEps) {
            // A band that fits a fresh page moves there whole; a stretching memo flows
            // from here when the band's fixed part fits.
            const bool flow = band.stretched && band.designHeight <= avail + kEps;
            // On a page with no body yet, a new page would offer no more room, so the band starts
            // here however tall it is.
            if (!flow && m_pageHasBody) newPage();
        }
        m_pageHasBody = true;
        if (band.height <= m_bodyBottom - m_y + kEps) {
            for (const FlowOp& f : band.ops) put(f, x, m_y);
            m_y += band.height;
            return;
        }
        // The walk below goes down the page, so ops must be in order of their tops. A stable sort
        // keeps the drawing order of ops that start level, such as a box and the text over it.
        std::stable_sort(band.ops.begin(), band.ops.end(),
                         [](const FlowOp& a, const FlowOp& b) { return a.top < b.top; });
        double shift = m_y;
        for (const FlowOp& f : band.ops) {
            // With the body from 50 to 700 and m_y 640, a line at 60 to 72 would end at 712. It
            // opens a new page, shift becomes 50 - 60 = -10, and the line lands at 50. An op
            // already at the top of the body is printed even if too tall, which keeps this from
            // breaking pages endlessly.
            if (f.bottom + shift > m_bodyBottom + kEps && f.top + shift > m_bodyTop + kEps) {
                newPage();
                m_pageHasBody = true;
                shift = m_y - f.top;
            }
            put(f, x, shift);
        }
        m_y = qMax(m_y, shift + band.height);
    }

    // ---- rows ----

    void readRow(bool all) {
        // Columns that no expression uses stay null to spare reading them. Labels ask for all,
        // since rowIsBlank looks at the whole row.
        const auto& used = m_comp.usedFields();
        for (int i = 0; i < m_row.values.size(); ++i)
            m_row.values[i] = (all || used[size_t(i)]) ? C.value(i) : Value();
        m_row.recno = C.recno();
    }

    void accumulate(bool pageScope) {
        for (Slot& s : m_slots) {
            if ((s.scope == kScopePage) != pageScope) continue;
            const Value v = s.expr.isNull() ? Value() : s.expr.eval(m_row);
            if (s.count) {
                // A count without an expression counts rows; with one it counts the rows where the
                // value is not blank.
                if (s.expr.isNull() || !isBlank(v)) ++s.n;
                continue;
            }
            if (v.kind() == Value::Kind::Currency) s.currency = true;
            s.sum += v.toMoney();
        }
    }

    void resetScope(int scope) {
        for (Slot& s : m_slots)
            if (s.scope == scope) { s.sum = Money(); s.n = 0; }
    }

    // Group headers do not stand alone at the foot of a page: when they and the first row
    // of their group do not fit, they start the next page.
    void keepHeadersWithFirstRow(int from) {
        // Adds up design heights, without memo growth. Headers of 20 and 15 with a detail of 12
        // need 47, so at 660 on a body ending at 700 they move to a new page.
        double need = 0;
        for (int g = from; g < L.groups.size(); ++g)
            if (bandHolds(m_groupHeader[g], m_row)) need += L.groups[g].header.height;
        if (need <= 0) return;
        if (!O.summaryOnly && bandHolds(m_detail, m_row)) need += L.detail.height;
        if (m_pageHasBody && m_y + need > m_bodyBottom + kEps) newPage();
    }

    void runReport() {
        C.goTop();
        // Read before the first page begins, because the title and page header are evaluated on
        // m_row. With no rows the report is still one page.
        if (!C.eof()) readRow(false);
        newPage();
        const int ng = int(L.groups.size());
        QStringList keys(ng);
        bool any = false, anyDetail = false;
        for (; !C.eof(); C.skip()) {
            readRow(false);
            // The index of the outermost group that changed, or ng for none. The first row starts
            // at 0 so that it opens all groups.
            int changed = any ? ng : 0;
            QStringList now(ng);
            // Keys are compared as formatted text, so values that format alike stay in one group.
            for (int g = 0; g < ng; ++g) now[g] = formatValue(m_groupBy[g].eval(m_row), QString());
            if (any)
                for (int g = 0; g < ng; ++g)
                    if (now[g] != keys[g]) { changed = g; break; }
            if (any && changed < ng) {
                // A change in an outer group closes the inner ones too, innermost first. With
                // region and city, a new region prints the city footer and then the region footer,
                // from the last row of the old group, and each total is cleared once shown.
                for (int g = ng - 1; g >= changed; --g) {
                    place(m_groupFooter[g], m_lastRow);
                    resetScope(g);
                }
            }
            if (changed < ng) keepHeadersWithFirstRow(changed);
            for (int g = changed; g < ng; ++g) {
                if (any && L.groups[g].newPage && m_pageHasBody) newPage();
                place(m_groupHeader[g], m_row);
            }
            keys = now;
            // Group and report totals take the row before its detail prints, so a sum in the
            // detail band is a running total that includes this row.
            accumulate(false);
            if (!O.summaryOnly && bandHolds(m_detail, m_row)) {
                if (L.recordPerPage && anyDetail && m_pageHasBody) newPage();
                place(m_detail, m_row);
                anyDetail = true;
            }
            // Page totals take the row after its detail is placed. If the detail moved to a new
            // page, the old footer has printed without it and the row counts on the page where it
            // stands.
            accumulate(true);
            m_lastRow = m_row;
            any = true;
        }
        if (any)
            for (int g = ng - 1; g >= 0; --g) place(m_groupFooter[g], m_lastRow);
        place(m_summary, m_lastRow);
        // newPage finishes just the page before it, so the last one is finished here, after the
        // summary.
        finishPage();
    }

    static bool rowIsBlank(const RowData& r) {
        for (const Value& v : r.values)
            if (!isBlank(v)) return false;
        return true;
    }

    void runLabels() {
        const LabelSheet& s = *L.labels;
        const int per = s.perSheet();
        // Counts rows, blank ones included, and so gives the position on the sheets.
        qint64 pos = 0;
        C.goTop();
        for (; !C.eof(); C.skip(), ++pos) {
            // A blank row takes a position and prints nothing: that is how callers start
            // on a partly used sheet.
            readRow(true);
            if (rowIsBlank(m_row)) continue;
            // With 3 columns and 10 rows, position 34 is on the second sheet at index 4: column 1,
            // row 1 when numbered across, or column 0, row 4 when numbered down. Blank rows that
            // fill whole sheets make the loop begin those sheets empty.
            const qint64 sheet = pos / per;
            while (m_pagesBegun <= sheet) beginPage();
            const int idx = int(pos % per);
            const int col = s.downFirst ? idx / s.rows : idx % s.columns;
            const int row = s.downFirst ? idx % s.rows : idx / s.columns;
            const QPointF at = s.origin + O.labelOffset + QPointF(col * s.hpitch, row * s.vpitch);
            // A label whose condition fails leaves its position empty; the ones after it do not
            // move up.
            if (!bandHolds(m_detail, m_row)) continue;
            const BandOps b = build(m_detail, m_row, true);
            Page& page = m_doc.pages.last();  // the sheets fill in order: this one is the last begun
            for (const FlowOp& f : b.ops) {
                Op op = f.op;
                op.rect.translate(at);
                op.line.translate(at);
                page.ops.append(op);
            }
        }
        // No rows, or blank rows alone, still give a document with one empty page.
        if (m_pagesBegun == 0) beginPage();
    }

    // Index counts from 0: "Page {page} of {pages}" with index 2 and total 7 becomes "Page 3 of
    // 7".
    static void fillPageNumbers(Page& page, int index, const QString& total) {
        for (Op& op : page.ops)
            if (op.pageFields) {
                op.text.replace(QStringLiteral("{pages}"), total).replace(QStringLiteral("{page}"), QString::number(index + 1));
                op.pageFields = false;
            }
    }

    // Held by reference, so the caller's layout and cursor must live as long as the renderer.
    const Layout& L;
    Cursor& C;
    RenderOptions O;
    ExprCompiler m_comp;
    QImage m_ref;
    std::vector<std::unique_ptr<QFontMetricsF>> m_metrics;
    Document m_doc;
    std::vector<Slot> m_slots;
    CBand m_title, m_pageHeader, m_detail, m_summary, m_pageFooter;
    QList<Expr> m_groupBy;
    QList<CBand> m_groupHeader, m_groupFooter;
    // m_lastRow trails m_row by one row while groups are compared, so footers can still show the
    // group that just ended.
    RowData m_row, m_lastRow;
    double m_y = 0, m_bodyTop = 0, m_bodyBottom = 0;
    // Title and page header do not count as body. This stops a break on a page that has nothing
    // but those.
    bool m_pageHasBody = false;
    int m_pagesBegun = 0, m_pagesSent = 0;
};

} // namespace

// Tells whether {pages} is written in any band, in which case a caller using a page sink has to
// supply a page total up front. Print conditions are not considered.
bool showsPageTotal(const Layout& layout) {
    auto shows = [](const Band& b) {
        for (const Item& it : b.items)
            if ((it.kind == ItemKind::Text || it.kind == ItemKind::PageNumber) && it.text.contains(QStringLiteral("{pages}")))
                return true;
        return false;
    };
    if (shows(layout.title) || shows(layout.pageHeader) || shows(layout.detail) || shows(layout.summary) ||
        shows(layout.pageFooter))
        return true;
    for (const auto& g : layout.groups)
        if (shows(g.header) || shows(g.footer)) return true;
    return false;
}

Document renderLayout(const Layout& layout, Cursor& rows, const ReportVars& vars, const RenderOptions& options) {
    Renderer r(layout, rows, vars, options);
    return r.run();
}

} // namespace hl::report
