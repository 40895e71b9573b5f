/*
 * Plays one media file in a modal dialog and, when it was given a work area, writes the row's
 * video field. Both constructors set the paths and then call build(), which makes the widgets and
 * connections. play() opens the device afresh each time and starts the timer; tick() then copies
 * the device's position to the slider, while sliderChanged() turns the user's moves into seeks.
 * m_updatingSlider keeps these two directions apart. m_fileName is what Play opens, and m_attached
 * is what the notice and the buttons go by.
 */
#include "pictures/mediaplayer.h"
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include "items/itemscreen.h"
#include "items/screenparts.h"
#include "items/screenservices.h"
#include "platform/core/error.h"
#include "platform/desktop/media.h"
#include "platform/table/workspace.h"
#include "platform/ui/ui.h"
#include "tables/names.h"
#include "platform/forms/dialogparts.h"

namespace hl {

namespace {
const QString kTitle = QStringLiteral("Heirloft Multimedia Player");
// The first number is only stored as a property of the dialog, the second is the topic set while
// the dialog is active, and the third goes to the help link.
constexpr int kHelpContext = 185;
constexpr int kActiveHelpTopic = 1015;
constexpr int kScreenHelpTopic = 4600;

// A MIDI file by its name or by its header.
bool isMidi(const QString& path) {
    const QString suffix = QFileInfo(path).suffix().toLower();
    // A matching suffix settles it without opening the file. The header test below catches a MIDI
    // file under another name, such as song.wav starting with MThd.
    if (suffix == QLatin1String("mid") || suffix == QLatin1String("midi") || suffix == QLatin1String("rmi")) return true;
    QFile f(path);
    // An unreadable file is not called MIDI; the attempt to open it on the device reports the
    // failure.
    if (!f.open(QIODevice::ReadOnly)) return false;
    const QByteArray head = f.read(12);
    // In a RIFF file bytes 0 to 3 hold the tag, 4 to 7 the size and 8 to 11 the form type, hence
    // the 12 bytes read. A shorter file fails the comparison without harm, since mid() returns
    // only what is there.
    return head.startsWith("MThd") || (head.startsWith("RIFF") && head.mid(8, 4) == "RMID");
}

// The wait cursor while a file loads.
struct WaitCursor {
    // Override cursors form a stack, so each one set needs exactly one restore; the destructor
    // does it on every way out of the scope.
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

} // namespace

QString unplayableMedia(const QString& path) {
    const QString shown = QDir::toNativeSeparators(path);
    // Tested before the MIDI check, so a lost file named tune.mid is reported as not found and not
    // as MIDI.
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return QStringLiteral("The media file %1 cannot be found. It may have been moved, renamed or deleted.").arg(shown);
    if (isMidi(path))
        return QStringLiteral("The media file %1 is a MIDI file, which this player cannot play. "
                              "Convert it to a sound file (such as WAV) to play it here.")
            .arg(shown);
    return {};
}

MediaPlayerDialog::MediaPlayerDialog(ScreenServices& services, WorkArea& items, QWidget* parent)
    : QDialog(parent), m_services(services), m_items(&items), m_device(makeMediaDevice()) {
    // The fields are read only when the table stands on a real row; otherwise the name and path
    // stay empty and Play starts disabled.
    const bool row = !items.eof() && !items.bof() && items.recno() > 0;
    m_attached = row ? items.trimmed(QStringLiteral("video")) : QString();
    m_fileName = m_attached;
    build(row ? items.text(QStringLiteral("name")) : QString());
}

MediaPlayerDialog::MediaPlayerDialog(ScreenServices& services, const QString& itemName, const QString& path,
                                     QWidget* parent)
    : QDialog(parent), m_services(services), m_device(makeMediaDevice()) {
    // m_items stays null here, which is what build(), showAttached(), attach() and detach() test
    // for read-only use.
    m_attached = path.trimmed();
    m_fileName = m_attached;
    build(itemName);
}

// Covers a dialog that goes without a close event. The child widgets, the video area among them,
// still exist at this point.
MediaPlayerDialog::~MediaPlayerDialog() { release(); }

// m_items and m_attached must be set before this runs, because the button states at the end depend
// on them.
void MediaPlayerDialog::build(const QString& itemName) {
    setObjectName(QStringLiteral("mci_play"));
    setWindowTitle(QStringLiteral("Heirloft Multimedia Player-item = ") + itemName);
    setWindowFlags(kNoWindowControls);
    setModal(true);
    setProperty("helpContextId", kHelpContext);

    m_video = new QFrame(this);
    m_video->setObjectName(QStringLiteral("shpVideo"));
    m_video->setFrameShape(QFrame::Box);
    m_video->setMinimumSize(320, 240);
    m_video->setAccessibleName(QStringLiteral("Video"));

    m_play = dialogButton(this, QStringLiteral("cmdPlay"), QStringLiteral("&Play"));
    m_pause = dialogButton(this, QStringLiteral("cmdPause"), QStringLiteral("P&ause"));
    m_stop = dialogButton(this, QStringLiteral("cmdStop"), QStringLiteral("&Stop"));
    m_start = dialogButton(this, QStringLiteral("cmdStart"), QStringLiteral("<"));
    m_start->setAccessibleName(QStringLiteral("To the start"));
    m_end = dialogButton(this, QStringLiteral("cmdEnd"), QStringLiteral(">"));
    m_end->setAccessibleName(QStringLiteral("To the end"));
    m_slider = new QSlider(Qt::Horizontal, this);
    m_slider->setObjectName(QStringLiteral("sldPosition"));
    m_slider->setAccessibleName(QStringLiteral("Position"));
    m_attach = dialogButton(this, QStringLiteral("cmdAttach"), QStringLiteral("Attach Media"));
    m_detach = dialogButton(this, QStringLiteral("cmdDetach"), QStringLiteral("Detach Media"));
    m_close = dialogButton(this, QStringLiteral("cmdClose"), QStringLiteral("Close"));

    auto* frame = new QGroupBox(QStringLiteral(" Instructions "), this);
    frame->setObjectName(QStringLiteral("fraInstructions"));
    m_notice = new QPlainTextEdit(frame);
    m_notice->setObjectName(QStringLiteral("edtInstructions"));
    m_notice->setReadOnly(true);
    m_notice->setAccessibleName(QStringLiteral("Instructions"));
    m_notice->setMaximumHeight(70);
    (new QVBoxLayout(frame))->addWidget(m_notice);

    m_loading = new QLabel(QStringLiteral("Loading File..."), this);
    m_loading->setObjectName(QStringLiteral("lblLoading"));
    m_loading->hide();
    m_nonVisual = new QLabel(QStringLiteral("Non Visual Media File Loaded"), this);
    m_nonVisual->setObjectName(QStringLiteral("lblNonVisual"));
    m_nonVisual->hide();
    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    auto* help = topicHelpLink(m_services, kScreenHelpTopic, this);

    auto* transport = new QHBoxLayout;
    for (QPushButton* b : {m_play, m_pause, m_stop, m_start, m_end}) transport->addWidget(b);
    auto* labels = new QHBoxLayout;
    labels->addWidget(m_loading);
    labels->addWidget(m_nonVisual);
    labels->addStretch();
    labels->addWidget(m_status);
    auto* files = new QHBoxLayout;
    files->addWidget(m_attach);
    files->addWidget(m_detach);
    files->addStretch();
    files->addWidget(help);
    files->addWidget(m_close);

    auto* top = new QVBoxLayout(this);
    top->addWidget(m_video, 1);
    top->addLayout(labels);
    top->addWidget(m_slider);
    top->addLayout(transport);
    top->addWidget(frame);
    top->addLayout(files);

    connect(m_play, &QPushButton::clicked, this, &MediaPlayerDialog::play);
    connect(m_pause, &QPushButton::clicked, this, &MediaPlayerDialog::pause);
    connect(m_stop, &QPushButton::clicked, this, &MediaPlayerDialog::stop);
    connect(m_start, &QPushButton::clicked, this, &MediaPlayerDialog::toStart);
    connect(m_end, &QPushButton::clicked, this, &MediaPlayerDialog::toEnd);
    connect(m_attach, &QPushButton::clicked, this, &MediaPlayerDialog::attach);
    connect(m_detach, &QPushButton::clicked, this, &MediaPlayerDialog::detach);
    connect(m_close, &QPushButton::clicked, this, &QDialog::close);
    connect(m_slider, &QSlider::sliderPressed, this, [this] {
        // While the handle is held the timer rests, so that tick() does not pull it back to the
        // playing position. Releasing it starts the timer again with the interval noted here.
        m_rememberedInterval = m_timer.interval();
        m_timer.stop();
    });
    connect(m_slider, &QSlider::sliderReleased, this, [this] { m_timer.start(m_rememberedInterval); });
    // valueChanged also fires when the code sets the slider, which is why sliderChanged() tests
    // m_updatingSlider.
    connect(m_slider, &QSlider::valueChanged, this, &MediaPlayerDialog::sliderChanged);
    connect(&m_timer, &QTimer::timeout, this, &MediaPlayerDialog::tick);
    connect(m_device.get(), &MediaDevice::modeChanged, this, &MediaPlayerDialog::showMode);

    // At opening: the transport waits for Play.
    setTransportDisabled(true);
    m_play->setEnabled(false);
    if (!m_items) {
        // A sold row's file: played, never attached or detached here.
        m_attach->setEnabled(false);
        m_detach->setEnabled(false);
    }
    // Has to follow the disabling above, since it turns Play back on when a file is attached.
    showAttached();
    showMode();
    resize(460, 560);
}

void MediaPlayerDialog::showAttached() {
    const bool has = !m_attached.isEmpty();
    m_play->setEnabled(has);
    // Detach needs both a file and a work area: a sold row with a file gets Play enabled and
    // Detach disabled.
    m_detach->setEnabled(has && m_items);
    m_notice->setPlainText(has ? QStringLiteral("Media file ") + QDir::toNativeSeparators(m_attached) +
                                     QStringLiteral(" is attached to this item, click Play to play the media")
                               : QStringLiteral("No Media File Attached to this Item-Click the Attach Media button to "
                                                "Attach a media file"));
}

// Play is one of the buttons switched here, so a caller that disables the transport must enable
// Play again if it is still wanted. Disabling also resets the slider, under the flag so that the
// jump to 0 is not taken for a seek.
void MediaPlayerDialog::setTransportDisabled(bool disabled) {
    for (QPushButton* b : {m_play, m_pause, m_stop, m_start, m_end}) b->setEnabled(!disabled);
    if (disabled) {
        m_nonVisual->hide();
        m_updatingSlider = true;
        m_slider->setValue(0);
        m_updatingSlider = false;
    }
    m_slider->setEnabled(!disabled);
}

void MediaPlayerDialog::showError(const QString& text) { m_services.ui().message(text, kTitle, Icon::Warning); }

void MediaPlayerDialog::play() {
    // Every Play starts the file afresh.
    if (m_device->isOpen()) {
        m_device->close();
        setTransportDisabled(true);
        // Play was switched off with the rest; without this line a failed open below would leave
        // no way to try again.
        m_play->setEnabled(true);
    }
    if (m_fileName.isEmpty()) return;
    // After a failure the timer of an earlier run may still be going; tick() returns at once while
    // the device is closed.
    if (const QString failed = openOn(*m_device, m_fileName, m_video); !failed.isEmpty()) {
        showMode();
        showError(failed);
        return;
    }
    // Enables Pause too, which stop() turns off.
    setTransportDisabled(false);
    if (!m_device->hasVideo()) m_nonVisual->show();
    // A device that opens at its end is rewound: length 5000 and position 5000 give a seek to 0.
    // The first test leaves out a length of 0, which position 0 would otherwise match.
    if (m_device->length() > 0 && m_device->position() >= m_device->length()) m_device->seek(0);
    if (const QString failed = m_device->play(); !failed.isEmpty()) {
        showError(failed);
        return;
    }
    m_timer.start(timerInterval);
    showMode();
}

// Takes the device as a parameter because attach() tests a file on a second one. The check of the
// path comes first, so a missing or MIDI file is refused without touching the device.
QString MediaPlayerDialog::openOn(MediaDevice& device, const QString& path, QWidget* videoArea) {
    if (const QString why = unplayableMedia(path); !why.isEmpty()) return why;
    WaitCursor wait;
    m_loading->show();
    const QString failed = device.open(path, videoArea);
    m_loading->hide();
    if (failed.isEmpty()) return {};
    return QStringLiteral("The media file %1 cannot be played: %2").arg(QDir::toNativeSeparators(path), failed);
}

void MediaPlayerDialog::pause() {
    // In any other mode, Paused included, the button acts as Play, which opens the file afresh.
    if (m_device->mode() != MediaDevice::Mode::Playing) {
        play();
        return;
    }
    if (const QString failed = m_device->pause(); !failed.isEmpty()) {
        showError(failed);
        return;
    }
    // Reached only when the device did pause; after a failure the slider goes on following it.
    m_timer.stop();
    showMode();
}

void MediaPlayerDialog::stop() {
    // Stop lets go of the file instead of holding its position, so the next Play opens it again.
    // Pause is disabled because with nothing playing it would act as Play.
    m_device->close();
    m_timer.stop();
    m_pause->setEnabled(false);
    showMode();
}

void MediaPlayerDialog::toStart() {
    // Stop leaves this button enabled although the device is closed, so the test is needed here
    // and in toEnd().
    if (m_device->isOpen()) m_device->seek(0);
}

void MediaPlayerDialog::toEnd() {
    if (m_device->isOpen()) m_device->seek(m_device->length());
}

void MediaPlayerDialog::tick() {
    if (!m_device->isOpen()) return;
    m_updatingSlider = true;
    // The maximum is set before the value because QSlider clamps to its range: with the default
    // maximum of 99 a position of 5000 would end up as 99. Slider and device use the same unit; a
    // 64-bit length is capped at INT_MAX to fit the slider's int.
    m_slider->setMaximum(int(qMin<qint64>(m_device->length(), INT_MAX)));
    m_slider->setValue(int(qMin<qint64>(m_device->position(), INT_MAX)));
    m_updatingSlider = false;
    showMode();
}

void MediaPlayerDialog::sliderChanged(int value) {
    // Without the flag each tick would make the device seek to the position it has just reported.
    if (m_updatingSlider || !m_device->isOpen()) return;
    m_device->seek(value);
}

void MediaPlayerDialog::showMode() {
    // A mode without a case here would leave the old text standing.
    switch (m_device->mode()) {
    case MediaDevice::Mode::Playing: m_status->setText(QStringLiteral("Playing")); break;
    case MediaDevice::Mode::Paused: m_status->setText(QStringLiteral("Paused")); break;
    case MediaDevice::Mode::Stopped: m_status->setText(QStringLiteral("Stopped")); break;
    case MediaDevice::Mode::Closed: m_status->setText(QStringLiteral("No media open")); break;
    }
}

void MediaPlayerDialog::attach() {
    if (!m_items) return;
    // The picker starts in the folder of the attached file, if there is one.
    const QString picked = m_services.ui()
                               .pickFile(QStringLiteral("Select media file to attach"),
                                         m_attached.isEmpty() ? QString() : QFileInfo(m_attached).path(),
                                         {QStringLiteral("Media files (*.avi *.mov *.wav *.mid *.wmv)"),
                                          QStringLiteral("All files (*)")})
                               .trimmed();
    if (picked.isEmpty()) return;
    // Only a file this player can open is attached; otherwise `video` stays as it was.
    std::unique_ptr<MediaDevice> probe = makeMediaDevice();
    // The trial runs on a device of its own with no video area, so a file that is playing goes on
    // undisturbed.
    const QString failed = openOn(*probe, picked, nullptr);
    // Closed before the result is looked at, so the picked file is let go on failure as well.
    probe->close();
    if (!failed.isEmpty()) {
        showError(failed);
        return;
    }
    try {
        m_items->put(QStringLiteral("video"), Value(picked));
        // The paths below change only after both calls return; an Error leaves the dialog on the
        // previous file.
        m_items->flush();
    } catch (const Error& e) {
        showError(e.message());
        return;
    }
    // An open device is not touched; the new file is opened at the next Play.
    m_fileName = picked;
    m_attached = picked;
    showAttached();
}

void MediaPlayerDialog::detach() {
    if (!m_items) return;
    try {
        m_items->put(QStringLiteral("video"), Value(QString()));
        m_items->flush();
    } catch (const Error& e) {
        showError(e.message());
        return;
    }
    m_services.ui().note(QStringLiteral("Media file being removed from this item...One Moment Please"), 2000);
    // Cleared only once the write has gone through; showAttached() then disables Play and Detach
    // and changes the notice.
    m_attached.clear();
    showAttached();
}

// May run more than once, since both closeEvent() and the destructor call it.
void MediaPlayerDialog::release() {
    m_timer.stop();
    if (m_device) m_device->close();
}

void MediaPlayerDialog::changeEvent(QEvent* e) {
    if (e->type() == QEvent::ActivationChange) {
        // Activation remembers the help topic in force; deactivation gives it back.
        if (isActiveWindow() && !m_helpActive) {
            m_rememberedHelpTopic = m_services.currentHelpTopic();
            m_helpActive = true;
            m_services.setHelpTopic(kActiveHelpTopic);
        } else if (!isActiveWindow() && m_helpActive) {
            m_helpActive = false;
            m_services.setHelpTopic(m_rememberedHelpTopic);
        }
    }
    QDialog::changeEvent(e);
}

void MediaPlayerDialog::closeEvent(QCloseEvent* e) {
    // Playback ends with the closing, even if the dialog object lives on for a while.
    release();
    QDialog::closeEvent(e);
}

void installMediaPlayer(ItemScreen& screen, ScreenServices& services) {
    ItemScreen* s = &screen;
    screen.setTool(ItemTool::Multimedia, [&services, s] {
        // The work area is looked up at each click, so the player opens on the row that is current
        // then.
        MediaPlayerDialog dialog(services, services.workspace()[tables::items], s);
        dialog.exec();
    });
}

void playSoldRowMedia(ScreenServices& services, QWidget* parent) {
    QString name, path;
    // find() may give null, so the pointer is tested before the row. Without a usable row the
    // player still opens, with an empty name and Play disabled.
    if (WorkArea* sold = services.workspace().find(tables::sold); sold && !sold->eof() && !sold->bof() && sold->recno() > 0) {
        name = sold->text(QStringLiteral("name"));
        path = sold->trimmed(QStringLiteral("video"));
    }
    MediaPlayerDialog dialog(services, name, path, parent);
    dialog.exec();
}

} // namespace hl
