/*
 * Generates a four-second clip with the ffmpeg program, then drives libmpv through its C API to
 * load, play, inspect and seek it. The clip and the one mpv handle are made once in initTestCase
 * and shared with the test through members. Commands only start work in the player, so the test
 * learns the outcome by draining the handle's event queue or by polling properties. The steps in
 * the test build on each other: the file must be loaded before its tracks can be read, and the
 * final seek lets it run out.
 */
#include <mpv/client.h>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <clocale>

#include "support/test_main.h"

// Stack proof: libmpv plays a clip made by ffmpeg right here (test pattern,
// sine tone, one embedded subtitle track) with no video or audio output.
class TestMpvStack : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;
    // Lies inside _dir, so it is removed together with the temporary directory.
    QString _clip;
    // Stays null if the setup fails before mpv_create, which cleanupTestCase allows for.
    mpv_handle* _mpv = nullptr;

    // Waits for an event of the given id; false on a time-out or an end of file first.
    bool waitFor(mpv_event_id wanted, double seconds) {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < seconds * 1000) {
            // Blocks for at most half a second and yields MPV_EVENT_NONE, not null, when nothing
            // arrives. The deadline is therefore checked regularly, and the wait can overrun it by
            // about 0.5 s. Events other than the wanted one are consumed and lost to later calls.
            mpv_event* e = mpv_wait_event(_mpv, 0.5);
            if (e->event_id == wanted)
                return true;
            // Once the file has ended, an event such as MPV_EVENT_FILE_LOADED will not follow for
            // it, so waiting out the full time is pointless.
            if (e->event_id == MPV_EVENT_END_FILE && wanted != MPV_EVENT_END_FILE)
                return false;
        }
        return false;
    }

    // Copies the text into a QString and releases mpv's buffer. An unavailable property gives a
    // null QString, and mpv_free accepts null.
    QString stringProperty(const char* name) {
        char* value = mpv_get_property_string(_mpv, name);
        const QString out = value ? QString::fromUtf8(value) : QString();
        mpv_free(value);
        return out;
    }

private Q_SLOTS:
    void initTestCase() {
        const QString ffmpeg = QStandardPaths::findExecutable("ffmpeg");
        QVERIFY2(!ffmpeg.isEmpty(), "ffmpeg is needed (scripts/setup-deps installs it)");
        QFile srt(_dir.filePath("subs.srt"));
        QVERIFY(srt.open(QIODevice::WriteOnly));
        srt.write(
            "1\n00:00:00,000 --> 00:00:02,000\nHello\n\n2\n00:00:02,000 --> 00:00:04,000\n你好\n");
        // Flushes the subtitles to disk before ffmpeg opens the file by name.
        srt.close();
        _clip = _dir.filePath("clip.mkv");
        QProcess p;
        // ffmpeg reports errors on stderr; merging the channels lets readAll below put them in the
        // failure message.
        p.setProcessChannelMode(QProcess::MergedChannels);
        // Three inputs, numbered from 0: the picture, the tone and the subtitle file. Each -map
        // takes one stream from one input, so the clip has exactly three tracks.
        p.start(ffmpeg, {"-hide_banner",
                         "-loglevel",
                         "error",
                         "-y",
                         "-f",
                         "lavfi",
                         "-i",
                         "testsrc=duration=4:size=320x240:rate=25",
                         "-f",
                         "lavfi",
                         "-i",
                         "sine=frequency=440:duration=4",
                         "-i",
                         srt.fileName(),
                         "-map",
                         "0:v",
                         "-map",
                         "1:a",
                         "-map",
                         "2:s",
                         "-c:v",
                         "mpeg4",
                         "-q:v",
                         "5",
                         "-c:a",
                         "flac",
                         "-c:s",
                         "srt",
                         "-metadata:s:s:0",
                         "language=eng",
                         _clip});
        QVERIFY(p.waitForFinished(60000));
        QVERIFY2(p.exitCode() == 0, p.readAll().constData());

        // libmpv insists on the C locale for numbers.
        std::setlocale(LC_NUMERIC, "C");
        _mpv = mpv_create();
        QVERIFY(_mpv);
        // These are set between mpv_create and mpv_initialize, because options such as config are
        // read during initialisation.
        for (const auto& [name, value] : {std::pair{"vo", "null"},
                                          {"ao", "null"},
                                          {"terminal", "no"},
                                          {"config", "no"},
                                          {"hwdec", "no"},
                                          {"sid", "auto"}}) {
            QCOMPARE(mpv_set_option_string(_mpv, name, value), 0);
        }
        QCOMPARE(mpv_initialize(_mpv), 0);
    }

    void cleanupTestCase() {
        if (_mpv)
            mpv_terminate_destroy(_mpv);
    }

    void playsAndReportsPositionAndTracks() {
        const QByteArray path = _clip.toUtf8();
        // The array holds bare pointers and ends with a null; path is a named variable so that its
        // bytes outlive the command.
        const char* cmd[] = {"loadfile", path.constData(), nullptr};
        QCOMPARE(mpv_command(_mpv, cmd), 0);
        QVERIFY(waitFor(MPV_EVENT_FILE_LOADED, 20));

        QElapsedTimer timer;
        timer.start();
        double position = 0;
        // Playback has to advance by itself to 0.5 s. An error from time-pos, which may not be
        // available right after loading, just leads to another round; the event wait paces the
        // loop.
        while (timer.elapsed() < 20000 && position < 0.5) {
            mpv_wait_event(_mpv, 0.1);
            mpv_get_property(_mpv, "time-pos", MPV_FORMAT_DOUBLE, &position);
        }
        QVERIFY2(position >= 0.5, qPrintable(QString::number(position)));

        double duration = 0;
        QCOMPARE(mpv_get_property(_mpv, "duration", MPV_FORMAT_DOUBLE, &duration), 0);
        // Accepts lengths strictly between 3.5 and 4.5 s, as container and codec framing can shift
        // the end slightly.
        QVERIFY(qAbs(duration - 4.0) < 0.5);

        int64_t count = 0;
        QCOMPARE(mpv_get_property(_mpv, "track-list/count", MPV_FORMAT_INT64, &count), 0);
        QCOMPARE(count, int64_t(3));
        QStringList types;
        for (int i = 0; i < count; ++i)
            types << stringProperty(qPrintable(QString("track-list/%1/type").arg(i)));
        // Sorting makes the comparison independent of the order in which mpv lists the tracks.
        types.sort();
        QCOMPARE(types, (QStringList{"audio", "sub", "video"}));
        for (int i = 0; i < count; ++i) {
            if (stringProperty(qPrintable(QString("track-list/%1/type").arg(i))) != "sub")
                continue;
            // The language comes from the metadata given to ffmpeg for the first subtitle stream.
            QCOMPARE(stringProperty(qPrintable(QString("track-list/%1/lang").arg(i))),
                     QStringLiteral("eng"));
            QCOMPARE(stringProperty(qPrintable(QString("track-list/%1/codec").arg(i))),
                     QStringLiteral("subrip"));
        }

        // Seeking works and the clip ends by itself.
        const char* seek[] = {"seek", "3", "absolute", nullptr};
        QCOMPARE(mpv_command(_mpv, seek), 0);
        // From 3 s about one second of the clip is left, far less than the 20 s limit.
        QVERIFY(waitFor(MPV_EVENT_END_FILE, 20));
    }
};

ZIRV_TEST_MAIN(TestMpvStack)
#include "tst_mpv_stack.moc"
