#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "features/detail/detail_types.h"

// The meta-information row of the detail page: which groups it shows, their
// contents, where the dots go, and the sizes of each family of the row.
namespace detail_meta {

struct Chip {
    QString text;
    bool outlined = false;

    bool operator==(const Chip&) const = default;
};

// Three groups, each present only with content: the basic chips (production
// year, run time, then the official rating outlined), the community rating
// with one decimal, and the first genres. A dot stands between the basic
// group and the next group present, and between the rating and the genres.
struct Groups {
    QList<Chip> basic;
    std::optional<QString> rating;
    QStringList genres;
    bool dotAfterBasic = false;
    bool dotBeforeGenres = false;

    // The row draws nothing and takes no space.
    bool isEmpty() const { return basic.isEmpty() && !rating && genres.isEmpty(); }
    bool operator==(const Groups&) const = default;
};

enum class Family { compact, wide, desktop };
// "compact", "wide" or "desktop"; anything else is wide.
Family familyFromName(const QString& name);

struct Metrics {
    double rowSpacing = 0;
    double rowLineSpacing = 0;
    double chipSpacing = 0;
    double chipLineSpacing = 0;
    double chipPaddingH = 0;
    double chipPaddingV = 0;
    double chipRadius = 0;
    double chipTextSize = 0;
    double dotSize = 0;
    double starSize = 0;
    double starGap = 0;
    double ratingTextSize = 0;
    int genreCount = 0;
    double genreTextSize = 0;
};

Metrics metricsFor(Family family);

Groups groupsFor(const domain::MediaItem& item, int genreCount);
// The episode row: only the run-time chip (filled); empty without a run time.
QList<Chip> episodeChips(const domain::MediaItem& item);

}  // namespace detail_meta

// The QML face of the row: the groups of `item` (a domain::MediaItem) in the
// family's sizes; with `episode` set, the episode row (its chips only).
class DetailMetaInfo : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY changed)
    Q_PROPERTY(QString family READ family WRITE setFamily NOTIFY changed)
    Q_PROPERTY(bool episode READ episode WRITE setEpisode NOTIFY changed)
    // Each chip as {text, outlined}.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY changed)
    Q_PROPERTY(bool hasRating READ hasRating NOTIFY changed)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY changed)
    Q_PROPERTY(QStringList genres READ genres NOTIFY changed)
    Q_PROPERTY(bool dotAfterBasic READ dotAfterBasic NOTIFY changed)
    Q_PROPERTY(bool dotBeforeGenres READ dotBeforeGenres NOTIFY changed)
    Q_PROPERTY(bool isEmpty READ isEmpty NOTIFY changed)
    // The family's sizes by the names of detail_meta::Metrics.
    Q_PROPERTY(QVariantMap metrics READ metrics NOTIFY changed)
public:
    explicit DetailMetaInfo(QObject* parent = nullptr);

    QVariant item() const;
    void setItem(const QVariant& item);
    void setMediaItem(const domain::MediaItem& item);
    QString family() const { return _family; }
    void setFamily(const QString& family);
    bool episode() const { return _episode; }
    void setEpisode(bool episode);

    const detail_meta::Groups& groups() const { return _groups; }
    QVariantList chips() const;
    bool hasRating() const { return _groups.rating.has_value(); }
    QString ratingText() const { return _groups.rating.value_or(QString()); }
    QStringList genres() const { return _groups.genres; }
    bool dotAfterBasic() const { return _groups.dotAfterBasic; }
    bool dotBeforeGenres() const { return _groups.dotBeforeGenres; }
    bool isEmpty() const { return _groups.isEmpty(); }
    QVariantMap metrics() const;

Q_SIGNALS:
    void changed();

private:
    void refresh();

    std::optional<domain::MediaItem> _item;
    QString _family = QStringLiteral("wide");
    bool _episode = false;
    detail_meta::Groups _groups;
};
