/*
 * Drives the volume, brightness and buffer-info controllers with a fake engine and a clock that
 * moves only when a test advances it, so save delays and polling intervals are checked to the
 * millisecond without real waiting. The fixtures record what the controllers save or report, and
 * the fake engine records the reads and writes it gets. Where a result may still be queued, the
 * test runs the event loop before it compares.
 */
#include <QSignalSpy>
#include <QTest>

#include "fake_player_engine.h"
#include "features/player/playback/player_buffer_info_controller.h"
#include "features/player/playback/player_volume_controller.h"
#include "support/log_capture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

// The last volume written to the engine, or an empty text.
QString lastVolume(const FakePlayerEngine& engine) {
    // Later writes overwrite earlier ones, so the last wins. Empty means nothing was written,
    // which differs from a written "0".
    QString out;
    for (const auto& call : engine.calls) {
        if (call.kind == u"write" && call.name == u"volume")
            out = call.value;
    }
    return out;
}

// The controller comes last because it is built from the engine and the clock and its callback
// appends to saved. Members are destroyed in reverse order, so it also goes before the things it
// uses.
struct VolumeFixture {
    TestClock clock;
    FakePlayerEngine engine;
    QList<double> saved;
    PlayerVolumeController controller{&engine, clock, [this](double v) { saved.append(v); }};
};

// The callbacks read the flags at the moment they are called, so a test can flip buffering or
// disposed in the middle of a run. They capture this, so the fixture has to stay at one address,
// and the controller is again the last member.
struct BufferFixture {
    TestClock clock;
    FakePlayerEngine engine;
    bool native = true;
    bool buffering = true;
    bool disposed = false;
    QList<qint64> speeds;
    QList<double> percentages;
    std::unique_ptr<PlayerBufferInfoController> controller;

    BufferFixture() {
        PlayerBufferInfoController::Callbacks c;
        // With native off the controller gets a null engine and has nothing to read the speed
        // from.
        c.engine = [this]() -> PlayerEngine* { return native ? &engine : nullptr; };
        c.isBuffering = [this] { return buffering; };
        c.lifetime = PlayerPageLifetime([this] { return disposed; }, [] { return true; });
        c.reportSpeed = [this](qint64 s) { speeds.append(s); };
        c.reportPercentage = [this](double p) { percentages.append(p); };
        controller = std::make_unique<PlayerBufferInfoController>(clock, std::move(c));
    }
};

}  // namespace

