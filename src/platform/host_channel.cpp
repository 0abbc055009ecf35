#include "platform/host_channel.h"

HostChannel& HostChannel::playerHost() {
    static HostChannel channel{QString::fromLatin1(kPlayerHostName)};
    return channel;
}

void HostChannel::dispatch(const QString& method, const QVariant& args) const {
    if (!_handler)
        return;
    // A copy: the handler may replace itself while it runs.
    const Handler handler = _handler;
    handler(method, args.typeId() == QMetaType::QVariantMap ? args.toMap() : QVariantMap());
}
