/*
 * Turns data into filled rectangles by having zint encode it and lay it out as vectors, then
 * scaling and moving those into the frame. Every early exit returns an empty list, but *error is
 * set only when zint itself reports a failure, not for empty data or a frame without area.
 */
#include "platform/report/barcode.h"
#include <zint.h>
#include <memory>

namespace hl::report {

namespace {
struct SymbolFree {
    // Lets the unique_ptr release the symbol, with the vector list it owns, on every return path.
    void operator()(zint_symbol* s) const { ZBarcode_Delete(s); }
};
} // namespace

QList<QRectF> barcodeBars(const QString& data, const QString& symbology, const QRectF& area, QString* error) {
    QList<QRectF> bars;
    const QByteArray bytes = data.toUtf8();
    if (bytes.isEmpty() || area.width() <= 0 || area.height() <= 0) return bars;
    std::unique_ptr<zint_symbol, SymbolFree> sym(ZBarcode_Create());
    if (!sym) return bars;
    const QString s = symbology.toLower();
    sym->symbology = s == "code39" ? BARCODE_CODE39
                   : s == "ean13"  ? BARCODE_EANX
                   : s == "upca"   ? BARCODE_UPCA
                   : s == "qr"     ? BARCODE_QRCODE
                                   : BARCODE_CODE128;
    sym->show_hrt = 0;
    sym->input_mode = UNICODE_MODE;
    const int rc = ZBarcode_Encode(sym.get(), reinterpret_cast<const unsigned char*>(bytes.constData()),
                                   int(bytes.size()));
    // Result codes below ZINT_ERROR are warnings, and the symbol is still drawn.
    if (rc >= ZINT_ERROR || ZBarcode_Buffer_Vector(sym.get(), 0) >= ZINT_ERROR || !sym->vector) {
        if (error) *error = QString::fromLatin1(sym->errtxt);
        return bars;
    }
    const zint_vector* v = sym->vector;
    if (v->width <= 0 || v->height <= 0) return bars;
    // Two-dimensional symbols keep their squares square; bars stretch to the frame.
    double sx = area.width() / v->width, sy = area.height() / v->height;
    double dx = 0, dy = 0;
    if (sym->symbology == BARCODE_QRCODE) {
        // A 50 by 50 symbol in a 100 by 60 frame gives scales 2 and 1.2; the smaller makes it 60
        // by 60, and dx = 20 centres it.
        const double k = qMin(sx, sy);
        dx = (area.width() - v->width * k) / 2;
        dy = (area.height() - v->height * k) / 2;
        sx = sy = k;
    }
    for (const zint_vector_rect* r = v->rectangles; r; r = r->next) {
        if (r->colour > 0 && r->colour != 7) continue; // only foreground (black) marks
        bars.append(QRectF(area.x() + dx + r->x * sx, area.y() + dy + r->y * sy, r->width * sx, r->height * sy));
    }
    return bars;
}

} // namespace hl::report
