#pragma once
#include <QDialog>
#include <QString>
#include <QTimer>
#include <memory>

class QFrame;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;

namespace hl {

class ItemScreen;
class MediaDevice;
class ScreenServices;
class WorkArea;

// Why the file at `path` cannot be played, before any attempt to open it: a path that
// leads to no file, or a MIDI file (which the media framework does not play). Empty when
// it may be tried.
QString unplayableMedia(const QString& path);

// The media player `mci_play`: plays the media file of one row inside the dialog (Play,
// Pause, Stop, "<" to the start, ">" to the end, the position slider) and, on the item
// screen, attaches a file to the current item or detaches it (the item's `video`). A
// file that cannot be played gets a message and leaves `video` as it was. The device is
// released when the dialog closes.
class MediaPlayerDialog : public QDialog {
    Q_OBJECT
public:
    // On the current row of `items`: attach and detach write its `video`.
    MediaPlayerDialog(ScreenServices& services, WorkArea& items, QWidget* parent = nullptr);
    // Read-only on one file (a sold row's): no attach or detach.
    MediaPlayerDialog(ScreenServices& services, const QString& itemName, const QString& path, QWidget* parent = nullptr);
    ~MediaPlayerDialog() override;

    // The path Play opens (`cfilename`).
    QString fileName() const { return m_fileName; }
    MediaDevice& device() { return *m_device; }
    // The position timer's interval while it runs.
    static constexpr int timerInterval = 360;

protected:
    void changeEvent(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void build(const QString& itemName);
    void showAttached();
    void setTransportDisabled(bool disabled);
    void showError(const QString& text);
    // Opens `path` on `device` while "Loading File..." shows: empty, or why it cannot play.
    QString openOn(MediaDevice& device, const QString& path, QWidget* videoArea);
    void play();
    void pause();
    void stop();
    void toStart();
    void toEnd();
    void attach();
    void detach();
    void tick();
    void sliderChanged(int value);
    void showMode();
    void release();

    ScreenServices& m_services;
    int m_rememberedHelpTopic = 0;
    bool m_helpActive = false;
    WorkArea* m_items = nullptr;  // null: read-only
    std::unique_ptr<MediaDevice> m_device;
    QString m_fileName;
    QString m_attached;
    QTimer m_timer;
    int m_rememberedInterval = timerInterval;
    bool m_updatingSlider = false;

    QFrame* m_video = nullptr;
    QPushButton *m_play = nullptr, *m_pause = nullptr, *m_stop = nullptr, *m_start = nullptr, *m_end = nullptr;
    QPushButton *m_attach = nullptr, *m_detach = nullptr, *m_close = nullptr;
    QSlider* m_slider = nullptr;
    QPlainTextEdit* m_notice = nullptr;
    QLabel *m_loading = nullptr, *m_nonVisual = nullptr, *m_status = nullptr;
};

// The Item Information tab's "Multimedia": the player on the current item.
void installMediaPlayer(ItemScreen& screen, ScreenServices& services);

// The player on the current row of the sold-items table `disposed`, read-only (the
// sold-items screen's and the sale history's "Multimedia"): it plays that row's `video`
// and attaches or detaches nothing.
void playSoldRowMedia(ScreenServices& services, QWidget* parent);

} // namespace hl
