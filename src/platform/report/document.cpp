/*
 * Paints laid-out pages through one routine, paintOps(), whichever device they go to. paint() runs
 * over the stored pages with a painter of its own, while PdfPageWriter keeps one painter open from
 * one add() to the next, and writePdf() simply feeds it. The writer works on a ".part" file: the
 * first add() opens it, and finish() closes it and moves it to the real name. A failure on the way
 * is kept in m_failed until finish() throws.
 */
#include "platform/report/document.h"
#include <QFile>
#include <QFileInfo>
#include <QImageReader>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPdfWriter>
#include "platform/core/error.h"

namespace hl::report {

// Fonts are only ever appended here, so an index stored in an op stays valid while later pages add
// more.
int Document::fontIndex(const QFont& f) {
    for (int i = 0; i < fonts.size(); ++i)
        if (fonts[i] == f) return i;
    fonts.append(f);
    return int(fonts.size() - 1);
}

void Document::paintOps(QPainter& p, const Page& page, double k) const {
    auto sr = [k](const QRectF& r) { return QRectF(r.x() * k, r.y() * k, r.width() * k, r.height() * k); };
    for (const Op& op : page.ops) {
        switch (op.kind) {
        case Op::Text:
            // The font is not multiplied by k: its point size is resolved from the device's own
            // dpi.
            p.setFont(fonts[op.font]);
            p.setPen(op.color);
            p.drawText(sr(op.rect), op.flags | Qt::TextDontClip | Qt::TextSingleLine, op.text);
            break;
        case Op::Line:
            if (op.width <= 0) break;
            p.setPen(QPen(op.color, op.width * k, Qt::SolidLine, Qt::FlatCap));
            p.drawLine(QLineF(op.line.p1() * k, op.line.p2() * k));
            break;
        case Op::Rect:
            if (op.fill.isValid()) p.fillRect(sr(op.rect), op.fill);
            if (op.width > 0) {
                p.setPen(QPen(op.color, op.width * k, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
                p.setBrush(Qt::NoBrush);
                p.drawRect(sr(op.rect));
            }
            break;
        case Op::Image: {
            // Read at no more than 300 dots per inch of the frame, whatever the device.
            const QRectF r = sr(op.rect);
            // k * 72 is the device's dpi. A frame of 144 by 72 points on a 1200 dpi PDF gets 300
            // here, so `want` is 600 by 300 pixels; a picture no larger than that is read as it
            // is.
            const double dpi = qMin(300.0, k * 72.0);
            QImageReader reader(op.imagePath);
            reader.setAutoTransform(true);
            const QSize full = reader.size();
            QSize want(qMax(1, int(op.rect.width() / 72.0 * dpi)), qMax(1, int(op.rect.height() / 72.0 * dpi)));
            // The scaled size applies before a camera's rotation is undone.
            if (reader.transformation() & QImageIOHandler::TransformationRotate90) want.transpose();
            if (full.isValid() && (full.width() > want.width() || full.height() > want.height()))
                reader.setScaledSize(want);
            const QImage img = reader.read();
            if (!img.isNull()) p.drawImage(r, img);
            break;
        }
        }
    }
}

bool Document::paint(QPagedPaintDevice* device) const {
    QPainter p;
    if (!p.begin(device)) return false;
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::SmoothPixmapTransform);
    const double k = device->logicalDpiX() / 72.0;
    for (int i = 0; i < pages.size(); ++i) {
        // begin() has already opened the first page, so only later pages ask for a new one.
        if (i > 0 && !device->newPage()) return false;
        paintPage(p, i, k);
    }
    return p.end();
}

void Document::writePdf(const QString& path) const {
    PdfPageWriter out(path);
    for (const Page& page : pages) out.add(*this, page);
    out.finish(*this);
}

PdfPageWriter::PdfPageWriter(const QString& path) : m_path(path), m_part(path + QStringLiteral(".part")) {}

PdfPageWriter::~PdfPageWriter() {
    // finish() clears both, so one still set means the file was never finished.
    if (m_painter || m_writer) giveUp();
}

bool PdfPageWriter::start(const Document& doc) {
    m_writer = std::make_unique<QPdfWriter>(m_part);
    m_writer->setResolution(1200);
    m_writer->setTitle(doc.title);
    m_writer->setCreator(QStringLiteral("Heirloft"));
    m_writer->setPageLayout(doc.pageLayout);
    m_painter = std::make_unique<QPainter>();
    if (!m_painter->begin(m_writer.get())) return false;
    m_painter->setRenderHint(QPainter::Antialiasing);
    m_painter->setRenderHint(QPainter::SmoothPixmapTransform);
    m_scale = m_writer->logicalDpiX() / 72.0;
    return true;
}

void PdfPageWriter::add(const Document& doc, const Page& page) {
    // After one failure the remaining pages are skipped; the caller hears of it from finish().
    if (m_failed) return;
    if (!m_painter) {
        m_failed = !start(doc);
    } else {
        m_failed = !m_writer->newPage();
    }
    if (m_failed) return;
    doc.paintOps(*m_painter, page, m_scale);
    ++m_pages;
}

void PdfPageWriter::giveUp() {
    // The painter has to end before the writer it paints on is destroyed, and the writer has to
    // let go of the file before it is removed.
    if (m_painter && m_painter->isActive()) m_painter->end();
    m_painter.reset();
    m_writer.reset();
    QFile::remove(m_part);
}

// To be called once: after a success a second call would find no painter and replace the file with
// a blank page.
void PdfPageWriter::finish(const Document& doc) {
    // A document without pages is still one blank page.
    if (!m_painter && !m_failed) m_failed = !start(doc);
    bool ok = !m_failed && m_painter->end();
    m_painter.reset();
    // Destroying the writer closes the file, so its size is checked and it is renamed only after
    // this.
    m_writer.reset();
    // The file is complete only when painting ended; a partial file is never left behind.
    if (ok && QFileInfo(m_part).size() > 0) {
        // QFile::rename() does not overwrite, so an older file goes first, and only once the new
        // one is complete.
        QFile::remove(m_path);
        ok = QFile::rename(m_part, m_path);
    } else {
        ok = false;
    }
    if (!ok) {
        QFile::remove(m_part);
        throw Error(QStringLiteral("The report could not be written to %1.").arg(m_path));
    }
}

QStringList Document::texts(int page) const {
    QStringList out;
    for (const Op& op : pages[page].ops)
        if (op.kind == Op::Text) out << op.text;
    return out;
}

} // namespace hl::report
