/*
 * Turns the JSON text of a layout into a Layout with its page measures in points, or throws an
 * Error that names the layout. loadLayout() reads the file and hands the bytes to parseLayout(),
 * which checks that they hold a JSON object and passes it to a Reader. Reader::read() sets the
 * unit scale before it reads a length, then goes through page, bands, groups and labels. band()
 * calls item() for its entries, and fonts are inherited down the same path. The first problem
 * found ends the read through fail(), so no half-read layout gets out.
 */
#include "platform/report/layout.h"
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPageSize>
#include "platform/core/error.h"

namespace hl::report {

namespace {

// One Reader serves one layout: read() sets m_scale from the layout's unit, and len() depends on
// it.
class Reader {
public:
    Reader(const QString& name) : m_name(name) {}

    // Being [[noreturn]], it can end a function that answers a value, as unitToPoints() does, and
    // the code after a failed check may rely on the check.
    [[noreturn]] void fail(const QString& what) const {
        throw Error(QStringLiteral("The layout %1 cannot be used: %2").arg(m_name, what));
    }

    // Points for one unit, from 72 points or 25.4 mm to the inch: 10 mm are 10 * 72 / 25.4, about
    // 28.35 points.
    double unitToPoints(const QString& unit) const {
        const QString u = unit.toLower();
        if (u == "in" || u == "inch") return 72.0;
        if (u == "mm") return 72.0 / 25.4;
        if (u == "cm") return 720.0 / 25.4;
        if (u == "pt") return 1.0;
        fail(QStringLiteral("the unit \"%1\" is unknown (in, mm, cm or pt).").arg(unit));
    }

    // A misspelt key would silently lose what it says ("printwhen" would print what a switch
    // hides), so every key must be one this format knows.
    void keys(const QJsonObject& o, const QStringList& known, const QString& what) const {
        for (auto it = o.begin(); it != o.end(); ++it)
            if (!known.contains(it.key())) fail(QStringLiteral("%1 has an unknown key \"%2\".").arg(what, it.key()));
    }

    // A length in points: with the unit mm, 25.4 becomes 72. `def` comes back unscaled, so it must
    // be in points already. A missing key and null both give `def`; a number in quotes is refused.
    double len(const QJsonObject& o, const char* key, double def = 0) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined() || v.isNull()) return def;
        if (!v.isDouble()) fail(QStringLiteral("\"%1\" must be a number.").arg(QLatin1String(key)));
        return v.toDouble() * m_scale;
    }

    // Starts from a copy of `base` and changes only what the object names, so {"bold": true} under
    // Arial 9 gives Arial 9 bold. Unlike in len(), null is not taken as missing but refused.
    QFont font(const QJsonValue& v, const QFont& base) const {
        QFont f = base;
        if (v.isUndefined()) return f;
        if (!v.isObject()) fail(QStringLiteral("a font must be an object."));
        const QJsonObject o = v.toObject();
        keys(o, {"family", "size", "bold", "italic", "underline"}, QStringLiteral("a font"));
        if (o.contains("family")) f.setFamily(o.value("family").toString());
        if (o.contains("size")) {
            const double s = o.value("size").toDouble();
            if (s <= 0 || s > 200) fail(QStringLiteral("a font size must lie between 0 and 200."));
            f.setPointSizeF(s);
        }
        if (o.contains("bold")) f.setBold(o.value("bold").toBool());
        if (o.contains("italic")) f.setItalic(o.value("italic").toBool());
        if (o.contains("underline")) f.setUnderline(o.value("underline").toBool());
        return f;
    }

    // Only a missing key gives `def`, which may be an invalid colour: item() uses that to mean no
    // fill. Null or an unreadable name is refused.
    QColor color(const QJsonObject& o, const char* key, const QColor& def) const {
        const QJsonValue v = o.value(QLatin1String(key));
        if (v.isUndefined()) return def;
        const QColor c = QColor::fromString(v.toString());
        if (!c.isValid()) fail(QStringLiteral("\"%1\" is no colour.").arg(v.toString()));
        return c;
    }

