/*
 * Gives QML one object to read the theme from and tells it when to read again. Changes in the
 * settings, the theme providers, the flags or the layout mode all end in refresh(), which rebuilds
 * the theme data and compares it with what is held before announcing a change. The data, the name
 * and the light state are held here, while the flag, named colour and layout getters ask their
 * source on each read.
 */
#include "shared/ui/theme.h"

#include <QQmlEngine>

#include "core/providers/app_theme_flags.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/layout_mode.h"
#include "core/providers/provider_scope.h"
#include "core/providers/theme_providers.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/app_theme.h"

namespace {

// The providers refresh() can pick from. The constructor follows each of them, in use or not, so
// one added to the choice in refresh() must be added here too, or changes of its state go
// unnoticed.
const Provider<ThemeDataNotifier>* const kThemeProviders[] = {
    &darkThemeProvider,     &lightThemeProvider,        &wmcThemeProvider,
    &supermanThemeProvider, &blueRadianceThemeProvider, &appleTVThemeProvider,
};

}  // namespace

Theme::Theme(ProviderScope* scope, QObject* parent) : QObject(parent), _scope(scope) {
    // The providers first: creating them may set the flags, which must not
    // call back into a refresh that reads them while they are being made.
    if (_scope) {
        auto follow = [this](NotifierBase& notifier) {
            _connections.append(
                connect(&notifier, &NotifierBase::stateChanged, this, &Theme::refresh));
        };
        follow(_scope->read(displaySettingsProvider));
        follow(_scope->read(themeModeProvider));
        for (const Provider<ThemeDataNotifier>* provider : kThemeProviders) {
            follow(_scope->read(*provider));
        }
    }
    // flagsChanged is sent without a comparison: its getters read the flags directly, and
    // refresh() stays silent when the rebuilt theme comes out equal.
    connect(&AppThemeFlags::instance(), &AppThemeFlags::changed, this, [this] {
        Q_EMIT flagsChanged();
        refresh();
    });
    connect(&ProcessLayoutMode::instance(), &ProcessLayoutMode::modeChanged, this, [this] {
        Q_EMIT layoutChanged();
        refresh();
    });
    // The signals report later changes only, so the first theme has to be built here.
    refresh();
}

Theme::~Theme() = default;

Theme* Theme::create(QQmlEngine*, QJSEngine*) {
    AppScope* app = AppScope::instance();
    // The engine owns it and deletes it with itself.
    return new Theme(app ? &app->scope() : nullptr);
}

// Builds into locals and touches the members only after the comparison, so repeated calls cost no
// signals. The scope sits in a QPointer: once it is destroyed, the branch without providers is
// taken.
void Theme::refresh() {
    ThemeData next;
    QString name = QStringLiteral("dark");
    bool light = false;
    if (_scope) {
        name = _scope->read(displaySettingsProvider).valueOrDefault().theme;
        light = _scope->read(themeModeProvider).isLight();
        const Provider<ThemeDataNotifier>* own = nullptr;
        if (name == QLatin1String("appletv")) {
            own = &appleTVThemeProvider;
        } else if (name == QLatin1String("blueradiance")) {
            own = &blueRadianceThemeProvider;
        } else if (name == QLatin1String("superman")) {
            own = &supermanThemeProvider;
        } else if (name == QLatin1String("wmc")) {
            own = &wmcThemeProvider;
        }
        // Names not matched above, "dark" included, leave the choice to the theme mode. With "wmc"
        // own is already set, so the mode does not change the provider.
        if (!own) {
            own = light ? &lightThemeProvider : &darkThemeProvider;
        }
        next = AppTheme::build(_scope->read(*own).state());
    } else {
        light = AppTheme::isLightTheme();
        // The name is set with the frosted theme because background() works from it. In the other
        // branch it stays "dark" even while the light flag is on, and only the light state tells
        // the two apart.
        if (AppTheme::isFrostedTheme()) {
            name = QStringLiteral("appletv");
            next = AppTheme::buildAppleTVTheme(AppTheme::accentColorFromName(QString()),
                                               ProcessLayoutMode::instance().isTVMode());
        } else {
            next =
                AppTheme::buildTheme(AppTheme::accentColorFromName(QString()), !light,
                                     ProcessLayoutMode::instance().isTVMode(), isWallpaperTheme());
        }
    }
    // The name is compared too, since equal data under another name can still need another
    // background.
    if (next == _current && name == _themeName && light == _lightMode) {
        return;
    }
    // All three are stored before the signal, as its receivers read the getters at once.
    _current = next;
    _themeName = name;
    _lightMode = light;
    Q_EMIT currentChanged();
}

