#pragma once
#include <QWidget>
#include <memory>

class QLabel;
class QLineEdit;
class QToolButton;

namespace hl {

class FormBinder;
class ImageFrame;
class ItemRecords;
class PictureLoader;
class ScreenServices;

// The slideshow `slideshow` ("Heirloft Item  Image Slideshow"): a window beside the others
// that shows one picture of the current item at a time, with buttons through the item's
// eight pictures and through the items. The item ID and name boxes are bound to the item.
class Slideshow : public QWidget {
    Q_OBJECT
public:
    Slideshow(ScreenServices& services, QWidget* parent = nullptr);
    ~Slideshow() override;

    // The number of the picture shown (`_imagenumber`, 1 to 8).
    int imageNumber() const { return m_number; }
    // Shows picture `k` (1 to 8) of the current item.
    void showPicture(int k);
    void nextImage() { showPicture(m_number + 1); }
    void previousImage() { showPicture(m_number - 1); }
    void nextItem();
    void previousItem();

    ImageFrame* pictureArea() const { return m_picture; }
    QLabel* noImageLabel() const { return m_noImage; }
    QLineEdit* pathBox() const { return m_path; }
    QLineEdit* numberBox() const { return m_numberBox; }
    QToolButton* button(const QString& tooltip) const;
    PictureLoader* loader() const { return m_loader; }

protected:
    void closeEvent(QCloseEvent* e) override;

private:
    void refresh();
    ScreenServices& m_services;
    std::unique_ptr<FormBinder> m_binder;
    std::unique_ptr<ItemRecords> m_records;
    PictureLoader* m_loader;
    ImageFrame* m_picture;
    QLabel* m_noImage;
    QLineEdit* m_id;
    QLineEdit* m_name;
    QLineEdit* m_numberBox;
    QLineEdit* m_path;
    QList<QToolButton*> m_buttons;
    int m_number = 1;
};

} // namespace hl
