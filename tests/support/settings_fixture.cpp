/*
 * Parses the settings file from disk: an unopenable file gives an empty object, malformed text a
 * discarded value.
 */
#include "support/settings_fixture.h"

#include "core/foundation/ordered_json.h"

nlohmann::ordered_json SettingsFixture::onDisk() const {
    QFile f(_file);
    if (!f.open(QIODevice::ReadOnly)) {
        return nlohmann::ordered_json::object();
    }
    return nlohmann::ordered_json::parse(f.readAll().toStdString(), nullptr, false);
}
