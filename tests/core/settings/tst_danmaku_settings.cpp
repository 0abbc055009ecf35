/*
 * Checks DanmakuSettings at three levels: the value in memory, the JSON file on disk, and a second
 * store built from the reloaded file. Many tests are tables that name a property as text and go
 * through Qt's property system, so one test body serves booleans, numbers, texts and lists. A
 * setter call is followed through clamping or refusal, the change signal, the log line and the
 * file. Later tests cover deferred writes on a hand-driven clock, rereading after a foreign
 * change, and use before init() or without a settings file. The tests share only the settings
 * fixture, which is rebuilt around each run.
 */
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/foundation/ordered_json.h"
#include "core/foundation/state_error.h"
#include "core/logging/sanitizing_output.h"
#include "core/settings/danmaku_settings.h"
#include "support/log_capture.h"
#include "support/settings_fixture.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

// The text in front of the key in the warning for a value of the wrong type. Counting the lines
// that hold it tells how many such values were met, and in one test how often the file was read.
const QString kMistyped = QStringLiteral("弹幕设置类型无效，使用默认值: ");

}  // namespace

class TestDanmakuSettings : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> _settings;

    // The settings as a restart finds them: the file loaded again, then init().
    std::unique_ptr<DanmakuSettings> restarted() {
        // Independent of the store under test, which may still be alive: it sees only what has
        // reached the file. A deferred change that is still waiting does not show up here.
        auto settings = std::make_unique<DanmakuSettings>(_settings->reload());
        settings->init();
        return settings;
    }

