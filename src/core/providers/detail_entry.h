#pragma once

#include <QPointer>
#include <QString>
#include <exception>
#include <memory>
#include <stop_token>

#include <QCoro/QCoroTask>

#include "core/logging/app_logger.h"
#include "core/providers/provider.h"

class AppDatabase;
class Clock;
class DetailRefreshGate;
class MediaServer;
class NetworkErrorNotifier;
class ProviderScope;

// What a build of a detail family member and its background refresh work
// with, taken from the scope before the build's first suspension, so that a
// refresh that outlives its build (or the scope) touches nothing borrowed.
struct DetailEntry {
    QPointer<ProviderScope> scope;
    // The member's key: the item id, or the series id.
    QString id;
    std::shared_ptr<MediaServer> server;
    std::shared_ptr<AppDatabase> database;
    std::shared_ptr<Clock> clock;
    std::shared_ptr<DetailRefreshGate> gate;
    std::shared_ptr<NetworkErrorNotifier> errors;
    // The cache scope: the active server's id, or "default".
    QString serverId;
    // The build's cancel token: stopped when the member starts a newer build
    // or goes. A refresh rebuilds the member only while it is live, which is
    // the member's "not rebuilt since the refresh began".
    std::stop_token cancel;

    // Reads the services and watches the media server for `family`; throws
    // "Not authenticated" when the server's client has no access token.
    static DetailEntry take(ProviderScope& scope, const ProviderBase& family, QString id,
                            std::stop_token cancel);
};

namespace detail_entry {

// Every line of the detail families goes to "UI".
inline Logger& log() {
    return AppLogger::ui();
}

// The failure's text for a log line.
QString textOf(const std::exception_ptr& error);

// Runs a background refresh after the current event (the entry publishes
// what it answers before its refresh asks anything). Its own failures are
// its business; one that escapes is a warning under `what`.
void startRefresh(const DetailEntry& entry, QCoro::Task<> (*refresh)(DetailEntry), QString what);

// Thrown by a build that finds its token stopped after a wait.
[[noreturn]] void throwCancelled();

}  // namespace detail_entry
