/*
 * Checks the store that keeps the subtitle language, mode and appearance in the settings. Language
 * and mode have plain keys, while the eight appearance fields share one key that holds a JSON
 * text. The tests write either through the store or straight into the settings and read back on
 * the other side. Loading has to cope with whatever text it finds: a member it cannot use falls
 * back alone, and a text that is no JSON object gives all the defaults.
 */
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/foundation/ordered_json.h"
#include "core/foundation/state_error.h"
#include "core/providers/core_providers.h"
#include "core/providers/settings_providers.h"
#include "core/settings/subtitle_settings_store.h"
#include "support/settings_fixture.h"
#include "support/store_fixture.h"
#include "support/test_main.h"

using Store = SubtitleSettingsStore;

// QObject has to be the first base for moc. The fixture base supplies config(), settings() and
// store(), which are there to use between fresh() and drop().
class TestSubtitleSettingsStore : public QObject, StoreFixture<SubtitleSettingsStore> {
    Q_OBJECT

    void storeAppearanceText(const QString& text) {
        // Goes past the store, so a test can plant text that the store would never write itself.
        config().setString(QStringLiteral("subtitle_appearance_settings"), text);
    }

private Q_SLOTS:
    void init() { fresh(); }
    void cleanup() { drop(); }

    // The store of a scope is over the scope's settings; a scope without
    // them raises the settings' state error.
    void theScopeBuildsItOverItsSettings() {
        QVERIFY(scopeBuildsItOverItsSettings(subtitleSettingsStoreProvider,
                                             [](SubtitleSettingsStore& scoped) {
                                                 scoped.setSubtitleMode(QStringLiteral("always"));
                                             }));
        // The mode was written through the scope's store and is read here from the fixture's
        // settings, which shows that both work on the same ones.
        QCOMPARE(config().getString(QStringLiteral("subtitle_mode")), QStringLiteral("always"));
    }

    // Each property announces a change of its key, whoever writes it.
    void propertiesFollowTheirKeys() {
        QSignalSpy language(&store(), &SubtitleSettingsStore::subtitleLanguageChanged);
        QSignalSpy mode(&store(), &SubtitleSettingsStore::subtitleModeChanged);
        QSignalSpy appearance(&store(), &SubtitleSettingsStore::appearanceChanged);

        QVERIFY(store().setProperty("subtitleLanguage", QStringLiteral("ja")));
        // The same value a second time still succeeds as a property write but changes nothing, so
        // the count below stays at 1.
        QVERIFY(store().setProperty("subtitleLanguage", QStringLiteral("ja")));
        QCOMPARE(language.count(), 1);
        // Written without the store, which must still notice. No event loop runs before the count
        // is read, so the signal has to be sent during the write itself.
        config().setString(QStringLiteral("subtitle_mode"), QStringLiteral("always"));
        QCOMPARE(store().property("subtitleMode").toString(), QStringLiteral("always"));
        QCOMPARE(mode.count(), 1);

        const auto larger =
            SubtitleAppearanceSettings().copyWith({.textSize = QStringLiteral("larger")});
        QVERIFY(store().setProperty("appearance", QVariant::fromValue(larger)));
        QVERIFY(store().property("appearance").value<SubtitleAppearanceSettings>() == larger);
        QCOMPARE(appearance.count(), 1);
        // Removing the appearance key counts as a change of it. Language and mode have keys of
        // their own, so their counts stay at 1.
        store().resetToDefaults();
        QCOMPARE(appearance.count(), 2);
        QCOMPARE(language.count(), 1);
        QCOMPARE(mode.count(), 1);
    }

    void defaults() {
        QCOMPARE(store().getSubtitleLanguageSync(), QStringLiteral("auto"));
        QCOMPARE(store().getSubtitleLanguage(), QStringLiteral("auto"));
        QCOMPARE(store().getSubtitleMode(), QStringLiteral("default"));
        const SubtitleAppearanceSettings s = store().loadSettings();
        QCOMPARE(s.textSize, QStringLiteral("medium"));
        QCOMPARE(s.textColor, QStringLiteral("#ffffff"));
        QCOMPARE(s.textBackground, QStringLiteral("transparent"));
        QCOMPARE(s.textBackgroundOpacity, 1.0);
        QCOMPARE(s.dropShadow, QStringLiteral("none"));
        QCOMPARE(s.positionBottom, 5);
        QCOMPARE(s.borderColor, QStringLiteral("#000000"));
        QCOMPARE(s.borderSize, 0.4);
    }

    void languageAndModeRoundTrip() {
        store().setSubtitleLanguage(QStringLiteral("zh_TW"));
        store().setSubtitleMode(QStringLiteral("onlyforced"));
        QCOMPARE(store().getSubtitleLanguageSync(), QStringLiteral("zh_TW"));
        QCOMPARE(store().getSubtitleMode(), QStringLiteral("onlyforced"));
    }

