#pragma once
#include <QFrame>
#include <QImage>
#include <QThreadPool>

namespace hl {

// Reads pictures scaled to a size on threads of its own and hands each back on the
// interface thread, so a slow disk or a large photograph never holds up the screen.
// Waits for what it started when it goes.
class PictureLoader : public QObject {
    Q_OBJECT
public:
    explicit PictureLoader(QObject* parent = nullptr);
    ~PictureLoader() override;
    // Starts reading `path` at most `size` large; loaded() answers with `ticket`.
    void load(quint64 ticket, const QString& path, const QSize& size);
    // Waits until every picture started is read (tests; closing).
    void wait() { m_pool.waitForDone(); }

signals:
    void loaded(quint64 ticket, const QImage& image);

private:
    QThreadPool m_pool;
};

// A picture frame of the image browser and the slideshow: a picture scaled to fit with
// its proportions kept; blank for an empty path; for a path whose file is missing an empty
// frame that names the path, so the broken link can be seen and mended.
class ImageFrame : public QFrame {
    Q_OBJECT
public:
    ImageFrame(PictureLoader* loader, QWidget* parent = nullptr);

    void showPath(const QString& path);
    QString path() const { return m_path; }
    bool isMissing() const { return m_missing; }
    // The picture drawn now (null while none is, or while it is being read).
    const QImage& image() const { return m_image; }

signals:
    void clicked();

protected:
    void paintEvent(QPaintEvent*) override;
    void resizeEvent(QResizeEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;

private:
    void request();
    PictureLoader* m_loader;
    QString m_path;
    QImage m_image;
    bool m_missing = false;
    quint64 m_ticket = 0;
    static quint64 s_nextTicket;
};

} // namespace hl
