#pragma once

#include <QFile>
#include <QString>

#include "core/foundation/ordered_json.h"
#include "core/utils/zirv_config.h"
#include "core/utils/zirv_paths.h"

// A fresh, empty settings file per test: the test-mode data folder, with the
// file removed and ZirvConfig loaded again.
struct SettingsFixture {
    static ZirvConfig& fresh() {
        ZirvPaths::init().ensureDirs();
        ZirvConfig::resetForTesting();
        const QString file = ZirvPaths::instance().configFile();
        QFile::remove(file);
        QFile::remove(file + QStringLiteral(".bak"));
        return ZirvConfig::init();
    }

    // The settings file as it stands on disk.
    static nlohmann::ordered_json onDisk() {
        QFile f(ZirvConfig::instance().filePath());
        if (!f.open(QIODevice::ReadOnly)) {
            return nlohmann::ordered_json::object();
        }
        return nlohmann::ordered_json::parse(f.readAll().toStdString(), nullptr, false);
    }
};
