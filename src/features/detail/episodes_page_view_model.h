#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <optional>
#include <stop_token>

#include "core/domain/season.h"
#include "core/providers/family.h"
#include "core/providers/series_detail_providers.h"
#include "features/detail/season_section.h"

class EmbyApi;
class ProviderScope;
class AppLocalizations;

// The rules of the episodes page and its season header.
namespace episodes_page_rules {

// The header's chips: the production year, then "Total <n> episodes".
QStringList headerChips(const domain::Season& season, const AppLocalizations& texts);
// The position the page's list scrolls to: the season's target when it is
// past the first card and no scroll has happened since the season was chosen.
std::optional<int> pageScrollTarget(int target, bool didScroll);
// The chosen position once the season list has `count` entries: back to the
// first when it is no longer below the count.
int clampedSeasonIndex(int selected, int count);

}  // namespace episodes_page_rules

// The episodes page of a series: the seasons and the chosen season's
// episodes (SeasonEpisodes, `seasonData`), the header facts of the chosen
// season, the played and favourite toggles and the cards' prefetch.
//
//     EpisodesPageViewModel { id: model; seriesId: ...; initialSeasonNumber: 2
//                             query: searchBox.text }
//     SeasonHeader { title: model.seasonName; chips: model.headerChips ... }
//
// Closing the page (destroying the model) cancels the running toggles,
// which then show no toast.
class EpisodesPageViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString seriesId READ seriesId WRITE setSeriesId NOTIFY inputsChanged)
    Q_PROPERTY(int initialSeasonNumber READ initialSeasonNumber WRITE setInitialSeasonNumber NOTIFY
                   inputsChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY inputsChanged)
    Q_PROPERTY(SeasonEpisodes* seasonData READ seasonData CONSTANT)
    Q_PROPERTY(QString seasonId READ seasonId NOTIFY seasonChanged)
    Q_PROPERTY(QString seasonName READ seasonName NOTIFY seasonChanged)
    Q_PROPERTY(QString seriesName READ seriesName NOTIFY seasonChanged)
    Q_PROPERTY(QString yearText READ yearText NOTIFY seasonChanged)
    Q_PROPERTY(QStringList headerChips READ headerChips NOTIFY seasonChanged)
    Q_PROPERTY(QString overview READ overview NOTIFY seasonChanged)
    Q_PROPERTY(bool hasPoster READ hasPoster NOTIFY seasonChanged)
    Q_PROPERTY(bool isAdmin READ isAdmin NOTIFY seasonChanged)
public:
    explicit EpisodesPageViewModel(QObject* parent = nullptr);
    // Over a scope of the caller's (tests).
    EpisodesPageViewModel(ProviderScope& scope, QObject* parent);
    ~EpisodesPageViewModel() override;

    QString seriesId() const { return _data->seriesId(); }
    void setSeriesId(const QString& id);
    int initialSeasonNumber() const { return _data->initialSeasonNumber(); }
    void setInitialSeasonNumber(int number);
    QString query() const { return _data->query(); }
    void setQuery(const QString& query);
    SeasonEpisodes* seasonData() const { return _data; }

    QString seasonId() const;
    QString seasonName() const;
    QString seriesName() const;
    QString yearText() const;
    QStringList headerChips() const;
    QString overview() const;
    bool hasPoster() const;
    bool isAdmin() const;
    // The chosen season's primary image at most `maxWidth` pixels wide; empty
    // without an image tag.
    Q_INVOKABLE QString posterUrl(int maxWidth) const;

    // Whether the header is to be collapsed at this scroll state.
    Q_INVOKABLE bool headerCollapsed(bool isMobile, bool collapsedNow, double maxExtent,
                                     double offset) const;
    // The card to scroll to; -1 for none.
    Q_INVOKABLE int pageScrollTarget(bool didScroll) const;

    // The toggles: the opposite of the episode's mark (a domain::Episode).
    Q_INVOKABLE void togglePlayed(const QVariant& episode);
    Q_INVOKABLE void toggleFavorite(const QVariant& episode);
    // The episode (a domain::Episode) as the item the detail page shows
    // while its full item loads.
    Q_INVOKABLE QVariant episodeItem(const QVariant& episode) const;
    // A card became visible.
    Q_INVOKABLE void prefetch(const QString& episodeId);
    // The season's images or metadata were saved: the seasons are asked again.
    Q_INVOKABLE void reloadSeasons();

Q_SIGNALS:
    void inputsChanged();
    void seasonChanged();

private:
    void useScope(ProviderScope* scope);
    void dataChanged();
    void toggle(const QVariant& episode, bool favorite);
    std::optional<domain::Season> chosenSeason() const;

    QPointer<ProviderScope> _scope;
    std::shared_ptr<EmbyApi> _api;
    SeasonEpisodes* _data = nullptr;
    FamilyLease<QString, SeasonsSlot> _seasonsLease;
    std::shared_ptr<SeasonsSlot> _seasons;
    std::stop_source _cancel;
};
