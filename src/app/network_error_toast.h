#pragma once

#include <QString>
#include <optional>

class AppLocalizations;
class Clock;
struct MaintenanceModeState;

// The app-wide toast for failures posted on the network-error channel: at most
// one every three seconds, and only where a home or login page is shown (the
// main window). Background rows post every failure; this keeps the user from
// seeing one toast per failing row.
class NetworkErrorToast {
public:
    explicit NetworkErrorToast(Clock& clock);

    // The text to show for a posted kind, or none: no kind, no page to show it
    // on, a refused token ("invalidCredentials", which the session check
    // answers), or less than three seconds since the last toast ("authExpired"
    // excepted). A toast that is shown starts the next three seconds.
    std::optional<QString> onPosted(const std::optional<QString>& kind, bool hasHomeContext,
                                    const MaintenanceModeState& maintenance,
                                    const AppLocalizations& texts);

    // The text for one kind: the server's maintenance message (or the default
    // one) for "maintenance", the network text for every kind without its own.
    static QString textFor(const QString& kind, const MaintenanceModeState& maintenance,
                           const AppLocalizations& texts);

    static constexpr qint64 kThrottleMicroseconds = 3'000'000;

private:
    Clock& _clock;
    // 1 January 2000, local time, until the first toast.
    qint64 _lastShownUs;
};
