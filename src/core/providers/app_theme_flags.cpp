/*
 * Turns a stored theme name into five flags and an accent name into a colour, and keeps the active
 * flags in one process-wide object. The setters all pass through assign(), which ignores equal
 * values, so changed() is emitted only when a flag differs.
 */
#include "core/providers/app_theme_flags.h"

ThemeFlagValues ThemeFlagValues::forTheme(const QString& theme) {
    ThemeFlagValues flags;
    // "appletv" sets two flags, light and frosted. The comparison is case-sensitive, so "Light"
    // sets none.
    flags.isLightTheme = theme == QLatin1String("light") || theme == QLatin1String("appletv");
    flags.isFrostedTheme = theme == QLatin1String("appletv");
    flags.isPictureTheme = theme == QLatin1String("blueradiance");
    flags.isRedBlueTheme = theme == QLatin1String("superman");
    flags.isDeepBlueTheme = theme == QLatin1String("wmc");
    return flags;
}

AppThemeFlags& AppThemeFlags::instance() {
    static AppThemeFlags* const flags = new AppThemeFlags();  // lives as long as the process
    return *flags;
}

void AppThemeFlags::assign(const ThemeFlagValues& values) {
    if (values == _values) {
        return;
    }
    // Stored before the signal, so slots that read values() see the new flags.
    _values = values;
    Q_EMIT changed();
}

void AppThemeFlags::setForTheme(const QString& theme) {
    assign(ThemeFlagValues::forTheme(theme));
}

void AppThemeFlags::setLightTheme(bool light) {
    // Starts from the current flags: after "appletv", setLightTheme(false) leaves isFrostedTheme
    // on.
    ThemeFlagValues next = _values;
    next.isLightTheme = light;
    assign(next);
}

void AppThemeFlags::reset() {
    assign(ThemeFlagValues{});
}

quint32 accentColorFromName(const QString& name) {
    struct Accent {
        const char* name;
        quint32 color;
    };
    // Compared in this order; the first equal name wins.
    static const Accent kAccents[] = {
        {"blue", 0xFF007BFF},
        {"pink", 0xFFF200A1},
        {"purple", 0xFF683AB7},
        {"red", 0xFFCC3333},
    };
    for (const Accent& accent : kAccents) {
        if (name == QLatin1String(accent.name)) {
            return accent.color;
        }
    }
    return 0xFF52B54B;
}

#include "moc_app_theme_flags.cpp"