private Q_SLOTS:
    // Qt Test calls init() and cleanup() around each data row as well as each plain test, so no
    // row sees a file that an earlier one wrote.
    void init() { _settings.emplace(); }
    void cleanup() { _settings.reset(); }

    void defaults_data() {
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("value");
        // The property name also serves as the row name, so a failure names the setting directly.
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
        // As a property, an unset source list looks the same as an empty one. The read-only flag
        // in the next row tells them apart.
        row("manualSearchSources", QStringList());
        row("hasManualSearchSources", false);
    }
    // With no key in the file, and also before init() has run.
    void defaults() {
        QFETCH(QString, property);
        QFETCH(QVariant, value);
        // The first comparison runs before init(), so the defaults must come from the object
        // itself and not from reading the file.
        DanmakuSettings settings(_settings->config());
        QCOMPARE(settings.property(qPrintable(property)), value);
        settings.init();
        QVERIFY(settings.isLoaded());
        QCOMPARE(settings.property(qPrintable(property)), value);
    }

    void theAbsentOnesGiveNoValue() {
        DanmakuSettings settings(_settings->config());
        settings.init();
        // The property form gives an empty text or list for these two, as the table of defaults
        // shows. Only the optional getters can say that nothing was set.
        QCOMPARE(settings.getCustomApiUrl(), std::optional<QString>());
        QCOMPARE(settings.getManualSearchSources(), std::optional<QStringList>());
    }

    void everyPropertyIsBoundToOneKey() {
        const QMetaObject& meta = DanmakuSettings::staticMetaObject;
        int writable = 0;
        // Starting at propertyOffset() leaves out what QObject brings along, such as objectName.
        for (int i = meta.propertyOffset(); i < meta.propertyCount(); ++i) {
            const QMetaProperty p = meta.property(i);
            // The restart test spies on the notify signal it finds through the property, so a
            // property without one could not be tested there.
            QVERIFY2(p.hasNotifySignal(), p.name());
            writable += p.isWritable() ? 1 : 0;
        }
        // The restart table has one row for each of these 32. A new writable property changes this
        // count, which is the reminder to add its row to the tables.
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
        // Rows above or below a range expect the nearest bound: 3.0 becomes 2.0 here. Rows at a
        // bound expect the value unchanged, which shows that the bounds belong to the range.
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
        // The offset has no range, so even a large negative value must come back as given.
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
        // setProperty() returns false for an unknown name or a value that cannot be converted, so
        // a misspelt row fails here and not in a later comparison.
        QVERIFY(settings.setProperty(qPrintable(property), given));
        QCOMPARE(settings.property(qPrintable(property)), stored);
        const auto onDisk = _settings->onDisk()[key.toStdString()];
        // The type of the expected value picks the branch. Comparing numbers alone would not do:
        // an integer 2 in the file also reads as 2.0, so the stored JSON type is checked first.
        if (stored.typeId() == QMetaType::Double) {
            // A decimal keeps its fraction in the file, 2.0 included.
            QVERIFY(onDisk.is_number_float());
            QCOMPARE(onDisk.get<double>(), stored.toDouble());
        } else {
            QVERIFY(onDisk.is_number_integer());
            QCOMPARE(onDisk.get<qint64>(), stored.toLongLong());
        }
        // The restarted store must read the clamped value, not the one given: for a font size of
        // 3.0 that is 2.0.
        QCOMPARE(restarted()->property(qPrintable(property)), stored);
    }

    // The values lie inside their ranges and differ from the defaults, because the test expects
    // exactly one change signal per row. The one that looks equal is the empty list of manual
    // sources.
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
        // The same keyword twice, to show that duplicates are kept.
        row("blockKeywords", QStringList{QStringLiteral("剧透"), QStringLiteral("剧透")});
        row("blockSources", QStringList{QStringLiteral("bilibili")});
        row("massiveMode", true);
        row("timelineOffset", 2.5);
        row("borderEnabled", false);
        row("borderSize", 2.0);
        row("followVideoSpeed", false);
        row("customApiUrl", QStringLiteral("https://comments.example.org/api/"));
        row("danmakuSource", QStringLiteral("hybrid"));
        // The blank at the end is deliberate: it must still be there after the restart.
        row("priorityPlatform", QStringLiteral("iqiyi "));
        row("studioSequentialMatch", false);
        row("fallbackAllPlatforms", false);
        // The default here is a list of two words, so an empty list read back proves that the
        // stored list won over the default.
        row("previewFilterKeywords", QStringList());
        row("osdLineChartEnabled", false);
        row("osdLineChartTime", 30);
        row("autoRefreshEnabled", true);
        row("autoRefreshInterval", 120);
        // The property reads as an empty list before and after. The signal still comes, because
        // the setting goes from unset to chosen.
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
        // The signal is looked up from the property's own metadata, so a property tied to the
        // wrong signal would fail the count below.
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
        // An empty choice is a value of its own and must stay distinct from no choice, in memory
        // and after a restart.
        QCOMPARE(settings.getManualSearchSources(), std::optional<QStringList>(QStringList()));
        QVERIFY(settings.hasManualSearchSources());
        QCOMPARE(restarted()->getManualSearchSources(), std::optional<QStringList>(QStringList()));
    }

    void anEmptyCustomAddressRemovesTheKey_data() {
        // The column holds an optional, so that both ways of clearing, an empty text and no value,
        // run through the same setter and must end alike.
        QTest::addColumn<std::optional<QString>>("cleared");
        QTest::newRow("empty text") << std::optional<QString>(QString());
        QTest::newRow("no value") << std::optional<QString>();
    }
    void anEmptyCustomAddressRemovesTheKey() {
        QFETCH(std::optional<QString>, cleared);
        DanmakuSettings settings(_settings->config());
        settings.init();
        settings.setCustomApiUrl(QStringLiteral("https://comments.example.org"));
        // Makes sure the key was written at all; otherwise its absence further down would prove
        // nothing.
        QVERIFY(_settings->onDisk().contains("danmaku_custom_api_url"));
        settings.setCustomApiUrl(cleared);
        QCOMPARE(settings.getCustomApiUrl(), std::optional<QString>());
        QVERIFY(!_settings->onDisk().contains("danmaku_custom_api_url"));
        // The key has to be gone from the loaded configuration as well as from the file.
        QVERIFY(!_settings->config().containsKey("danmaku_custom_api_url"));
    }

    void resettingThePreviewFilterStoresIt() {
        DanmakuSettings settings(_settings->config());
        settings.init();
        // Starts from another list, so that the reset has something to change. Afterwards the key
        // must still be in the file, now holding the default words: a reset stores the default and
        // does not remove the key.
        settings.setPreviewFilterKeywords({QStringLiteral("花絮")});
        settings.resetPreviewFilterKeywords();
        QCOMPARE(settings.getPreviewFilterKeywords(),
                 (QStringList{QStringLiteral("预告"), QStringLiteral("pv")}));
        QVERIFY(_settings->onDisk().contains("danmaku_preview_filter_keywords"));
    }

    // What a hand edit or another build may leave in the file. A null reads
    // as unset; a whole number under a decimal key is that decimal; any
    // other value of another type reads as the default, with a warning;
    // numbers are clamped to their range as the setters clamp them.
    void oddStoredValuesGiveTheDefault_data() {
        QTest::addColumn<QString>("key");
        QTest::addColumn<QByteArray>("stored");
        QTest::addColumn<QString>("property");
        QTest::addColumn<QVariant>("read");
        QTest::addColumn<bool>("warns");
        auto row = [](const char* name, const char* key, const char* stored, const char* property,
                      QVariant read, bool warns) {
            QTest::newRow(name) << QString::fromLatin1(key) << QByteArray(stored)
                                << QString::fromLatin1(property) << read << warns;
        };
        // The third argument is raw JSON, so texts bring their own quotes. The last one says
        // whether a warning is expected.
        row("null", "danmaku_enabled", "null", "enabled", true, false);
        row("a whole number under a decimal key", "danmaku_font_size", "1", "fontSize", 1.0, false);
        row("the duration as a whole number", "danmaku_duration", "8", "duration", 8.0, false);
        row("a decimal", "danmaku_speed", "1.5", "speed", 1.5, false);
        // Whole-number keys are stricter than decimal ones: 5.0 is refused although it has no
        // fraction, and the default 4 is read with a warning.
        row("a decimal under a whole-number key", "danmaku_font_weight", "5.0", "fontWeight", 4,
            true);
        row("a text under a boolean key", "danmaku_enabled", "\"yes\"", "enabled", true, true);
        row("a boolean under a text key", "danmaku_source", "true", "danmakuSource",
            QStringLiteral("local"), true);
        row("an object under a boolean key", "danmaku_block_top", "{\"x\":1}", "blockTop", false,
            true);
        // One wrong element spoils the whole list: the "a" is not kept, and the result is the
        // empty default.
        row("a list holding a number", "danmaku_block_keywords", "[\"a\",1]", "blockKeywords",
            QStringList(), true);
        row("a text under a list key", "danmaku_preview_filter_keywords", "\"pv\"",
            "previewFilterKeywords", QStringList{QStringLiteral("预告"), QStringLiteral("pv")},
            true);
        // A text is not taken as a list of one source. The setting counts as not chosen, hence
        // false.
        row("a text where chosen sources belong", "danmaku_manual_search_sources", "\"bilibili\"",
            "hasManualSearchSources", false, true);
        // The type is right and only the range is missed, so 0 is raised to 1 without a warning.
        row("a bin length of 0", "danmaku_osd_line_chart_time", "0", "osdLineChartTime", 1, false);
        row("a refresh interval beyond the range", "danmaku_auto_refresh_interval", "100000",
            "autoRefreshInterval", 300, false);
        row("an area above the range", "danmaku_area", "1.5", "area", 1.0, false);
        row("an opacity of 0", "danmaku_opacity", "0", "opacity", 0.1, false);
        // This value has the right type but fails the URL check. It is reported like a mistyped
        // one, and the setting reads as unset.
        row("a comment server that is no http URL", "danmaku_custom_api_url", "\"ftp://h\"",
            "customApiUrl", QString(), true);
        // The address itself is usable, so it is kept without its user name and password, and no
        // warning is given.
        row("a comment server with a password", "danmaku_custom_api_url",
            "\"https://u:p@h.example/dm/\"", "customApiUrl",
            QStringLiteral("https://h.example/dm/"), false);
    }
    void oddStoredValuesGiveTheDefault() {
        QFETCH(QString, key);
        QFETCH(QByteArray, stored);
        QFETCH(QString, property);
        QFETCH(QVariant, read);
        QFETCH(bool, warns);
        // Builds a file with this single key, for example {"danmaku_enabled": "yes"}, so that a
        // warning can come from no other setting.
        _settings->replaceFile("{\"" + key.toUtf8() + "\": " + stored + "}");
        // Capturing has to start before init(), which reads the file and gives the warnings.
        LogCapture log;
        DanmakuSettings settings(_settings->config());
        settings.init();
        QVERIFY(settings.isLoaded());
        QCOMPARE(settings.property(qPrintable(property)), read);
        const QStringList warnings = log.linesContaining(kMistyped);
        QCOMPARE(warnings.size(), warns ? 1 : 0);
        if (warns) {
            // The warning must name the offending key right after the fixed text, under the
            // [Storage] tag.
            QVERIFY2(warnings.first().contains(QStringLiteral("[Storage] ") + kMistyped + key),
                     qPrintable(warnings.first()));
        }
    }

    // Every key mistyped at once still loads: the defaults, one warning each.
    void aMistypedFileStillLoads() {
        nlohmann::ordered_json file = nlohmann::ordered_json::object();
        file["danmaku_enabled"] = "yes";
        file["danmaku_duration"] = "long";
        file["danmaku_block_keywords"] = nlohmann::ordered_json::array({"a", 1});
        // The one valid entry: it must be read as 1.5 although its neighbours are mistyped, and it
        // must not add to the three warnings.
        file["danmaku_speed"] = 1.5;
        _settings->replaceFile(QByteArray::fromStdString(file.dump()));
        LogCapture log;
        DanmakuSettings settings(_settings->config());
        settings.init();
        QCOMPARE(settings.getEnabled(), true);
        QCOMPARE(settings.getDuration(), 8.0);
        QCOMPARE(settings.getBlockKeywords(), QStringList());
        QCOMPARE(settings.getSpeed(), 1.5);
        QCOMPARE(log.linesContaining(kMistyped).size(), 3);
    }

    // Only an absolute http(s) URL is a comment server: anything else is
    // refused and leaves the stored address as it was.
    void onlyAnHttpUrlIsAStoredCommentServer_data() {
        QTest::addColumn<QString>("given");
        QTest::addColumn<bool>("stored");
        QTest::addColumn<QString>("read");
        // The address in place before each row's attempt. Refused rows must still read it
        // afterwards.
        const QString kept = QStringLiteral("https://kept.example/");
        QTest::newRow("another scheme") << "ftp://h" << false << kept;
        QTest::newRow("no scheme") << "h.example" << false << kept;
        QTest::newRow("a script") << "javascript:x" << false << kept;
        QTest::newRow("no host") << "https://" << false << kept;
        QTest::newRow("plain http")
            << "http://h.example:8080/api" << true << "http://h.example:8080/api";
        QTest::newRow("a user and password")
            << "https://u:p@h.example/dm/" << true << "https://h.example/dm/";
        // An address is trimmed, unlike the other texts, where blanks around the value are kept.
        QTest::newRow("blanks around it")
            << " https://h.example/dm/ " << true << "https://h.example/dm/";
    }
    void onlyAnHttpUrlIsAStoredCommentServer() {
        QFETCH(QString, given);
        QFETCH(bool, stored);
        QFETCH(QString, read);
        DanmakuSettings settings(_settings->config());
        settings.init();
        // Stored before the spy and the log capture start, so their counts concern the second call
        // alone.
        QVERIFY(settings.setCustomApiUrl(QStringLiteral("https://kept.example/")));
        QSignalSpy changed(&settings, &DanmakuSettings::customApiUrlChanged);
        LogCapture log;
        // The setter's result tells whether the address was taken. The signal, the log line, the
        // file and a restarted store must all agree with it.
        QCOMPARE(settings.setCustomApiUrl(given), stored);
        QCOMPARE(settings.getCustomApiUrl(), std::optional<QString>(read));
        QCOMPARE(changed.count(), stored ? 1 : 0);
        const QString line = QStringLiteral("设置: danmaku_custom_api_url=");
        const QStringList lines = log.linesContaining(line);
        QCOMPARE(lines.size(), stored ? 1 : 0);
        // The address stored is the one logged (its host masked, as every
        // logged host is).
        if (stored) {
            QVERIFY2(lines.first().endsWith(SanitizingOutput::sanitize(line + read)),
                     qPrintable(lines.first()));
        }
        // Neither the log nor the file ever holds the user name and password.
        QVERIFY(!log.raw().contains("u:p"));
        QCOMPARE(QString::fromStdString(
                     _settings->onDisk()["danmaku_custom_api_url"].get<std::string>()),
                 read);
        QCOMPARE(restarted()->getCustomApiUrl(), std::optional<QString>(read));
    }

    // A slider's changes: each in memory at once, the file once, 300 ms
    // after the last of them.
    void deferredChangesAreWrittenOnceAfterTheLast() {
        // The clock moves only when told to, so the delay can be checked to the millisecond. It is
        // declared before the store because the store uses it until its end.
        TestClock clock;
        DanmakuSettings settings(_settings->config(), clock);
        settings.init();
        LogCapture log;
        for (int i = 1; i <= 10; ++i) {
            settings.setOpacity(0.5 + i * 0.02, DanmakuSettings::Write::Deferred);
            QCOMPARE(settings.getOpacity(), 0.5 + i * 0.02);
            // No step after the tenth change, so the full delay is measured from the last one. The
            // nine steps before it add up to 180 ms.
            if (i < 10) {
                clock.advance(20);
            }
        }
        const QString line = QStringLiteral("设置: danmaku_opacity=");
        // One step short of the delay nothing may be written. By now 180 + 299 = 479 ms have
        // passed since the first change, so a delay that did not restart with each change would
        // have run out already.
        clock.advance(DanmakuSettings::kDeferredWriteMs - 1);
        QCOMPARE(log.linesContaining(line).size(), 0);
        QVERIFY(!_settings->onDisk().contains("danmaku_opacity"));
        clock.advance(1);
        const QStringList written = log.linesContaining(line);
        QCOMPARE(written.size(), 1);
        // The single write holds the last value, 0.5 + 10 * 0.02 = 0.7, and none of the steps on
        // the way.
        QVERIFY2(written.first().endsWith(line + QStringLiteral("0.7")),
                 qPrintable(written.first()));
        QCOMPARE(_settings->onDisk()["danmaku_opacity"].get<double>(), 0.7);
        // A long wait shows that the timer does not fire again once the change is written.
        clock.advance(10000);
        QCOMPARE(log.linesContaining(line).size(), 1);
    }

    void flushWritesTheDeferredChangesAtOnce() {
        TestClock clock;
        DanmakuSettings settings(_settings->config(), clock);
        settings.init();
        settings.setFontSize(1.6, DanmakuSettings::Write::Deferred);
        settings.setDuration(12.0, DanmakuSettings::Write::Deferred);
        // Out of range on purpose: deferred values are clamped too, so 1 is what reaches the file.
        settings.setOsdLineChartTime(0, DanmakuSettings::Write::Deferred);
        LogCapture log;
        settings.flush();
        // One line for each of the three waiting settings: flush() writes them all, not just the
        // latest.
        QCOMPARE(log.linesContaining(QStringLiteral("设置: danmaku_")).size(), 3);
        QCOMPARE(restarted()->getFontSize(), 1.6);
        QCOMPARE(restarted()->getDuration(), 12.0);
        QCOMPARE(restarted()->getOsdLineChartTime(), 1);
        // flush() must also leave nothing waiting; otherwise the same values would be written a
        // second time once the delay is over.
        clock.advance(1000);
        QCOMPARE(log.linesContaining(QStringLiteral("设置: danmaku_")).size(), 3);
    }

    // A deferred value not yet written outlives a read of the file, and the
    // store's end writes it.
    void aDeferredChangeOutlivesAReadAndTheEnd() {
        TestClock clock;
        {
            DanmakuSettings settings(_settings->config(), clock);
            settings.init();
            settings.setSpeed(1.8, DanmakuSettings::Write::Deferred);
            // The file has no speed yet, so a plain read would put the default 0.7 back. The
            // waiting 1.8 has to win.
            settings.init();
            QCOMPARE(settings.getSpeed(), 1.8);
            // Written now, a later change replaces the one waiting.
            settings.setArea(0.6, DanmakuSettings::Write::Deferred);
            // Without the second argument the value is written at once. Waiting out the delay then
            // shows that the older 0.6 is dropped and does not overwrite 0.4.
            settings.setArea(0.4);
            clock.advance(DanmakuSettings::kDeferredWriteMs);
            QCOMPARE(restarted()->getArea(), 0.4);
            // Neither flush() nor the clock follows, so only the destructor at the end of this
            // block can write the value.
            settings.setLineHeight(2.5, DanmakuSettings::Write::Deferred);
        }
        QCOMPARE(restarted()->getLineHeight(), 2.5);
    }

    // Another process (a player window's comment sheet) writes the file:
    // once the change is announced, the store reads the file again, once
    // for all the keys of that read.
    void anotherProcesssChangesAreReadAgain() {
        // The mistyped key serves as a counter: each read of the file by the store gives one
        // warning for it. The warning from the first init() comes before the log capture and is
        // not counted.
        _settings->replaceFile("{\"danmaku_enabled\": \"yes\"}");
        DanmakuSettings settings(_settings->config());
        settings.init();
        // A second configuration object on the same file plays the other process. It sets two keys
        // in one go, to show that they lead to one read and not two.
        ZirvConfig other(_settings->file());
        other.setValues({{QStringLiteral("danmaku_opacity"), 0.4},
                         {QStringLiteral("danmaku_massive_mode"), true}});
        LogCapture log;
        _settings->config().reload();
        QTRY_COMPARE(settings.getOpacity(), 0.4);
        QCOMPARE(settings.getMassiveMode(), true);
        // Gives a second queued read, if there were one, the chance to run before the warnings are
        // counted.
        QCoreApplication::processEvents();
        // One read again: the mistyped key warned once.
        QCOMPARE(log.linesContaining(kMistyped).size(), 1);
        // Its own changes are not read again.
        settings.setSpeed(1.1);
        QCoreApplication::processEvents();
        QCOMPARE(log.linesContaining(kMistyped).size(), 1);
    }

    // Before the first init() the setters write the file but the getters keep
    // giving the defaults; init() then picks the written values up.
    void beforeInitSettersOnlyWriteTheFile() {
        DanmakuSettings settings(_settings->config());
        QSignalSpy changed(&settings, &DanmakuSettings::fontSizeChanged);
        settings.setFontSize(1.8);
        QCOMPARE(settings.getFontSize(), 1.2);
        // The value has reached the configuration although the getter still gives 1.2, and no
        // signal was sent because nothing changed in memory.
        QCOMPARE(_settings->config().getDouble("danmaku_font_size"), std::optional<double>(1.8));
        QCOMPARE(changed.count(), 0);
        settings.init();
        QCOMPARE(settings.getFontSize(), 1.8);
        // init() moves the value from 1.2 to 1.8, and that is the one change announced.
        QCOMPARE(changed.count(), 1);
    }

    // init() again reads the file again and announces what changed only.
    void initAgainAnnouncesTheChanges() {
        DanmakuSettings settings(_settings->config());
        settings.init();
        QSignalSpy fontSize(&settings, &DanmakuSettings::fontSizeChanged);
        QSignalSpy speed(&settings, &DanmakuSettings::speedChanged);
        // Goes to the configuration directly, past the store. The getter answers from the values
        // of the last read, so it stays at 1.2 until init() runs again.
        _settings->config().setDouble("danmaku_font_size", 0.9);
        QCOMPARE(settings.getFontSize(), 1.2);
        settings.init();
        QCOMPARE(settings.getFontSize(), 0.9);
        QCOMPARE(fontSize.count(), 1);
        QCOMPARE(speed.count(), 0);
    }

    void withoutSettingsFileTheStateError() {
        // Built without a configuration, the store can still be constructed and read. Only what
        // needs the file, init() and the setters, raises the error.
        DanmakuSettings settings;
        const QString message =
            QStringLiteral("ZirvConfig not initialized. Call ZirvConfig.init() first.");
        try {
            settings.init();
            // Reached only if init() returns normally; it turns a missing exception into a
            // failure.
            QFAIL("init() did not raise");
        } catch (const StateError& e) {
            QCOMPARE(QString::fromUtf8(e.what()), message);
        }
        QVERIFY(!settings.isLoaded());
        QVERIFY_THROWS_EXCEPTION(StateError, settings.setEnabled(false));
        // The failed setter must leave the value in memory alone, so this is still the default.
        QCOMPARE(settings.getEnabled(), true);
    }

    void allValuesForTheSettingsPage() {
        DanmakuSettings settings(_settings->config());
        settings.init();
        settings.setOsdLineChartEnable(false);
        // Chosen on purpose: the list must stay out of the map even when it has a value.
        settings.setManualSearchSources({QStringLiteral("bilibili")});
        const QVariantMap all = settings.loadAll();
        QCOMPARE(all.size(), 31);
        QVERIFY(!all.contains(QStringLiteral("manualSearchSources")));
        QCOMPARE(all.value(QStringLiteral("osdLineChartEnabled")), QVariant(false));
        // With no address set the entry is present but null, so the page can tell it from a text.
        QVERIFY(all.value(QStringLiteral("customApiUrl")).isNull());
        QCOMPARE(all.value(QStringLiteral("previewFilterKeywords")),
                 QVariant(QStringList{QStringLiteral("预告"), QStringLiteral("pv")}));
        // The page's names are the properties' names.
        for (auto it = all.begin(); it != all.end(); ++it) {
            // indexOfProperty() gives -1 for an unknown name, so a key in the map that matches no
            // property is caught here.
            QVERIFY2(settings.metaObject()->indexOfProperty(qPrintable(it.key())) >= 0,
                     qPrintable(it.key()));
        }
    }
};

ZIRV_TEST_MAIN(TestDanmakuSettings, zirv_test::Setup::PathsAndLogger)
#include "tst_danmaku_settings.moc"
