/*
 * Keeps the list of external players in memory and saves it as one JSON string in the config. The
 * list is loaded at construction; adding, removing and updating each edit a copy and pass it to
 * publish, which swaps it in, signals a difference and saves. Launching leaves the list alone.
 */
#include "core/settings/external_player_list_notifier.h"

#include "core/foundation/json_scan.h"
#include "core/foundation/ordered_json.h"
#include "core/logging/app_logger.h"
#include "core/utils/zirv_config.h"

namespace {
const QString kExternalPlayers = QStringLiteral("external_players");
}

ExternalPlayerListNotifier::ExternalPlayerListNotifier(ZirvConfig& config, QObject* parent)
    : QObject(parent), _config(config), _state(load(config)) {}

// Gives an empty list for a missing or empty entry, and also when a standard exception is thrown
// below. One element that throws discards the whole list, including the players already read.
QList<ExternalPlayer> ExternalPlayerListNotifier::load(const ZirvConfig& config) {
    const QString stored = config.getString(kExternalPlayers).value_or(QString());
    if (stored.isEmpty()) {
        return {};
    }
    try {
        const std::string text = stored.toStdString();
        // Runs on the raw text, before the parser builds the nested document.
        jsonscan::checkDepth(text);
        const auto doc = nlohmann::ordered_json::parse(text);
        if (!doc.is_array()) {
            throw std::invalid_argument("external player list is not an array");
        }
        QList<ExternalPlayer> players;
        for (const auto& element : doc) {
            players.append(ExternalPlayer::fromJson(element));
        }
        return players;
    } catch (const std::exception& e) {
        AppLogger::storage().warning(QStringLiteral("解析外部播放器配置失败"), e);
        return {};
    }
}

QString ExternalPlayerListNotifier::encode(const QList<ExternalPlayer>& players) {
    // Starts as an explicit array because a default value would be null: an empty list is then
    // written as [], which load accepts.
    nlohmann::ordered_json doc = nlohmann::ordered_json::array();
    for (const ExternalPlayer& p : players) {
        doc.push_back(p.toJson());
    }
    return QString::fromStdString(doc.dump());
}

// Ids are not compared, so a player whose id is already listed is added as another entry.
void ExternalPlayerListNotifier::addPlayer(const ExternalPlayer& player) {
    AppLogger::storage().info(QStringLiteral("外部播放器: 添加 ") + player.name);
    QList<ExternalPlayer> next = _state;
    next.append(player);
    publish(std::move(next));
}

// Removes every entry with this id, whereas updatePlayer replaces only the first. With ids a, b,
// a, removing a leaves just b.
void ExternalPlayerListNotifier::removePlayer(const QString& id) {
    AppLogger::storage().info(QStringLiteral("外部播放器: 删除 ") + id);
    QList<ExternalPlayer> next = _state;
    next.removeIf([&](const ExternalPlayer& p) { return p.id == id; });
    publish(std::move(next));
}

void ExternalPlayerListNotifier::updatePlayer(const ExternalPlayer& player) {
    AppLogger::storage().info(QStringLiteral("外部播放器: 更新 ") + player.name);
    QList<ExternalPlayer> next = _state;
    for (ExternalPlayer& p : next) {
        if (p.id == player.id) {
            p = player;
            break;
        }
    }
    publish(std::move(next));
}

void ExternalPlayerListNotifier::launchPlayer(const ExternalPlayer& player, const QString& itemId,
                                              const Launch& launch,
                                              const std::optional<QString>& mediaSourceId) {
    // An empty callback makes the call do nothing.
    if (launch) {
        launch(player, itemId, mediaSourceId);
    }
}

// Parameters are taken by value so that they live in the coroutine frame while it is suspended.
QCoro::Task<> ExternalPlayerListNotifier::launchPlayer(ExternalPlayer player, QString itemId,
                                                       std::shared_ptr<ExternalStreamSource> source,
                                                       std::optional<QString> mediaSourceId) {
    // The launcher keeps what it needs: the notifier may go while it runs.
    ExternalPlayerLauncher::StartProcess start = _startProcess;
    auto launch = ExternalPlayerLauncher::launch(std::move(source), std::move(itemId),
                                                 std::move(mediaSourceId), std::move(player),
                                                 std::move(start));
    co_await std::move(launch);
}

void ExternalPlayerListNotifier::publish(QList<ExternalPlayer> players) {
    // Compared before the move overwrites the old list. The new list is in place before the
    // signal, so directly connected slots already read it.
    const bool changed = players != _state;
    _state = std::move(players);
    if (changed) {
        Q_EMIT stateChanged();
    }
    // Persisted even when nothing changed, so the file always holds the list shown.
    _config.setString(kExternalPlayers, encode(_state));
}

#include "moc_external_player_list_notifier.cpp"