class TestVolumeBuffer : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Steps are separated by commas, with an optional number after the word. The controller counts
    // 1.0 as full volume and the engine gets percent as text, so 0.8 is written as "80". The
    // engine column is the last text written.
    void volumeChanges_data() {
        QTest::addColumn<QString>("steps");
        QTest::addColumn<QString>("engine");
        QTest::addColumn<bool>("muted");
        QTest::addColumn<double>("volume");
        // 2.5 is cut to the upper limit of 2.0, which the engine sees as 200.
        QTest::newRow("above the maximum") << "set 2.5"
                                           << "200" << false << 2.0;
        QTest::newRow("zero mutes") << "set 0"
                                    << "0" << true << 0.0;
        // Zero leaves no audible volume to go back to, so unmuting falls back to 1.0.
        QTest::newRow("toggle after zero raises to 100") << "set 0,toggle"
                                                         << "100" << false << 1.0;
        QTest::newRow("mute at 80 then unmute") << "set 0.8,mute,unmute"
                                                << "80" << false << 0.8;
        // The second mute must not remember the muted 0 as the volume to restore; the unmute still
        // returns to 0.6.
        QTest::newRow("mute twice keeps the volume before") << "set 0.6,mute,mute,unmute"
                                                            << "60" << false << 0.6;
        // Remote values are percentages: 300 is 3.0, cut to 2.0 and written as 200.
        QTest::newRow("remote 300") << "remote 300"
                                    << "200" << false << 2.0;
        QTest::newRow("remote 0 mutes") << "remote 0"
                                        << "0" << true << 0.0;
        QTest::newRow("unmute after remote 0 restores 100") << "remote 0,unmute"
                                                            << "100" << false << 1.0;
        QTest::newRow("initial 0.5") << "initial 0.5"
                                     << "50" << false << 0.5;
        // A report from the engine changes the stored volume to 0.4 but neither unmutes nor writes
        // an audible volume back.
        QTest::newRow("engine report keeps mute") << "set 0.8,mute,player 40"
                                                  << "0" << true << 0.4;
    }
    void volumeChanges() {
        QFETCH(QString, steps);
        QFETCH(QString, engine);
        QFETCH(bool, muted);
        QFETCH(double, volume);
        VolumeFixture f;
        for (const QString& step : steps.split(u',')) {
            const QStringList words = step.split(u' ');
            // A step without a number gives 0 here, which the mute, unmute and toggle branches do
            // not use.
            const double arg = words.value(1).toDouble();
            if (words[0] == u"set")
                f.controller.setVolume(arg);
            else if (words[0] == u"toggle")
                f.controller.toggleMute();
            else if (words[0] == u"mute")
                f.controller.mute();
            else if (words[0] == u"unmute")
                f.controller.unmute();
            else if (words[0] == u"remote")
                f.controller.setVolumeFromRemote(arg);
            else if (words[0] == u"initial")
                f.controller.setInitialVolume(arg);
            else if (words[0] == u"player")
                f.controller.updateVolumeFromPlayer(arg);
        }
        // Runs whatever is still queued before the results are read.
        QCoreApplication::processEvents();
        QCOMPARE(lastVolume(f.engine), engine);
        QCOMPARE(f.controller.isMuted(), muted);
        QCOMPARE(f.controller.volume(), volume);
    }

    // A change is saved 2000 ms after the last one, and a new change starts the wait again. The
    // loop already spends 300 ms after setting 1.2, so 1699 more makes 1999 with nothing saved,
    // and one more millisecond saves 1.2 alone.
    void aBurstSavesOnlyTheLast() {
        VolumeFixture f;
        for (double v : {0.2, 0.4, 0.6, 0.8, 1.2}) {
            f.controller.setVolume(v);
            f.clock.advance(300);
        }
        QVERIFY(f.controller.isAdjusting());
        f.clock.advance(1699);
        QVERIFY(f.saved.isEmpty());
        f.clock.advance(1);
        QCOMPARE(f.saved, QList<double>{1.2});
        QVERIFY(!f.controller.isAdjusting());
        // A volume set from the remote is applied but not saved, so the list stays as it was long
        // after the delay.
        f.controller.setVolumeFromRemote(50);
        f.clock.advance(5000);
        QCOMPARE(f.saved, QList<double>{1.2});
    }

    // Closing the page a second after a change still keeps it for the next player.
    void aChangeJustBeforeCloseIsSavedAtClose() {
        VolumeFixture f;
        f.controller.setVolume(0.7);
        f.clock.advance(1000);
        // Only 1000 of the 2000 ms have passed, so dispose has to save the waiting value itself.
        // It must also cancel the delay, or the next advance would save 0.7 twice.
        f.controller.dispose();
        QCOMPARE(f.saved, QList<double>{0.7});
        f.clock.advance(5000);
        QCOMPARE(f.saved, QList<double>{0.7});
        // After dispose a change is ignored, so the volume stays at 0.7.
        f.controller.setVolume(0.3);
        QCOMPARE(f.controller.volume(), 0.7);
    }

    // A negative value means nothing was saved and gives the middle, 0.5; a value above one is cut
    // to 1.0.
    void brightness_data() {
        QTest::addColumn<double>("saved");
        QTest::addColumn<double>("brightness");
        QTest::newRow("none saved") << -1.0 << 0.5;
        QTest::newRow("above one") << 1.4 << 1.0;
        QTest::newRow("inside") << 0.3 << 0.3;
    }
    void brightness() {
        QFETCH(double, saved);
        QFETCH(double, brightness);
        PlayerBrightnessController controller;
        controller.setInitialBrightness(saved);
        QCOMPARE(controller.brightness(), brightness);
    }

    void brightnessResetFailureIsLogged() {
        LogCapture log;
        // The reset callback throws, and resetToSystem has to catch it: an exception that escaped
        // would end the test before the log is checked. The expected text says that resetting the
        // system brightness failed.
        PlayerBrightnessController controller([] { throw std::runtime_error("no service"); });
        controller.resetToSystem();
        QVERIFY(log.lines().join(u'\n').contains(u"重置系统亮度失败"));
    }

    // Units step by 1024 and the larger ones show one decimal. The unit is chosen before rounding:
    // 1048575 is one byte short of a MiB, so it stays in KB and 1023.999 prints as 1024.0. Zero
    // has a fixed text in KB instead of B.
    void formatSpeed_data() {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << qint64(0) << "0 KB/s";
        QTest::newRow("512") << qint64(512) << "512 B/s";
        QTest::newRow("2048") << qint64(2048) << "2.0 KB/s";
        QTest::newRow("1 MiB") << qint64(1048576) << "1.0 MB/s";
        QTest::newRow("1 MiB less one") << qint64(1048575) << "1024.0 KB/s";
    }
    void formatSpeed() {
        QFETCH(qint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(PlayerBufferInfoController::formatSpeed(bytes), text);
    }

    // A part is left out when it comes to zero. 1572864 / 1048576 gives 1.5 MB/s; a fill of 0.4
    // rounds to 0 and disappears; a speed that is not a number counts as 0, which leaves the fill
    // alone.
    void bufferText_data() {
        QTest::addColumn<double>("percent");
        QTest::addColumn<QString>("speed");
        QTest::addColumn<QString>("text");
        QTest::newRow("fill and speed") << 45.0 << "1572864"
                                        << "Buffering · 45% · 1.5 MB/s";
        QTest::newRow("nothing") << 0.0 << "0"
                                 << "Buffering";
        QTest::newRow("fill rounds to 0") << 0.4 << "0"
                                          << "Buffering";
        QTest::newRow("speed only") << 0.0 << "512"
                                    << "Buffering · 512 B/s";
        QTest::newRow("unparsable speed") << 12.0 << "fast"
                                          << "Buffering · 12%";
    }
    void bufferText() {
        QFETCH(double, percent);
        QFETCH(QString, speed);
        QFETCH(QString, text);
        BufferFixture f;
        f.engine.values.insert(QStringLiteral("cache-speed"), speed);
        f.controller->setBufferingPercentage(percent);
        // The fill is set directly, but the speed arrives through the first poll, so the event
        // loop runs before the text is built.
        f.controller->startPolling();
        QCoreApplication::processEvents();
        QCOMPARE(f.controller->buildBufferInfoText(AppLocalizations::english()), text);
    }

    void pollingReadsEverySecondWhileBuffering() {
        BufferFixture f;
        LogCapture log;
        f.engine.values.insert(QStringLiteral("cache-speed"), QStringLiteral("2048"));
        f.controller->startPolling();
        QVERIFY(log.lines().join(u'\n').contains(u"缓冲轮询开始"));
        f.clock.advance(3000);
        // One read at the start and one after each of the three seconds make four.
        QCOMPARE(f.engine.names(QStringLiteral("read")).size(), 4);
        f.buffering = false;
        f.clock.advance(2000);
        // Two more seconds pass without a read once buffering has ended.
        QCOMPARE(f.engine.names(QStringLiteral("read")).size(), 4);
        f.controller->reset();
        QCOMPARE(f.controller->cacheSpeed(), 0);
        // The reset also reports the zero, so a listener does not keep showing the old speed.
        QCOMPARE(f.speeds.last(), 0);
        QVERIFY(!f.controller->isPolling());
        QVERIFY(log.lines().join(u'\n').contains(u"缓冲状态重置"));
    }

    void continuousPollingIgnoresBuffering() {
        BufferFixture f;
        f.buffering = false;
        f.engine.values.insert(QStringLiteral("cache-speed"), QStringLiteral("100"));
        f.controller->startContinuousPolling();
        // A second start must not add a second timer: the reads stay at one for the start and one
        // for each of the two seconds, three in all.
        f.controller->startContinuousPolling();
        f.clock.advance(2000);
        QCoreApplication::processEvents();
        QCOMPARE(f.engine.names(QStringLiteral("read")).size(), 3);
        QCOMPARE(f.controller->cacheSpeed(), 100);
        // The next tick finds the page disposed and stops the polling without another read.
        f.disposed = true;
        f.clock.advance(1000);
        QVERIFY(!f.controller->isContinuousPolling());
        QCOMPARE(f.engine.names(QStringLiteral("read")).size(), 3);
    }

    void noNativeEngineNoSpeed() {
        BufferFixture f;
        f.native = false;
        f.controller->startPolling();
        f.controller->startContinuousPolling();
        f.clock.advance(3000);
        QVERIFY(f.engine.calls.isEmpty());
        // Reporting nothing is allowed; whatever is reported must be zero.
        for (qint64 s : f.speeds)
            QCOMPARE(s, 0);
    }
};

ZIRV_TEST_MAIN(TestVolumeBuffer, zirv_test::Setup::PathsAndLogger)
#include "tst_volume_buffer.moc"