bool Theme::isLightTheme() const {
    return AppTheme::isLightTheme();
}
bool Theme::isFrostedTheme() const {
    return AppTheme::isFrostedTheme();
}
bool Theme::isPictureTheme() const {
    return AppTheme::isPictureTheme();
}
bool Theme::isRedBlueTheme() const {
    return AppTheme::isRedBlueTheme();
}
bool Theme::isDeepBlueTheme() const {
    return AppTheme::isDeepBlueTheme();
}
bool Theme::isWallpaperTheme() const {
    return AppThemeFlags::instance().values().isWallpaperTheme();
}

QColor Theme::darkBackground() const {
    return AppTheme::darkBackground();
}
QColor Theme::pageContentBackground() const {
    return AppTheme::pageContentBackground();
}
QColor Theme::darkTextSecondary() const {
    return AppTheme::darkTextSecondary();
}
QColor Theme::darkDivider() const {
    return AppTheme::darkDivider();
}
QColor Theme::darkElevatedSurface() const {
    return AppTheme::darkElevatedSurface();
}
QColor Theme::dropdownFieldFill() const {
    return AppTheme::dropdownFieldFill();
}
QColor Theme::dropdownMenuFill() const {
    return AppTheme::dropdownMenuFill();
}
QColor Theme::selectedTabBackground() const {
    return AppTheme::selectedTabBackground();
}
QColor Theme::capsuleToggleOffBackground() const {
    return AppTheme::capsuleToggleOffBackground();
}
QColor Theme::darkGradientTop() const {
    return AppTheme::darkGradientTop();
}
QColor Theme::darkGradientBottom() const {
    return AppTheme::darkGradientBottom();
}

// Families are tried in list order: with the default list, "sans-serif" serves where "MiSans" is
// not installed.
QFont Theme::font() const {
    QFont font;
    font.setFamilies(_current.fontFamilies);
    return font;
}

QString Theme::background() const {
    switch (AppTheme::backgroundFor(_themeName)) {
        case AppTheme::Background::skyGradient:
            return QStringLiteral("skyGradient");
        case AppTheme::Background::picture:
            return QStringLiteral("picture");
        case AppTheme::Background::redBlueGradient:
            return QStringLiteral("redBlueGradient");
        case AppTheme::Background::deepBlueGradient:
            return QStringLiteral("deepBlueGradient");
        case AppTheme::Background::none:
            break;
    }
    return QStringLiteral("none");
}

QString Theme::pictureWallpaper() const {
    return AppTheme::pictureWallpaperUrl();
}

bool Theme::tvLayout() const {
    return ProcessLayoutMode::instance().isTVMode();
}

// A text of size 16 becomes 20 in TV layout (16 * 1.25).
double Theme::textScale() const {
    return tvLayout() ? 1.25 : 1.0;
}

double Theme::iconSize() const {
    return tvLayout() ? 36 : _current.iconSize;
}

QColor Theme::iconColor() const {
    return tvLayout() ? AppTheme::darkTextSecondary() : _current.icon;
}

QColor Theme::accentColorFromName(const QString& name) const {
    return AppTheme::accentColorFromName(name);
}

int Theme::cursorFor(bool enabled) const {
    return int(AppTheme::cursorFor(enabled));
}

#include "moc_theme.cpp"
