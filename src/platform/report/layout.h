#pragma once
#include <QColor>
#include <QFont>
#include <QList>
#include <QMarginsF>
#include <QPageLayout>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

namespace hl::report {

// A report or label layout as read from its file in the layouts folder. Every length is
// in points (1/72 inch) once loaded, whatever unit the file writes.

enum class ItemKind { Text, Field, Memo, Picture, Line, Box, Barcode, PageNumber, PrintDate };

struct Item {
    ItemKind kind = ItemKind::Text;
    QRectF rect;                 // relative to the top left of its band (or label)
    QString text;                // Text; the pattern of PageNumber ("Page {page} of {pages}")
    QString expr;                // Field, Memo, Picture (the path), Barcode (the value)
    QString format;              // Field, PrintDate
    Qt::Alignment align = Qt::AlignLeft;
    QFont font;
    QColor color = Qt::black;
    QColor fill;                 // Box: invalid for none
    double lineWidth = 0.5;      // Line, Box: 0 draws no border
    bool stretch = false;        // Memo: the band grows with the text, which flows over pages
    bool blankIfZero = false;    // Field: a zero number or amount shows nothing
    QString printWhen;           // a switch name; "!name" prints when it does not hold
    QString aggregate;           // Field: "" (the value), "sum" or "count"
    QString symbology;           // Barcode: "code128" (default), "code39", "ean13", "upca", "qr"
    bool showText = true;        // Barcode: the value in plain text under the bars
};

struct Band {
    bool present = false;
    double height = 0;
    QList<Item> items;
    QString printWhen;
};

struct Group {
    QString by;                  // the expression whose change starts a new group
    bool newPage = false;        // every group after the first starts on a new page
    Band header;
    Band footer;
};

// Label sheets: the detail band is one label, laid on the sheet position by position.
struct LabelSheet {
    int columns = 1;
    int rows = 1;
    QSizeF label;                // one label
    double hpitch = 0;           // from the left of one label to the left of the next
    double vpitch = 0;           // from the top of one row of labels to the next
    QPointF origin;              // the sheet margins: top left of position 1
    bool downFirst = false;      // positions numbered down each column first (else across each row)
    int perSheet() const { return columns * rows; }
};

struct Layout {
    QString name;                // the file's base name
    QString caption;             // what the preview window and the print job are called; empty: the name
    QString path;
    QSizeF pageSize;             // as printed, orientation applied
    QMarginsF margins;
    QFont font;                  // the layout's default font
    bool recordPerPage = false;  // each detail row starts a new page
    Band title, pageHeader, detail, summary, pageFooter;
    QList<Group> groups;         // outermost first
    std::optional<LabelSheet> labels;

    QPageLayout pageLayout() const;
};

// Reads a layout file. Throws hl::Error naming the file and what is wrong with it.
Layout loadLayout(const QString& path);
Layout parseLayout(const QByteArray& json, const QString& name);

} // namespace hl::report
