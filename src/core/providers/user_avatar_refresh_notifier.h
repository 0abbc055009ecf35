#pragma once

#include <QString>

#include "core/providers/notifier.h"

class Clock;
class ZirvConfig;

// The stamp appended to the signed-in user's picture address ("&t=" + stamp),
// so that a new picture is fetched instead of the cached one.
struct UserAvatarRefreshState {
    Q_GADGET
    Q_PROPERTY(qint64 stamp MEMBER stamp)
public:
    // Milliseconds since the epoch.
    qint64 stamp = 0;

    bool operator==(const UserAvatarRefreshState&) const = default;
};

// Keeps the stamp in the setting "avatar_refresh": the stored one, else one
// made from the clock's time and stored at once.
class UserAvatarRefreshNotifier : public Notifier<UserAvatarRefreshState> {
    Q_OBJECT
    Q_PROPERTY(UserAvatarRefreshState state READ state NOTIFY stateChanged)
    Q_PROPERTY(qint64 stamp READ stamp NOTIFY stateChanged)
public:
    static inline const QString kKey = QStringLiteral("avatar_refresh");

    UserAvatarRefreshNotifier(ZirvConfig& config, Clock& clock, QObject* parent = nullptr);

    qint64 stamp() const { return state().stamp; }
    // After the user uploaded a new picture: a new stamp from the clock, stored.
    Q_INVOKABLE void renew();

private:
    // The clock's time (but not below `atLeast`), stored.
    qint64 store(qint64 atLeast);

    ZirvConfig& _config;
    Clock& _clock;
};
