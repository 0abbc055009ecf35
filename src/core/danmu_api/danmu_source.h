#pragma once

#include <QString>
#include <utility>

// One comment site, known to the registry by its key ("bilibili", "iqiyi", ...).
class DanmuSource {
public:
    virtual ~DanmuSource() = default;
    virtual QString key() const = 0;
};

// Stands in for a site's source until the sites' search, episode and comment
// protocols are built: it holds the site's key and nothing else.
class PlaceholderDanmuSource final : public DanmuSource {
public:
    explicit PlaceholderDanmuSource(QString key) : _key(std::move(key)) {}
    QString key() const override { return _key; }

private:
    QString _key;
};
