#pragma once
#include <QLabel>
#include <QPixmap>
#include <QString>

namespace hl {

// What a picture slot shows for a stored path.
enum class PictureState { Empty, Present, Missing };
// Empty for an empty or blank path, Present when it names an existing regular file.
PictureState pictureState(const QString& path);

// A picture control: shows one picture file scaled to its box with its proportions kept
// and says when it is clicked. An empty path shows the placeholder (or nothing).
class PictureBox : public QLabel {
    Q_OBJECT
public:
    explicit PictureBox(QWidget* parent = nullptr);

    void setPlaceholder(const QPixmap& pixmap) { m_placeholder = pixmap; }
    // Loads the file (reading it again, so a file changed on disk shows its new content).
    void setPicturePath(const QString& path);
    QString picturePath() const { return m_path; }
    // True when a picture (or the placeholder) is on show.
    bool hasPicture() const { return !m_source.isNull(); }
    // Lets the picture be dragged away as its file (only a picture read from a file).
    void setDragOut(bool on) { m_dragOut = on; }

signals:
    void clicked();
    // A drag of the picture's file ended (dropped or not).
    void dragFinished();

protected:
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void rescale();
    QString m_path;
    QPixmap m_source, m_placeholder;
    bool m_dragOut = false;
    bool m_pressed = false;
    QPoint m_pressAt;
};

} // namespace hl
