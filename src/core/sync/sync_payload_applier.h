#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include <QCoro/QCoroTask>

#include "core/sync/sync_payload.h"
#include "core/utils/zirv_config.h"

class AuthStorage;
class DanmakuSettings;

// The settings of a document as they will be written: the carried keys only,
// each with a value of its key's type, in the document's order.
struct CheckedSettings {
    QList<std::pair<QString, SettingValue>> values;
    // Keys the document holds that are not carried, in its order.
    QStringList skipped;
};

// Writes a received document into the account store and the settings file.
// The whole document is checked before anything is written: a carried key
// whose value is not of the key's type refuses it (SyncPayloadError); a key
// that is not carried is skipped, with a warning naming it. The account keys
// (the server list, the sign-in records, the active server) then go into the
// store in one database transaction, and the settings into the file in one
// rewrite; a failed account write leaves both as they were. The running
// app's sign-in is not touched: callers reload what they show.
class SyncPayloadApplier {
public:
    // A real-number key also takes a whole number (as that real number); a
    // string list takes only an array of texts; null is no value of any type.
    static CheckedSettings checkSettings(const nlohmann::ordered_json& settings);

    // The account keys the document writes, in order: "server_configs", per
    // sign-in record its token, user id, user name (only when the record has
    // one) and administrator flag, then "active_server_id" when the document
    // names one of its own servers.
    static QList<std::pair<QString, QString>> accountKeys(const SyncPayload& payload);

    // `danmaku` (may be null) is reloaded afterwards; its failure is only
    // logged ("同步后刷新弹幕缓存失败（非致命）").
    static QCoro::Task<> apply(AuthStorage& storage, ZirvConfig& config, SyncPayload payload,
                               DanmakuSettings* danmaku = nullptr);
};
