/*
 * Holds the subtitle look, the image cache limit and the selected settings category as observable
 * state. The subtitle notifier queues its read of the store, and its operations pass through
 * waitForLoad before they touch the state; changes are published first and saved second. The cache
 * limit works the other way round: it is read in the constructor, and a new value is stored and
 * applied before it is published. The selected category is plain state without storage.
 */
#include "core/providers/subtitle_settings_notifier.h"

#include <QCoro/QCoroSignal>

#include "core/cache/app_image_cache_manager.h"
#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/settings/subtitle_settings_store.h"
#include "core/utils/lifetime_guard.h"
#include "core/utils/signal_wait.h"
#include "core/utils/zirv_config.h"

namespace {

const QString kImageCacheMaxMb = QStringLiteral("image_cache_max_mb");

}  // namespace

SubtitleSettingsNotifier::SubtitleSettingsNotifier(std::shared_ptr<SubtitleSettingsStore> store,
                                                   QObject* parent)
    : Notifier(parent), _store(std::move(store)) {
    startLoad();
}

void SubtitleSettingsNotifier::startLoad() {
    // Numbers the reads so that only the latest counts. If rebuild runs before the first queued
    // read, generation 1 finds _generation at 2 and returns, and generation 2 does the load.
    const quint64 generation = ++_generation;
    // Passing this as the context drops the queued call if the notifier is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, generation] { finishLoad(generation); }, Qt::QueuedConnection);
}

void SubtitleSettingsNotifier::rebuild() {
    // The shown settings stay until the new read replaces them: nothing but
    // resetToDefaults puts the defaults back over loaded values.
    const bool wasLoaded = _loaded;
    // Operations started from here on wait for the new read. The signal below is sent only if the
    // flag really went from true to false.
    _loaded = false;
    startLoad();
    if (wasLoaded) {
        Q_EMIT initializedChanged();
    }
}

void SubtitleSettingsNotifier::finishLoad(quint64 generation) {
    if (generation != _generation) {
        return;
    }
    try {
        if (!_store) {
            throw std::runtime_error("no subtitle settings store");
        }
        setState(_store->loadSettings());
    } catch (const std::exception& e) {
        // The state stays as it was: the defaults on a first load, the earlier settings after a
        // rebuild.
        AppLogger::storage().warning(QStringLiteral("加载字幕设置失败，使用默认值"), e);
    }
    // Set after a failed read too, or every waiter would hang. It comes before the signal because
    // waitForLoad tests it on waking.
    _loaded = true;
    Q_EMIT initializedChanged();
}

QCoro::Task<> SubtitleSettingsNotifier::waitForLoad() {
    auto guard = guardOf(this);
    // A loop, because rebuild also emits initializedChanged when it lowers the flag; such a
    // wake-up must wait again.
    while (!_loaded) {
        co_await waitForSignal(this, &SubtitleSettingsNotifier::initializedChanged);
        // The notifier may have been destroyed during the wait, so this check comes before the
        // loop reads _loaded again.
        if (!guard) {
            throw std::runtime_error("subtitle settings went away while loading");
        }
    }
}

QCoro::Task<SubtitleAppearanceSettings> SubtitleSettingsNotifier::ensureInitialized() {
    QCoro::Task<> loading = waitForLoad();
    co_await std::move(loading);
    co_return state();
}

QCoro::Task<> SubtitleSettingsNotifier::update(SubtitleAppearanceSettings::Changes changes) {
    QCoro::Task<> loading = waitForLoad();
    co_await std::move(loading);
    // The record current now, after the wait: quick updates of different
    // fields all survive.
    setState(state().copyWith(changes));
    // Checked after publishing: without a store the change is still shown, but the task fails
    // because nothing was saved.
    if (!_store) {
        throw std::runtime_error("no subtitle settings store");
    }
    _store->saveSettings(state());
}

// This and the wrappers below name one field each. The changes go to update by value, since it may
// still be waiting when the wrapper has returned.
QCoro::Task<> SubtitleSettingsNotifier::updateTextSize(QString value) {
    return update({.textSize = value});
}
QCoro::Task<> SubtitleSettingsNotifier::updateTextColor(QString value) {
    return update({.textColor = value});
}
QCoro::Task<> SubtitleSettingsNotifier::updateTextBackground(QString value) {
    return update({.textBackground = value});
}
QCoro::Task<> SubtitleSettingsNotifier::updateTextBackgroundOpacity(double value) {
    return update({.textBackgroundOpacity = value});
}
QCoro::Task<> SubtitleSettingsNotifier::updateDropShadow(QString value) {
    return update({.dropShadow = value});
}
QCoro::Task<> SubtitleSettingsNotifier::updatePositionBottom(int value) {
    return update({.positionBottom = value});
}
QCoro::Task<> SubtitleSettingsNotifier::updateBorderColor(QString value) {
    return update({.borderColor = value});
}
QCoro::Task<> SubtitleSettingsNotifier::updateBorderSize(double value) {
    return update({.borderSize = value});
}

