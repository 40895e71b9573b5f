#pragma once
#include <QWidget>

class QLabel;

namespace hl {

class PictureBox;

// `showpict` (form `frmShowPict`): a modeless, resizable viewer of one picture. A click
// on the window, the picture or the label closes it; the corner picture does not.
class PictureViewer : public QWidget {
    Q_OBJECT
public:
    explicit PictureViewer(const QString& path, QWidget* parent = nullptr);
    // Opens a new viewer on `path` and returns at once; the viewer deletes itself on close.
    static PictureViewer* open(const QString& path, QWidget* parent = nullptr);
    PictureBox* picture() const { return m_image; }

protected:
    void resizeEvent(QResizeEvent*) override;
    void mouseReleaseEvent(QMouseEvent*) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    PictureBox* m_image;
    QLabel* m_label;
    QLabel* m_corner;
};

} // namespace hl
