/*
 * Converts subtitle appearance settings to and from a JSON object and makes changed copies.
 * Reading starts from the defaults and overwrites only fields whose entry has the right type, so
 * one bad entry does not affect the others.
 */
#include "core/settings/subtitle_appearance_settings.h"

#include <cmath>
#include <limits>

#include "core/foundation/ordered_json.h"

namespace {

// Leaves the field untouched when the key is missing or not a string, which preserves the default
// already in it.
void readText(const nlohmann::ordered_json& o, const char* key, QString& field) {
    auto it = o.find(key);
    if (it != o.end() && it->is_string()) {
        field = QString::fromStdString(it->get<std::string>());
    }
}

void readDouble(const nlohmann::ordered_json& o, const char* key, double& field) {
    auto it = o.find(key);
    if (it != o.end() && it->is_number()) {
        field = it->get<double>();
    }
}

// Accepts any JSON number, including one written with a fraction.
void readInt(const nlohmann::ordered_json& o, const char* key, int& field) {
    auto it = o.find(key);
    if (it == o.end() || !it->is_number()) {
        return;
    }
    // Truncation toward zero comes before the range check: 12.9 becomes 12, and 2147483647.5 still
    // fits as 2147483647.
    const double value = std::trunc(it->get<double>());
    // A hand-edited value beyond the range of an int keeps the default.
    if (std::isfinite(value) && value >= std::numeric_limits<int>::min() &&
        value <= std::numeric_limits<int>::max()) {
        field = static_cast<int>(value);
    }
}

}  // namespace

// Anything but an object gives the plain defaults. The keys must match those toJson writes.
SubtitleAppearanceSettings SubtitleAppearanceSettings::fromJson(const nlohmann::ordered_json& o) {
    SubtitleAppearanceSettings s;
    if (!o.is_object()) {
        return s;
    }
    readText(o, "textSize", s.textSize);
    readText(o, "textColor", s.textColor);
    readText(o, "textBackground", s.textBackground);
    readDouble(o, "textBackgroundOpacity", s.textBackgroundOpacity);
    readText(o, "dropShadow", s.dropShadow);
    readInt(o, "positionBottom", s.positionBottom);
    readText(o, "borderColor", s.borderColor);
    readDouble(o, "borderSize", s.borderSize);
    return s;
}

// The ordered object keeps insertion order, so the fields are written out in this sequence.
nlohmann::ordered_json SubtitleAppearanceSettings::toJson() const {
    nlohmann::ordered_json o = nlohmann::ordered_json::object();
    o["textSize"] = textSize.toStdString();
    o["textColor"] = textColor.toStdString();
    o["textBackground"] = textBackground.toStdString();
    o["textBackgroundOpacity"] = textBackgroundOpacity;
    o["dropShadow"] = dropShadow.toStdString();
    o["positionBottom"] = positionBottom;
    o["borderColor"] = borderColor.toStdString();
    o["borderSize"] = borderSize;
    return o;
}

// A field left unset in the changes keeps this object's value; the object itself is not modified.
SubtitleAppearanceSettings SubtitleAppearanceSettings::copyWith(const Changes& c) const {
    SubtitleAppearanceSettings s = *this;
    s.textSize = c.textSize.value_or(textSize);
    s.textColor = c.textColor.value_or(textColor);
    s.textBackground = c.textBackground.value_or(textBackground);
    s.textBackgroundOpacity = c.textBackgroundOpacity.value_or(textBackgroundOpacity);
    s.dropShadow = c.dropShadow.value_or(dropShadow);
    s.positionBottom = c.positionBottom.value_or(positionBottom);
    s.borderColor = c.borderColor.value_or(borderColor);
    s.borderSize = c.borderSize.value_or(borderSize);
    return s;
}

#include "moc_subtitle_appearance_settings.cpp"
