#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "core/api/emby_api_host.h"
#include "support/fake_emby_server.h"
#include "support/test_clock.h"

// What a request test talks to: the fake server, and the clock and random
// source that time its clients. Held by value; a test object that wants a
// clean one for each test function keeps a std::optional<ApiFixture> and
// emplaces it in init().
struct ApiFixture {
    FakeEmbyServer server;
    TestClock clock;
    ScriptedRandom random;

    struct Client {
        // Signed in as "user-1" with "token-1".
        bool signedIn = true;
        std::optional<QString> deviceId;
        std::optional<QString> deviceName;
        // The fake server's address when null.
        QString url;
    };

    // A client of the request groups `Api`, timed by this fixture's clock and random source.
    template <typename Api>
    std::unique_ptr<Api> client() {
        return client<Api>(Client{});
    }
    template <typename Api>
    std::unique_ptr<Api> client(Client c) {
        EmbyApiOptions options;
        options.deviceId = std::move(c.deviceId);
        options.deviceName = std::move(c.deviceName);
        options.clock = &clock;
        options.random = &random;
        auto api = std::make_unique<Api>(c.url.isNull() ? server.url() : c.url, options);
        if (c.signedIn) {
            api->accessToken = QStringLiteral("token-1");
            api->userId = QStringLiteral("user-1");
        }
        return api;
    }
};
