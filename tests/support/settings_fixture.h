#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>
#include <QTemporaryDir>
#include <memory>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "core/utils/zirv_config.h"

// Settings of a test's own: an empty settings file in a temporary folder,
// loaded into a ZirvConfig that the test hands to what it builds (or to a
// provider scope through zirvConfigProvider.overrideWith(settings.shared())).
class SettingsFixture {
public:
    SettingsFixture()
        : _file(_dir.filePath(QStringLiteral("config/settings.json"))),
          _config(std::make_shared<ZirvConfig>(_file)) {}

    ZirvConfig& config() const { return *_config; }
    std::shared_ptr<ZirvConfig> shared() const { return _config; }
    QString file() const { return _file; }

    // A restart: the file loaded again into new settings. The earlier ones
    // stay valid as long as the fixture, for what the test built over them.
    ZirvConfig& reload() {
        _earlier.push_back(std::exchange(_config, std::make_shared<ZirvConfig>(_file)));
        return *_config;
    }

    // The settings file replaced by `text` (as another build or a hand edit
    // would leave it), then loaded again.
    ZirvConfig& replaceFile(const QByteArray& text) {
        QDir().mkpath(QFileInfo(_file).path());
        QFile f(_file);
        if (f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            f.write(text);
        }
        f.close();
        return reload();
    }

    // The settings file as it stands on disk (a test that looks into it
    // includes core/foundation/ordered_json.h; this header names the type only).
    nlohmann::ordered_json onDisk() const;

private:
    QTemporaryDir _dir;
    QString _file;
    std::shared_ptr<ZirvConfig> _config;
    std::vector<std::shared_ptr<ZirvConfig>> _earlier;
};
