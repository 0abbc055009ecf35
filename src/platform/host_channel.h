#pragma once

#include <QString>
#include <QVariant>
#include <QVariantMap>
#include <functional>

// A named channel of calls from the native side of the program to the root
// view: a method name and a map of arguments, no result. The channel
// "zirv.player/host" carries what the watcher of a player window hears from
// its child ("onPlayerFinished" with itemId and positionTicks, "onPlayerLog"
// with line). Everything runs on the UI thread.
class HostChannel {
public:
    using Handler = std::function<void(QString method, QVariantMap args)>;

    static constexpr const char* kPlayerHostName = "zirv.player/host";

    // The process-wide "zirv.player/host".
    static HostChannel& playerHost();

    explicit HostChannel(QString name) : _name(std::move(name)) {}
    HostChannel(const HostChannel&) = delete;
    HostChannel& operator=(const HostChannel&) = delete;

    const QString& name() const { return _name; }

    // Replaces the handler; an empty function removes it.
    void setHandler(Handler handler) { _handler = std::move(handler); }
    bool hasHandler() const { return bool(_handler); }

    // Hands the call to the handler, or drops it when none is set. Arguments
    // that are not a map reach the handler as an empty map.
    void dispatch(const QString& method, const QVariant& args = QVariant()) const;

private:
    QString _name;
    Handler _handler;
};
