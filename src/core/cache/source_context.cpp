/*
 * Guards the server id and source type with one mutex, so a reader gets a whole string while
 * another thread switches servers.
 */
#include "core/cache/source_context.h"

namespace cache {

SourceContext::SourceContext(QString serverId, QString sourceType)
    : _serverId(std::move(serverId)), _sourceType(std::move(sourceType)) {}

void SourceContext::init(const QString& serverId) {
    std::lock_guard lock(_mutex);
    _serverId = serverId;
    _sourceType = QStringLiteral("emby");
}

QString SourceContext::serverId() const {
    std::lock_guard lock(_mutex);
    return _serverId;
}

QString SourceContext::sourceType() const {
    std::lock_guard lock(_mutex);
    return _sourceType;
}

QString SourceContext::effectiveServerId() const {
    // Reads the field directly, since calling serverId() while holding this non-recursive mutex
    // would deadlock.
    std::lock_guard lock(_mutex);
    return _serverId.isEmpty() ? QStringLiteral("default") : _serverId;
}

}  // namespace cache
