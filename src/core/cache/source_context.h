#pragma once

#include <QString>
#include <mutex>

namespace cache {

// The scope of the cache: the active server's id and the kind of server. One
// instance is shared by the database, the query layer and the providers, and is
// changed in place when the active server changes.
class SourceContext {
public:
    explicit SourceContext(QString serverId = QString(),
                           QString sourceType = QStringLiteral("emby"));

    // Makes `serverId` the active server; every holder sees it at its next read.
    void init(const QString& serverId);

    QString serverId() const;
    QString sourceType() const;
    // The server id, or "default" while none is set: per-server keys never use "".
    QString effectiveServerId() const;

private:
    mutable std::mutex _mutex;
    QString _serverId;
    QString _sourceType;
};

}  // namespace cache
