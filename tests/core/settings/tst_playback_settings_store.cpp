/*
 * Checks the playback settings that PlaybackSettingsStore keeps in the shared ZirvConfig:
 * defaults, round trips through disk, handling of odd stored values and the buffer tables derived
 * from a BufferMode. Several getters also migrate: when they find an old key, they convert its
 * value, store it under the current key and delete the old one. Tests therefore plant raw values
 * in ZirvConfig, call a getter and then look at the disk content as well as the returned value.
 * Data-driven tests take their inputs from the function of the same name ending in _data.
 */
#include <QTest>

#include "core/foundation/state_error.h"
#include "core/settings/playback_settings_store.h"
#include "support/settings_fixture.h"

// Declares the enums to Qt's meta-type system, which addColumn and QFETCH use to carry column
// values. The macro has to stand outside the class.
Q_DECLARE_METATYPE(SkipMode)
Q_DECLARE_METATYPE(BufferMode)
Q_DECLARE_METATYPE(domain::PlaybackOrientationMode)

using Store = PlaybackSettingsStore;

class TestPlaybackSettingsStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Also runs before each data row, so a key migrated or planted by one row does not reach the
    // next.
    void init() { SettingsFixture::fresh(); }

    // Setters are held to the same rule as getters: without loaded settings they throw instead of
    // dropping the value.
    void raisesStateErrorBeforeSettingsAreLoaded() {
        ZirvConfig::resetForTesting();
        QVERIFY_THROWS_EXCEPTION(StateError, Store::getLoopPlayback());
        QVERIFY_THROWS_EXCEPTION(StateError, Store::setVolumeStep(3));
    }

    void defaultsWhenNothingIsStored() {
        QCOMPARE(Store::getSkipIntroMode(), SkipMode::showButton);
        QCOMPARE(Store::getSkipCreditsMode(), SkipMode::showButton);
        QCOMPARE(Store::getOrientationMode(), domain::PlaybackOrientationMode::landscape);
        QCOMPARE(Store::getLoopPlayback(), false);
        QCOMPARE(Store::getPromptStillWatching(), true);
        QCOMPARE(Store::getNextEpisodePrompt(), true);
        QCOMPARE(Store::getRememberPlaybackSpeed(), false);
        QCOMPARE(Store::getSavedPlaybackSpeed(), 1.0);
        QCOMPARE(Store::getLongPressSpeed(), 2.0);
        QCOMPARE(Store::getLastVolume(), 1.0);
        // -1.0 is what callers get while no brightness has been stored, so they must be ready for
        // a negative value.
        QCOMPARE(Store::getLastBrightness(), -1.0);
        QCOMPARE(Store::getVolumeStep(), 5);
        // Skip lengths are handled as text, unlike the volume step, which is an integer.
        QCOMPARE(Store::getSkipBackLength(), QStringLiteral("10"));
        QCOMPARE(Store::getSkipForwardLength(), QStringLiteral("30"));
        QCOMPARE(Store::getRememberAudioTracks(), false);
        QCOMPARE(Store::getPlayDefaultAudioTrack(), true);
        QCOMPARE(Store::getAudioLanguage(), QStringLiteral("auto"));
        QCOMPARE(Store::getBufferMode(), BufferMode::balanced);
        // An unset directory is reported as nullopt, not as an empty string.
        QCOMPARE(Store::getLastScreenshotDirectory(), std::nullopt);
        // Reading defaults writes nothing.
        QVERIFY(ZirvConfig::instance().keys().isEmpty());
    }

    // The values chosen here all differ from the defaults, so a setter that stored nothing would
    // be noticed after the reload.
    void settersRoundTrip() {
        Store::setSkipIntroMode(SkipMode::autoSkip);
        Store::setSkipCreditsMode(SkipMode::off);
        Store::setLoopPlayback(true);
        Store::setPromptStillWatching(false);
        Store::setNextEpisodePrompt(false);
        Store::setRememberPlaybackSpeed(true);
        Store::setSavedPlaybackSpeed(1.5);
        Store::setLongPressSpeed(3.0);
        Store::setLastVolume(0.25);
        Store::setLastBrightness(0.8);
        Store::setVolumeStep(7);
        Store::setSkipBackLength(QStringLiteral("5"));
        Store::setSkipForwardLength(QStringLiteral("600"));
        Store::setRememberAudioTracks(true);
        Store::setPlayDefaultAudioTrack(false);
        Store::setAudioLanguage(QStringLiteral("ja"));
        Store::setLastScreenshotDirectory(QStringLiteral("/tmp/shots"));
        Store::setBufferMode(BufferMode::cinema);

        // Read back through a fresh load of the file.
        ZirvConfig::resetForTesting();
        ZirvConfig::init();
        QCOMPARE(Store::getSkipIntroMode(), SkipMode::autoSkip);
        QCOMPARE(Store::getSkipCreditsMode(), SkipMode::off);
        QCOMPARE(Store::getLoopPlayback(), true);
        QCOMPARE(Store::getPromptStillWatching(), false);
        QCOMPARE(Store::getNextEpisodePrompt(), false);
        QCOMPARE(Store::getRememberPlaybackSpeed(), true);
        QCOMPARE(Store::getSavedPlaybackSpeed(), 1.5);
        QCOMPARE(Store::getLongPressSpeed(), 3.0);
        QCOMPARE(Store::getLastVolume(), 0.25);
        QCOMPARE(Store::getLastBrightness(), 0.8);
        QCOMPARE(Store::getVolumeStep(), 7);
        QCOMPARE(Store::getSkipBackLength(), QStringLiteral("5"));
        QCOMPARE(Store::getSkipForwardLength(), QStringLiteral("600"));
        QCOMPARE(Store::getRememberAudioTracks(), true);
        QCOMPARE(Store::getPlayDefaultAudioTrack(), false);
        QCOMPARE(Store::getAudioLanguage(), QStringLiteral("ja"));
        QCOMPARE(Store::getLastScreenshotDirectory(), std::optional<QString>("/tmp/shots"));
        QCOMPARE(Store::getBufferMode(), BufferMode::cinema);

        // The two enums are stored differently: skip modes by name, the buffer mode as a number.
        // Renaming a SkipMode name or reordering BufferMode would change the meaning of settings
        // already saved.
        const auto disk = SettingsFixture::onDisk();
        QVERIFY(disk["playback_skip_intro_mode"] == "autoSkip");
        QVERIFY(disk["playback_buffer_mode"] == 3);
    }

    // Matching is case-sensitive: "AutoSkip" is not recognised and gives showButton, the same
    // result as when nothing is stored.
    void skipModeByExactName_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<SkipMode>("expected");
        QTest::newRow("off") << "off" << SkipMode::off;
        QTest::newRow("showButton") << "showButton" << SkipMode::showButton;
        QTest::newRow("autoSkip") << "autoSkip" << SkipMode::autoSkip;
        QTest::newRow("other case") << "AutoSkip" << SkipMode::showButton;
        QTest::newRow("empty") << "" << SkipMode::showButton;
    }
    void skipModeByExactName() {
        QFETCH(QString, stored);
        QFETCH(SkipMode, expected);
        // Both keys get the same text, since the intro and credits getters must parse it alike.
        ZirvConfig::instance().setString(QStringLiteral("playback_skip_intro_mode"), stored);
        ZirvConfig::instance().setString(QStringLiteral("playback_skip_credits_mode"), stored);
        QCOMPARE(Store::getSkipIntroMode(), expected);
        QCOMPARE(Store::getSkipCreditsMode(), expected);
    }

    // Numbers outside the range go to the nearest end, not to the balanced default: 7 becomes
    // cinema, stored as 3, and -1 becomes conservative, stored as 0.
    void bufferModeIsClamped_data() {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<BufferMode>("expected");
        QTest::newRow("7") << qint64(7) << BufferMode::cinema;
        QTest::newRow("-1") << qint64(-1) << BufferMode::conservative;
        QTest::newRow("0") << qint64(0) << BufferMode::conservative;
        QTest::newRow("2") << qint64(2) << BufferMode::aggressive;
    }
    void bufferModeIsClamped() {
        QFETCH(qint64, stored);
        QFETCH(BufferMode, expected);
        // Writing through ZirvConfig avoids the typed setter, which takes only a BufferMode, so
        // out-of-range numbers can reach the getter.
        ZirvConfig::instance().setInt(QStringLiteral("playback_buffer_mode"), stored);
        QCOMPARE(Store::getBufferMode(), expected);
    }

    // Values are listed in the order of the names in the test body. In each row the back-buffer
    // size is half of the maximum, for example 67108864 and 33554432, and both readahead values
    // are equal.
    void bufferConfigTable_data() {
        QTest::addColumn<BufferMode>("mode");
        QTest::addColumn<QStringList>("values");
        QTest::newRow("conservative")
            << BufferMode::conservative
            << QStringList{"60", "67108864", "33554432", "10", "10", "yes"};
        QTest::newRow("balanced") << BufferMode::balanced
                                  << QStringList{"120", "100663296", "50331648", "15", "15", "yes"};
        QTest::newRow("aggressive")
            << BufferMode::aggressive
            << QStringList{"180", "167772160", "83886080", "30", "30", "yes"};
        QTest::newRow("cinema") << BufferMode::cinema
                                << QStringList{"240", "268435456", "134217728", "60", "60", "yes"};
    }
    void bufferConfigTable() {
        QFETCH(BufferMode, mode);
        QFETCH(QStringList, values);
        const QStringList names = {"cache-secs",
                                   "demuxer-max-bytes",
                                   "demuxer-max-back-bytes",
                                   "demuxer-readahead-secs",
                                   "hls-readahead-secs",
                                   "demuxer-seekable-cache"};
        const BufferConfig config = Store::getBufferConfig(mode);
        // The size is checked first because a failed QCOMPARE leaves the function, which keeps the
        // loop from indexing past the end. The cast gives both sides the same type, as QCOMPARE
        // needs.
        QCOMPARE(config.size(), size_t(6));
        for (int i = 0; i < 6; ++i) {
            // Comparing by index makes the order of the entries part of the contract, not just
            // their content.
            QCOMPARE(config[i].first, names[i]);
            QCOMPARE(config[i].second, values[i]);
        }
    }

    // The same aggressive figures as in the table, but as numbers: cache seconds, maximum bytes
    // and readahead seconds.
    void bufferModeParams() {
        QCOMPARE(Store::getBufferModeParams(BufferMode::aggressive),
                 (BufferModeParams{180, 167772160, 30}));
    }

    // The setter limits the step to 1 through 20, so 0 is stored as 1 and 25 as 20, while 10
    // passes unchanged.
    void setVolumeStepClamps_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("stored");
        QTest::newRow("0") << qint64(0) << qint64(1);
        QTest::newRow("25") << qint64(25) << qint64(20);
        QTest::newRow("10") << qint64(10) << qint64(10);
    }
    void setVolumeStepClamps() {
        QFETCH(qint64, value);
        QFETCH(qint64, stored);
        Store::setVolumeStep(value);
        // Reads the raw key rather than calling getVolumeStep(), which shows that the limit was
        // applied before storing.
        QCOMPARE(ZirvConfig::instance().getInt(QStringLiteral("playback_volume_step")), stored);
    }

    // The getter applies no limit of its own. A 40 put under the current key by other means comes
    // back as 40, so callers cannot count on a maximum of 20.
    void storedVolumeStepIsReturnedUnclamped() {
        ZirvConfig::instance().setInt(QStringLiteral("playback_volume_step"), 40);
        QCOMPARE(Store::getVolumeStep(), 40);
    }

    // Migration does apply the limit: the old 50 becomes 20, is written to the current key, and
    // the old key is removed. The second read then finds the migrated value and must return the
    // same.
    void legacyVolumeStepMigrates() {
        ZirvConfig::instance().setInt(QStringLiteral("shortcut_volume_step"), 50);
        QCOMPARE(Store::getVolumeStep(), 20);
        const auto disk = SettingsFixture::onDisk();
        QVERIFY(disk["playback_volume_step"] == 20);
        QVERIFY(!disk.contains("shortcut_volume_step"));
        QCOMPARE(Store::getVolumeStep(), 20);
    }

    // One old duration is mapped to the nearest option of two separate lists. For 400 the back
    // list gives 60, while the forward list gives 300, being 100 away where 600 is 200 away. In
    // the back list, 20 lies midway between 10 and 30 and 45 midway between 30 and 60; the smaller
    // wins both times.
    void legacySeekDurationMigrates_data() {
        QTest::addColumn<qint64>("legacy");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("forward");
        QTest::newRow("20, ties go to the smaller") << qint64(20) << "10"
                                                    << "10";
        QTest::newRow("45") << qint64(45) << "30"
                            << "30";
        QTest::newRow("400") << qint64(400) << "60"
                             << "300";
        QTest::newRow("0") << qint64(0) << "5"
                           << "5";
    }
    void legacySeekDurationMigrates() {
        QFETCH(qint64, legacy);
        QFETCH(QString, back);
        QFETCH(QString, forward);
        ZirvConfig::instance().setInt(QStringLiteral("shortcut_seek_duration"), legacy);
        // The old key must not vanish before both lengths are settled. If the first getter deleted
        // it after converting only its own length, the second would return its default of 30
        // instead of 300 in the 400 row.
        QCOMPARE(Store::getSkipBackLength(), back);
        QCOMPARE(Store::getSkipForwardLength(), forward);
        const auto disk = SettingsFixture::onDisk();
        QCOMPARE(QString::fromStdString(disk["playback_skip_back_length"].get<std::string>()),
                 back);
        QCOMPARE(QString::fromStdString(disk["playback_skip_forward_length"].get<std::string>()),
                 forward);
        QVERIFY(!disk.contains("shortcut_seek_duration"));
    }

    // Migration fills only the length that has no stored value. From 45 the back length becomes
    // 30, but the forward 600 stays, and the old key is removed all the same.
    void seekMigrationKeepsALengthAlreadyStored() {
        ZirvConfig::instance().setString(QStringLiteral("playback_skip_forward_length"),
                                         QStringLiteral("600"));
        ZirvConfig::instance().setInt(QStringLiteral("shortcut_seek_duration"), 45);
        QCOMPARE(Store::getSkipBackLength(), QStringLiteral("30"));
        QCOMPARE(Store::getSkipForwardLength(), QStringLiteral("600"));
        QVERIFY(!ZirvConfig::instance().containsKey(QStringLiteral("shortcut_seek_duration")));
    }

    void nearestOptionSkipsNonNumbers() {
        // "x" is passed over; 5 is 2 away from 7 and 10 is 3 away, so "5" is returned as its
        // option text. With no numeric option there is nothing to choose and the result is
        // nullopt.
        QCOMPARE(Store::nearestOption(7, {"x", "5", "10"}), std::optional<QString>("5"));
        QCOMPARE(Store::nearestOption(7, {}), std::nullopt);
        QCOMPARE(Store::nearestOption(7, {"a", "b"}), std::nullopt);
    }

    void orientation_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<domain::PlaybackOrientationMode>("expected");
        QTest::newRow("adaptive") << "adaptive" << domain::PlaybackOrientationMode::adaptive;
        QTest::newRow("system") << "system" << domain::PlaybackOrientationMode::system;
        // An unknown name under the current key still counts as present. The old flag set to false
        // in the test body would give system, yet landscape is expected, so the flag is not
        // consulted.
        QTest::newRow("unknown") << "portrait" << domain::PlaybackOrientationMode::landscape;
    }
    void orientation() {
        QFETCH(QString, stored);
        QFETCH(domain::PlaybackOrientationMode, expected);
        ZirvConfig::instance().setString(QStringLiteral("playback_orientation_mode"), stored);
        // The current key wins over a legacy one still present.
        ZirvConfig::instance().setBool(QStringLiteral("playback_default_landscape"), false);
        QCOMPARE(Store::getOrientationMode(), expected);
    }

    // The old flag maps false to system and true to landscape. Landscape is also the default, so
    // for true only the disk checks show that a migration took place.
    void legacyLandscapeFlagMigrates_data() {
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<domain::PlaybackOrientationMode>("expected");
        QTest::addColumn<QString>("stored");
        QTest::newRow("false") << false << domain::PlaybackOrientationMode::system << "system";
        QTest::newRow("true") << true << domain::PlaybackOrientationMode::landscape << "landscape";
    }
    void legacyLandscapeFlagMigrates() {
        QFETCH(bool, legacy);
        QFETCH(domain::PlaybackOrientationMode, expected);
        QFETCH(QString, stored);
        ZirvConfig::instance().setBool(QStringLiteral("playback_default_landscape"), legacy);
        QCOMPARE(Store::getOrientationMode(), expected);
        // Reading the mode is enough to rewrite the settings: the new name must already be on disk
        // and the old flag gone.
        const auto disk = SettingsFixture::onDisk();
        QCOMPARE(QString::fromStdString(disk["playback_orientation_mode"].get<std::string>()),
                 stored);
        QVERIFY(!disk.contains("playback_default_landscape"));
    }
};

// Provides a main without a GUI; the moc output included next belongs to the class above.
QTEST_GUILESS_MAIN(TestPlaybackSettingsStore)
#include "tst_playback_settings_store.moc"
