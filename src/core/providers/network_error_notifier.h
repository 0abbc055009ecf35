#pragma once

#include <QString>
#include <exception>
#include <optional>
#include <stop_token>

#include "core/providers/notifier.h"

// Whether the app believes it can reach its server.
struct ConnectivityState {
    Q_GADGET
    Q_PROPERTY(bool online MEMBER online)
public:
    bool online = true;

    bool operator==(const ConnectivityState&) const = default;
};

// Set offline by every failure posted to the network-error channel and
// online again when the session WebSocket reports connected. Drives no view.
class ConnectivityNotifier : public Notifier<ConnectivityState> {
    Q_OBJECT
    Q_PROPERTY(ConnectivityState state READ state NOTIFY stateChanged)
    Q_PROPERTY(bool online READ isOnline NOTIFY stateChanged)
public:
    using Notifier::Notifier;

    bool isOnline() const { return state().online; }
    void setOffline();
    void setOnline();
};

// The last failure posted to the network-error channel, by kind name
// ("timeout", "maintenance", "authExpired", ...); none before the first post.
struct NetworkErrorState {
    Q_GADGET
    Q_PROPERTY(QString kind READ kindText)
    Q_PROPERTY(bool hasKind READ hasKind)
public:
    std::optional<QString> kind;

    QString kindText() const { return kind.value_or(QString()); }
    bool hasKind() const { return kind.has_value(); }
    bool operator==(const NetworkErrorState&) const = default;
};

// The one app-wide channel through which failed server requests reach the
// shell, which shows one toast for many failing rows. Listeners take the
// `posted` signal (one per post); the state only keeps the last kind.
class NetworkErrorNotifier : public Notifier<NetworkErrorState> {
    Q_OBJECT
    Q_PROPERTY(NetworkErrorState state READ state NOTIFY stateChanged)
public:
    // Every failure posted through emitError() also sets `connectivity` offline.
    explicit NetworkErrorNotifier(ConnectivityNotifier& connectivity, QObject* parent = nullptr);

    // Posts `kind`: the state goes to none and then to the kind, so that a
    // listener of the state sees a change even when the same kind is posted
    // twice in a row.
    Q_INVOKABLE void emit(const QString& kind);
    // Posts the kind of a failure caught around a server request and sets the
    // app offline. A cancellation (a cancelled request, or work whose token
    // `cancel` was stopped) is not a failure of the network: it posts nothing
    // and leaves the online flag as it was.
    void emitError(const std::exception_ptr& error, const std::stop_token& cancel = {});

    // The kind name a failure is posted under; "cancelled" for a cancellation
    // (which emitError does not post).
    static QString kindOf(const std::exception_ptr& error);

Q_SIGNALS:
    // Once per post, with the kind posted.
    void posted(const QString& kind);

private:
    ConnectivityNotifier& _connectivity;
};
