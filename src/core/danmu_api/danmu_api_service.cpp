/*
 * Keeps the comment sources in a vector of key and source pairs that is searched from the front,
 * so replacing a source leaves the order alone. registerSources() goes through registerSource()
 * and so replaces whatever already stands under its keys; a real source for one of them has to be
 * registered after it.
 */
#include "core/danmu_api/danmu_api_service.h"

#include <algorithm>

const QStringList& DanmuApiService::sourceKeys() {
    static const QStringList keys{
        QStringLiteral("bilibili"),  QStringLiteral("iqiyi"),  QStringLiteral("youku"),
        QStringLiteral("tencent"),   QStringLiteral("mango"),  QStringLiteral("migu"),
        QStringLiteral("sohu"),      QStringLiteral("leshi"),  QStringLiteral("xigua"),
        QStringLiteral("maiduidui"), QStringLiteral("renren"), QStringLiteral("hanjutv"),
        QStringLiteral("bahamut"),
    };
    return keys;
}

void DanmuApiService::registerSources() {
    for (const QString& key : sourceKeys()) {
        registerSource(std::make_shared<PlaceholderDanmuSource>(key));
    }
}

void DanmuApiService::registerSource(std::shared_ptr<DanmuSource> source) {
    // Copied before `source` is moved from below, which leaves that pointer null.
    const QString key = source->key();
    auto found = std::find_if(_sources.begin(), _sources.end(),
                              [&](const auto& entry) { return entry.first == key; });
    if (found != _sources.end()) {
        // Just the pointer changes: with keys a, b, c, a new b is still second.
        found->second = std::move(source);
    } else {
        _sources.emplace_back(key, std::move(source));
    }
}

std::shared_ptr<DanmuSource> DanmuApiService::source(const QString& key) const {
    auto found = std::find_if(_sources.begin(), _sources.end(),
                              [&](const auto& entry) { return entry.first == key; });
    return found == _sources.end() ? nullptr : found->second;
}

QStringList DanmuApiService::keys() const {
    QStringList out;
    out.reserve(qsizetype(_sources.size()));
    for (const auto& entry : _sources) {
        out.append(entry.first);
    }
    return out;
}
