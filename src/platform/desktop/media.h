#pragma once
#include <QObject>
#include <QString>
#include <memory>

class QWidget;

namespace hl {

// One media file open for playing through the desktop's media framework (Qt Multimedia),
// video shown inside a widget the caller gives. Opening waits until the file is loaded or
// refused, like a device opened with WAIT; playing, pausing and seeking return at once.
class MediaDevice : public QObject {
    Q_OBJECT
public:
    enum class Mode { Closed, Stopped, Playing, Paused };

    using QObject::QObject;
    ~MediaDevice() override = default;

    // Opens `path` (an existing file; the caller checks), its video inside `videoArea`
    // when it has one. Empty on success, else the framework's reason.
    virtual QString open(const QString& path, QWidget* videoArea) = 0;
    // Closes the file and releases the device; the video area is emptied.
    virtual void close() = 0;
    virtual bool isOpen() const = 0;
    virtual bool hasVideo() const = 0;
    virtual Mode mode() const = 0;
    // Length and position in milliseconds; 0 when closed.
    virtual qint64 length() const = 0;
    virtual qint64 position() const = 0;
    // Empty on success, else the reason.
    virtual QString play() = 0;
    virtual QString pause() = 0;
    virtual void seek(qint64 ms) = 0;

signals:
    // The mode changed (playing, paused, stopped at the end, closed).
    void modeChanged();
};

// The real device over Qt Multimedia; in a build without it, a device that refuses every
// file with a message saying so.
std::unique_ptr<MediaDevice> makeMediaDevice(QObject* parent = nullptr);
// Whether this build plays media at all.
bool mediaPlaybackBuiltIn();

} // namespace hl
