#pragma once
#include <QDialog>
#include <QList>
#include <functional>

class QPushButton;

namespace hl {

class BrowseGrid;
class ImageFrame;
class ItemRecords;
class PictureLoader;
class ScreenServices;

// The image browser `imagemanager` ("Browse Items with Images"): the list of the items
// beside the eight pictures of the highlighted one, with buttons that move through the
// items. A click on a picture opens it in the picture viewer.
class ImageBrowser : public QDialog {
    Q_OBJECT
public:
    using Viewer = std::function<void(const QString& path)>;
    ImageBrowser(ScreenServices& services, Viewer viewer, QWidget* parent = nullptr);
    ~ImageBrowser() override;
    static void run(ScreenServices& services, Viewer viewer, QWidget* parent);

    ImageFrame* frame(int slot) const { return m_frames.value(slot - 1); }
    BrowseGrid* list() const { return m_list; }
    PictureLoader* loader() const { return m_loader; }

protected:
    void keyPressEvent(QKeyEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    void showItem();
    void move(const std::function<void()>& step);
    ScreenServices& m_services;
    Viewer m_viewer;
    std::unique_ptr<ItemRecords> m_records;
    PictureLoader* m_loader;
    BrowseGrid* m_list;
    QList<ImageFrame*> m_frames;
};

} // namespace hl
