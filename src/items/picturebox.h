#pragma once
#include <QImage>
#include <QPoint>
#include <QString>
#include <QWidget>

namespace hl {

class PictureCache;

// A picture control of a slot: shows a picture file scaled to its box with its
// proportions kept, or the drop-here picture for an empty slot. Files dragged from the
// file manager can be dropped on it; its picture can be dragged out as the file. A click
// opens the viewer (clicked()).
class PictureBox : public QWidget {
    Q_OBJECT
public:
    explicit PictureBox(PictureCache* cache, QWidget* parent = nullptr);

    // Shows the file at `path`; an empty path shows the drop-here picture.
    void showFile(const QString& path);
    void showDropHere() { showFile(QString()); }
    void clear();
    QString file() const { return m_path; }
    bool showsDropHere() const { return m_dropHere; }
    // The picture as drawn now (for tests and the viewer).
    const QImage& image() const { return m_image; }
    // The drop-here picture (a file of the program folder when there is one).
    static QImage dropHerePicture(const QSize& size);
    static void setDropHereFile(const QString& path);

    QSize sizeHint() const override { return {240, 200}; }

signals:
    void clicked();
    // A drop of a list of files (local paths, in order).
    void filesDropped(const QStringList& files);
    // A drag that started on this picture ended.
    void dragFinished();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mousePressEvent(QMouseEvent*) override;
    void mouseMoveEvent(QMouseEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    void dragEnterEvent(QDragEnterEvent*) override;
    void dragMoveEvent(QDragMoveEvent*) override;
    void dropEvent(QDropEvent*) override;

private:
    void load();
    PictureCache* m_cache;
    QString m_path;
    QImage m_image;
    bool m_dropHere = true;
    QPoint m_pressAt;
    bool m_pressed = false;
};

} // namespace hl
