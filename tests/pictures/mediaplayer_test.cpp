#include <QDataStream>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <QtTest>
#include <cmath>
#include "items/itemtables.h"
#include "pictures/mediaplayer.h"
#include "platform/desktop/media.h"
#include "platform/ui/scriptedui.h"
#include "support/fakeservices.h"

namespace {
// A mono 16-bit WAV file of `ms` milliseconds of a tone.
QString writeWav(const QString& path, int ms) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    QDataStream s(&f);
    s.setByteOrder(QDataStream::LittleEndian);
    const quint32 rate = 8000, samples = rate * ms / 1000;
    f.write("RIFF");
    s << quint32(36 + samples * 2);
    f.write("WAVEfmt ");
    s << quint32(16) << quint16(1) << quint16(1) << rate << rate * 2 << quint16(2) << quint16(16);
    f.write("data");
    s << quint32(samples * 2);
    for (quint32 i = 0; i < samples; ++i) s << qint16(6000 * std::sin(i * 0.35));
    return path;
}
QString writeBytes(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return {};
    f.write(bytes);
    return path;
}

// An item table with one item, the user's scripted answers and the screen services.
struct Fixture {
    hl::test::ItemToolsTables t;
    hl::ScriptedUi ui;
    hl::test::FakeScreenServices services{t.ws, t.state, ui};
    hl::WorkArea& v = t["vaultix"];
    QString wav(const QString& name, int ms) { return writeWav(t.folders.path("media/" + name), ms); }
};

const QString kNoFile = "No Media File Attached to this Item-Click the Attach Media button to Attach a media file";
} // namespace

class MediaPlayerTest : public QObject {
    Q_OBJECT

    static QPushButton* button(QWidget* d, const char* name) { return d->findChild<QPushButton*>(name); }
    static QString status(QWidget* d) { return d->findChild<QLabel*>("lblStatus")->text(); }
    static QString notice(QWidget* d) { return d->findChild<QPlainTextEdit*>("edtInstructions")->toPlainText(); }
    static QString attachedNotice(const QString& path) {
        return "Media file " + QDir::toNativeSeparators(path) + " is attached to this item, click Play to play the media";
    }
    static QList<bool> transport(QWidget* d) {
        QList<bool> out;
        for (const char* n : {"cmdPlay", "cmdPause", "cmdStop", "cmdStart", "cmdEnd"}) out << button(d, n)->isEnabled();
        out << d->findChild<QSlider*>("sldPosition")->isEnabled();
        return out;
    }

private slots:
    void init() {
        const bool here = QByteArray(QTest::currentTestFunction()) == "withoutMultimedia";
        if (here == hl::mediaPlaybackBuiltIn()) QSKIP(here ? "this build has Qt Multimedia" : "this build has no Qt Multimedia");
    }

    // A build without Qt Multimedia still opens the player; Play and Attach Media say
    // what is missing and leave `video` as it was.
    void withoutMultimedia() {
        Fixture f;
        const QString wav = f.wav("tone.wav", 300);
        f.v.put("video", wav);
        hl::MediaPlayerDialog d(f.services, f.v);
        QTest::mouseClick(button(&d, "cmdPlay"), Qt::LeftButton);
        f.ui.answer(f.wav("other.wav", 300));
        QTest::mouseClick(button(&d, "cmdAttach"), Qt::LeftButton);
        QCOMPARE(f.ui.shown().size(), 3);
        QVERIFY2(f.ui.shown()[0].text.contains("qt6-multimedia-dev"), qPrintable(f.ui.shown()[0].text));
        QVERIFY(f.ui.shown()[2].text.contains("qt6-multimedia-dev"));
        QCOMPARE(f.v.trimmed("video"), wav);
    }

    // Opening: the title names the item as stored; with a file Play and Detach wait, the
    // rest of the transport is off; without one, Play and Detach are off too.
    void opening() {
        hl::test::ItemToolsTables t;
        auto& v = t["vaultix"];
        v.put("name", "Oil lamp");
        hl::ScriptedUi ui;
        hl::test::FakeScreenServices services(t.ws, t.state, ui);
        {
            hl::MediaPlayerDialog d(services, v);
            QCOMPARE(d.windowTitle(), "Heirloft Multimedia Player-item = Oil lamp" + QString(52, u' '));
            QCOMPARE(transport(&d), (QList<bool>{false, false, false, false, false, false}));
            QVERIFY(!button(&d, "cmdDetach")->isEnabled());
            QVERIFY(button(&d, "cmdAttach")->isEnabled());
            QCOMPARE(notice(&d), kNoFile);
            QVERIFY(d.findChild<QLabel*>("lblLoading")->isHidden());
            QVERIFY(d.findChild<QLabel*>("lblNonVisual")->isHidden());
        }
        const QString wav = writeWav(t.folders.path("media/tone.wav"), 500);
        v.put("video", wav + "   ");
        hl::MediaPlayerDialog d(services, v);
        QCOMPARE(d.fileName(), wav);
        QCOMPARE(transport(&d), (QList<bool>{true, false, false, false, false, false}));
        QVERIFY(button(&d, "cmdDetach")->isEnabled());
        QCOMPARE(notice(&d), attachedNotice(wav));
    }

