#pragma once

#include <QObject>
#include <QString>
#include <optional>

#include "core/providers/notifier.h"
#include "core/providers/provider.h"

class ProviderScope;

// What the self-updater is doing; idle until an update is looked for.
struct UpdateServiceState {
    Q_GADGET
    Q_PROPERTY(QString phase READ phaseName)
    Q_PROPERTY(double progress MEMBER progress)
public:
    enum class Phase { idle, checking, downloading, paused, ready, failed };

    Phase phase = Phase::idle;
    // 0 to 1 while downloading.
    double progress = 0.0;

    QString phaseName() const;
    bool operator==(const UpdateServiceState&) const = default;
};

class UpdateServiceNotifier : public Notifier<UpdateServiceState> {
    Q_OBJECT
    Q_PROPERTY(UpdateServiceState state READ state NOTIFY stateChanged)
    Q_PROPERTY(QString phase READ phase NOTIFY stateChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    QString phase() const { return state().phaseName(); }
    double progress() const { return state().progress; }
    void publish(UpdateServiceState next) { setState(std::move(next)); }
};

// The newest release of the feed when it names another version than the
// running one; none until the feed has been read.
struct LatestReleaseState {
    Q_GADGET
    Q_PROPERTY(bool hasRelease READ hasRelease)
    Q_PROPERTY(QString version READ versionText)
public:
    std::optional<QString> version;

    bool hasRelease() const { return version.has_value(); }
    QString versionText() const { return version.value_or(QString()); }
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

std::shared_ptr<UpdateServiceNotifier> createUpdateService(ProviderScope& scope);
inline const Provider<UpdateServiceNotifier> updateServiceProvider{"updateServiceProvider",
                                                                   &createUpdateService};
std::shared_ptr<LatestReleaseNotifier> createLatestRelease(ProviderScope& scope);
inline const Provider<LatestReleaseNotifier> latestReleaseProvider{"latestReleaseProvider",
                                                                   &createLatestRelease};
