/*
 * Changes a setting or the layout mode and checks that the builder arguments held by the theme
 * notifiers follow. The tests take their references from one ProviderScope first and change the
 * inputs afterwards, so a change that ended up in a new object would go unseen and fail the test.
 * The scope takes its configuration from a settings fixture that replaces zirvConfigProvider.
 * Theme flags and layout mode live in process-wide singletons, so they are put back before and
 * after each test along with the scope.
 */
#include <QSignalSpy>
#include <QTest>
#include <optional>

#include "core/providers/app_theme_flags.h"
#include "core/providers/core_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/layout_mode.h"
#include "core/providers/theme_providers.h"
#include "support/pending_task.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

namespace {

// Looks a provider up by the text a data row carries, because the row holds a name rather than a
// pointer. An unknown name gives nullptr, and the caller dereferences the result, so a row has to
// spell name() exactly.
const Provider<ThemeDataNotifier>* providerNamed(const QString& name) {
    for (const Provider<ThemeDataNotifier>* p :
         {&darkThemeProvider, &lightThemeProvider, &wmcThemeProvider, &supermanThemeProvider,
          &blueRadianceThemeProvider, &appleTVThemeProvider}) {
        if (name == QLatin1String(p->name())) {
            return p;
        }
    }
    return nullptr;
}

}  // namespace

class TestThemeProviders : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> _settings;
    // Built from _settings->shared(), so it is created after _settings and has to go before it;
    // cleanup() and the declaration order both see to that.
    std::unique_ptr<ProviderScope> _scope;

    DisplaySettingsNotifier& display() { return _scope->read(displaySettingsProvider); }

