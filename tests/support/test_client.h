#pragma once

#include <QString>
#include <memory>
#include <optional>

#include "core/api/emby_api_host.h"
#include "support/test_clock.h"

// A client of the request groups `Api` against `url`, timed by the test's clock
// and random source; signed in as "user-1" with "token-1" unless told otherwise.
template <typename Api>
std::unique_ptr<Api> makeTestClient(const QString& url, TestClock* clock, ScriptedRandom* random,
                                    bool signedIn = true,
                                    std::optional<QString> deviceId = std::nullopt) {
    EmbyApiOptions options;
    options.deviceId = std::move(deviceId);
    options.clock = clock;
    options.random = random;
    auto api = std::make_unique<Api>(url, options);
    if (signedIn) {
        api->accessToken = QStringLiteral("token-1");
        api->userId = QStringLiteral("user-1");
    }
    return api;
}
