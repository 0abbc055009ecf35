#pragma once

#include <QString>
#include <QVariantMap>
#include <memory>
#include <optional>

class EmbyApi;
class MediaServer;
class ProviderScope;
struct EmbyApiOptions;

// The server client a player page talks to. A player page opened for an
// item of another signed-in server (a launch record or an in-app open that
// names "serverUrl") gets a client of its own for that address, with the
// user and token given for it and a fresh device id; every other player page
// uses the app-wide client. The page's requests, reports and episode list
// all go through this client; everything else the page needs stays the
// scope's.
class PlayerContext {
public:
    PlayerContext(std::shared_ptr<EmbyApi> api, std::shared_ptr<MediaServer> server,
                  bool ownClient);
    ~PlayerContext();

    // The record's "serverUrl", "accessToken" and "userId" (strings).
    static std::shared_ptr<PlayerContext> forLaunchRecord(const QVariantMap& record,
                                                          ProviderScope& scope);
    // A client of its own for `serverUrl` (which must not be empty).
    static std::shared_ptr<PlayerContext> forServer(const QString& serverUrl,
                                                    const std::optional<QString>& accessToken,
                                                    const std::optional<QString>& userId,
                                                    const EmbyApiOptions& options);

    EmbyApi& api() const { return *_api; }
    const std::shared_ptr<EmbyApi>& sharedApi() const { return _api; }
    // The media server over the client.
    const std::shared_ptr<MediaServer>& server() const { return _server; }
    // True when the client is the page's own, not the app-wide one.
    bool hasOwnClient() const { return _ownClient; }

private:
    std::shared_ptr<EmbyApi> _api;
    std::shared_ptr<MediaServer> _server;
    bool _ownClient;
};
