/*
 * Plays audio and video files through Qt Multimedia when the build has it, and otherwise supplies
 * a device that refuses each file. Opening first closes the previous file, then waits in a local
 * event loop until the player reports success, an error or a timeout, so the caller gets the
 * outcome as a return value: empty text for success. Playback and queries then go to the current
 * player, whose null pointer means closed.
 */
#include "platform/desktop/media.h"
#include <QUrl>
#include <QVBoxLayout>
#include <QWidget>
#ifdef HL_HAVE_MULTIMEDIA
#include <QAudioOutput>
#include <QEventLoop>
#include <QMediaPlayer>
#include <QPointer>
#include <QTimer>
#include <QVideoWidget>
#endif

namespace hl {

namespace {

#ifdef HL_HAVE_MULTIMEDIA
// How long opening waits for the framework to load a file.
constexpr int kOpenTimeoutMs = 15000;

// Holds one player per open file. m_player, m_audio and m_video are set up by open and torn down
// together by close, which open also uses to clean up after a failed load.
class QtMediaDevice : public MediaDevice {
public:
    using MediaDevice::MediaDevice;
    ~QtMediaDevice() override { close(); }

    QString open(const QString& path, QWidget* videoArea) override {
        close();
        m_player = new QMediaPlayer(this);
        m_audio = new QAudioOutput(m_player);
        m_player->setAudioOutput(m_audio);
        if (videoArea) {
            m_video = new QVideoWidget(videoArea);
            // A widget can have only one layout, so a second open on the same area reuses the one
            // already there.
            if (!videoArea->layout()) {
                auto* l = new QVBoxLayout(videoArea);
                l->setContentsMargins(0, 0, 0, 0);
            }
            videoArea->layout()->addWidget(m_video);
            // Stays hidden until the load shows that the file has a picture, so an audio file
            // leaves no empty video surface.
            m_video->hide();
            m_player->setVideoOutput(m_video);
        }

        // The framework loads in the background: wait for its answer.
        QString error;
        bool done = false;
        QEventLoop loop;
        auto finish = [&] {
            done = true;
            loop.quit();
        };
        const auto c1 = connect(m_player, &QMediaPlayer::errorOccurred, &loop, [&](QMediaPlayer::Error, const QString& text) {
            // Only the first error is kept, so a later InvalidMedia status or the timeout does not
            // replace the more specific text.
            if (error.isEmpty()) error = text.isEmpty() ? QStringLiteral("The file cannot be played.") : text;
            finish();
        });
        const auto c2 = connect(m_player, &QMediaPlayer::mediaStatusChanged, &loop, [&](QMediaPlayer::MediaStatus s) {
            if (s == QMediaPlayer::InvalidMedia && error.isEmpty()) error = QStringLiteral("The file is no media file this player knows.");
            if (s == QMediaPlayer::LoadedMedia || s == QMediaPlayer::BufferedMedia || s == QMediaPlayer::InvalidMedia) finish();
        });
        // The loop is the timer's context object, so once open returns and the loop is destroyed,
        // a pending timeout can no longer run the lambda and touch its dead locals.
        QTimer::singleShot(kOpenTimeoutMs, &loop, [&] {
            if (error.isEmpty()) error = QStringLiteral("The file did not load in time.");
            finish();
        });
        m_player->setSource(QUrl::fromLocalFile(path));
        // The player may answer while setSource is still running. Quitting a loop that has not
        // started has no effect, so entering it then would wait for the timeout.
        if (!done) loop.exec();
        disconnect(c1);
        disconnect(c2);
        // An error reported during the load wins over a late "loaded".
        if (error.isEmpty() && m_player->error() != QMediaPlayer::NoError) error = m_player->errorString();
        if (!error.isEmpty()) {
            close();
            return error;
        }
        if (m_video && m_player->hasVideo()) m_video->show();
        // Connected only after a successful load, so playback state changes during opening do not
        // reach listeners.
        connect(m_player, &QMediaPlayer::playbackStateChanged, this, &MediaDevice::modeChanged);
        return {};
    }

    // Does nothing when no file is open, so open and the destructor can call it freely.
    void close() override {
        if (!m_player) return;
        // Disconnecting before stop() keeps the stop from sending its own modeChanged. Listeners
        // get just the one emitted at the end, when isOpen() is already false.
        m_player->disconnect(this);
        m_player->stop();
        // Detaches the video widget from the player before either is deleted.
        m_player->setVideoOutput(nullptr);
        delete m_player;  // its audio output with it
        m_player = nullptr;
        m_audio = nullptr;
        delete m_video;
        emit modeChanged();
    }

    bool isOpen() const override { return m_player != nullptr; }
    bool hasVideo() const override { return m_player && m_player->hasVideo(); }
    Mode mode() const override {
        if (!m_player) return Mode::Closed;
        switch (m_player->playbackState()) {
        case QMediaPlayer::PlayingState: return Mode::Playing;
        case QMediaPlayer::PausedState: return Mode::Paused;
        // A loaded file that has not been started, or has played to its end, counts as stopped,
        // not closed.
        default: return Mode::Stopped;
        }
    }
    qint64 length() const override { return m_player ? m_player->duration() : 0; }
    qint64 position() const override { return m_player ? m_player->position() : 0; }
    QString play() override {
        if (!m_player) return QStringLiteral("No media file is open.");
        m_player->play();
        return m_player->error() == QMediaPlayer::NoError ? QString() : m_player->errorString();
    }
    QString pause() override {
        if (!m_player) return QStringLiteral("No media file is open.");
        m_player->pause();
        return m_player->error() == QMediaPlayer::NoError ? QString() : m_player->errorString();
    }
    void seek(qint64 ms) override {
        // Keeps the target inside the file: with a length of 9000 ms, 12000 becomes 9000 and -5
        // becomes 0.
        if (m_player) m_player->setPosition(qBound<qint64>(0, ms, m_player->duration()));
    }

private:
    QMediaPlayer* m_player = nullptr;
    QAudioOutput* m_audio = nullptr;
    // The video area owns this widget and may delete it first. The guarded pointer then turns
    // null, and the delete in close does nothing.
    QPointer<QVideoWidget> m_video;
};
#endif

// A build without Qt Multimedia: every file is refused with the reason.
class NoMediaDevice : public MediaDevice {
public:
    using MediaDevice::MediaDevice;
    QString open(const QString&, QWidget*) override {
        return QStringLiteral("This copy of the program was built without Qt Multimedia and cannot play media "
                              "files. Install the package qt6-multimedia-dev and build the program again.");
    }
    void close() override {}
    // The fixed answers below match a closed device, so callers can use either class without
    // telling them apart.
    bool isOpen() const override { return false; }
    bool hasVideo() const override { return false; }
    Mode mode() const override { return Mode::Closed; }
    qint64 length() const override { return 0; }
    qint64 position() const override { return 0; }
    QString play() override { return QStringLiteral("No media file is open."); }
    QString pause() override { return QStringLiteral("No media file is open."); }
    void seek(qint64) override {}
};

} // namespace

// The choice is made when the program is built; callers see only the MediaDevice interface.
std::unique_ptr<MediaDevice> makeMediaDevice(QObject* parent) {
#ifdef HL_HAVE_MULTIMEDIA
    return std::make_unique<QtMediaDevice>(parent);
#else
    return std::make_unique<NoMediaDevice>(parent);
#endif
}

// Tests the same macro as makeMediaDevice, so it is true exactly when that function returns the
// playing device.
bool mediaPlaybackBuiltIn() {
#ifdef HL_HAVE_MULTIMEDIA
    return true;
#else
    return false;
#endif
}

} // namespace hl
