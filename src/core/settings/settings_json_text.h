#pragma once

#include <QString>
#include <QStringList>
#include <optional>

// Structured settings are kept as compact JSON text inside a string value.
namespace settings_json {

// The array's text elements (others are skipped); none when the text is not a
// JSON array.
std::optional<QStringList> decodeStringArray(const QString& text);
QString encodeStringArray(const QStringList& values);

}  // namespace settings_json
