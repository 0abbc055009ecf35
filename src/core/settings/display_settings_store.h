/*
 * Declares a typed QObject layer over a ZirvConfig that it refers to but does not own. Property
 * reads and writes go straight to the config, and settingChanged turns the config's key notices
 * into property signals. Per-library settings need an id, and fields a view as well, so they are
 * plain method pairs without notification.
 */
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// A forward declaration is enough, since this header only refers to the config and never uses its
// members.
class ZirvConfig;

// Typed face of the appearance settings and of each library's remembered view,
// over the settings it is given. The app-wide settings are properties a view
// binds: each change signal follows its key in the settings, whoever wrote it.
class DisplaySettingsStore : public QObject {
    Q_OBJECT
    // "display_theme"
    Q_PROPERTY(QString theme READ getTheme WRITE setTheme NOTIFY themeChanged)
    // "display_accent_color"
    Q_PROPERTY(
        QString accentColor READ getAccentColor WRITE setAccentColor NOTIFY accentColorChanged)
    // "display_date_time_locale"
    Q_PROPERTY(QString dateTimeLocale READ getDateTimeLocale WRITE setDateTimeLocale NOTIFY
                   dateTimeLocaleChanged)
    // "layout_mode"
    Q_PROPERTY(QString layoutMode READ getLayoutMode WRITE setLayoutMode NOTIFY layoutModeChanged)
    // "hero_carousel_algorithm"
    Q_PROPERTY(QString heroCarouselAlgorithm READ getHeroCarouselAlgorithm WRITE
                   setHeroCarouselAlgorithm NOTIFY heroCarouselAlgorithmChanged)
    // "enable_home_hero"
    Q_PROPERTY(bool enableHomeHero READ getEnableHomeHero WRITE setEnableHomeHero NOTIFY
                   enableHomeHeroChanged)
    // "enable_backdrops"
    Q_PROPERTY(bool enableBackdrops READ getEnableBackdrops WRITE setEnableBackdrops NOTIFY
                   enableBackdropsChanged)
    // "show_poster"
    Q_PROPERTY(bool showPoster READ getShowPoster WRITE setShowPoster NOTIFY showPosterChanged)
    // "show_logo_as_title"
    Q_PROPERTY(bool showLogoAsTitle READ getShowLogoAsTitle WRITE setShowLogoAsTitle NOTIFY
                   showLogoAsTitleChanged)
    // "use_poster_as_detail_background"
    Q_PROPERTY(bool usePosterAsDetailBackground READ getUsePosterAsDetailBackground WRITE
                   setUsePosterAsDetailBackground NOTIFY usePosterAsDetailBackgroundChanged)
    // "hide_played_in_latest"
    Q_PROPERTY(bool hidePlayedInLatest READ getHidePlayedInLatest WRITE setHidePlayedInLatest NOTIFY
                   hidePlayedInLatestChanged)
    // "custom_backdrop_paths"
    Q_PROPERTY(QStringList customBackdropPaths READ getCustomBackdropPaths WRITE
                   setCustomBackdropPaths NOTIFY customBackdropPathsChanged)
public:
    // The config must outlive the store. A parent, if given, deletes the store in the usual Qt
    // way.
    explicit DisplaySettingsStore(ZirvConfig& config, QObject* parent = nullptr);

    // Getters ask the config on each call, so they reflect a write made elsewhere without any
    // refresh.
    QString getTheme() const;
    QString getAccentColor() const;
    QString getDateTimeLocale() const;
    QString getLayoutMode() const;
    QString getHeroCarouselAlgorithm() const;
    bool getEnableHomeHero() const;
    bool getEnableBackdrops() const;
    bool getShowPoster() const;
    bool getShowLogoAsTitle() const;
    bool getUsePosterAsDetailBackground() const;
    bool getHidePlayedInLatest() const;
    bool hasHidePlayedInLatest() const;
    // Decoded from JSON text on each call; a caller that loops over the paths should hold on to
    // the result.
    QStringList getCustomBackdropPaths() const;

    // Setters hand the value to the config. The property signal follows only when the config
    // announces that key as changed.
    void setTheme(const QString& theme);
    void setAccentColor(const QString& color);
    void setDateTimeLocale(const QString& locale);
    void setLayoutMode(const QString& mode);
    void setHeroCarouselAlgorithm(const QString& algorithm);
    void setEnableHomeHero(bool value);
    void setEnableBackdrops(bool value);
    void setShowPoster(bool value);
    void setShowLogoAsTitle(bool value);
    void setUsePosterAsDetailBackground(bool value);
    void setHidePlayedInLatest(bool value);
    // Removes "hide_played_in_latest": the server's value may be taken again.
    void clearHidePlayedInLatest();
    // Replaces the whole list; to add one path, read the list, append to it and set it again.
    void setCustomBackdropPaths(const QStringList& paths);

    // Defaults for a library with no entry are view mode "poster", image size "default", sort by
    // "SortName", order "Ascending" and no grouping by series.
    QString getLibraryViewMode(const QString& libraryId) const;
    QString getLibraryImageSize(const QString& libraryId) const;
    QString getLibrarySortBy(const QString& libraryId) const;
    QString getLibrarySortOrder(const QString& libraryId) const;
    bool getLibraryGroupBySeries(const QString& libraryId) const;
    // An ordered set: the stored names without repeats, or the view's default.
    QStringList getLibraryVisibleFields(const QString& libraryId, const QString& view) const;

    void setLibraryViewMode(const QString& libraryId, const QString& mode);
    void setLibraryImageSize(const QString& libraryId, const QString& size);
    void setLibrarySortBy(const QString& libraryId, const QString& sortBy);
    void setLibrarySortOrder(const QString& libraryId, const QString& order);
    void setLibraryGroupBySeries(const QString& libraryId, bool value);
    // Repeated names are dropped before saving. Mind the argument order: fields come before the
    // view here, while the getter takes the view right after the id.
    void setLibraryVisibleFields(const QString& libraryId, const QStringList& fields,
                                 const QString& view);

    // Static because the result depends on the view name alone, so it can be called without a
    // store.
    static QStringList defaultVisibleFields(const QString& view);

Q_SIGNALS:
    // The signals carry no value, so receivers read the property again. Each one is emitted
    // through its row in the key table of the .cpp file.
    void themeChanged();
    void accentColorChanged();
    void dateTimeLocaleChanged();
    void layoutModeChanged();
    void heroCarouselAlgorithmChanged();
    void enableHomeHeroChanged();
    void enableBackdropsChanged();
    void showPosterChanged();
    void showLogoAsTitleChanged();
    void usePosterAsDetailBackgroundChanged();
    void hidePlayedInLatestChanged();
    void customBackdropPathsChanged();

private:
    // Connected to ZirvConfig::changed by member pointer, which is why it needs no slot marking.
    void settingChanged(const QString& key);
    QString text(const QString& key, const QString& fallback) const;
    bool flag(const QString& key, bool fallback) const;

    // Not owned. As a reference it cannot be pointed at another config later.
    ZirvConfig& _config;
};
