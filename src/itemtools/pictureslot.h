#pragma once
#include <QString>
#include <QStringList>
#include <QWidget>
#include <array>

class QMimeData;
class QPlainTextEdit;
class QPushButton;
class QUrl;

namespace hl {

class PictureBox;

// The controls of one picture slot on the item screen, by the names the screen gives them.
struct PictureSlotNames {
    int slot;
    QString picture, notice, add, edit, remove, rotate;
};
const std::array<PictureSlotNames, 8>& pictureSlotNames();

// The notice shown in place of a slot's picture when its file is missing.
QString missingPictureNotice(int slot);

// A dropped file is taken when its extension (any case) is a picture kind.
bool isPictureFileName(const QString& path);
// The first of a list of dropped files, when it is a local picture file; else empty.
QString droppedPicture(const QList<QUrl>& urls);

// Turns a picture file 90 degrees clockwise and stores it as PNG data under the same
// path. The new file replaces the old one only once it is wholly written.
enum class RotateResult { Rotated, NoImage, NotFound, Unreadable, Unwritable };
RotateResult rotatePictureFile(const QString& path);

// One picture slot: the picture (the drop-here picture when empty), the notice that
// replaces it when its file is missing, and the add, edit, delete and rotate buttons.
// It only shows and signals; the tab does the work.
class PictureSlot : public QWidget {
    Q_OBJECT
public:
    explicit PictureSlot(int slot, QWidget* parent = nullptr);

    int slot() const { return m_slot; }
    // Shows the slot for a stored path: empty, present or missing.
    void showPath(const QString& path);

    PictureBox* picture() const { return m_picture; }
    QPlainTextEdit* notice() const { return m_notice; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* rotateButton() const { return m_rotate; }
    // What a drop on the picture does: a list of files is taken (answers true) and
    // filesDropped() is emitted; other data is not handled.
    bool dropData(const QMimeData* data);

signals:
    void pictureClicked();
    void addClicked();
    void editClicked();
    void deleteClicked();
    void rotateClicked();
    // Files were dropped on the picture: `path` is the first of them when it is a picture
    // file, else empty.
    void filesDropped(const QString& path);
    void dragFinished();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    int m_slot;
    PictureBox* m_picture;
    QPlainTextEdit* m_notice;
    QPushButton *m_add, *m_edit, *m_delete, *m_rotate;
};

} // namespace hl
