/*
 * Checks a typed store of playback preferences that sits on top of a key-value settings file.
 * Tests write through one side, the store's setters and properties or the raw config(), and read
 * through the other, or compare with the JSON on disk. That pins down the key names, the stored
 * form of enums, the defaults and the limits. Several getters also convert values left under older
 * keys, so a read can change the file; those tests call the getter first and look at the disk
 * afterwards. Fixture state is rebuilt around each test function and data row.
 */
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/foundation/ordered_json.h"
#include "core/foundation/state_error.h"
#include "core/providers/core_providers.h"
#include "core/providers/settings_providers.h"
#include "core/settings/playback_settings_store.h"
#include "support/settings_fixture.h"
#include "support/store_fixture.h"
#include "support/test_main.h"

// Test tables carry their cells by meta-type, so the enums must be declared before addColumn and
// QFETCH can use them.
Q_DECLARE_METATYPE(SkipMode)
Q_DECLARE_METATYPE(BufferMode)
Q_DECLARE_METATYPE(domain::PlaybackOrientationMode)

using Store = PlaybackSettingsStore;

// QObject has to be the first base for moc. The fixture base supplies store(), config() and
// settings(), which look at the same settings from three levels: typed values, raw keys and the
// file.
class TestPlaybackSettingsStore : public QObject, StoreFixture<PlaybackSettingsStore> {
    Q_OBJECT

private Q_SLOTS:
    void init() { fresh(); }
    void cleanup() { drop(); }

    // The store of a scope is over the scope's settings; a scope without
    // them raises the settings' state error.
    void theScopeBuildsItOverItsSettings() {
        // The write goes through the scope's store and is read back through the fixture's
        // config(), which works just when both share one set of settings.
        QVERIFY(scopeBuildsItOverItsSettings(
            playbackSettingsStoreProvider,
            [](PlaybackSettingsStore& scoped) { scoped.setVolumeStep(3); }));
        QCOMPARE(config().getInt(QStringLiteral("playback_volume_step")), 3);
    }

    // Each bound property announces a change of its key, whoever writes it,
    // and stays quiet when the value stays.
    void propertiesFollowTheirKeys_data() {
        // Each value must differ from the property's default. Otherwise the first write would
        // announce nothing, and the final check after removing the key, that the value has
        // changed, would fail.
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("skip intro")
            << "skipIntroMode"
            << "playback_skip_intro_mode" << QVariant(QStringLiteral("off"));
        QTest::newRow("skip credits")
            << "skipCreditsMode"
            << "playback_skip_credits_mode" << QVariant(QStringLiteral("autoSkip"));
        QTest::newRow("loop") << "loopPlayback"
                              << "playback_loop_playback" << QVariant(true);
        QTest::newRow("still watching") << "promptStillWatching"
                                        << "playback_prompt_still_watching" << QVariant(false);
        QTest::newRow("next episode") << "nextEpisodePrompt"
                                      << "playback_next_episode_prompt" << QVariant(false);
        QTest::newRow("remember speed") << "rememberPlaybackSpeed"
                                        << "playback_remember_playback_speed" << QVariant(true);
        QTest::newRow("saved speed") << "savedPlaybackSpeed"
                                     << "playback_saved_playback_speed" << QVariant(1.5);
        QTest::newRow("long press") << "longPressSpeed"
                                    << "playback_long_press_speed" << QVariant(3.0);
        QTest::newRow("volume") << "lastVolume"
                                << "playback_last_volume" << QVariant(0.25);
        QTest::newRow("brightness") << "lastBrightness"
                                    << "playback_last_brightness" << QVariant(0.5);
        QTest::newRow("volume step") << "volumeStep"
                                     << "playback_volume_step" << QVariant(qint64(7));
        QTest::newRow("skip back") << "skipBackLength"
                                   << "playback_skip_back_length" << QVariant(QStringLiteral("5"));
        QTest::newRow("skip forward")
            << "skipForwardLength"
            << "playback_skip_forward_length" << QVariant(QStringLiteral("600"));
        QTest::newRow("audio tracks") << "rememberAudioTracks"
                                      << "playback_remember_audio_tracks" << QVariant(true);
        QTest::newRow("default track") << "playDefaultAudioTrack"
                                       << "playback_play_default_audio_track" << QVariant(false);
        QTest::newRow("audio language")
            << "audioLanguage"
            << "playback_audio_language" << QVariant(QStringLiteral("ja"));
        QTest::newRow("buffer mode") << "bufferMode"
                                     << "playback_buffer_mode" << QVariant(3);
    }
    // Follows the signal count through five steps: a write gives 1, the same write again leaves 1,
    // a write to an unrelated key leaves 1, and removing the key gives 2 as the value falls back
    // to its default.
    void propertiesFollowTheirKeys() {
        QFETCH(QString, property);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        const QMetaObject* meta = store().metaObject();
        const QMetaProperty bound = meta->property(meta->indexOfProperty(qPrintable(property)));
        // An unknown name gives index -1 and an invalid property, so a misspelt row stops here
        // instead of failing later in a less obvious way.
        QVERIFY(bound.isValid() && bound.hasNotifySignal());
        QSignalSpy changes(&store(), bound.notifySignal());

        QVERIFY(bound.write(&store(), value));
        QCOMPARE(bound.read(&store()), value);
        // The value alone could come from a cache; this shows that the property wrote to the key
        // named in the row.
        QVERIFY(config().containsKey(key));
        QCOMPARE(changes.count(), 1);
        QVERIFY(bound.write(&store(), value));
        QCOMPARE(changes.count(), 1);
        // Guards against a store that announces its properties on any change of the settings
        // rather than on a change of their own key.
        config().setString(QStringLiteral("display_theme"), QStringLiteral("oled"));
        QCOMPARE(changes.count(), 1);
        config().remove(key);
        QCOMPARE(changes.count(), 2);
        QVERIFY(bound.read(&store()) != value);
    }

