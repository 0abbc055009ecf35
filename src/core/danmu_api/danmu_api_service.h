#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <utility>
#include <vector>

#include "core/danmu_api/danmu_source.h"

// The registry of comment sources by key, in the order they were registered
// (the order in which matching tries them).
class DanmuApiService {
public:
    // The thirteen sites, in registration order.
    static const QStringList& sourceKeys();

    // Starts with no sources.
    DanmuApiService() = default;

    // Registers one source for each of sourceKeys(), in that order.
    void registerSources();
    // Replaces an earlier source of the same key in its place.
    void registerSource(std::shared_ptr<DanmuSource> source);

    // Null for a key that is not registered.
    std::shared_ptr<DanmuSource> source(const QString& key) const;
    QStringList keys() const;
    int size() const { return int(_sources.size()); }

private:
    std::vector<std::pair<QString, std::shared_ptr<DanmuSource>>> _sources;
};
