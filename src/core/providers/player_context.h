#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>

class EmbyApi;
class ProviderScope;

// The server client a player page talks to. A player window opened for an
// item of another signed-in server (its launch record names "serverUrl")
// gets a client of its own for that address, with the record's user and
// token and a fresh device id; every other player page uses the app-wide
// client. Everything else the page needs stays the scope's.
class PlayerContext {
public:
    PlayerContext(std::shared_ptr<EmbyApi> api, bool ownClient);
    ~PlayerContext();

    static std::shared_ptr<PlayerContext> forLaunchRecord(const QVariantMap& record,
                                                          ProviderScope& scope);

    EmbyApi& api() const { return *_api; }
    // True when the client is the record's own, not the app-wide one.
    bool hasOwnClient() const { return _ownClient; }

private:
    std::shared_ptr<EmbyApi> _api;
    bool _ownClient;
};