    // The orientation is read-only; its migration from the legacy key is announced.
    void orientationFollowsItsMigration() {
        QSignalSpy changes(&store(), &PlaybackSettingsStore::orientationModeChanged);
        // Writing the legacy key already counts as a change of orientation, because the mode is
        // derived from it while the current key is missing.
        config().setBool(QStringLiteral("playback_default_landscape"), false);
        QCOMPARE(changes.count(), 1);
        // This read performs the migration: the flag false becomes "system" under the current key.
        QCOMPARE(store().property("orientationMode").toString(), QStringLiteral("system"));
        // A lower bound, since the migration both writes the new key and removes the old one, and
        // the test leaves open how many signals that makes.
        QVERIFY(changes.count() >= 2);
        QCOMPARE(config().getString(QStringLiteral("playback_orientation_mode")),
                 QStringLiteral("system"));
    }

    void defaultsWhenNothingIsStored() {
        // These are the fallbacks for missing keys. Changing one also affects
        // propertiesFollowTheirKeys, whose rows have to use values other than these.
        QCOMPARE(store().getSkipIntroMode(), SkipMode::showButton);
        QCOMPARE(store().getSkipCreditsMode(), SkipMode::showButton);
        QCOMPARE(store().getOrientationMode(), domain::PlaybackOrientationMode::landscape);
        QCOMPARE(store().getLoopPlayback(), false);
        QCOMPARE(store().getPromptStillWatching(), true);
        QCOMPARE(store().getNextEpisodePrompt(), true);
        QCOMPARE(store().getRememberPlaybackSpeed(), false);
        QCOMPARE(store().getSavedPlaybackSpeed(), 1.0);
        QCOMPARE(store().getLongPressSpeed(), 2.0);
        QCOMPARE(store().getLastVolume(), 1.0);
        QCOMPARE(store().getLastBrightness(), -1.0);
        QCOMPARE(store().getVolumeStep(), 5);
        QCOMPARE(store().getSkipBackLength(), QStringLiteral("10"));
        QCOMPARE(store().getSkipForwardLength(), QStringLiteral("30"));
        QCOMPARE(store().getRememberAudioTracks(), false);
        QCOMPARE(store().getPlayDefaultAudioTrack(), true);
        QCOMPARE(store().getAudioLanguage(), QStringLiteral("auto"));
        QCOMPARE(store().getBufferMode(), BufferMode::balanced);
        // With no directory stored the getter returns an empty optional, not an empty string, so
        // callers can tell "not set" apart.
        QCOMPARE(store().getLastScreenshotDirectory(), std::nullopt);
        // Reading defaults writes nothing.
        QVERIFY(config().keys().isEmpty());
    }

