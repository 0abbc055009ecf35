#pragma once

#include <QList>
#include <QString>
#include <nlohmann/json_fwd.hpp>

#include "fake_emby_server.h"

// One account of the fake server.
struct FakeAccount {
    QString userId = QStringLiteral("user-1");
    QString name = QStringLiteral("alice");
    QString password = QStringLiteral("secret");
    QString accessToken = QStringLiteral("token-1");
    bool isAdministrator = false;
    bool hasPassword = true;
};

// The sign-in side of an Emby server, answering like a real one:
//   GET  /emby/System/Info/Public     the server's public information
//   GET  /emby/Users/Public           the accounts as public users
//   POST /emby/Users/AuthenticateByName  200 with an AuthenticationResult for a
//                                     matching name and "Pw", else 401
//   GET  /emby/Users/{userId}         the user object (with "Configuration" and
//                                     "Policy") when the request's token is that
//                                     user's, else 401; an unknown id gives 404
//   POST /emby/Sessions/Logout        204
namespace fake_routes {

void installSignIn(FakeEmbyServer& server, QList<FakeAccount> accounts = {FakeAccount()});

// The signed-in user's own requests, each answered 204 unless a reply is given:
//   GET  /emby/Items/Counts                      the library counters
//   POST /emby/Users/{userId}/Configuration
//   GET  /emby/DisplayPreferences/{id}           preferences with "CustomPrefs"
//   POST /emby/DisplayPreferences/{id}
//   POST/DELETE /emby/Users/{userId}/Images/Primary
//   POST /emby/Users/{userId}/Password
//   POST /emby/Users/{userId}                    the user object sent back
void installUserSettings(FakeEmbyServer& server);

// The user object of an account, as GET /Users/{id} returns it.
nlohmann::ordered_json userDto(const FakeAccount& account);

// The "Token" field of a request's authorisation header ("" when none).
QString tokenOf(const RecordedRequest& request);

}  // namespace fake_routes
