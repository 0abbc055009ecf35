#include "core/settings/subtitle_settings_store.h"

#include <cmath>

#include "core/foundation/ordered_json.h"
#include "core/utils/formatters.h"
#include "core/utils/zirv_config.h"

namespace {

const QString kLanguage = QStringLiteral("subtitle_language");
const QString kMode = QStringLiteral("subtitle_mode");
const QString kAppearance = QStringLiteral("subtitle_appearance_settings");

}  // namespace

QString SubtitleSettingsStore::getSubtitleLanguageSync() {
    return ZirvConfig::instance().getString(kLanguage).value_or(QStringLiteral("auto"));
}

QString SubtitleSettingsStore::getSubtitleLanguage() {
    return getSubtitleLanguageSync();
}

void SubtitleSettingsStore::setSubtitleLanguage(const QString& language) {
    ZirvConfig::instance().setString(kLanguage, language);
}

QString SubtitleSettingsStore::getSubtitleMode() {
    return ZirvConfig::instance().getString(kMode).value_or(QStringLiteral("default"));
}

void SubtitleSettingsStore::setSubtitleMode(const QString& mode) {
    ZirvConfig::instance().setString(kMode, mode);
}

SubtitleAppearanceSettings SubtitleSettingsStore::loadSettings() {
    const auto stored = ZirvConfig::instance().getString(kAppearance);
    if (!stored) {
        return {};
    }
    const auto doc = nlohmann::ordered_json::parse(stored->toStdString(), nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        return {};
    }
    return SubtitleAppearanceSettings::fromJson(doc);
}

void SubtitleSettingsStore::saveSettings(const SubtitleAppearanceSettings& settings) {
    ZirvConfig::instance().setString(kAppearance, QString::fromStdString(settings.toJson().dump()));
}

void SubtitleSettingsStore::resetToDefaults() {
    ZirvConfig::instance().remove(kAppearance);
}

QString SubtitleSettingsStore::formatBorderSize(double size) {
    if (std::isfinite(size) && size == std::trunc(size)) {
        return QString::number(static_cast<qint64>(size)) + QStringLiteral(" px");
    }
    return toFixed(size, 1) + QStringLiteral(" px");
}