    Item item(const QJsonObject& o, const QFont& base) const {
        static const QList<std::pair<QString, ItemKind>> kinds = {
            {"text", ItemKind::Text},       {"field", ItemKind::Field},   {"memo", ItemKind::Memo},
            {"picture", ItemKind::Picture}, {"line", ItemKind::Line},     {"box", ItemKind::Box},
            {"barcode", ItemKind::Barcode}, {"pagenumber", ItemKind::PageNumber},
            {"printdate", ItemKind::PrintDate}};
        Item it;
        keys(o, {"type", "x", "y", "w", "h", "text", "expr", "format", "align", "font", "color", "fill", "lineWidth",
                 "stretch", "blankIfZero", "printWhen", "aggregate", "symbology", "showText"},
             QStringLiteral("an item"));
        // A missing type becomes an empty text, which matches no kind and is refused below.
        const QString type = o.value("type").toString().toLower();
        bool known = false;
        for (const auto& [n, k] : kinds)
            if (n == type) { it.kind = k; known = true; }
        if (!known) fail(QStringLiteral("the item type \"%1\" is unknown.").arg(type));
        it.rect = QRectF(len(o, "x"), len(o, "y"), len(o, "w"), len(o, "h"));
        // Zero is allowed, since a missing "w" or "h" reads as 0.
        if (it.rect.width() < 0 || it.rect.height() < 0) fail(QStringLiteral("an item has a negative size."));
        it.text = o.value("text").toString();
        it.expr = o.value("expr").toString().trimmed();
        it.format = o.value("format").toString();
        const QString a = o.value("align").toString("left").toLower();
        // A word other than "right" or "center" falls back to left without an error.
        it.align = a == "right" ? Qt::AlignRight : a == "center" ? Qt::AlignHCenter : Qt::AlignLeft;
        it.font = font(o.value("font"), base);
        it.color = color(o, "color", Qt::black);
        it.fill = color(o, "fill", QColor());
        // Kept as written, not passed through len(), so the layout's unit does not change it.
        // Without the key the Item's own default stays.
        if (o.contains("lineWidth")) it.lineWidth = o.value("lineWidth").toDouble();
        it.stretch = o.value("stretch").toBool();
        it.blankIfZero = o.value("blankIfZero").toBool();
        it.printWhen = o.value("printWhen").toString().trimmed();
        it.aggregate = o.value("aggregate").toString().toLower();
        if (!it.aggregate.isEmpty() && it.aggregate != "sum" && it.aggregate != "count")
            fail(QStringLiteral("the aggregate \"%1\" is unknown (sum or count).").arg(it.aggregate));
        it.symbology = o.value("symbology").toString("code128").toLower();
        // Shown unless the layout says false.
        it.showText = o.value("showText").toBool(true);
        const bool needsExpr = it.kind == ItemKind::Field || it.kind == ItemKind::Memo ||
                               it.kind == ItemKind::Picture || it.kind == ItemKind::Barcode;
        // A "count" can do without an expression to read; a "sum" cannot.
        if (needsExpr && it.expr.isEmpty() && it.aggregate != "count")
            fail(QStringLiteral("a %1 item needs an \"expr\".").arg(type));
        // The placeholders stay in the text here, as the page numbers are not known while the
        // layout is read.
        if (it.kind == ItemKind::PageNumber && it.text.isEmpty()) it.text = QStringLiteral("Page {page} of {pages}");
        return it;
    }

    Band band(const QJsonValue& v, const QFont& base) const {
        Band b;
        // A missing band is no error: it comes back without `present` being set. An empty object
        // does count as present, with height 0 and no items.
        if (v.isUndefined() || v.isNull()) return b;
        if (!v.isObject()) fail(QStringLiteral("a band must be an object."));
        const QJsonObject o = v.toObject();
        keys(o, {"height", "printWhen", "font", "items"}, QStringLiteral("a band"));
        b.present = true;
        b.height = len(o, "height");
        b.printWhen = o.value("printWhen").toString().trimmed();
        // The band's font, itself built on the layout's, becomes the base for its items.
        const QFont f = font(o.value("font"), base);
        for (const QJsonValue& iv : o.value("items").toArray()) {
            if (!iv.isObject()) fail(QStringLiteral("an item must be an object."));
            b.items.append(item(iv.toObject(), f));
        }
        return b;
    }