    // "Help me with this screen" makes the screen's topic current and opens the help at it.
    void helpLabelOpensTheHelp() {
        hl::test::ItemToolsTables t;
        hl::ScriptedUi ui;
        hl::test::FakeScreenServices services(t.ws, t.state, ui);
        hl::MediaPlayerDialog d(services, t["vaultix"]);
        auto* help = d.findChild<QLabel*>("lblHelp");
        QVERIFY(help);
        QCOMPARE(help->accessibleName(), QString("Help me with this screen"));
        emit help->linkActivated("#");
        QCOMPARE(services.helpTopic, 4600);
        QCOMPARE(services.helpOpened, QList<int>{4600});
    }

    // Activation remembers the help topic in force and sets 1015; deactivation gives the
    // remembered topic back.
    void helpTopicRestoredOnDeactivation() {
        hl::test::ItemToolsTables t;
        hl::ScriptedUi ui;
        hl::test::FakeScreenServices services(t.ws, t.state, ui);
        services.setHelpTopic(1001);
        QWidget other;
        other.show();
        hl::MediaPlayerDialog d(services, t["vaultix"]);
        d.show();
        d.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&d));
        QCOMPARE(services.helpTopic, 1015);
        other.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&other));
        QCOMPARE(services.helpTopic, 1001);
    }

    // A WAV file the test writes: Play opens it without a video window and plays; Pause
    // pauses, Pause again plays afresh; Stop closes the device and leaves the transport
    // on but Pause; closing the dialog releases the device.
    void playPauseStop() {
        Fixture f;
        auto [t, ui, services, v] = std::tie(f.t, f.ui, f.services, f.v);
        const QString wav = f.wav("tone.wav", 3000);
        v.put("video", wav);
        hl::MediaPlayerDialog d(services, v);
        d.show();
        QCOMPARE(status(&d), QString("No media open"));

        QTest::mouseClick(button(&d, "cmdPlay"), Qt::LeftButton);
        QVERIFY2(ui.shown().isEmpty(), qPrintable(ui.texts().join('|')));
        QVERIFY(d.device().isOpen());
        QVERIFY(!d.device().hasVideo());
        QVERIFY(d.findChild<QLabel*>("lblNonVisual")->isVisible());
        QVERIFY(d.findChild<QLabel*>("lblLoading")->isHidden());
        QCOMPARE(transport(&d), (QList<bool>{true, true, true, true, true, true}));
        QTRY_COMPARE(status(&d), QString("Playing"));
        QVERIFY(qAbs(d.device().length() - 3000) < 100);
        // The position timer follows the playing position (where the machine has a
        // sound output or a stand-in for one, the position moves).
        auto* slider = d.findChild<QSlider*>("sldPosition");
        QTRY_COMPARE_WITH_TIMEOUT(slider->maximum(), int(d.device().length()), 30000);

        QTest::mouseClick(button(&d, "cmdPause"), Qt::LeftButton);
        QTRY_COMPARE(status(&d), QString("Paused"));
        QTest::mouseClick(button(&d, "cmdPause"), Qt::LeftButton);
        QTRY_COMPARE(status(&d), QString("Playing"));

        QTest::mouseClick(button(&d, "cmdStop"), Qt::LeftButton);
        QVERIFY(!d.device().isOpen());
        QCOMPARE(status(&d), QString("No media open"));
        QCOMPARE(transport(&d), (QList<bool>{true, false, true, true, true, true}));

        QTest::mouseClick(button(&d, "cmdPlay"), Qt::LeftButton);
        QTRY_COMPARE(status(&d), QString("Playing"));
        QTest::mouseClick(button(&d, "cmdClose"), Qt::LeftButton);
        QVERIFY(!d.isVisible());
        QVERIFY(!d.device().isOpen());
        QCOMPARE(v.trimmed("video"), wav);
        QVERIFY(ui.shown().isEmpty());
    }

    // Attach Media: a playable file is attached at once; a cancelled picker, a MIDI file,
    // a path to no file and a damaged file leave `video`, the notice and the buttons.
    void attach_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");  // a part of the one message shown; empty: none
        QTest::newRow("wav") << "wav" << "";
        QTest::newRow("cancel") << "cancel" << "";
        QTest::newRow("midi") << "midi" << "is a MIDI file, which this player cannot play";
        QTest::newRow("missing") << "missing" << "cannot be found";
        QTest::newRow("damaged") << "damaged" << "cannot be played";
    }
    void attach() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        hl::test::ItemToolsTables t;
        auto& v = t["vaultix"];
        const QString old = writeWav(t.folders.path("media/old.wav"), 300);
        v.put("video", old);
        QString picked;
        if (kind == "wav") picked = writeWav(t.folders.path("media/new sound.wav"), 300);
        if (kind == "midi") picked = writeBytes(t.folders.path("media/tune.mid"), QByteArray("MThd\0\0\0\6\0\0\0\1\0\x60", 14));
        if (kind == "missing") picked = t.missing("gone.wav");
        if (kind == "damaged") picked = writeBytes(t.folders.path("media/broken.avi"), QByteArray(4000, '\x5a'));
        hl::ScriptedUi ui;
        ui.answer(picked);
        hl::test::FakeScreenServices services(t.ws, t.state, ui);
        hl::MediaPlayerDialog d(services, v);
        QTest::mouseClick(button(&d, "cmdAttach"), Qt::LeftButton);

        QCOMPARE(ui.shown().first().title, QString("Select media file to attach"));
        QVERIFY(ui.shown().first().buttons.first().contains("*.wav"));
        const QString now = kind == "wav" ? picked : old;
        QCOMPARE(v.trimmed("video"), now);
        QCOMPARE(d.fileName(), now);
        QCOMPARE(notice(&d), attachedNotice(now));
        QVERIFY(button(&d, "cmdPlay")->isEnabled());
        QVERIFY(button(&d, "cmdDetach")->isEnabled());
        if (message.isEmpty()) {
            QCOMPARE(ui.shown().size(), 1);
        } else {
            QCOMPARE(ui.shown().size(), 2);
            QVERIFY2(ui.last().text.contains(message), qPrintable(ui.last().text));
            QCOMPARE(ui.last().title, QString("Heirloft Multimedia Player"));
        }
    }

    // A file attached earlier that is gone, or a MIDI file: Play says so and `video` stays.
    void playRefuses_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("message");
        QTest::newRow("missing") << "missing" << "cannot be found";
        QTest::newRow("midi") << "midi" << "MIDI";
    }
    void playRefuses() {
        QFETCH(QString, kind);
        QFETCH(QString, message);
        hl::test::ItemToolsTables t;
        auto& v = t["vaultix"];
        const QString path = kind == "missing" ? t.missing("song.wav")
                                               : writeBytes(t.folders.path("media/song.mid"), QByteArray("MThd\0\0\0\6", 8));
        v.put("video", path);
        hl::ScriptedUi ui;
        hl::test::FakeScreenServices services(t.ws, t.state, ui);
        hl::MediaPlayerDialog d(services, v);
        QTest::mouseClick(button(&d, "cmdPlay"), Qt::LeftButton);
        QCOMPARE(ui.shown().size(), 1);
        QVERIFY2(ui.last().text.contains(message), qPrintable(ui.last().text));
        QVERIFY(!d.device().isOpen());
        QCOMPARE(v.trimmed("video"), path);
    }

    // Detach Media empties `video` with its note; the file stays on disk.
    void detach() {
        Fixture f;
        auto [ui, v] = std::tie(f.ui, f.v);
        const QString wav = f.wav("tone.wav", 300);
        v.put("video", wav);
        hl::MediaPlayerDialog d(f.services, v);
        QTest::mouseClick(button(&d, "cmdDetach"), Qt::LeftButton);
        QCOMPARE(v.trimmed("video"), QString());
        QCOMPARE(ui.texts(), QStringList{"Media file being removed from this item...One Moment Please"});
        QCOMPARE(ui.last().timeoutMs, 2000);
        QVERIFY(!button(&d, "cmdPlay")->isEnabled());
        QVERIFY(!button(&d, "cmdDetach")->isEnabled());
        QCOMPARE(notice(&d), kNoFile);
        QVERIFY(QFileInfo::exists(wav));
    }

    // From a sold row: the player names that row and plays its file, never attaching or
    // detaching; the item table's current row is not touched.
    void soldRowIsReadOnly() {
        hl::test::ItemToolsTables t;
        const QString dbf = t.folders.path("coll/disposed.dbf");
        hl::WorkArea::create(dbf, hl::layout("disposed"));
        auto& sold = t.ws.open(dbf, hl::OpenMode::Exclusive);
        sold.appendBlank();
        sold.put("name", "Sold vase");
        const QString wav = writeWav(t.folders.path("media/sold.wav"), 1000);
        sold.put("video", wav);
        t["vaultix"].put("video", "/elsewhere/item.wav");
        hl::ScriptedUi ui;
        hl::test::FakeScreenServices services(t.ws, t.state, ui);
        QString title, shown, playing;
        bool attach = true, detach = true;
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<hl::MediaPlayerDialog*>(QApplication::activeModalWidget());
            QVERIFY(d);
            title = d->windowTitle();
            shown = notice(d);
            attach = button(d, "cmdAttach")->isEnabled();
            detach = button(d, "cmdDetach")->isEnabled();
            QTest::mouseClick(button(d, "cmdPlay"), Qt::LeftButton);
            QTRY_COMPARE(status(d), QString("Playing"));
            playing = d->fileName();
            d->close();
        });
        hl::playSoldRowMedia(services, nullptr);
        QVERIFY(title.startsWith("Heirloft Multimedia Player-item = Sold vase"));
        QCOMPARE(shown, attachedNotice(wav));
        QVERIFY(!attach);
        QVERIFY(!detach);
        QCOMPARE(playing, wav);
        QCOMPARE(t["vaultix"].trimmed("video"), QString("/elsewhere/item.wav"));
        QVERIFY(ui.shown().isEmpty());
    }
};

QTEST_MAIN(MediaPlayerTest)
#include "mediaplayer_test.moc"
