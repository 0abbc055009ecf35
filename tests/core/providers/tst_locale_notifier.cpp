/*
 * Checks how the stored interface language is loaded, changed and logged, and how the locale for
 * dates follows from it. Tests share a settings fixture and a provider scope that init() builds
 * anew, with the system locale pinned to en_US. Loading tests write the raw setting before the
 * first ensureLoaded(), then compare the parsed locale with the code the notifier reports. The
 * date tests change the display setting and the interface language through their notifiers and
 * read the resolved code from a third one.
 */
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/providers/core_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/locale_notifier.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

namespace {

const QString kAppLocale = QStringLiteral("app_locale");

// Pins the system locale, so rows that fall back to it expect en_US whatever machine runs the
// tests.
class FixedSystemLocale : public SystemLocale {
public:
    explicit FixedSystemLocale(AppLocale locale) : _locale(std::move(locale)) {}
    AppLocale current() const override { return _locale; }

private:
    AppLocale _locale;
};

}  // namespace

class TestLocaleNotifier : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> _settings;
    // Declared after _settings, because its overrides are built from that fixture and it has to be
    // destroyed first.
    std::unique_ptr<ProviderScope> _scope;

    ZirvConfig& config() { return _settings->config(); }
    // Reads through the scope on each call, so a test that invalidates the provider does not go on
    // using a reference taken earlier.
    LocaleNotifier& locale() { return _scope->read(localeProvider); }

