/*
 * Reads and writes three subtitle preferences as strings in a shared ZirvConfig and keeps no copy
 * of its own, so each getter asks the config again. The setters raise no signal themselves: the
 * config's changed signal comes back through settingChanged, which picks the matching notification
 * by key. The appearance record is JSON text under one key, and text that cannot be used is read
 * as the defaults.
 */
#include "core/settings/subtitle_settings_store.h"

#include <cmath>

#include "core/foundation/json_scan.h"
#include "core/foundation/ordered_json.h"
#include "core/utils/formatters.h"
#include "core/utils/zirv_config.h"

namespace {

const QString kLanguage = QStringLiteral("subtitle_language");
const QString kMode = QStringLiteral("subtitle_mode");
const QString kAppearance = QStringLiteral("subtitle_appearance_settings");

}  // namespace

SubtitleSettingsStore::SubtitleSettingsStore(ZirvConfig& config, QObject* parent)
    : QObject(parent), _config(config) {
    // The store holds a reference, so the config must outlive it. With this as receiver, Qt drops
    // the connection when the store is destroyed.
    QObject::connect(&_config, &ZirvConfig::changed, this, &SubtitleSettingsStore::settingChanged);
}

void SubtitleSettingsStore::settingChanged(const QString& key) {
    if (key == kLanguage) {
        Q_EMIT subtitleLanguageChanged();
    } else if (key == kMode) {
        Q_EMIT subtitleModeChanged();
    } else if (key == kAppearance) {
        Q_EMIT appearanceChanged();
    }
}

QString SubtitleSettingsStore::getSubtitleLanguageSync() const {
    return _config.getString(kLanguage).value_or(QStringLiteral("auto"));
}

QString SubtitleSettingsStore::getSubtitleLanguage() const {
    return getSubtitleLanguageSync();
}

void SubtitleSettingsStore::setSubtitleLanguage(const QString& language) {
    _config.setString(kLanguage, language);
}

QString SubtitleSettingsStore::getSubtitleMode() const {
    return _config.getString(kMode).value_or(QStringLiteral("default"));
}

void SubtitleSettingsStore::setSubtitleMode(const QString& mode) {
    _config.setString(kMode, mode);
}

SubtitleAppearanceSettings SubtitleSettingsStore::loadSettings() const {
    const auto stored = _config.getString(kAppearance);
    if (!stored) {
        return {};
    }
    const std::string text = stored->toStdString();
    // Depth is tested on the raw text, before the parser builds a document from it.
    if (jsonscan::deeperThan(text)) {
        return {};
    }
    // The false turns parser exceptions off; malformed text gives a discarded value, which the
    // next test catches.
    const auto doc = nlohmann::ordered_json::parse(text, nullptr, false);
    if (doc.is_discarded() || !doc.is_object()) {
        return {};
    }
    return SubtitleAppearanceSettings::fromJson(doc);
}

void SubtitleSettingsStore::saveSettings(const SubtitleAppearanceSettings& settings) {
    _config.setString(kAppearance, QString::fromStdString(settings.toJson().dump()));
}

void SubtitleSettingsStore::resetToDefaults() {
    // Removing the key sends the next loadSettings down its absent branch, so the defaults come
    // from the struct's initializers.
    _config.remove(kAppearance);
}

QString SubtitleSettingsStore::formatBorderSize(double size) {
    // Infinity equals its own trunc, so without isfinite it would reach the integer cast, which is
    // undefined for it.
    if (std::isfinite(size) && size == std::trunc(size)) {
        return QString::number(static_cast<qint64>(size)) + QStringLiteral(" px");
    }
    return toFixed(size, 1) + QStringLiteral(" px");
}

#include "moc_subtitle_settings_store.cpp"