QCoro::Task<> SubtitleSettingsNotifier::resetToDefaults() {
    QCoro::Task<> loading = waitForLoad();
    co_await std::move(loading);
    // As in update, the defaults are shown even if the missing store then fails the task.
    setState(SubtitleAppearanceSettings{});
    if (!_store) {
        throw std::runtime_error("no subtitle settings store");
    }
    _store->resetToDefaults();
}

std::shared_ptr<SubtitleSettingsNotifier> createSubtitleSettingsNotifier(ProviderScope& scope) {
    // Stays null if the read fails; finishLoad then logs a warning, and the operations that save
    // throw.
    std::shared_ptr<SubtitleSettingsStore> store;
    try {
        store = scope.readShared(subtitleSettingsStoreProvider);
    } catch (const std::exception& e) {
        // The notifier still stands, with the defaults; its load logs the failure.
        Q_UNUSED(e);
    }
    return std::make_shared<SubtitleSettingsNotifier>(std::move(store));
}

ImageCacheLimitNotifier::ImageCacheLimitNotifier(std::shared_ptr<ZirvConfig> config,
                                                 std::shared_ptr<AppImageCacheManager> images,
                                                 QObject* parent)
    : Notifier(parent), _config(std::move(config)), _images(std::move(images)) {
    ImageCacheLimitState initial;
    try {
        if (!_config) {
            throw std::runtime_error("ZirvConfig not initialized. Call ZirvConfig.init() first.");
        }
        // A missing key is no error and leaves the default of 500; a value that is not an integer
        // is logged and gives 500 too.
        if (_config->containsKey(kImageCacheMaxMb)) {
            const std::optional<qint64> stored = _config->getInt(kImageCacheMaxMb);
            if (!stored) {
                throw std::runtime_error("\"image_cache_max_mb\" is not an integer");
            }
            initial.limitMb = *stored;
        }
    } catch (const std::exception& e) {
        AppLogger::storage().warning(QStringLiteral("读取图片缓存上限失败，使用默认值"), e);
        initial = ImageCacheLimitState{};
    }
    setState(initial);
}

QCoro::Task<> ImageCacheLimitNotifier::setLimitMb(qint64 mb) {
    auto guard = guardOf(this);
    // Stored first because applyLimit is passed no value. If applying fails, the new limit stays
    // stored while the published state keeps the old one.
    _config->setInt(kImageCacheMaxMb, mb);
    QCoro::Task<> applying = _images->applyLimit();
    co_await std::move(applying);
    // If the notifier went away meanwhile, the limit is stored and applied all the same; only the
    // publishing is skipped.
    if (guard) {
        setState(ImageCacheLimitState{mb});
    }
}

std::shared_ptr<ImageCacheLimitNotifier> createImageCacheLimitNotifier(ProviderScope& scope) {
    std::shared_ptr<ZirvConfig> config;
    try {
        config = scope.readShared(zirvConfigProvider);
    } catch (const std::exception&) {
        // Read as "not initialised": the notifier logs it and uses the default.
    }
    // Read only when there is a config. An error here is not caught and fails the creation.
    std::shared_ptr<AppImageCacheManager> images =
        config ? scope.readShared(imageCacheManagerProvider) : nullptr;
    return std::make_shared<ImageCacheLimitNotifier>(std::move(config), std::move(images));
}

void SettingsSelectedCategoryNotifier::select(const QString& id, const QString& title) {
    // The flag is true even for an empty id, so hasSelection, not the id, tells whether a category
    // is open.
    setState(SettingsSelectedCategoryState{true, id, title});
}

void SettingsSelectedCategoryNotifier::clear() {
    setState(SettingsSelectedCategoryState{});
}

std::shared_ptr<SettingsSelectedCategoryNotifier> createSettingsSelectedCategory(ProviderScope&) {
    return std::make_shared<SettingsSelectedCategoryNotifier>();
}

#include "moc_subtitle_settings_notifier.cpp"
