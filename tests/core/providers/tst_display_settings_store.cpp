/*
 * Checks the display settings store directly over a config: the names of its keys, its defaults,
 * its change signals and what it makes of unusable text. Tests write through setters, meta-object
 * properties or the raw config and read back by another of these ways, so that the two ends check
 * each other. App-wide settings have fixed keys, while library settings add the library id, and
 * for visible fields the view as well. The fixture's fresh and drop run around each test, and
 * store(), config() and settings() then reach the current objects.
 */
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/foundation/ordered_json.h"
#include "core/foundation/state_error.h"
#include "core/providers/core_providers.h"
#include "core/providers/settings_providers.h"
#include "core/settings/display_settings_store.h"
#include "support/settings_fixture.h"
#include "support/store_fixture.h"
#include "support/test_main.h"

// QObject has to stay the first base, as moc requires. The fixture is a private base, so its
// helpers are for use inside this class.
class TestDisplaySettingsStore : public QObject, StoreFixture<DisplaySettingsStore> {
    Q_OBJECT

private Q_SLOTS:
    void init() { fresh(); }
    void cleanup() { drop(); }

    // The store of a scope is over the scope's settings; a scope without
    // them raises the settings' state error.
    void theScopeBuildsItOverItsSettings() {
        // The lambda writes through the scope's store, and the next check reads the value from
        // this test's own config, which shows that both work on the same settings.
        QVERIFY(scopeBuildsItOverItsSettings(
            displaySettingsStoreProvider,
            [](DisplaySettingsStore& scoped) { scoped.setTheme(QStringLiteral("oled")); }));
        QCOMPARE(config().getString(QStringLiteral("display_theme")), QStringLiteral("oled"));
    }

