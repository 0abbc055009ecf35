#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/foundation/ordered_json.h"
#include "core/foundation/state_error.h"
#include "core/settings/danmaku_settings.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

class TestDanmakuSettings : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> _settings;

    // The settings as a restart finds them: the file loaded again, then init().
    std::unique_ptr<DanmakuSettings> restarted() {
        auto settings = std::make_unique<DanmakuSettings>(_settings->reload());
        settings->init();
        return settings;
    }

private Q_SLOTS:
    void init() { _settings.emplace(); }
    void cleanup() { _settings.reset(); }

    void defaults_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        auto row = [](const char* property, QVariant value) {
            QTest::newRow(property) << QString::fromLatin1(property) << value;
        };
        row("enabled", true);
        row("autoOpenPanelOnFail", true);
        row("chConvert", 0);
        row("fontSize", 1.2);
        row("opacity", 0.8);
        row("speed", 0.7);
        row("area", 0.2);
        row("fontWeight", 4);
        row("duration", 8.0);
        row("lineHeight", 1.2);
        row("blockTop", false);
        row("blockBottom", false);
        row("blockScroll", false);
        row("blockColor", false);
        row("blockKeywords", QStringList());
        row("blockSources", QStringList());
        row("massiveMode", false);
        row("timelineOffset", 0.0);
        row("borderEnabled", true);
        row("borderSize", 1.0);
        row("followVideoSpeed", true);
        row("customApiUrl", QString());
        row("danmakuSource", QStringLiteral("local"));
        row("priorityPlatform", QStringLiteral("auto"));
        row("studioSequentialMatch", true);
        row("fallbackAllPlatforms", true);
        row("previewFilterKeywords", QStringList{QStringLiteral("预告"), QStringLiteral("pv")});
        row("osdLineChartEnabled", true);
        row("osdLineChartTime", 10);
        row("autoRefreshEnabled", false);
        row("autoRefreshInterval", 60);
        row("manualSearchSources", QStringList());
        row("hasManualSearchSources", false);
    }
    // With no key in the file, and also before init() has run.
    void defaults() {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        DanmakuSettings settings(_settings->config());
        QCOMPARE(settings.property(qPrintable(property)), value);
        settings.init();
        QVERIFY(settings.isLoaded());
        QCOMPARE(settings.property(qPrintable(property)), value);
    }

    void theAbsentOnesGiveNoValue() {
        DanmakuSettings settings(_settings->config());
        settings.init();
        QCOMPARE(settings.getCustomApiUrl(), std::optional<QString>());
        QCOMPARE(settings.getManualSearchSources(), std::optional<QStringList>());
    }

    void everyPropertyIsBoundToOneKey() {
        const QMetaObject& meta = DanmakuSettings::staticMetaObject;
        int writable = 0;
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty p = meta.property(i);
            QVERIFY2(p.hasNotifySignal(), p.name());
            writable += p.isWritable() ? 1 : 0;
        }
        QCOMPARE(writable, 32);
    }

    void settersClampToTheRange_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QVariant>("given");
        QTest::addColumn<QVariant>("stored");
        auto row = [](const char* name, const char* property, const char* key, QVariant given,
                      QVariant stored) {
            QTest::newRow(name) << QString::fromLatin1(property) << QString::fromLatin1(key)
                                << given << stored;
        };
        row("font size above", "fontSize", "danmaku_font_size", 3.0, 2.0);
        row("font size at the low bound", "fontSize", "danmaku_font_size", 0.5, 0.5);
        row("opacity below", "opacity", "danmaku_opacity", 0.0, 0.1);
        row("opacity at the top", "opacity", "danmaku_opacity", 1.0, 1.0);
        row("speed below", "speed", "danmaku_speed", 0.1, 0.5);
        row("duration above", "duration", "danmaku_duration", 20.0, 16.0);
        row("duration at the low bound", "duration", "danmaku_duration", 2.0, 2.0);
        row("area above", "area", "danmaku_area", 1.5, 1.0);
        row("line height below", "lineHeight", "danmaku_line_height", -1.0, 0.0);
        row("border size above", "borderSize", "danmaku_border_size", 5.0, 3.0);
        row("font weight below", "fontWeight", "danmaku_font_weight", 0, 1);
        row("font weight at the top", "fontWeight", "danmaku_font_weight", 9, 9);
        row("script conversion above", "chConvert", "danmaku_ch_convert", 3, 2);
        row("refresh interval below", "autoRefreshInterval", "danmaku_auto_refresh_interval", 10,
            30);
        row("refresh interval above", "autoRefreshInterval", "danmaku_auto_refresh_interval", 301,
            300);
        row("chart time below", "osdLineChartTime", "danmaku_osd_line_chart_time", 0, 1);
        row("chart time above", "osdLineChartTime", "danmaku_osd_line_chart_time", 61, 60);
        row("timeline offset, any value", "timelineOffset", "danmaku_timeline_offset", -99.5,
            -99.5);
    }
    void settersClampToTheRange() {
        QFETCH(QString, property);
        QFETCH(QString, key);
        QFETCH(QVariant, given);
        QFETCH(QVariant, stored);
        DanmakuSettings settings(_settings->config());
        settings.init();
        QVERIFY(settings.setProperty(qPrintable(property), given));
        QCOMPARE(settings.property(qPrintable(property)), stored);
        const auto onDisk = _settings->onDisk()[key.toStdString()];
        if (stored.typeId() == QMetaType::Double) {
            // A decimal keeps its fraction in the file, 2.0 included.
            QVERIFY(onDisk.is_number_float());
            QCOMPARE(onDisk.get<double>(), stored.toDouble());
        } else {
            QVERIFY(onDisk.is_number_integer());
            QCOMPARE(onDisk.get<qint64>(), stored.toLongLong());
        }
        QCOMPARE(restarted()->property(qPrintable(property)), stored);
    }

    void valuesSurviveARestart_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        auto row = [](const char* property, QVariant value) {
            QTest::newRow(property) << QString::fromLatin1(property) << value;
        };
        row("enabled", false);
        row("autoOpenPanelOnFail", false);
        row("chConvert", 1);
        row("fontSize", 1.0);
        row("opacity", 0.5);
        row("speed", 1.5);
        row("area", 0.75);
        row("fontWeight", 7);
        row("duration", 10.0);
        row("lineHeight", 2.0);
        row("blockTop", true);
        row("blockBottom", true);
        row("blockScroll", true);
        row("blockColor", true);
        row("blockKeywords", QStringList{QStringLiteral("剧透"), QStringLiteral("剧透")});
        row("blockSources", QStringList{QStringLiteral("bilibili")});
        row("massiveMode", true);
        row("timelineOffset", 2.5);
        row("borderEnabled", false);
        row("borderSize", 2.0);
        row("followVideoSpeed", false);
        row("customApiUrl", QStringLiteral("https://comments.example.org "));
        row("danmakuSource", QStringLiteral("hybrid"));
        row("priorityPlatform", QStringLiteral("iqiyi"));
        row("studioSequentialMatch", false);
        row("fallbackAllPlatforms", false);
        row("previewFilterKeywords", QStringList());
        row("osdLineChartEnabled", false);
        row("osdLineChartTime", 30);
        row("autoRefreshEnabled", true);
        row("autoRefreshInterval", 120);
        row("manualSearchSources", QStringList());
    }
    // Texts are not trimmed and lists not deduplicated; an empty list stays
    // empty instead of falling back to the default.
    void valuesSurviveARestart() {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        DanmakuSettings settings(_settings->config());
        settings.init();
        const QMetaProperty meta = settings.metaObject()->property(
            settings.metaObject()->indexOfProperty(qPrintable(property)));
        QSignalSpy changed(&settings, meta.notifySignal());
        QVERIFY(settings.setProperty(qPrintable(property), value));
        QCOMPARE(settings.property(qPrintable(property)), value);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(restarted()->property(qPrintable(property)), value);
    }

    void chosenManualSourcesDifferFromNone() {
        DanmakuSettings settings(_settings->config());
        settings.init();
        settings.setManualSearchSources({});
        QCOMPARE(settings.getManualSearchSources(), std::optional<QStringList>(QStringList()));
        QVERIFY(settings.hasManualSearchSources());
        QCOMPARE(restarted()->getManualSearchSources(), std::optional<QStringList>(QStringList()));
    }

    void anEmptyCustomAddressRemovesTheKey_data() {
        QTest::addColumn<std::optional<QString>>("cleared");
        QTest::newRow("empty text") << std::optional<QString>(QString());
        QTest::newRow("no value") << std::optional<QString>();
    }
    void anEmptyCustomAddressRemovesTheKey() {
        QFETCH(std::optional<QString>, cleared);
        DanmakuSettings settings(_settings->config());
        settings.init();
        settings.setCustomApiUrl(QStringLiteral("https://comments.example.org"));
        QVERIFY(_settings->onDisk().contains("danmaku_custom_api_url"));
        settings.setCustomApiUrl(cleared);
        QCOMPARE(settings.getCustomApiUrl(), std::optional<QString>());
        QVERIFY(!_settings->onDisk().contains("danmaku_custom_api_url"));
        QVERIFY(!_settings->config().containsKey("danmaku_custom_api_url"));
    }

    void resettingThePreviewFilterStoresIt() {
        DanmakuSettings settings(_settings->config());
        settings.init();
        settings.setPreviewFilterKeywords({QStringLiteral("花絮")});
        settings.resetPreviewFilterKeywords();
        QCOMPARE(settings.getPreviewFilterKeywords(),
                 (QStringList{QStringLiteral("预告"), QStringLiteral("pv")}));
        QVERIFY(_settings->onDisk().contains("danmaku_preview_filter_keywords"));
    }

    // A null, or a value of another type than the key's, reads as unset: the
    // settings convert nothing.
    void oddStoredValuesGiveTheDefault() {
        nlohmann::ordered_json file = nlohmann::ordered_json::object();
        file["danmaku_enabled"] = nullptr;
        file["danmaku_font_size"] = 1;
        file["danmaku_font_weight"] = 5.0;
        file["danmaku_source"] = true;
        file["danmaku_block_keywords"] = nlohmann::ordered_json::array({"a", 1});
        file["danmaku_speed"] = 1.5;
        _settings->replaceFile(QByteArray::fromStdString(file.dump()));
        DanmakuSettings settings(_settings->config());
        settings.init();
        QCOMPARE(settings.getEnabled(), true);
        QCOMPARE(settings.getFontSize(), 1.2);
        QCOMPARE(settings.getFontWeight(), 4);
        QCOMPARE(settings.getDanmakuSource(), QStringLiteral("local"));
        QCOMPARE(settings.getBlockKeywords(), QStringList());
        QCOMPARE(settings.getSpeed(), 1.5);
    }

    // Before the first init() the setters write the file but the getters keep
    // giving the defaults; init() then picks the written values up.
    void beforeInitSettersOnlyWriteTheFile() {
        DanmakuSettings settings(_settings->config());
        QSignalSpy changed(&settings, &DanmakuSettings::fontSizeChanged);
        settings.setFontSize(1.8);
        QCOMPARE(settings.getFontSize(), 1.2);
        QCOMPARE(_settings->config().getDouble("danmaku_font_size"), std::optional<double>(1.8));
        QCOMPARE(changed.count(), 0);
        settings.init();
        QCOMPARE(settings.getFontSize(), 1.8);
        QCOMPARE(changed.count(), 1);
    }

    // init() again reads the file again and announces what changed only.
    void initAgainAnnouncesTheChanges() {
        DanmakuSettings settings(_settings->config());
        settings.init();
        QSignalSpy fontSize(&settings, &DanmakuSettings::fontSizeChanged);
        QSignalSpy speed(&settings, &DanmakuSettings::speedChanged);
        _settings->config().setDouble("danmaku_font_size", 0.9);
        QCOMPARE(settings.getFontSize(), 1.2);
        settings.init();
        QCOMPARE(settings.getFontSize(), 0.9);
        QCOMPARE(fontSize.count(), 1);
        QCOMPARE(speed.count(), 0);
    }

    void withoutSettingsFileTheStateError() {
        DanmakuSettings settings;
        const QString message =
            QStringLiteral("ZirvConfig not initialized. Call ZirvConfig.init() first.");
        try {
            settings.init();
            QFAIL("init() did not raise");
        } catch (const StateError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QVERIFY(!settings.isLoaded());
        QVERIFY_THROWS_EXCEPTION(StateError, settings.setEnabled(false));
        QCOMPARE(settings.getEnabled(), true);
    }

    void allValuesForTheSettingsPage() {
        DanmakuSettings settings(_settings->config());
        settings.init();
        settings.setOsdLineChartEnable(false);
        settings.setManualSearchSources({QStringLiteral("bilibili")});
        const QVariantMap all = settings.loadAll();
        QCOMPARE(all.size(), 31);
        QVERIFY(!all.contains(QStringLiteral("manualSearchSources")));
        QCOMPARE(all.value(QStringLiteral("osdLineChartEnabled")), QVariant(false));
        QVERIFY(all.value(QStringLiteral("customApiUrl")).isNull());
        QCOMPARE(all.value(QStringLiteral("previewFilterKeywords")),
                 QVariant(QStringList{QStringLiteral("预告"), QStringLiteral("pv")}));
        // The page's names are the properties' names.
        for (auto it = all.begin(); it != all.end(); ++it) {
            QVERIFY2(settings.metaObject()->indexOfProperty(qPrintable(it.key())) >= 0,
                     qPrintable(it.key()));
        }
    }
};

ZIRV_TEST_MAIN(TestDanmakuSettings, zirv_test::Setup::PathsAndLogger)
#include "tst_danmaku_settings.moc"
