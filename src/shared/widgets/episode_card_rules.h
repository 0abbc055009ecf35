#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/domain/episode.h"

class ProviderScope;

// What an episode card (EpisodeCard, EpisodeThumbnail) shows of its episode:
// the played share and its line, the meta line and the playlist badges.
namespace episode_card {

// Position over run time (whole minutes), in percent; none without a
// position or a run time above 0.
std::optional<double> playedShare(const domain::Episode& episode);
// The progress line's filled part, 0 to 1 (a position past the run time is a full line).
double progressFraction(std::optional<double> share);
// The progress line shows when the share is above 0.
bool showsProgress(std::optional<double> share);

// The meta line's parts: the premiere date and the run time, each "" when
// the episode has none; the " · " separator only between two of them.
struct MetaLine {
    QString date;
    QString runtime;
    bool separator = false;
    bool operator==(const MetaLine&) const = default;
};
MetaLine metaLineOf(const domain::Episode& episode, const QString& dateLocale);

// The playlist entry's badge line: "Favorited" for a favourite, "Played" for
// a played entry that is not the current one, a gap between the two.
struct Badges {
    bool favorite = false;
    bool played = false;
    bool gap = false;
    bool any() const { return favorite || played; }
    bool operator==(const Badges&) const = default;
};
Badges badgesOf(bool playlistMode, bool isFavorite, bool isPlayed, bool isCurrent);

}  // namespace episode_card

// An episode card's facts for QML, from the episode (a domain::Episode in a
// QVariant) and the card's options:
//
//     EpisodeCardFacts { id: facts; episode: root.episode; width: root.width }
class EpisodeCardFacts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant episode READ episode WRITE setEpisode NOTIFY inputsChanged)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY inputsChanged)
    Q_PROPERTY(QString dateLocale READ dateLocale WRITE setDateLocale NOTIFY inputsChanged)
    Q_PROPERTY(bool playlistMode READ playlistMode WRITE setPlaylistMode NOTIFY inputsChanged)
    Q_PROPERTY(bool isCurrent READ isCurrent WRITE setIsCurrent NOTIFY inputsChanged)
    Q_PROPERTY(double width READ width WRITE setWidth NOTIFY inputsChanged)
    Q_PROPERTY(double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY
                   inputsChanged)

    Q_PROPERTY(QString episodeId READ episodeId NOTIFY inputsChanged)
    Q_PROPERTY(QString displayTitle READ displayTitle NOTIFY inputsChanged)
    Q_PROPERTY(QString overview READ overview NOTIFY inputsChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY inputsChanged)
    Q_PROPERTY(QString runtimeText READ runtimeText NOTIFY inputsChanged)
    Q_PROPERTY(bool separator READ separator NOTIFY inputsChanged)
    Q_PROPERTY(bool showProgress READ showProgress NOTIFY inputsChanged)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY inputsChanged)
    Q_PROPERTY(bool isPlayed READ isPlayed NOTIFY inputsChanged)
    Q_PROPERTY(bool isFavorite READ isFavorite NOTIFY inputsChanged)
    Q_PROPERTY(bool favoriteBadge READ favoriteBadge NOTIFY inputsChanged)
    Q_PROPERTY(bool playedBadge READ playedBadge NOTIFY inputsChanged)
    Q_PROPERTY(bool badgeGap READ badgeGap NOTIFY inputsChanged)
    Q_PROPERTY(bool badgeLine READ badgeLine NOTIFY inputsChanged)
    // The thumbnail's hover layer and toggles: outside the playlist only.
    Q_PROPERTY(bool hoverLayer READ hoverLayer NOTIFY inputsChanged)
    // The primary picture's address; "" without an image tag.
    Q_PROPERTY(QString imageUrl READ imageUrl NOTIFY inputsChanged)
    // The episode as a media item, for the item menu.
    Q_PROPERTY(QVariant mediaItem READ mediaItem NOTIFY inputsChanged)
public:
    explicit EpisodeCardFacts(QObject* parent = nullptr);
    // Over a scope of the caller's (tests); QML's go over the app's.
    EpisodeCardFacts(ProviderScope* scope, QObject* parent);

    QVariant episode() const;
    void setEpisode(const QVariant& episode);
    QString localeName() const { return _localeName; }
    void setLocaleName(const QString& name);
    QString dateLocale() const { return _dateLocale; }
    void setDateLocale(const QString& locale);
    bool playlistMode() const { return _playlistMode; }
    void setPlaylistMode(bool on);
    bool isCurrent() const { return _isCurrent; }
    void setIsCurrent(bool on);
    double width() const { return _width; }
    void setWidth(double width);
    double devicePixelRatio() const { return _dpr; }
    void setDevicePixelRatio(double ratio);

    QString episodeId() const { return _episode.id; }
    QString displayTitle() const;
    QString overview() const { return _episode.overview.value_or(QString()); }
    QString dateText() const;
    QString runtimeText() const;
    bool separator() const;
    bool showProgress() const;
    double progressFraction() const;
    bool isPlayed() const { return _episode.played; }
    bool isFavorite() const { return _episode.isFavorite; }
    bool favoriteBadge() const { return badges().favorite; }
    bool playedBadge() const { return badges().played; }
    bool badgeGap() const { return badges().gap; }
    bool badgeLine() const { return badges().any(); }
    bool hoverLayer() const { return !_playlistMode; }
    QString imageUrl() const;
    QVariant mediaItem() const;

Q_SIGNALS:
    void inputsChanged();

private:
    episode_card::Badges badges() const;

    ProviderScope* _scope = nullptr;
    domain::Episode _episode;
    QString _localeName = QStringLiteral("en");
    QString _dateLocale;
    bool _playlistMode = false;
    bool _isCurrent = false;
    double _width = 0;
    double _dpr = 1;
};
