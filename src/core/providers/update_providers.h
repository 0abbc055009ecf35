#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "core/providers/notifier.h"
#include "core/providers/provider.h"
#include "core/update/latest_release.h"
#include "core/update/update_service.h"

class ProviderScope;

// The newest release of the feed when it names another version than the
// running one; none until the feed has been read.
struct LatestReleaseState {
    Q_GADGET
    Q_PROPERTY(bool hasRelease READ hasRelease)
    Q_PROPERTY(QString version READ versionText)
public:
    std::optional<LatestRelease> release;

    bool hasRelease() const { return release.has_value(); }
    QString versionText() const { return release ? release->tag : QString(); }
    bool operator==(const LatestReleaseState&) const = default;
};

class LatestReleaseNotifier : public Notifier<LatestReleaseState> {
    Q_OBJECT
    Q_PROPERTY(LatestReleaseState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool hasRelease READ hasRelease NOTIFY stateChanged)
    Q_PROPERTY(QString version READ version NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    bool hasRelease() const { return state().hasRelease(); }
    QString version() const { return state().versionText(); }
    void publish(LatestReleaseState next) { setState(std::move(next)); }
};

// The app's one update service, kept for the life of the scope. Until the app
// installs its own updates it is the idle stand-in.
std::shared_ptr<UpdateService> createUpdateService(ProviderScope& scope);
inline const Provider<UpdateService> updateServiceProvider{"updateServiceProvider",
                                                           &createUpdateService};
std::shared_ptr<LatestReleaseNotifier> createLatestRelease(ProviderScope& scope);
inline const Provider<LatestReleaseNotifier> latestReleaseProvider{"latestReleaseProvider",
                                                                   &createLatestRelease};
