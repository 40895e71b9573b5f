#pragma once
#include <QList>
#include <QRectF>
#include <QString>

namespace hl::report {

// The bars of a bar code as zint draws them, fitted into an area (points). Symbologies:
// "code128" (the default), "code39", "ean13", "upca", "qr". Empty when zint refuses the
// data (the frame stays empty; the reason goes to *error).
QList<QRectF> barcodeBars(const QString& data, const QString& symbology, const QRectF& area,
                          QString* error = nullptr);

} // namespace hl::report
