/*
 * Checks subtitle language, mode and appearance as SubtitleSettingsStore keeps them in the shared
 * ZirvConfig. Appearance is a struct saved as one JSON text under a single key, so much of the
 * work is about reading that text: members that cannot be used fall back one by one, and text that
 * is no object falls back as a whole. The tests plant such text directly, or save a struct, reload
 * and compare.
 */
#include <QTest>

#include "core/foundation/state_error.h"
#include "core/settings/subtitle_settings_store.h"
#include "support/settings_fixture.h"

using Store = SubtitleSettingsStore;

namespace {
// Stores the text as given, bypassing saveSettings(), so that malformed or partial JSON can be fed
// to loadSettings(). Settings must be loaded first.
void storeAppearanceText(const QString& text) {
    ZirvConfig::instance().setString(QStringLiteral("subtitle_appearance_settings"), text);
}
}  // namespace

class TestSubtitleSettingsStore : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void init() { SettingsFixture::fresh(); }

    void raisesStateErrorBeforeSettingsAreLoaded() {
        ZirvConfig::resetForTesting();
        QVERIFY_THROWS_EXCEPTION(StateError, Store::loadSettings());
    }

    void defaults() {
        QCOMPARE(Store::getSubtitleLanguageSync(), QStringLiteral("auto"));
        QCOMPARE(Store::getSubtitleLanguage(), QStringLiteral("auto"));
        QCOMPARE(Store::getSubtitleMode(), QStringLiteral("default"));
        const SubtitleAppearanceSettings s = Store::loadSettings();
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
        Store::setSubtitleLanguage(QStringLiteral("zh_TW"));
        Store::setSubtitleMode(QStringLiteral("onlyforced"));
        QCOMPARE(Store::getSubtitleLanguageSync(), QStringLiteral("zh_TW"));
        QCOMPARE(Store::getSubtitleMode(), QStringLiteral("onlyforced"));
    }

    // A null member is treated like an absent one: dropShadow keeps its default while textSize is
    // taken over.
    void partialObjectKeepsOtherDefaults() {
        storeAppearanceText(QStringLiteral("{\"textSize\":\"large\",\"dropShadow\":null}"));
        SubtitleAppearanceSettings expected;
        expected.textSize = QStringLiteral("large");
        QVERIFY(Store::loadSettings() == expected);
    }

    // An integer is accepted for a fractional member and the reverse. Here 7.9 is cut to 7, not
    // rounded to 8, and an opacity of 0 is kept rather than taken as unset.
    void numbersAcceptBothKinds() {
        storeAppearanceText(
            QStringLiteral("{\"positionBottom\":7.9,\"borderSize\":1,"
                           "\"textBackgroundOpacity\":0}"));
        const SubtitleAppearanceSettings s = Store::loadSettings();
        QCOMPARE(s.positionBottom, 7);
        QCOMPARE(s.borderSize, 1.0);
        QCOMPARE(s.textBackgroundOpacity, 0.0);
    }

    void unreadableTextGivesDefaults_data() {
        QTest::addColumn<QString>("stored");
        QTest::newRow("broken") << "{\"textSize\":";
        // This row and the next are valid JSON, but not objects, so parsing succeeds and the kind
        // of the result has to be checked too.
        QTest::newRow("array") << "[1,2]";
        QTest::newRow("number") << "42";
        QTest::newRow("empty") << "";
    }
    void unreadableTextGivesDefaults() {
        QFETCH(QString, stored);
        storeAppearanceText(stored);
        QVERIFY(Store::loadSettings() == SubtitleAppearanceSettings());
    }

    // A wrong kind costs only the member concerned. The number 3 is not turned into text and
    // "high" is ignored, but the colour beside them still applies.
    void memberOfAnotherKindKeepsItsDefault() {
        storeAppearanceText(QStringLiteral(
            "{\"textSize\":3,\"positionBottom\":\"high\",\"textColor\":\"#ff0000\"}"));
        SubtitleAppearanceSettings expected;
        expected.textColor = QStringLiteral("#ff0000");
        QVERIFY(Store::loadSettings() == expected);
    }

    void saveThenLoad() {
        const SubtitleAppearanceSettings s =
            SubtitleAppearanceSettings().copyWith({.textSize = QStringLiteral("larger"),
                                                   .textBackgroundOpacity = 0.5,
                                                   .positionBottom = 12,
                                                   .borderSize = 2.0});
        // Fields not named in copyWith() keep the value of the object it was called on.
        QCOMPARE(s.textColor, QStringLiteral("#ffffff"));
        Store::saveSettings(s);
        ZirvConfig::resetForTesting();
        ZirvConfig::init();
        QVERIFY(Store::loadSettings() == s);
        const auto text =
            SettingsFixture::onDisk()["subtitle_appearance_settings"].get<std::string>();
        // Fixes the exact text: compact, in this member order, with 12 written as an integer and
        // 2.0 keeping its fraction.
        QCOMPARE(QString::fromStdString(text),
                 QStringLiteral("{\"textSize\":\"larger\",\"textColor\":\"#ffffff\","
                                "\"textBackground\":\"transparent\",\"textBackgroundOpacity\":0.5,"
                                "\"dropShadow\":\"none\",\"positionBottom\":12,"
                                "\"borderColor\":\"#000000\",\"borderSize\":2.0}"));
    }

    void resetRemovesTheKey() {
        // Saving first puts the key there, so its absence below is the work of resetToDefaults(),
        // which deletes it instead of storing default values.
        Store::saveSettings(
            SubtitleAppearanceSettings().copyWith({.textSize = QStringLiteral("small")}));
        Store::resetToDefaults();
        QVERIFY(!SettingsFixture::onDisk().contains("subtitle_appearance_settings"));
        QVERIFY(Store::loadSettings() == SubtitleAppearanceSettings());
    }

    // Whole sizes lose their decimals and others get one. Wholeness is judged before rounding, so
    // 1.04 shows as "1.0 px" while 1.0 shows as "1 px". The exact half 1.25 rounds up to 1.3.
    void formatBorderSize_data() {
        QTest::addColumn<double>("size");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0.4") << 0.4 << "0.4 px";
        QTest::newRow("1.0") << 1.0 << "1 px";
        QTest::newRow("2.0") << 2.0 << "2 px";
        QTest::newRow("0") << 0.0 << "0 px";
        QTest::newRow("1.25") << 1.25 << "1.3 px";
        QTest::newRow("1.04") << 1.04 << "1.0 px";
    }
    void formatBorderSize() {
        QFETCH(double, size);
        QFETCH(QString, expected);
        QCOMPARE(Store::formatBorderSize(size), expected);
    }
};

QTEST_GUILESS_MAIN(TestSubtitleSettingsStore)
#include "tst_subtitle_settings_store.moc"