    // Each property announces a change of its own key, whoever writes it, and
    // stays quiet when the value stays.
    void propertiesFollowTheirKeys_data() {
        // Each row's value differs from the default of its property, such as false for
        // enableHomeHero, which is true by default. A new row has to keep to this: the first write
        // must be a real change, and removing the key must bring back a different value.
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("theme") << "theme"
                               << "display_theme" << QVariant(QStringLiteral("oled"));
        QTest::newRow("accent") << "accentColor"
                                << "display_accent_color" << QVariant(QStringLiteral("pink"));
        QTest::newRow("locale") << "dateTimeLocale"
                                << "display_date_time_locale" << QVariant(QStringLiteral("ja"));
        QTest::newRow("layout") << "layoutMode"
                                << "layout_mode" << QVariant(QStringLiteral("tv"));
        QTest::newRow("hero algorithm")
            << "heroCarouselAlgorithm"
            << "hero_carousel_algorithm" << QVariant(QStringLiteral("random"));
        QTest::newRow("home hero") << "enableHomeHero"
                                   << "enable_home_hero" << QVariant(false);
        QTest::newRow("backdrops") << "enableBackdrops"
                                   << "enable_backdrops" << QVariant(true);
        QTest::newRow("poster") << "showPoster"
                                << "show_poster" << QVariant(false);
        QTest::newRow("logo") << "showLogoAsTitle"
                              << "show_logo_as_title" << QVariant(true);
        QTest::newRow("poster background") << "usePosterAsDetailBackground"
                                           << "use_poster_as_detail_background" << QVariant(true);
        QTest::newRow("hide played") << "hidePlayedInLatest"
                                     << "hide_played_in_latest" << QVariant(true);
        QTest::newRow("backdrop paths")
            << "customBackdropPaths"
            << "custom_backdrop_paths" << QVariant(QStringList{QStringLiteral("/a.png")});
    }
    void propertiesFollowTheirKeys() {
        QFETCH(QString, property);
        QFETCH(QString, key);
        QFETCH(QVariant, value);
        // Goes through the meta-object, by property name, so that one body serves all rows. A
        // misspelled name gives index -1 and with it an invalid property, which the next check
        // reports before it is used.
        const QMetaProperty meta = store().metaObject()->property(
            store().metaObject()->indexOfProperty(qPrintable(property)));
        QVERIFY(meta.isValid() && meta.hasNotifySignal());
        QSignalSpy changes(&store(), meta.notifySignal());
        // A control on the signals: themeChanged must stay silent for the other properties. In the
        // theme row both spies watch the same signal, hence the expected 1 there.
        QSignalSpy others(&store(), &DisplaySettingsStore::themeChanged);

        QVERIFY(meta.write(&store(), value));
        QCOMPARE(meta.read(&store()), value);
        QVERIFY(config().containsKey(key));
        QCOMPARE(changes.count(), 1);
        // Writing the same value again succeeds but is no change, so the count stays at 1. Without
        // this, a binding that writes back what it reads could keep setting itself off.
        QVERIFY(meta.write(&store(), value));
        QCOMPARE(changes.count(), 1);
        // A key the store does not own announces nothing.
        config().setString(QStringLiteral("library_sort_by_x"), QStringLiteral("Name"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(others.count(), property == QLatin1String("theme") ? 1 : 0);
        // Another writer of the key: the property follows, and says so.
        config().remove(key);
        // Removing the key takes the property from the row's value back to its default, which is
        // the second change.
        QCOMPARE(changes.count(), 2);
        QVERIFY(meta.read(&store()) != value);
    }

    void appWideDefaults() {
        QCOMPARE(store().getTheme(), QStringLiteral("dark"));
        QCOMPARE(store().getAccentColor(), QStringLiteral("emby"));
        QCOMPARE(store().getDateTimeLocale(), QStringLiteral("auto"));
        QCOMPARE(store().getLayoutMode(), QStringLiteral("auto"));
        QCOMPARE(store().getHeroCarouselAlgorithm(), QStringLiteral("latest"));
        QCOMPARE(store().getEnableHomeHero(), true);
        QCOMPARE(store().getEnableBackdrops(), false);
        QCOMPARE(store().getShowPoster(), true);
        QCOMPARE(store().getShowLogoAsTitle(), false);
        QCOMPARE(store().getUsePosterAsDetailBackground(), false);
        QCOMPARE(store().getHidePlayedInLatest(), false);
        // The getter gives false both for an absent key and for a stored false; this tells the two
        // apart.
        QCOMPARE(store().hasHidePlayedInLatest(), false);
        QCOMPARE(store().getCustomBackdropPaths(), QStringList());
    }

    void appWideRoundTrip() {
        store().setTheme(QStringLiteral("oled"));
        store().setAccentColor(QStringLiteral("pink"));
        store().setDateTimeLocale(QStringLiteral("ja"));
        store().setLayoutMode(QStringLiteral("tv"));
        store().setHeroCarouselAlgorithm(QStringLiteral("random"));
        store().setEnableHomeHero(false);
        store().setEnableBackdrops(true);
        store().setShowPoster(false);
        store().setShowLogoAsTitle(true);
        store().setUsePosterAsDetailBackground(true);
        // Deliberately the same as the default. The getter alone could not show that it was
        // stored, so the reloaded store is also asked whether it has the value.
        store().setHidePlayedInLatest(false);
        // One path has quotes and the other non-ASCII characters, so the text has to survive JSON
        // escaping and the encoding of the file.
        store().setCustomBackdropPaths(
            {QStringLiteral("C:/a \"b\".jpg"), QStringLiteral("/壁纸.png")});

        // A second store over the reloaded settings, so a value held just by the first store
        // object would not be found.
        DisplaySettingsStore reloaded(settings().reload());
        QCOMPARE(reloaded.getTheme(), QStringLiteral("oled"));
        QCOMPARE(reloaded.getAccentColor(), QStringLiteral("pink"));
        QCOMPARE(reloaded.getDateTimeLocale(), QStringLiteral("ja"));
        QCOMPARE(reloaded.getLayoutMode(), QStringLiteral("tv"));
        QCOMPARE(reloaded.getHeroCarouselAlgorithm(), QStringLiteral("random"));
        QCOMPARE(reloaded.getEnableHomeHero(), false);
        QCOMPARE(reloaded.getEnableBackdrops(), true);
        QCOMPARE(reloaded.getShowPoster(), false);
        QCOMPARE(reloaded.getShowLogoAsTitle(), true);
        QCOMPARE(reloaded.getUsePosterAsDetailBackground(), true);
        QCOMPARE(reloaded.getHidePlayedInLatest(), false);
        QCOMPARE(reloaded.hasHidePlayedInLatest(), true);
        QCOMPARE(reloaded.getCustomBackdropPaths(),
                 (QStringList{QStringLiteral("C:/a \"b\".jpg"), QStringLiteral("/壁纸.png")}));
        // Stored as compact JSON text inside a string value.
        QVERIFY(settings().onDisk()["custom_backdrop_paths"] ==
                "[\"C:/a \\\"b\\\".jpg\",\"/壁纸.png\"]");
    }

    void customBackdropPathsFallBack_data() {
        // Covers text that does not parse, a valid array without entries, no text at all, and
        // valid JSON of the wrong type. The cut-off array gives an empty list too: its readable
        // first entry "a.jpg" is not rescued.
        QTest::addColumn<QString>("stored");
        QTest::newRow("broken array") << "[\"a.jpg\",";
        QTest::newRow("empty array") << "[]";
        QTest::newRow("empty text") << "";
        QTest::newRow("not an array") << "{\"a\":1}";
    }
    void customBackdropPathsFallBack() {
        QFETCH(QString, stored);
        // Written through the config because the store's setter takes a list and could not produce
        // such text.
        config().setString(QStringLiteral("custom_backdrop_paths"), stored);
        QCOMPARE(store().getCustomBackdropPaths(), QStringList());
    }

    void libraryDefaults() {
        const QString lib = QStringLiteral("lib1");
        QCOMPARE(store().getLibraryViewMode(lib), QStringLiteral("poster"));
        QCOMPARE(store().getLibraryImageSize(lib), QStringLiteral("default"));
        QCOMPARE(store().getLibrarySortBy(lib), QStringLiteral("SortName"));
        QCOMPARE(store().getLibrarySortOrder(lib), QStringLiteral("Ascending"));
        QCOMPARE(store().getLibraryGroupBySeries(lib), false);
        // The default fields depend on the view: movies show title and year, episodes and genres
        // the title alone.
        QCOMPARE(store().getLibraryVisibleFields(lib, QStringLiteral("movies")),
                 (QStringList{"title", "year"}));
        QCOMPARE(store().getLibraryVisibleFields(lib, QStringLiteral("episodes")),
                 QStringList{"title"});
        QCOMPARE(store().getLibraryVisibleFields(lib, QStringLiteral("genres")),
                 QStringList{"title"});
    }

    void librariesKeepSeparateSettings() {
        store().setLibrarySortOrder(QStringLiteral("a"), QStringLiteral("Descending"));
        store().setLibrarySortBy(QStringLiteral("b"), QStringLiteral("DateCreated"));
        store().setLibraryViewMode(QStringLiteral("a"), QStringLiteral("list"));
        store().setLibraryImageSize(QStringLiteral("a"), QStringLiteral("large"));
        store().setLibraryGroupBySeries(QStringLiteral("b"), true);
        // Sort order, sort field and grouping are read for both libraries: the one that was set
        // has the new value, the other still has its default.
        QCOMPARE(store().getLibrarySortOrder(QStringLiteral("a")), QStringLiteral("Descending"));
        QCOMPARE(store().getLibrarySortOrder(QStringLiteral("b")), QStringLiteral("Ascending"));
        QCOMPARE(store().getLibrarySortBy(QStringLiteral("a")), QStringLiteral("SortName"));
        QCOMPARE(store().getLibrarySortBy(QStringLiteral("b")), QStringLiteral("DateCreated"));
        QCOMPARE(store().getLibraryViewMode(QStringLiteral("a")), QStringLiteral("list"));
        QCOMPARE(store().getLibraryImageSize(QStringLiteral("a")), QStringLiteral("large"));
        QCOMPARE(store().getLibraryGroupBySeries(QStringLiteral("a")), false);
        QCOMPARE(store().getLibraryGroupBySeries(QStringLiteral("b")), true);
        // A key is the setting's name, an underscore and the library id, so the sort order of "a"
        // is under library_sort_order_a. The list follows the order of the five writes, and it is
        // exact: reading a default, as done above for the other library, must not store a key.
        QCOMPARE(config().keys(),
                 (QStringList{"library_sort_order_a", "library_sort_by_b", "library_view_mode_a",
                              "library_image_size_a", "library_group_by_series_b"}));
    }

    void visibleFieldsPerView() {
        // The setter takes the view last, after the fields, while the getter takes it second. Two
        // fields are stored because the default for genres is the title alone, so the year can
        // come from the stored text alone.
        store().setLibraryVisibleFields(QStringLiteral("lib"), {"title", "year"},
                                        QStringLiteral("genres"));
        QVERIFY(settings().onDisk()["library_visible_fields_lib_genres"] == "[\"title\",\"year\"]");
        QCOMPARE(store().getLibraryVisibleFields(QStringLiteral("lib"), QStringLiteral("genres")),
                 (QStringList{"title", "year"}));
        // Other views of the same library keep their defaults.
        QCOMPARE(store().getLibraryVisibleFields(QStringLiteral("lib"), QStringLiteral("episodes")),
                 QStringList{"title"});
    }

    void visibleFieldsFallBackOnBrokenText() {
        // Text that does not parse gives the default of the view, here title and year, and not an
        // empty list as it does for the backdrop paths.
        config().setString(QStringLiteral("library_visible_fields_lib_movies"),
                           QStringLiteral("[title"));
        QCOMPARE(store().getLibraryVisibleFields(QStringLiteral("lib"), QStringLiteral("movies")),
                 (QStringList{"title", "year"}));
        // Repeated fields are dropped and the order is kept: year, year, rating becomes year,
        // rating. The default title is not mixed into a list that could be read.
        config().setString(QStringLiteral("library_visible_fields_lib_movies"),
                           QStringLiteral("[\"year\",\"year\",\"rating\"]"));
        QCOMPARE(store().getLibraryVisibleFields(QStringLiteral("lib"), QStringLiteral("movies")),
                 (QStringList{"year", "rating"}));
    }
};

ZIRV_TEST_MAIN(TestDisplaySettingsStore)
#include "tst_display_settings_store.moc"