private Q_SLOTS:
    void init() {
        _settings.emplace();
        _scope = std::make_unique<ProviderScope>(std::vector<ProviderOverride>{
            zirvConfigProvider.overrideWith(_settings->shared()),
            systemLocaleProvider.overrideWith(std::make_shared<FixedSystemLocale>(
                AppLocale(QStringLiteral("en"), QStringLiteral("US"))))});
    }
    void cleanup() {
        // The scope goes before the settings, the reverse of init(), since its providers work on
        // the config the fixture supplied.
        _scope.reset();
        _settings.reset();
    }

    void theStoredChoiceIsRead_data() {
        // The optional tells a key that was never written from one holding an empty string; both
        // rows expect no locale and the code "auto".
        QTest::addColumn<std::optional<QString>>("stored");
        QTest::addColumn<bool>("hasLocale");
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("region");
        QTest::addColumn<QString>("currentCode");
        QTest::newRow("missing") << std::optional<QString>() << false << ""
                                 << ""
                                 << "auto";
        QTest::newRow("empty") << std::optional<QString>(QString()) << false << ""
                               << ""
                               << "auto";
        QTest::newRow("auto") << std::optional<QString>("auto") << false << ""
                              << ""
                              << "auto";
        QTest::newRow("a language") << std::optional<QString>("ja") << true << "ja"
                                    << ""
                                    << "ja";
        // Exactly two parts split at the underscore: "zh_TW" gives language "zh" and region "TW".
        QTest::newRow("language and region") << std::optional<QString>("zh_TW") << true << "zh"
                                             << "TW"
                                             << "zh_TW";
        // With three parts nothing is split off: the whole string becomes the language code and
        // the region stays empty, so the code still reads back unchanged.
        QTest::newRow("three parts are all language")
            << std::optional<QString>("zh_Hant_TW") << true << "zh_Hant_TW"
            << ""
            << "zh_Hant_TW";
        // A language the app does not offer is kept as stored instead of falling back to "auto".
        QTest::newRow("outside the catalogue") << std::optional<QString>("fr") << true << "fr"
                                               << ""
                                               << "fr";
        // Both parts are replaced by their current codes, "iw" by "he" and "BU" by "MM", so the
        // reported code differs from the stored string.
        QTest::newRow("outdated codes") << std::optional<QString>("iw_BU") << true << "he"
                                        << "MM"
                                        << "he_MM";
    }
    void theStoredChoiceIsRead() {
        QFETCH(std::optional<QString>, stored);
        QFETCH(bool, hasLocale);
        QFETCH(QString, language);
        QFETCH(QString, region);
        QFETCH(QString, currentCode);
        // The "missing" row skips the write, so the load meets a config without the key.
        if (stored) {
            config().setString(kAppLocale, *stored);
        }
        const std::optional<AppLocale> chosen = resultOf(locale().ensureLoaded());
        QCOMPARE(chosen.has_value(), hasLocale);
        if (chosen) {
            QCOMPARE(chosen->languageCode, language);
            QCOMPARE(chosen->regionCode, region);
        }
        QCOMPARE(locale().currentLocaleCode(), currentCode);
    }

    // "zh_TW" written back through setLocale is "zh_TW" again.
    void aChoiceRoundTrips() {
        config().setString(kAppLocale, QStringLiteral("zh_TW"));
        const std::optional<AppLocale> chosen = resultOf(locale().ensureLoaded());
        QVERIFY(chosen);
        // Without the key, the comparison below can pass only if setLocale() wrote it again.
        config().remove(kAppLocale);
        resultOf(locale().setLocale(chosen));
        QCOMPARE(config().getString(kAppLocale), QStringLiteral("zh_TW"));
        // Discards the loaded state, so the next ensureLoaded() has to parse what setLocale()
        // stored.
        _scope->invalidate(localeProvider);
        QCOMPARE(resultOf(locale().ensureLoaded()), chosen);
    }

    void settingByCodeStoresAndLogs_data() {
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("current");
        QTest::newRow("auto") << "auto"
                              << "auto";
        QTest::newRow("ko") << "ko"
                            << "ko";
        QTest::newRow("zh_TW") << "zh_TW"
                               << "zh_TW";
    }
    void settingByCodeStoresAndLogs() {
        QFETCH(QString, code);
        QFETCH(QString, current);
        // Loading first keeps any change signal or log line of the load itself out of the counts
        // below.
        resultOf(locale().ensureLoaded());
        LogCapture log;
        QSignalSpy changes(&locale(), &NotifierBase::stateChanged);
        resultOf(locale().setLocaleByCode(code));
        QCOMPARE(config().getString(kAppLocale), code);
        QCOMPARE(locale().currentLocaleCode(), current);
        const QStringList lines = log.linesContaining(QStringLiteral("设置语言: ") + code);
        QCOMPARE(lines.size(), 1);
        QVERIFY(lines[0].contains(QStringLiteral("[info ] [Storage] ")));
        // "auto" is stored and logged like the others, but the state was already "no choice", so
        // no change is signalled. "ko" moves the state from none to a locale, which gives one
        // signal.
        QCOMPARE(changes.count(), code == QLatin1String("auto") ? 0 : 1);
    }

    // The date locale: the display setting unless "auto", else the
    // interface language, else the system's.
    void theDateLocaleIsResolved_data() {
        QTest::addColumn<QString>("dateTimeLocale");
        QTest::addColumn<QString>("interface");  // "" follows the system (en_US)
        QTest::addColumn<QString>("resolved");
        QTest::newRow("auto, interface ja") << "auto"
                                            << "ja"
                                            << "ja";
        QTest::newRow("auto, no interface locale") << "auto"
                                                   << ""
                                                   << "en_US";
        QTest::newRow("zh_TW whatever the interface") << "zh_TW"
                                                      << "ja"
                                                      << "zh_TW";
        QTest::newRow("zh_TW, no interface locale") << "zh_TW"
                                                    << ""
                                                    << "zh_TW";
    }
    void theDateLocaleIsResolved() {
        QFETCH(QString, dateTimeLocale);
        QFETCH(QString, interface);
        QFETCH(QString, resolved);
        // Taken before either input is set, so the code compared at the end has to reflect changes
        // made after the notifier was obtained.
        ResolvedDateTimeLocaleNotifier& date = _scope->read(resolvedDateTimeLocaleProvider);
        DisplaySettingsNotifier& display = _scope->read(displaySettingsProvider);
        resultOf(display.setDateTimeLocale(dateTimeLocale));
        resultOf(
            locale().setLocaleByCode(interface.isEmpty() ? QStringLiteral("auto") : interface));
        QCOMPARE(date.code(), resolved);
    }

    // While the display settings load, "auto" stands in for their choice.
    void beforeTheDisplaySettingsLoadTheInterfaceDecides() {
        // Written straight to the config, so the display notifier has not taken it in yet. "ko"
        // differs from the interface's "ja", which shows which source decided.
        config().setString(QStringLiteral("display_date_time_locale"), QStringLiteral("ko"));
        resultOf(locale().setLocaleByCode(QStringLiteral("ja")));
        ResolvedDateTimeLocaleNotifier& date = _scope->read(resolvedDateTimeLocaleProvider);
        QCOMPARE(date.code(), QStringLiteral("ja"));
        // Once the load finishes, the stored "ko" outranks the interface language, and the same
        // date notifier reports it.
        resultOf(_scope->read(displaySettingsProvider).ensureLoaded());
        QCOMPARE(date.code(), QStringLiteral("ko"));
    }
};

// The .moc include that follows is needed because a class with Q_OBJECT is defined in a .cpp file.
ZIRV_TEST_MAIN(TestLocaleNotifier, zirv_test::Setup::PathsAndLogger)
#include "tst_locale_notifier.moc"