    void partialObjectKeepsOtherDefaults() {
        // A null member is treated like a missing one: dropShadow keeps "none" while textSize is
        // taken over.
        storeAppearanceText(QStringLiteral("{\"textSize\":\"large\",\"dropShadow\":null}"));
        SubtitleAppearanceSettings expected;
        expected.textSize = QStringLiteral("large");
        QVERIFY(store().loadSettings() == expected);
    }

    void numbersAcceptBothKinds() {
        // A whole number field takes a fraction and cuts it off, so 7.9 becomes 7 and not 8. The
        // fractional fields take whole numbers, 1 as 1.0 and 0 as 0.0.
        storeAppearanceText(
            QStringLiteral("{\"positionBottom\":7.9,\"borderSize\":1,"
                           "\"textBackgroundOpacity\":0}"));
        const SubtitleAppearanceSettings s = store().loadSettings();
        QCOMPARE(s.positionBottom, 7);
        QCOMPARE(s.borderSize, 1.0);
        QCOMPARE(s.textBackgroundOpacity, 0.0);
    }

    void unreadableTextGivesDefaults_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("broken") << "{\"textSize\":";
        // This and the next row are valid JSON but no object, so parsing alone does not catch
        // them; the kind of the result has to be looked at before any member is.
        QTest::newRow("array") << "[1,2]";
        QTest::newRow("number") << "42";
        QTest::newRow("empty") << "";
    }
    void unreadableTextGivesDefaults() {
        QFETCH(QString, stored);
        storeAppearanceText(stored);
        QVERIFY(store().loadSettings() == SubtitleAppearanceSettings());
    }

    void memberOfAnotherKindKeepsItsDefault() {
        // The number for a text and the text for a number are passed over one by one, and the good
        // colour beside them still counts. One bad member must not throw away the rest.
        storeAppearanceText(QStringLiteral(
            "{\"textSize\":3,\"positionBottom\":\"high\",\"textColor\":\"#ff0000\"}"));
        SubtitleAppearanceSettings expected;
        expected.textColor = QStringLiteral("#ff0000");
        QVERIFY(store().loadSettings() == expected);
    }

    void saveThenLoad() {
        const SubtitleAppearanceSettings s =
            SubtitleAppearanceSettings().copyWith({.textSize = QStringLiteral("larger"),
                                                   .textBackgroundOpacity = 0.5,
                                                   .positionBottom = 12,
                                                   .borderSize = 2.0});
        QCOMPARE(s.textColor, QStringLiteral("#ffffff"));
        store().saveSettings(s);
        // A second store over reloaded settings does the loading, so the values have to come back
        // from what was saved and not from the first store.
        QVERIFY(SubtitleSettingsStore(settings().reload()).loadSettings() == s);
        // The appearance is stored as a string that itself holds JSON, not as a nested object,
        // hence the read as std::string.
        const auto text = settings().onDisk()["subtitle_appearance_settings"].get<std::string>();
        // Compares the exact text, so the order of the members and the way numbers are written are
        // fixed too: a border of 2.0 keeps its ".0". Sorted keys would fail here although they
        // load the same.
        QCOMPARE(QString::fromStdString(text),
                 QStringLiteral("{\"textSize\":\"larger\",\"textColor\":\"#ffffff\","
                                "\"textBackground\":\"transparent\",\"textBackgroundOpacity\":0.5,"
                                "\"dropShadow\":\"none\",\"positionBottom\":12,"
                                "\"borderColor\":\"#000000\",\"borderSize\":2.0}"));
    }

    void resetRemovesTheKey() {
        store().saveSettings(
            SubtitleAppearanceSettings().copyWith({.textSize = QStringLiteral("small")}));
        store().resetToDefaults();
        // The key has to be gone, not filled with default values, so that later loads get whatever
        // the defaults are then.
        QVERIFY(!settings().onDisk().contains("subtitle_appearance_settings"));
        QVERIFY(store().loadSettings() == SubtitleAppearanceSettings());
    }

    void formatBorderSize_data() {
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0.4") << 0.4 << "0.4 px";
        // Whole sizes are shown without a decimal, others with one.
        QTest::newRow("1.0") << 1.0 << "1 px";
        QTest::newRow("2.0") << 2.0 << "2 px";
        QTest::newRow("0") << 0.0 << "0 px";
        // 1.25 lies exactly between 1.2 and 1.3 and can be held exactly as a double, so this row
        // fixes that a half goes up.
        QTest::newRow("1.25") << 1.25 << "1.3 px";
        // Whether a size is whole is decided before rounding: 1.04 rounds to 1.0 but is not whole,
        // so it keeps its decimal where 1.0 gives "1 px".
        QTest::newRow("1.04") << 1.04 << "1.0 px";
    }
    void formatBorderSize() {
        QFETCH(double, size);
        QFETCH(QString, expected);
        QCOMPARE(Store::formatBorderSize(size), expected);
    }
};

ZIRV_TEST_MAIN(TestSubtitleSettingsStore)
#include "tst_subtitle_settings_store.moc"
