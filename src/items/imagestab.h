#pragma once
#include <QList>
#include <QString>
#include <array>
#include "items/pagehelpers.h"

class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace hl {

class ItemHeader;
class PictureBox;
class PictureCache;

// The controls of one picture slot, by the names the Images tab gives them.
struct PictureSlotNames {
    int slot;
    QString picture, notice, add, edit, remove, rotate;
};
const std::array<PictureSlotNames, 8>& pictureSlotNames();
// The notice shown in place of a slot's picture when its file is missing.
QString missingPictureNotice(int slot);

// One picture slot: the picture (the drop-here picture when empty), the notice that
// replaces it when its file is missing, and the add, edit, delete and rotate buttons.
// Used eight times; each instance carries its slot's names. It only shows and signals.
class PictureSlot : public QWidget {
    Q_OBJECT
public:
    PictureSlot(int slot, PictureCache* cache, QWidget* parent = nullptr);

    int slot() const { return m_slot; }
    PictureBox* picture() const { return m_picture; }
    QPlainTextEdit* notice() const { return m_notice; }
    QPushButton* addButton() const { return m_add; }
    QPushButton* editButton() const { return m_edit; }
    QPushButton* deleteButton() const { return m_delete; }
    QPushButton* rotateButton() const { return m_rotate; }

private:
    int m_slot;
    PictureBox* m_picture;
    QPlainTextEdit* m_notice;
    QPushButton *m_add, *m_edit, *m_delete, *m_rotate;
};

// "Item Images" (`pgImages`): the eight picture slots of the current item, View Links,
// Refresh Pictures and the collection's default picture folder.
class ImagesTab : public ToolPage {
    Q_OBJECT
public:
    ImagesTab(ItemScreen* screen, ScreenServices& services, QWidget* parent = nullptr);

    void refresh() override;
    void refreshImages() override;
    void activated() override;

    PictureSlot* pictureSlot(int n) const { return m_slots[n - 1]; }
    QLineEdit* folderBox() const { return m_folder; }
    ItemHeader* header() const { return m_header; }

    void viewLinks();
    void setFolder();

private:
    ItemHeader* m_header = nullptr;
    QList<PictureSlot*> m_slots;
    QLineEdit* m_folder = nullptr;
};

} // namespace hl
