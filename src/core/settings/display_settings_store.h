#pragma once

#include <QString>
#include <QStringList>

// Typed face of the appearance settings and of each library's remembered view.
// Static functions over ZirvConfig::instance(): they throw StateError before
// start-up has loaded the settings.
class DisplaySettingsStore {
public:
    static QString getTheme();
    static QString getAccentColor();
    static QString getDateTimeLocale();
    static QString getLayoutMode();
    static QString getHeroCarouselAlgorithm();
    static bool getEnableHomeHero();
    static bool getEnableBackdrops();
    static bool getShowPoster();
    static bool getShowLogoAsTitle();
    static bool getUsePosterAsDetailBackground();
    static bool getHidePlayedInLatest();
    static bool hasHidePlayedInLatest();
    static QStringList getCustomBackdropPaths();

    static void setTheme(const QString& theme);
    static void setAccentColor(const QString& color);
    static void setDateTimeLocale(const QString& locale);
    static void setLayoutMode(const QString& mode);
    static void setHeroCarouselAlgorithm(const QString& algorithm);
    static void setEnableHomeHero(bool value);
    static void setEnableBackdrops(bool value);
    static void setShowPoster(bool value);
    static void setShowLogoAsTitle(bool value);
    static void setUsePosterAsDetailBackground(bool value);
    static void setHidePlayedInLatest(bool value);
    static void setCustomBackdropPaths(const QStringList& paths);

    static QString getLibraryViewMode(const QString& libraryId);
    static QString getLibraryImageSize(const QString& libraryId);
    static QString getLibrarySortBy(const QString& libraryId);
    static QString getLibrarySortOrder(const QString& libraryId);
    static bool getLibraryGroupBySeries(const QString& libraryId);
    // An ordered set: the stored names without repeats, or the view's default.
    static QStringList getLibraryVisibleFields(const QString& libraryId, const QString& view);

    static void setLibraryViewMode(const QString& libraryId, const QString& mode);
    static void setLibraryImageSize(const QString& libraryId, const QString& size);
    static void setLibrarySortBy(const QString& libraryId, const QString& sortBy);
    static void setLibrarySortOrder(const QString& libraryId, const QString& order);
    static void setLibraryGroupBySeries(const QString& libraryId, bool value);
    static void setLibraryVisibleFields(const QString& libraryId, const QStringList& fields,
                                        const QString& view);

    static QStringList defaultVisibleFields(const QString& view);
};