    Layout read(const QJsonObject& root) {
        Layout l;
        l.name = m_name;
        keys(root, {"title", "unit", "page", "font", "recordPerPage", "bands", "groups", "labels"}, QStringLiteral("the layout"));
        l.caption = root.value("title").toString().trimmed();
        // toObject() makes an empty object of a missing "page" or "bands", so these checks pass
        // and the defaults below apply.
        keys(root.value("page").toObject(), {"size", "orientation", "margins"}, QStringLiteral("the page"));
        keys(root.value("bands").toObject(), {"title", "pageHeader", "detail", "summary", "pageFooter"},
             QStringLiteral("the bands"));
        // Has to come before the first len(), or lengths would be taken as points whatever the
        // unit.
        m_scale = unitToPoints(root.value("unit").toString("mm"));

        // The font for whatever the layout leaves unsaid. Without hinting the glyph widths scale
        // evenly, so text measured at one resolution keeps its proportions at another.
        QFont base(QStringLiteral("Arial"));
        base.setStyleHint(QFont::SansSerif);
        base.setPointSizeF(9);
        base.setHintingPreference(QFont::PreferNoHinting);
        l.font = font(root.value("font"), base);

        const QJsonObject page = root.value("page").toObject();
        // Letter, 612 by 792 points, unless the layout gives a size.
        QSizeF size = QPageSize(QPageSize::Letter).size(QPageSize::Point);
        const QJsonValue sv = page.value("size");
        if (sv.isString()) {
            static const QList<std::pair<QString, QPageSize::PageSizeId>> named = {
                {"letter", QPageSize::Letter}, {"legal", QPageSize::Legal}, {"a4", QPageSize::A4},
                {"a5", QPageSize::A5}, {"executive", QPageSize::Executive}};
            bool known = false;
            for (const auto& [n, id] : named)
                if (n == sv.toString().toLower()) { size = QPageSize(id).size(QPageSize::Point); known = true; }
            if (!known) fail(QStringLiteral("the page size \"%1\" is unknown.").arg(sv.toString()));
        } else if (sv.isObject()) {
            // A size of its own is given in the layout's unit, so len() scales it; a missing side
            // reads as 0 and is refused.
            size = QSizeF(len(sv.toObject(), "w"), len(sv.toObject(), "h"));
            if (size.width() <= 0 || size.height() <= 0) fail(QStringLiteral("the page size must be above 0."));
        }
        const QString orient = page.value("orientation").toString("portrait").toLower();
        // Turned only while still upright: Letter becomes 792 by 612, but a custom size that is
        // already wide stays as it is. "portrait" turns nothing.
        if (orient == "landscape" && size.width() < size.height()) size.transpose();
        l.pageSize = size;
        const QJsonObject m = page.value("margins").toObject();
        keys(m, {"left", "top", "right", "bottom"}, QStringLiteral("the margins"));
        l.margins = QMarginsF(len(m, "left"), len(m, "top"), len(m, "right"), len(m, "bottom"));
        l.recordPerPage = root.value("recordPerPage").toBool();

        const QJsonObject bands = root.value("bands").toObject();
        l.title = band(bands.value("title"), l.font);
        l.pageHeader = band(bands.value("pageHeader"), l.font);
        l.detail = band(bands.value("detail"), l.font);
        l.summary = band(bands.value("summary"), l.font);
        l.pageFooter = band(bands.value("pageFooter"), l.font);
        for (const QJsonValue& gv : root.value("groups").toArray()) {
            const QJsonObject g = gv.toObject();
            keys(g, {"by", "newPage", "header", "footer"}, QStringLiteral("a group"));
            Group grp;
            // Trimmed first, so a "by" of blanks is refused like a missing one. The groups keep
            // the order of the array.
            grp.by = g.value("by").toString().trimmed();
            if (grp.by.isEmpty()) fail(QStringLiteral("a group needs a \"by\"."));
            grp.newPage = g.value("newPage").toBool();
            grp.header = band(g.value("header"), l.font);
            grp.footer = band(g.value("footer"), l.font);
            l.groups.append(grp);
        }
        if (root.contains("labels")) {
            const QJsonObject o = root.value("labels").toObject();
            keys(o, {"columns", "rows", "width", "height", "hpitch", "vpitch", "left", "top", "order"},
                 QStringLiteral("the label sheet"));
            LabelSheet s;
            s.columns = o.value("columns").toInt(1);
            s.rows = o.value("rows").toInt(1);
            s.label = QSizeF(len(o, "width"), len(o, "height"));
            // Without a pitch the label's own size is used, so the labels touch. s.label must
            // therefore be set first; it is in points already, as len() expects of a default.
            s.hpitch = len(o, "hpitch", s.label.width());
            s.vpitch = len(o, "vpitch", s.label.height());
            s.origin = QPointF(len(o, "left"), len(o, "top"));
            // Anything but "down" fills the sheet across.
            s.downFirst = o.value("order").toString("across").toLower() == "down";
            // A sheet of 3 columns and 10 rows has 30 positions.
            if (s.columns < 1 || s.rows < 1 || s.columns * s.rows > 1000)
                fail(QStringLiteral("a label sheet needs between 1 and 1000 positions."));
            if (s.label.width() <= 0 || s.label.height() <= 0) fail(QStringLiteral("the label size must be above 0."));
            // Relies on the bands having been read above, since band() is what sets `present`.
            if (!l.detail.present) fail(QStringLiteral("a label layout needs a detail band (the label)."));
            l.labels = s;
        }
        // Letter with 36 point margins at top and bottom leaves 720 points. A header and footer of
        // 360 each would fill that exactly and are refused, as no detail row could ever fit. A
        // label layout is not held to this.
        const double bodyH = l.pageSize.height() - l.margins.top() - l.margins.bottom();
        const double fixedH = l.pageHeader.height + l.pageFooter.height;
        if (!l.labels && (bodyH <= 0 || fixedH >= bodyH))
            fail(QStringLiteral("the page header and footer leave no room for the body of the page."));
        return l;
    }

private:
    QString m_name;
    double m_scale = 1;
};

} // namespace