private Q_SLOTS:
    void init() {
        // These two singletons outlive the scope; without the reset, a mode or flag set by one
        // test would be the starting point of the next.
        AppThemeFlags::instance().reset();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
        _settings.emplace();
        _scope = std::make_unique<ProviderScope>(
            std::vector<ProviderOverride>{zirvConfigProvider.overrideWith(_settings->shared())});
    }
    void cleanup() {
        _scope.reset();
        _settings.reset();
        AppThemeFlags::instance().reset();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
    }

    // Each provider's builder call, for a loaded accent.
    void eachProviderDecidesItsCall_data() {
        QTest::addColumn<QString>("provider");
        QTest::addColumn<bool>("frosted");
        QTest::addColumn<bool>("dark");
        QTest::addColumn<bool>("transparentScaffold");
        QTest::newRow("dark") << "darkThemeProvider" << false << true << false;
        QTest::newRow("light") << "lightThemeProvider" << false << false << false;
        QTest::newRow("wmc") << "wmcThemeProvider" << false << true << true;
        QTest::newRow("superman") << "supermanThemeProvider" << false << true << true;
        QTest::newRow("blueradiance") << "blueRadianceThemeProvider" << false << true << true;
        QTest::newRow("appletv") << "appleTVThemeProvider" << true << false << false;
    }
    void eachProviderDecidesItsCall() {
        QFETCH(QString, provider);
        QFETCH(bool, frosted);
        QFETCH(bool, dark);
        QFETCH(bool, transparentScaffold);
        // Taken once and kept: the later state() call asks the same notifier, which has to pick up
        // the new accent without being read from the scope again.
        ThemeDataNotifier& theme = _scope->read(*providerNamed(provider));
        // Before the display settings load: the default accent.
        QCOMPARE(theme.state().accent, 0xFF52B54Bu);

        resultOf(display().setAccentColor(QStringLiteral("purple")));
        const ThemeBuildArgs args = theme.state();
        QCOMPARE(args.accent, 0xFF683AB7u);
        QCOMPARE(args.frosted, frosted);
        QCOMPARE(args.dark, dark);
        QCOMPARE(args.transparentScaffold, transparentScaffold);
        QCOMPARE(args.isTV, false);
    }

    // The layout mode reaches every provider at once, theme mode included.
    void theTvModeIsDecidedAgainInPlace() {
        ThemeDataNotifier& dark = _scope->read(darkThemeProvider);
        ThemeDataNotifier& frosted = _scope->read(appleTVThemeProvider);
        QSignalSpy changes(&dark, &NotifierBase::stateChanged);
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        QCOMPARE(dark.state().isTV, true);
        QCOMPARE(frosted.state().isTV, true);
        // The same address means the notifier was updated and not replaced, so a reference taken
        // before the mode change still shows the current state.
        QCOMPARE(&_scope->read(darkThemeProvider), &dark);
        QCOMPARE(changes.count(), 1);
        ProcessLayoutMode::instance().setMode(QStringLiteral("desktop"));
        QCOMPARE(dark.state().isTV, false);
    }

    // The standard builder's call carries the wallpaper flag of the moment.
    void aWallpaperThemeIsSeenByTheStandardCall() {
        ThemeDataNotifier& superman = _scope->read(supermanThemeProvider);
        // The flag follows the theme that is set, not the provider that is asked: the superman
        // notifier reports true under "superman" and false once "dark" is set.
        resultOf(display().setTheme(QStringLiteral("superman")));
        QCOMPARE(superman.state().wallpaperFlag, true);
        resultOf(display().setTheme(QStringLiteral("dark")));
        QCOMPARE(superman.state().wallpaperFlag, false);
    }

    void theThemeModeFollowsTheStoredTheme_data() {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("light");
        QTest::newRow("light") << "light" << true;
        QTest::newRow("appletv") << "appletv" << true;
        QTest::newRow("dark") << "dark" << false;
        QTest::newRow("wmc") << "wmc" << false;
        QTest::newRow("outside the list") << "sepia" << false;
    }
    void theThemeModeFollowsTheStoredTheme() {
        QFETCH(QString, stored);
        QFETCH(bool, light);
        // Written straight to the configuration before the mode is read, so the value has to
        // arrive through ensureLoaded(). For "appletv", isLight() is false up to that call and
        // true after it.
        _settings->config().setString(QStringLiteral("display_theme"), stored);
        ThemeModeNotifier& mode = _scope->read(themeModeProvider);
        // Nothing loaded yet: dark.
        QCOMPARE(mode.isLight(), false);
        resultOf(display().ensureLoaded());
        QCOMPARE(mode.isLight(), light);
        QCOMPARE(AppThemeFlags::instance().values().isLightTheme, light);
        if (stored == QLatin1String("sepia")) {
            QCOMPARE(AppThemeFlags::instance().values(), ThemeFlagValues{});
        }
    }

    // After a settings import the record is read again and the providers follow.
    void anInvalidationReloadsInPlace() {
        ThemeDataNotifier& light = _scope->read(lightThemeProvider);
        resultOf(display().ensureLoaded());
        // Goes past the notifier, which has already loaded its record; the invalidation below is
        // what makes it read the configuration again.
        _settings->config().setString(QStringLiteral("display_accent_color"),
                                      QStringLiteral("red"));
        DisplaySettingsNotifier* before = &display();
        _scope->invalidate(displaySettingsProvider);
        QCOMPARE(&display(), before);
        const DisplaySettingsState reloaded = resultOf(display().ensureLoaded());
        QCOMPARE(reloaded.accentColor, QStringLiteral("red"));
        QCOMPARE(light.state().accent, 0xFFCC3333u);
    }

    void accentNames_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<quint32>("color");
        // The literals end in u because QTest checks a value's type against its column, and
        // quint32 is an unsigned int.
        QTest::newRow("emby") << "emby" << 0xFF52B54Bu;
        QTest::newRow("blue") << "blue" << 0xFF007BFFu;
        QTest::newRow("pink") << "pink" << 0xFFF200A1u;
        QTest::newRow("purple") << "purple" << 0xFF683AB7u;
        QTest::newRow("red") << "red" << 0xFFCC3333u;
        QTest::newRow("outside the list") << "teal" << 0xFF52B54Bu;
        // Names are compared case-sensitively, so "Blue" gets the fallback 0xFF52B54B and not
        // blue's 0xFF007BFF.
        QTest::newRow("case counts") << "Blue" << 0xFF52B54Bu;
    }
    void accentNames() {
        QFETCH(QString, name);
        QFETCH(quint32, color);
        QCOMPARE(accentColorFromName(name), color);
    }
};

ZIRV_TEST_MAIN(TestThemeProviders, zirv_test::Setup::PathsAndLogger)
#include "tst_theme_providers.moc"