    void settersRoundTrip() {
        // Every value set here differs from its default, so a setter that lost its value would
        // show up as the default after the reload.
        store().setSkipIntroMode(SkipMode::autoSkip);
        store().setSkipCreditsMode(SkipMode::off);
        store().setLoopPlayback(true);
        store().setPromptStillWatching(false);
        store().setNextEpisodePrompt(false);
        store().setRememberPlaybackSpeed(true);
        store().setSavedPlaybackSpeed(1.5);
        store().setLongPressSpeed(3.0);
        store().setLastVolume(0.25);
        store().setLastBrightness(0.8);
        store().setVolumeStep(7);
        store().setSkipBackLength(QStringLiteral("5"));
        store().setSkipForwardLength(QStringLiteral("600"));
        store().setRememberAudioTracks(true);
        store().setPlayDefaultAudioTrack(false);
        store().setAudioLanguage(QStringLiteral("ja"));
        store().setLastScreenshotDirectory(QStringLiteral("/tmp/shots"));
        store().setBufferMode(BufferMode::cinema);

        // Read back through a fresh load of the file.
        PlaybackSettingsStore reloaded(settings().reload());
        QCOMPARE(reloaded.getSkipIntroMode(), SkipMode::autoSkip);
        QCOMPARE(reloaded.getSkipCreditsMode(), SkipMode::off);
        QCOMPARE(reloaded.getLoopPlayback(), true);
        QCOMPARE(reloaded.getPromptStillWatching(), false);
        QCOMPARE(reloaded.getNextEpisodePrompt(), false);
        QCOMPARE(reloaded.getRememberPlaybackSpeed(), true);
        QCOMPARE(reloaded.getSavedPlaybackSpeed(), 1.5);
        QCOMPARE(reloaded.getLongPressSpeed(), 3.0);
        QCOMPARE(reloaded.getLastVolume(), 0.25);
        QCOMPARE(reloaded.getLastBrightness(), 0.8);
        QCOMPARE(reloaded.getVolumeStep(), 7);
        QCOMPARE(reloaded.getSkipBackLength(), QStringLiteral("5"));
        QCOMPARE(reloaded.getSkipForwardLength(), QStringLiteral("600"));
        QCOMPARE(reloaded.getRememberAudioTracks(), true);
        QCOMPARE(reloaded.getPlayDefaultAudioTrack(), false);
        QCOMPARE(reloaded.getAudioLanguage(), QStringLiteral("ja"));
        QCOMPARE(reloaded.getLastScreenshotDirectory(), std::optional<QString>("/tmp/shots"));
        QCOMPARE(reloaded.getBufferMode(), BufferMode::cinema);

        // The two enums are stored differently: the skip mode by name, the buffer mode by number.
        // Renaming a skip mode or reordering the buffer modes would change the meaning of existing
        // files.
        const auto disk = settings().onDisk();
        QVERIFY(disk["playback_skip_intro_mode"] == "autoSkip");
        QVERIFY(disk["playback_buffer_mode"] == 3);
    }