// QPageLayout wants the upright size and the orientation apart and swaps the sides itself: 792 by
// 612 is passed as 612 by 792 with Landscape. Passing the wide size with Landscape would turn it
// upright again. A square page counts as portrait.
QPageLayout Layout::pageLayout() const {
    const bool landscape = pageSize.width() > pageSize.height();
    const QSizeF portrait = landscape ? pageSize.transposed() : pageSize;
    // ExactMatch keeps Qt from replacing the size with a standard one that is nearly the same,
    // which matters for odd label stock. The margins are zero here; the layout keeps its own in
    // `margins`.
    return QPageLayout(QPageSize(portrait, QPageSize::Point, QString(), QPageSize::ExactMatch),
                       landscape ? QPageLayout::Landscape : QPageLayout::Portrait, QMarginsF());
}

// `name` becomes the layout's name and appears in the error texts. `path` is left unset, as there
// may be no file behind the bytes.
Layout parseLayout(const QByteArray& json, const QString& name) {
    QJsonParseError err;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &err);
    Reader r(name);
    // Checked before isObject(), so broken JSON is reported with its position and not merely as
    // holding no object.
    if (err.error != QJsonParseError::NoError)
        r.fail(QStringLiteral("%1 at character %2.").arg(err.errorString()).arg(err.offset));
    if (!doc.isObject()) r.fail(QStringLiteral("the file holds no layout object."));
    return r.read(doc.object());
}

Layout loadLayout(const QString& path) {
    QFile f(path);
    // Only the last suffix is dropped: "list.small.json" gives "list.small".
    const QString name = QFileInfo(path).completeBaseName();
    if (!f.open(QIODevice::ReadOnly))
        throw Error(QStringLiteral("The layout file %1 cannot be read: %2").arg(path, f.errorString()));
    Layout l = parseLayout(f.readAll(), name);
    l.path = path;
    return l;
}

} // namespace hl::report
