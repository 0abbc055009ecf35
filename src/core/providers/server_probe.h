#pragma once

#include <QString>

#include <QCoro/QCoroTask>

#include "core/api/emby_api_host.h"
#include "core/domain/system_info.h"

// What a probe found: the server's public facts and the address that
// answered, with the scheme that worked ("http://nas:8096" for a typed
// "nas:8096" that only speaks plain HTTP).
struct ServerProbeResult {
    domain::SystemInfo info;
    QString address;

    bool operator==(const ServerProbeResult&) const = default;
};

// Asks an address who it is before anything of the app's session moves
// there: a throw-away client with a device id of its own (never the app's
// "device_id"), without a token, in an EmbyServer, sends GET
// "/System/Info/Public".
//
// An address typed without a scheme is tried over https first, once and
// without retries: a port that does not speak TLS answers every retry the
// same way. Plain http follows only when that attempt could not connect or
// the peer did not speak TLS. An HTTP reply of any status, or a certificate
// the client refuses, is the answer: a server that speaks TLS is never asked
// over plain http.
class ServerProbe {
public:
    // The clients are timed by `clock` and `random`; both must outlive the probe.
    ServerProbe(Clock& clock, RandomSource& random);

    // Throws std::invalid_argument("服务器地址不能为空") for a blank address and
    // the ApiException of the last attempt when none answered.
    QCoro::Task<ServerProbeResult> probe(QString url);

    // True when the https attempt of an address without a scheme may be
    // followed by a plain http one.
    static bool allowsPlainRetry(const HttpFailure& failure);

private:
    // Once: no retries.
    EmbyApiOptions clientOptions(bool once) const;

    Clock& _clock;
    RandomSource& _random;
};
