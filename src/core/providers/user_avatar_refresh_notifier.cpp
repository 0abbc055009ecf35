/*
 * Loads or creates the picture stamp and renews it, writing each new stamp to the settings before
 * it is published.
 */
#include "core/providers/user_avatar_refresh_notifier.h"

#include <algorithm>

#include "core/utils/clock.h"
#include "core/utils/zirv_config.h"

UserAvatarRefreshNotifier::UserAvatarRefreshNotifier(ZirvConfig& config, Clock& clock,
                                                     QObject* parent)
    : Notifier(parent), _config(config), _clock(clock) {
    const std::optional<qint64> stored = _config.getInt(kKey);
    setState(UserAvatarRefreshState{stored ? *stored : store(0)});
}

void UserAvatarRefreshNotifier::renew() {
    // A stamp equal to the old one would leave the cached picture in place.
    setState(UserAvatarRefreshState{store(state().stamp + 1)});
}

// Keeps stamps rising when the clock was set back: with 5000 stored and the clock at 4000, renew()
// asks for at least 5001 and gets 5001.
qint64 UserAvatarRefreshNotifier::store(qint64 atLeast) {
    const qint64 stamp = std::max(_clock.now().toMSecsSinceEpoch(), atLeast);
    _config.setInt(kKey, stamp);
    return stamp;
}

#include "moc_user_avatar_refresh_notifier.cpp"
