/*
 * Checks how DisplaySettingsStore reads and writes display settings, both app-wide ones and ones
 * kept per library. The store's static methods work on the shared ZirvConfig instance, so a value
 * set in one call is visible to later calls until the configuration is reset. Some tests go
 * through the setters, while others put raw text straight into ZirvConfig to see how the getters
 * treat content the setters would not produce. Results are checked through the getters, the list
 * of stored keys and the content on disk.
 */
#include <QTest>

#include "core/foundation/state_error.h"
#include "core/settings/display_settings_store.h"
#include "support/settings_fixture.h"

using Store = DisplaySettingsStore;

class TestDisplaySettingsStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls this before each test function and again before each data row. The tests rely
    // on it leaving the settings loaded with nothing stored.
    void init() { SettingsFixture::fresh(); }

    // The reset undoes the load done by init(). The getter must then throw rather than hand out
    // its default, so an early read cannot pass for a real setting.
    void raisesStateErrorBeforeSettingsAreLoaded() {
        ZirvConfig::resetForTesting();
        QVERIFY_THROWS_EXCEPTION(StateError, Store::getTheme());
    }

    void appWideDefaults() {
        QCOMPARE(Store::getTheme(), QStringLiteral("dark"));
        QCOMPARE(Store::getAccentColor(), QStringLiteral("emby"));
        QCOMPARE(Store::getDateTimeLocale(), QStringLiteral("auto"));
        QCOMPARE(Store::getLayoutMode(), QStringLiteral("auto"));
        QCOMPARE(Store::getHeroCarouselAlgorithm(), QStringLiteral("latest"));
        QCOMPARE(Store::getEnableHomeHero(), true);
        QCOMPARE(Store::getEnableBackdrops(), false);
        QCOMPARE(Store::getShowPoster(), true);
        QCOMPARE(Store::getShowLogoAsTitle(), false);
        QCOMPARE(Store::getUsePosterAsDetailBackground(), false);
        QCOMPARE(Store::getHidePlayedInLatest(), false);
        // The getter alone cannot tell "never set" from "set to false"; this query can, and it
        // must be false while nothing is stored.
        QCOMPARE(Store::hasHidePlayedInLatest(), false);
        QCOMPARE(Store::getCustomBackdropPaths(), QStringList());
    }

    void appWideRoundTrip() {
        Store::setTheme(QStringLiteral("oled"));
        Store::setAccentColor(QStringLiteral("pink"));
        Store::setDateTimeLocale(QStringLiteral("ja"));
        Store::setLayoutMode(QStringLiteral("tv"));
        Store::setHeroCarouselAlgorithm(QStringLiteral("random"));
        Store::setEnableHomeHero(false);
        Store::setEnableBackdrops(true);
        Store::setShowPoster(false);
        Store::setShowLogoAsTitle(true);
        Store::setUsePosterAsDetailBackground(true);
        // This writes the same value as the default on purpose: after the reload the getter still
        // returns false, but hasHidePlayedInLatest() must have changed to true.
        Store::setHidePlayedInLatest(false);
        // The quotes and the non-ASCII name exercise escaping and text encoding on the way to disk
        // and back.
        Store::setCustomBackdropPaths(
            {QStringLiteral("C:/a \"b\".jpg"), QStringLiteral("/壁纸.png")});

        // Dropping the in-memory state and loading again makes the checks below depend on what the
        // setters persisted. Getters called between these two lines would throw.
        ZirvConfig::resetForTesting();
        ZirvConfig::init();
        QCOMPARE(Store::getTheme(), QStringLiteral("oled"));
        QCOMPARE(Store::getAccentColor(), QStringLiteral("pink"));
        QCOMPARE(Store::getDateTimeLocale(), QStringLiteral("ja"));
        QCOMPARE(Store::getLayoutMode(), QStringLiteral("tv"));
        QCOMPARE(Store::getHeroCarouselAlgorithm(), QStringLiteral("random"));
        QCOMPARE(Store::getEnableHomeHero(), false);
        QCOMPARE(Store::getEnableBackdrops(), true);
        QCOMPARE(Store::getShowPoster(), false);
        QCOMPARE(Store::getShowLogoAsTitle(), true);
        QCOMPARE(Store::getUsePosterAsDetailBackground(), true);
        QCOMPARE(Store::getHidePlayedInLatest(), false);
        QCOMPARE(Store::hasHidePlayedInLatest(), true);
        QCOMPARE(Store::getCustomBackdropPaths(),
                 (QStringList{QStringLiteral("C:/a \"b\".jpg"), QStringLiteral("/壁纸.png")}));
        // Stored as compact JSON text inside a string value.
        QVERIFY(SettingsFixture::onDisk()["custom_backdrop_paths"] ==
                "[\"C:/a \\\"b\\\".jpg\",\"/壁纸.png\"]");
    }

    // The rows cover text that does not parse, valid JSON of the wrong kind and a valid empty
    // list. All must give an empty list instead of an error.
    void customBackdropPathsFallBack_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("broken array") << "[\"a.jpg\",";
        QTest::newRow("empty array") << "[]";
        QTest::newRow("empty text") << "";
        QTest::newRow("not an array") << "{\"a\":1}";
    }
    void customBackdropPathsFallBack() {
        QFETCH(QString, stored);
        ZirvConfig::instance().setString(QStringLiteral("custom_backdrop_paths"), stored);
        QCOMPARE(Store::getCustomBackdropPaths(), QStringList());
    }

    void libraryDefaults() {
        const QString lib = QStringLiteral("lib1");
        QCOMPARE(Store::getLibraryViewMode(lib), QStringLiteral("poster"));
        QCOMPARE(Store::getLibraryImageSize(lib), QStringLiteral("default"));
        QCOMPARE(Store::getLibrarySortBy(lib), QStringLiteral("SortName"));
        QCOMPARE(Store::getLibrarySortOrder(lib), QStringLiteral("Ascending"));
        QCOMPARE(Store::getLibraryGroupBySeries(lib), false);
        // Default fields depend on the view type: movies show title and year, while episodes and
        // genres show the title alone. The extra parentheses keep the comma inside the braces from
        // splitting the macro arguments.
        QCOMPARE(Store::getLibraryVisibleFields(lib, QStringLiteral("movies")),
                 (QStringList{"title", "year"}));
        QCOMPARE(Store::getLibraryVisibleFields(lib, QStringLiteral("episodes")),
                 QStringList{"title"});
        QCOMPARE(Store::getLibraryVisibleFields(lib, QStringLiteral("genres")),
                 QStringList{"title"});
    }

    // Each setting is written for just one of the two libraries, so reading it for the other one
    // shows whether the value leaks across.
    void librariesKeepSeparateSettings() {
        Store::setLibrarySortOrder(QStringLiteral("a"), QStringLiteral("Descending"));
        Store::setLibrarySortBy(QStringLiteral("b"), QStringLiteral("DateCreated"));
        Store::setLibraryViewMode(QStringLiteral("a"), QStringLiteral("list"));
        Store::setLibraryImageSize(QStringLiteral("a"), QStringLiteral("large"));
        Store::setLibraryGroupBySeries(QStringLiteral("b"), true);
        QCOMPARE(Store::getLibrarySortOrder(QStringLiteral("a")), QStringLiteral("Descending"));
        QCOMPARE(Store::getLibrarySortOrder(QStringLiteral("b")), QStringLiteral("Ascending"));
        QCOMPARE(Store::getLibrarySortBy(QStringLiteral("a")), QStringLiteral("SortName"));
        QCOMPARE(Store::getLibrarySortBy(QStringLiteral("b")), QStringLiteral("DateCreated"));
        QCOMPARE(Store::getLibraryViewMode(QStringLiteral("a")), QStringLiteral("list"));
        QCOMPARE(Store::getLibraryImageSize(QStringLiteral("a")), QStringLiteral("large"));
        QCOMPARE(Store::getLibraryGroupBySeries(QStringLiteral("a")), false);
        QCOMPARE(Store::getLibraryGroupBySeries(QStringLiteral("b")), true);
        // A key is the setting name plus "_" and the library id, as in library_sort_by_b. The
        // expected order is the order of the setter calls, not alphabetical, and the reads above
        // must not have added keys.
        QCOMPARE(ZirvConfig::instance().keys(),
                 (QStringList{"library_sort_order_a", "library_sort_by_b", "library_view_mode_a",
                              "library_image_size_a", "library_group_by_series_b"}));
    }

    void visibleFieldsPerView() {
        // The setter takes the fields before the view type, while the getter takes only library
        // and view type. Year is not in the genres default, so the stored list can be told from
        // the fallback.
        Store::setLibraryVisibleFields(QStringLiteral("lib"), {"title", "year"},
                                       QStringLiteral("genres"));
        QVERIFY(SettingsFixture::onDisk()["library_visible_fields_lib_genres"] ==
                "[\"title\",\"year\"]");
        QCOMPARE(Store::getLibraryVisibleFields(QStringLiteral("lib"), QStringLiteral("genres")),
                 (QStringList{"title", "year"}));
        // Other views of the same library keep their defaults.
        QCOMPARE(Store::getLibraryVisibleFields(QStringLiteral("lib"), QStringLiteral("episodes")),
                 QStringList{"title"});
    }

    // Text that does not parse falls back to the defaults of the requested view, here title and
    // year, not to an empty list.
    void visibleFieldsFallBackOnBrokenText() {
        ZirvConfig::instance().setString(QStringLiteral("library_visible_fields_lib_movies"),
                                         QStringLiteral("[title"));
        QCOMPARE(Store::getLibraryVisibleFields(QStringLiteral("lib"), QStringLiteral("movies")),
                 (QStringList{"title", "year"}));
        // Duplicates are dropped and first positions kept: year, year, rating becomes year,
        // rating.
        ZirvConfig::instance().setString(QStringLiteral("library_visible_fields_lib_movies"),
                                         QStringLiteral("[\"year\",\"year\",\"rating\"]"));
        QCOMPARE(Store::getLibraryVisibleFields(QStringLiteral("lib"), QStringLiteral("movies")),
                 (QStringList{"year", "rating"}));
    }
};

// Runs the tests under a QCoreApplication, without a GUI. The .moc include that follows is needed
// because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestDisplaySettingsStore)
#include "tst_display_settings_store.moc"
