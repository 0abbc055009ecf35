#include "app/network_error_toast.h"

#include <QDateTime>

#include "core/providers/maintenance_mode_notifier.h"
#include "core/utils/app_localizations.h"
#include "core/utils/clock.h"

NetworkErrorToast::NetworkErrorToast(Clock& clock)
    : _clock(clock),
      _lastShownUs(QDateTime(QDate(2000, 1, 1), QTime(0, 0), Qt::LocalTime).toMSecsSinceEpoch() *
                   1000) {}

std::optional<QString> NetworkErrorToast::onPosted(const std::optional<QString>& kind,
                                                   bool hasHomeContext,
                                                   const MaintenanceModeState& maintenance,
                                                   const AppLocalizations& texts) {
    // A refused token is not the network's fault: the session check it starts
    // either keeps the session or ends it with "authExpired".
    if (!kind || !hasHomeContext || *kind == u"invalidCredentials") {
        return std::nullopt;
    }
    const qint64 now = _clock.microsecondsSinceEpoch();
    // The end of the session is told even right after another toast: it is
    // the only word on why the login page came back.
    if (now - _lastShownUs < kThrottleMicroseconds && *kind != u"authExpired") {
        return std::nullopt;
    }
    _lastShownUs = now;
    return textFor(*kind, maintenance, texts);
}

QString NetworkErrorToast::textFor(const QString& kind, const MaintenanceModeState& maintenance,
                                   const AppLocalizations& texts) {
    if (kind == u"serverError") {
        return texts.text("commonServerError");
    }
    if (kind == u"timeout") {
        return texts.text("commonRequestTimeout");
    }
    if (kind == u"authExpired") {
        return texts.text("authSessionExpired");
    }
    if (kind == u"maintenance") {
        return maintenance.message && !maintenance.message->isEmpty()
                   ? *maintenance.message
                   : texts.text("serverMaintenanceDefault");
    }
    return texts.text("commonNetworkUnavailable");
}
