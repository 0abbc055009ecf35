#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include <QCoro/QCoroTask>

#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "core/settings/subtitle_appearance_settings.h"

class SubtitleSettingsStore;

// The look of text subtitles, which the player applies live while the user
// changes it. The defaults stand in until the stored settings are read (one
// event-loop turn after creation); every operation waits for that read first,
// so no change is applied to, or saved from, the stand-in.
class SubtitleSettingsNotifier : public Notifier<SubtitleAppearanceSettings>, public Rebuildable {
    Q_OBJECT
    Q_PROPERTY(SubtitleAppearanceSettings state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool initialized READ isInitialized NOTIFY initializedChanged)
public:
    explicit SubtitleSettingsNotifier(std::shared_ptr<SubtitleSettingsStore> store,
                                      QObject* parent = nullptr);

    bool isInitialized() const { return _loaded; }
    // Waits for the stored settings, then gives the current ones.
    QCoro::Task<SubtitleAppearanceSettings> ensureInitialized();
    // Reads the settings file again (after an import).
    void rebuild() override;

    // Each publishes a copy with one field replaced, then saves all eight.
    QCoro::Task<> updateTextSize(QString value);
    QCoro::Task<> updateTextColor(QString value);
    QCoro::Task<> updateTextBackground(QString value);
    QCoro::Task<> updateTextBackgroundOpacity(double value);
    QCoro::Task<> updateDropShadow(QString value);
    QCoro::Task<> updatePositionBottom(int value);
    QCoro::Task<> updateBorderColor(QString value);
    QCoro::Task<> updateBorderSize(double value);
    // Publishes the defaults and removes the stored key.
    QCoro::Task<> resetToDefaults();

Q_SIGNALS:
    void initializedChanged();

private:
    void startLoad();
    void finishLoad(quint64 generation);
    QCoro::Task<> waitForLoad();
    QCoro::Task<> update(SubtitleAppearanceSettings::Changes changes);

    std::shared_ptr<SubtitleSettingsStore> _store;
    quint64 _generation = 0;
    bool _loaded = false;
};

class ProviderScope;

std::shared_ptr<SubtitleSettingsNotifier> createSubtitleSettingsNotifier(ProviderScope& scope);
inline const Provider<SubtitleSettingsNotifier> subtitleSettingsProvider{
    "subtitleSettingsProvider", &createSubtitleSettingsNotifier};

struct ImageCacheLimitState {
    Q_GADGET
    Q_PROPERTY(qint64 limitMb MEMBER limitMb)
public:
    // 0 or less: no limit.
    qint64 limitMb = 500;
    bool operator==(const ImageCacheLimitState&) const = default;
};

class AppImageCacheManager;
class ZirvConfig;

// The size limit of the image disk cache in MiB ("image_cache_max_mb").
class ImageCacheLimitNotifier : public Notifier<ImageCacheLimitState> {
    Q_OBJECT
    Q_PROPERTY(qint64 limitMb READ limitMb NOTIFY stateChanged)
public:
    ImageCacheLimitNotifier(std::shared_ptr<ZirvConfig> config,
                            std::shared_ptr<AppImageCacheManager> images,
                            QObject* parent = nullptr);

    qint64 limitMb() const { return state().limitMb; }
    // Stores the limit, rebuilds the image cache with it (enforced at once),
    // and only then publishes it.
    QCoro::Task<> setLimitMb(qint64 mb);

private:
    std::shared_ptr<ZirvConfig> _config;
    std::shared_ptr<AppImageCacheManager> _images;
};

std::shared_ptr<ImageCacheLimitNotifier> createImageCacheLimitNotifier(ProviderScope& scope);
inline const Provider<ImageCacheLimitNotifier> imageCacheLimitMbProvider{
    "imageCacheLimitMbProvider", &createImageCacheLimitNotifier};

// The settings category the phone layout's settings tab shows; none means
// the list of categories. Kept in memory only.
struct SettingsSelectedCategoryState {
    Q_GADGET
    Q_PROPERTY(bool hasSelection MEMBER hasSelection)
    Q_PROPERTY(QString id MEMBER id)
    Q_PROPERTY(QString title MEMBER title)
public:
    bool hasSelection = false;
    QString id;
    QString title;
    bool operator==(const SettingsSelectedCategoryState&) const = default;
};

class SettingsSelectedCategoryNotifier : public Notifier<SettingsSelectedCategoryState> {
    Q_OBJECT
    Q_PROPERTY(SettingsSelectedCategoryState state READ state NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    Q_INVOKABLE void select(const QString& id, const QString& title);
    Q_INVOKABLE void clear();
};

std::shared_ptr<SettingsSelectedCategoryNotifier> createSettingsSelectedCategory(
    ProviderScope& scope);
inline const Provider<SettingsSelectedCategoryNotifier> settingsSelectedCategoryProvider{
    "settingsSelectedCategoryProvider", &createSettingsSelectedCategory};
