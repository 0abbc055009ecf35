#pragma once

#include <QString>

#include "core/settings/subtitle_appearance_settings.h"

// Subtitle preferences in ZirvConfig: the preferred language, the mode and the
// appearance record (as compact JSON text). Static functions over
// ZirvConfig::instance(), which throws StateError before start-up loaded it.
class SubtitleSettingsStore {
public:
    static QString getSubtitleLanguageSync();
    static QString getSubtitleLanguage();
    static void setSubtitleLanguage(const QString& language);
    static QString getSubtitleMode();
    static void setSubtitleMode(const QString& mode);

    // The stored record; the defaults when absent or not a JSON object.
    static SubtitleAppearanceSettings loadSettings();
    static void saveSettings(const SubtitleAppearanceSettings& settings);
    static void resetToDefaults();

    // "2 px" for whole sizes, else one decimal ("0.4 px").
    static QString formatBorderSize(double size);
};