    void skipModeByExactName_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<SkipMode>("expected");
        QTest::newRow("off") << "off" << SkipMode::off;
        QTest::newRow("showButton") << "showButton" << SkipMode::showButton;
        QTest::newRow("autoSkip") << "autoSkip" << SkipMode::autoSkip;
        // Names match by exact case, so "AutoSkip" is unknown, and an unknown or empty name falls
        // back to showButton, the default for a missing key.
        QTest::newRow("other case") << "AutoSkip" << SkipMode::showButton;
        QTest::newRow("empty") << "" << SkipMode::showButton;
    }
    void skipModeByExactName() {
        QFETCH(QString, stored);
        QFETCH(SkipMode, expected);
        // Both keys get the same text because the intro and credits getters must read names by the
        // same rule.
        config().setString(QStringLiteral("playback_skip_intro_mode"), stored);
        config().setString(QStringLiteral("playback_skip_credits_mode"), stored);
        QCOMPARE(store().getSkipIntroMode(), expected);
        QCOMPARE(store().getSkipCreditsMode(), expected);
    }

    void bufferModeIsClamped_data() {
        QTest::addColumn<qint64>("stored");
        QTest::addColumn<BufferMode>("expected");
        // Numbers outside the enum go to the nearest end: 7 becomes cinema (3) and -1 becomes
        // conservative (0). An out-of-range number in the file therefore does not become an
        // invalid enum value.
        QTest::newRow("7") << qint64(7) << BufferMode::cinema;
        QTest::newRow("-1") << qint64(-1) << BufferMode::conservative;
        QTest::newRow("0") << qint64(0) << BufferMode::conservative;
        QTest::newRow("2") << qint64(2) << BufferMode::aggressive;
    }
    void bufferModeIsClamped() {
        QFETCH(qint64, stored);
        QFETCH(BufferMode, expected);
        config().setInt(QStringLiteral("playback_buffer_mode"), stored);
        QCOMPARE(store().getBufferMode(), expected);
    }

    // The cells are matched by position with the names in bufferConfigTable(). The byte sizes are
    // whole MiB and the back buffer is half the forward one: conservative has 64 and 32 MiB,
    // cinema 256 and 128. Both read-ahead values are equal within a row.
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
        // Comes before the loop so that a shorter config fails here instead of being indexed past
        // its end.
        QCOMPARE(config.size(), size_t(6));
        for (int i = 0; i < 6; ++i) {
            // Order is part of the expectation: the same pairs in another sequence would fail.
            QCOMPARE(config[i].first, names[i]);
            QCOMPARE(config[i].second, values[i]);
        }
    }

    void bufferModeParams() {
        // The same figures as the aggressive row of the table above, here as numbers instead of
        // option strings, so the two have to be changed together.
        QCOMPARE(Store::getBufferModeParams(BufferMode::aggressive),
                 (BufferModeParams{180, 167772160, 30}));
    }

    void setVolumeStepClamps_data() {
        QTest::addColumn<qint64>("value");
        QTest::addColumn<qint64>("stored");
        // The setter limits the step to 1 through 20 before storing it: 0 is stored as 1, 25 as
        // 20, and 10 passes unchanged.
        QTest::newRow("0") << qint64(0) << qint64(1);
        QTest::newRow("25") << qint64(25) << qint64(20);
        QTest::newRow("10") << qint64(10) << qint64(10);
    }
    void setVolumeStepClamps() {
        QFETCH(qint64, value);
        QFETCH(qint64, stored);
        store().setVolumeStep(value);
        QCOMPARE(config().getInt(QStringLiteral("playback_volume_step")), stored);
    }

    // The limit is applied on writing and not on reading. A 40 put directly under the key comes
    // back as 40, so callers can't rely on the getter staying within 1 to 20.
    void storedVolumeStepIsReturnedUnclamped() {
        config().setInt(QStringLiteral("playback_volume_step"), 40);
        QCOMPARE(store().getVolumeStep(), 40);
    }

    void legacyVolumeStepMigrates() {
        config().setInt(QStringLiteral("shortcut_volume_step"), 50);
        // The read converts the old key: 50 is limited to 20, stored under the current key, and
        // the old key is removed. Unlike a value already under the current key, a migrated one
        // does get limited.
        QCOMPARE(store().getVolumeStep(), 20);
        const auto disk = settings().onDisk();
        QVERIFY(disk["playback_volume_step"] == 20);
        QVERIFY(!disk.contains("shortcut_volume_step"));
        // The second read finds no legacy key any more and has to get the same answer from the
        // migrated one.
        QCOMPARE(store().getVolumeStep(), 20);
    }

    void legacySeekDurationMigrates_data() {
        QTest::addColumn<qint64>("legacy");
        QTest::addColumn<QString>("back");
        QTest::addColumn<QString>("forward");
        // The old single duration is mapped to the nearest offered length. 20 is 10 away from both
        // 10 and 30, and 45 is 15 away from both 30 and 60; in each case the smaller one wins.
        QTest::newRow("20, ties go to the smaller") << qint64(20) << "10"
                                                    << "10";
        QTest::newRow("45") << qint64(45) << "30"
                            << "30";
        // The two directions offer different lengths. For 400, skipping back has nothing nearer
        // than 60, while skipping forward has 300, which is 100 away against 200 for 600.
        QTest::newRow("400") << qint64(400) << "60"
                             << "300";
        QTest::newRow("0") << qint64(0) << "5"
                           << "5";
    }
    void legacySeekDurationMigrates() {
        QFETCH(qint64, legacy);
        QFETCH(QString, back);
        QFETCH(QString, forward);
        config().setInt(QStringLiteral("shortcut_seek_duration"), legacy);
        // One legacy value feeds both lengths, so it must not be removed until each has been given
        // its own. If it went after the back length alone, the forward getter would return its
        // default of 30.
        QCOMPARE(store().getSkipBackLength(), back);
        QCOMPARE(store().getSkipForwardLength(), forward);
        const auto disk = settings().onDisk();
        QCOMPARE(QString::fromStdString(disk["playback_skip_back_length"].get<std::string>()),
                 back);
        QCOMPARE(QString::fromStdString(disk["playback_skip_forward_length"].get<std::string>()),
                 forward);
        QVERIFY(!disk.contains("shortcut_seek_duration"));
    }

    void seekMigrationKeepsALengthAlreadyStored() {
        // With a forward length already present, the migration fills in just the missing back
        // length, 45 becoming 30. The 600 stays, and the legacy key is removed all the same.
        config().setString(QStringLiteral("playback_skip_forward_length"), QStringLiteral("600"));
        config().setInt(QStringLiteral("shortcut_seek_duration"), 45);
        QCOMPARE(store().getSkipBackLength(), QStringLiteral("30"));
        QCOMPARE(store().getSkipForwardLength(), QStringLiteral("600"));
        QVERIFY(!config().containsKey(QStringLiteral("shortcut_seek_duration")));
    }

    void nearestOptionSkipsNonNumbers() {
        // "x" is passed over, then 5 is 2 away from 7 and 10 is 3 away, so "5" is returned in its
        // original text form. With no numeric option left there is nothing to choose, and the
        // result is empty.
        QCOMPARE(Store::nearestOption(7, {"x", "5", "10"}), std::optional<QString>("5"));
        QCOMPARE(Store::nearestOption(7, {}), std::nullopt);
        QCOMPARE(Store::nearestOption(7, {"a", "b"}), std::nullopt);
    }

    void orientation_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<domain::PlaybackOrientationMode>("expected");
        QTest::newRow("adaptive") << "adaptive" << domain::PlaybackOrientationMode::adaptive;
        QTest::newRow("system") << "system" << domain::PlaybackOrientationMode::system;
        // An unrecognised name gives landscape, the same mode as when nothing is stored.
        QTest::newRow("unknown") << "portrait" << domain::PlaybackOrientationMode::landscape;
    }
    void orientation() {
        QFETCH(QString, stored);
        QFETCH(domain::PlaybackOrientationMode, expected);
        config().setString(QStringLiteral("playback_orientation_mode"), stored);
        // The current key wins over a legacy one still present.
        config().setBool(QStringLiteral("playback_default_landscape"), false);
        // The legacy flag false would give system, so the adaptive and landscape rows show that it
        // is ignored when the current key exists, even if that key holds an unknown name.
        QCOMPARE(store().getOrientationMode(), expected);
    }

    void legacyLandscapeFlagMigrates_data() {
        QTest::addColumn<bool>("legacy");
        QTest::addColumn<domain::PlaybackOrientationMode>("expected");
        QTest::addColumn<QString>("stored");
        // A false flag becomes system, not a portrait mode; true keeps landscape.
        QTest::newRow("false") << false << domain::PlaybackOrientationMode::system << "system";
        QTest::newRow("true") << true << domain::PlaybackOrientationMode::landscape << "landscape";
    }
    void legacyLandscapeFlagMigrates() {
        QFETCH(bool, legacy);
        QFETCH(domain::PlaybackOrientationMode, expected);
        QFETCH(QString, stored);
        config().setBool(QStringLiteral("playback_default_landscape"), legacy);
        QCOMPARE(store().getOrientationMode(), expected);
        // Read after the getter because the getter does the migration; earlier, the file would
        // still hold the flag and lack the new key.
        const auto disk = settings().onDisk();
        QCOMPARE(QString::fromStdString(disk["playback_orientation_mode"].get<std::string>()),
                 stored);
        QVERIFY(!disk.contains("playback_default_landscape"));
    }
};

ZIRV_TEST_MAIN(TestPlaybackSettingsStore)
#include "tst_playback_settings_store.moc"
