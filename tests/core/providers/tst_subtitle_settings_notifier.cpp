/*
 * Checks the notifiers around the subtitle appearance, the image cache limit and the selected
 * settings category, over temporary settings and a temporary cache folder. The subtitle notifier
 * starts with default values and reads the stored ones in a task, so a test awaits
 * ensureInitialized() or an update before it relies on the state. Updates are saved as one JSON
 * text under a single key, which the tests read back from the settings. The cache limit also has
 * to reach the image cache manager that lives in the same scope.
 */
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

#include "core/cache/app_image_cache_manager.h"
#include "core/foundation/ordered_json.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/subtitle_settings_notifier.h"
#include "core/settings/subtitle_settings_store.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

namespace {

const QString kAppearance = QStringLiteral("subtitle_appearance_settings");

}  // namespace

class TestSubtitleSettingsNotifier : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> _settings;
    std::optional<QTemporaryDir> _cacheDir;
    std::unique_ptr<ProviderScope> _scope;

    ZirvConfig& config() { return _settings->config(); }
    SubtitleSettingsNotifier& subtitles() { return _scope->read(subtitleSettingsProvider); }

private Q_SLOTS:
    void init() {
        _settings.emplace();
        _cacheDir.emplace();
        AppImageCacheManager::Options options;
        // The lambda holds its own copy of the path, so it does not depend on the optional that
        // owns the folder.
        options.folder = [dir = _cacheDir->path()] { return dir; };
        _scope = std::make_unique<ProviderScope>(std::vector<ProviderOverride>{
            zirvConfigProvider.overrideWith(_settings->shared()),
            imageCacheManagerProvider.overrideWith(
                std::make_shared<AppImageCacheManager>(config(), options))});
    }
    void cleanup() {
        // The reverse of init(): the scope holds the cache manager and the providers, which use
        // both the folder and the settings. QTemporaryDir deletes its folder when destroyed, so
        // the manager has to be let go first.
        _scope.reset();
        _cacheDir.reset();
        _settings.reset();
    }

    void storedFieldsLoadOverTheDefaults() {
        config().setString(kAppearance,
                           QStringLiteral("{\"textSize\": \"large\", \"positionBottom\": 12}"));
        // The defaults stand in until the read.
        QCOMPARE(subtitles().state(), SubtitleAppearanceSettings{});
        QCOMPARE(subtitles().isInitialized(), false);

        const SubtitleAppearanceSettings loaded = resultOf(subtitles().ensureInitialized());
        // Only the two stored fields are set here; the other six must come from the defaults. The
        // last two checks pin a pair of those defaults, as a comparison with a default-built
        // object alone would not notice them change.
        SubtitleAppearanceSettings expected;
        expected.textSize = QStringLiteral("large");
        expected.positionBottom = 12;
        QCOMPARE(loaded, expected);
        QCOMPARE(subtitles().state(), expected);
        QCOMPARE(expected.textColor, QStringLiteral("#ffffff"));
        QCOMPARE(expected.borderSize, 0.4);
    }

    // An update made at once applies to the stored settings, not to the
    // stand-in defaults, and saves all eight fields.
    void anUpdateAtOnceWaitsForTheRead() {
        config().setString(kAppearance,
                           QStringLiteral("{\"textSize\": \"large\", \"positionBottom\": 12}"));
        // No ensureInitialized() comes first, on purpose. Had the update started from the
        // defaults, the saved text would hold "medium" and 5 in place of the stored "large" and
        // 12.
        resultOf(subtitles().updateTextColor(QStringLiteral("#FFFF00")));
        QCOMPARE(subtitles().state().textSize, QStringLiteral("large"));
        QCOMPARE(subtitles().state().textColor, QStringLiteral("#FFFF00"));
        const auto saved =
            nlohmann::ordered_json::parse(config().getString(kAppearance)->toStdString());
        QCOMPARE(saved.size(), std::size_t(8));
        QCOMPARE(saved["textSize"].get<std::string>(), std::string("large"));
        QCOMPARE(saved["textColor"].get<std::string>(), std::string("#FFFF00"));
        QCOMPARE(saved["positionBottom"].get<int>(), 12);
    }

    void quickUpdatesOfDifferentFieldsSurvive() {
        // Both updates are started before either is waited for. If each saved a copy of the
        // settings taken at its own start, the later save would undo the earlier one, and one of
        // the two fields would be back at its default.
        PendingTask<bool> a(finishedTask(subtitles().updateBorderSize(2.0)));
        PendingTask<bool> b(finishedTask(subtitles().updateDropShadow(QStringLiteral("raised"))));
        QVERIFY(a.wait() && b.wait());
        // A separate store reads what was saved, so the check does not rest on the notifier's own
        // state.
        SubtitleSettingsStore store(config());
        QCOMPARE(store.loadSettings().borderSize, 2.0);
        QCOMPARE(store.loadSettings().dropShadow, QStringLiteral("raised"));
    }

    void resetRemovesTheKey() {
        resultOf(subtitles().updateTextSize(QStringLiteral("small")));
        // Shows that there is a key to remove; without this the checks after the reset could pass
        // on settings that were never written.
        QVERIFY(config().containsKey(kAppearance));
        resultOf(subtitles().resetToDefaults());
        QCOMPARE(subtitles().state(), SubtitleAppearanceSettings{});
        QVERIFY(!config().containsKey(kAppearance));
        QVERIFY(!_settings->onDisk().contains(kAppearance.toStdString()));
    }

    // An import replaced the file: the provider reads it again.
    void anInvalidationReadsTheFileAgain() {
        // The first read has to be finished before the text changes, or the new colour could come
        // from that read and prove nothing about the invalidation.
        resultOf(subtitles().ensureInitialized());
        config().setString(kAppearance, QStringLiteral("{\"borderColor\": \"#ff0000\"}"));
        _scope->invalidate(subtitleSettingsProvider);
        // The notifier is asked for again instead of being kept from before, so the check is on
        // what the scope gives after the invalidation.
        QCOMPARE(resultOf(subtitles().ensureInitialized()).borderColor, QStringLiteral("#ff0000"));
    }

    void theImageCacheLimit_data() {
        QTest::addColumn<std::optional<qint64>>("stored");
        QTest::addColumn<qint64>("limit");
        QTest::newRow("absent") << std::optional<qint64>() << qint64(500);
        QTest::newRow("stored") << std::optional<qint64>(2000) << qint64(2000);
        // A stored 0 is a real choice and must not be mistaken for an absent value, which would
        // turn it into 500.
        QTest::newRow("unlimited") << std::optional<qint64>(0) << qint64(0);
    }
    void theImageCacheLimit() {
        QFETCH(std::optional<qint64>, stored);
        QFETCH(qint64, limit);
        // Tests whether there is a value, not whether it is zero, so the unlimited row does write
        // its 0.
        if (stored) {
            config().setInt(QStringLiteral("image_cache_max_mb"), *stored);
        }
        QCOMPARE(_scope->read(imageCacheLimitMbProvider).limitMb(), limit);
    }

    void aLimitThatIsNoIntegerGivesTheDefault() {
        // Text under a key that is read as an integer makes the read fail. The failure is logged
        // once and ends in the default, not in an error for the caller.
        config().setString(QStringLiteral("image_cache_max_mb"), QStringLiteral("lots"));
        LogCapture log;
        QCOMPARE(_scope->read(imageCacheLimitMbProvider).limitMb(), qint64(500));
        QCOMPARE(log.linesContaining(QStringLiteral("[Storage] 读取图片缓存上限失败，使用默认值"))
                     .size(),
                 1);
    }

    // 0 is published only once the image cache runs without a limit.
    void settingNoLimitPublishesAfterTheCacheIsRebuilt() {
        ImageCacheLimitNotifier& limit = _scope->read(imageCacheLimitMbProvider);
        AppImageCacheManager& images = _scope->read(imageCacheManagerProvider);
        // The limit is set in megabytes and kept by the cache in bytes: 500 * 1,048,576 =
        // 524,288,000.
        QCOMPARE(images.manager()->maxBytes(), qint64(500) * 1'048'576);
        // Stays empty if nothing is published, so the comparison at the end also fails when the
        // signal never comes.
        std::optional<qint64> cacheLimitAtPublication;
        // Looks at the cache at the very moment of the signal. A check made after the task is done
        // could not tell which of the two came first. The manager is asked for inside the lambda,
        // so the one in place at that moment is measured.
        connect(&limit, &NotifierBase::stateChanged, this,
                [&] { cacheLimitAtPublication = images.manager()->maxBytes(); });

        resultOf(limit.setLimitMb(0));
        QCOMPARE(config().getInt(QStringLiteral("image_cache_max_mb")), qint64(0));
        QCOMPARE(limit.limitMb(), qint64(0));
        QCOMPARE(cacheLimitAtPublication, std::optional<qint64>(SizeLimitedCacheManager::kNoLimit));
    }

    void theSettingsCategoryIsSelectedAndCleared() {
        SettingsSelectedCategoryNotifier& category = _scope->read(settingsSelectedCategoryProvider);
        QCOMPARE(category.state().hasSelection, false);
        category.select(QStringLiteral("display"), QStringLiteral("Display"));
        QCOMPARE(category.state().id, QStringLiteral("display"));
        QCOMPARE(category.state().title, QStringLiteral("Display"));
        category.clear();
        // Clearing must bring back the whole starting state, with no id or title left over from
        // the selection.
        QCOMPARE(category.state(), SettingsSelectedCategoryState{});
    }
};

ZIRV_TEST_MAIN(TestSubtitleSettingsNotifier, zirv_test::Setup::PathsAndLogger)
#include "tst_subtitle_settings_notifier.moc"
