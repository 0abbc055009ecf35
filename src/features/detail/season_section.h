#pragma once

#include <QtQml/qqmlregistration.h>
#include <QHash>
#include <QJSValue>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QVariant>
#include <functional>
#include <memory>

#include "core/providers/family.h"
#include "core/providers/series_detail_providers.h"
#include "shared/widgets/item_services.h"

class ProviderScope;

// The seasons section's data: the series' seasons and the chosen season's
// episodes, filtered by the search box's text.
//
//     SeasonEpisodes { id: data; seriesId: ...; query: searchBox.text }
//     SeasonSelector { seasons: data.seasonNames; selectedIndex: data.selectedIndex
//                      onSelected: (i) => data.selectedIndex = i }
//
// The season to open on (`initialSeasonNumber`, -1 for none) is chosen once,
// when the seasons first arrive; the user's choice is never overridden.
class SeasonEpisodes : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString seriesId READ seriesId WRITE setSeriesId NOTIFY inputsChanged)
    Q_PROPERTY(int initialSeasonNumber READ initialSeasonNumber WRITE setInitialSeasonNumber NOTIFY
                   inputsChanged)
    Q_PROPERTY(QString currentEpisodeId READ currentEpisodeId WRITE setCurrentEpisodeId NOTIFY
                   inputsChanged)
    Q_PROPERTY(QString query READ query WRITE setQuery NOTIFY inputsChanged)
    Q_PROPERTY(int selectedIndex READ selectedIndex WRITE setSelectedIndex NOTIFY changed)

    Q_PROPERTY(bool seasonsLoading READ seasonsLoading NOTIFY changed)
    Q_PROPERTY(QString seasonsError READ seasonsError NOTIFY changed)
    Q_PROPERTY(QStringList seasonNames READ seasonNames NOTIFY changed)
    Q_PROPERTY(bool episodesLoading READ episodesLoading NOTIFY changed)
    Q_PROPERTY(QString episodesError READ episodesError NOTIFY changed)
    // The chosen season has episodes before the search filters them.
    Q_PROPERTY(bool seasonHasEpisodes READ seasonHasEpisodes NOTIFY changed)
    // domain::Episode values, each in a QVariant.
    Q_PROPERTY(QVariantList episodes READ episodes NOTIFY changed)
    Q_PROPERTY(int episodeCount READ episodeCount NOTIFY changed)
    // The card the row starts at; -1 for none.
    Q_PROPERTY(int scrollTarget READ scrollTarget NOTIFY changed)
    // The key of the chosen season's row ("<series id>_<index number>");
    // empty while the season is unknown.
    Q_PROPERTY(QString rowKey READ rowKey NOTIFY changed)
    // The chosen season's index number; -1 when the chosen position is
    // outside the season list.
    Q_PROPERTY(int selectedSeasonNumber READ selectedSeasonNumber NOTIFY changed)
    // The shown row has its scroll position (openRow ran since the last
    // season choice).
    Q_PROPERTY(bool rowOpen READ rowOpen NOTIFY changed)
public:
    explicit SeasonEpisodes(QObject* parent = nullptr);
    // Over a scope of the caller's (tests); QML's go over the app's.
    SeasonEpisodes(ProviderScope* scope, QObject* parent);
    ~SeasonEpisodes() override;

    QString seriesId() const { return _seriesId; }
    void setSeriesId(const QString& id);
    int initialSeasonNumber() const { return _initialSeasonNumber; }
    void setInitialSeasonNumber(int number);
    QString currentEpisodeId() const { return _currentEpisodeId; }
    void setCurrentEpisodeId(const QString& id);
    QString query() const { return _query; }
    void setQuery(const QString& query);
    int selectedIndex() const { return _selectedIndex; }
    void setSelectedIndex(int index);

    bool seasonsLoading() const;
    QString seasonsError() const;
    QStringList seasonNames() const;
    bool episodesLoading() const;
    QString episodesError() const;
    bool seasonHasEpisodes() const;
    QVariantList episodes() const;
    int episodeCount() const { return int(shownEpisodes().size()); }
    int scrollTarget() const;

    QString rowKey() const;
    int selectedSeasonNumber() const;
    bool rowOpen() const;

    // The episode list is fetched again (after a menu changed an episode).
    Q_INVOKABLE void reloadEpisodes();

    // The scroll position the chosen season's row opens at. A row shown
    // before keeps the position it had; a new row starts at the scroll
    // target's card (once per season choice), else at 0.
    Q_INVOKABLE double openRow(double cardWidth, double tvFactor, double sidePadding);
    // The open row scrolled (ignored between a season choice and openRow).
    Q_INVOKABLE void keepRowOffset(double offset);
    // The row's geometry changed: cards that came into view are handed to
    // the playback-information prefetcher, gathered to one hand-over a frame.
    Q_INVOKABLE void rowMoved(double offset, double viewport, double padding, double extent,
                              double cardWidth);
    // For C++ callers (tests): where visible episode ids go instead of the
    // app's prefetcher.
    void setPrefetchSink(std::function<void(QString)> sink) { _prefetch = std::move(sink); }

Q_SIGNALS:
    void inputsChanged();
    void changed();

private:
    void attach();
    void seasonsArrived();
    void closeRow();
    void flushPrefetch();
    QList<domain::Episode> shownEpisodes() const;
    const QList<domain::Season>* seasonList() const;

    ProviderScope* _scope = nullptr;
    QString _seriesId;
    int _initialSeasonNumber = -1;
    QString _currentEpisodeId;
    QString _query;
    int _selectedIndex = 0;
    bool _initialChosen = false;
    FamilyLease<QString, SeasonsSlot> _seasonsLease;
    FamilyLease<QString, EpisodesSlot> _episodesLease;
    std::shared_ptr<SeasonsSlot> _seasons;
    std::shared_ptr<EpisodesSlot> _episodes;
    // Row scroll positions by row key; the key of the row shown now.
    QHash<QString, double> _rowOffsets;
    QString _openKey;
    bool _didInitialScroll = false;
    // Ids of the cards in view; those not yet handed to the prefetcher.
    QSet<QString> _visibleIds;
    QStringList _pendingPrefetch;
    QTimer _prefetchFrame;
    std::function<void(QString)> _prefetch;
};

// The administrator menu of a season poster: "Edit Images" and "Edit
// Metadata" open their dialog for the season (id, name, type "Season") from
// the page's context; `changedAction` runs only when the dialog saved.
class SeasonMenuModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString seasonId READ seasonId WRITE setSeasonId NOTIFY factsChanged)
    Q_PROPERTY(QString seasonName READ seasonName WRITE setSeasonName NOTIFY factsChanged)
    Q_PROPERTY(QObject* context READ context WRITE setContext NOTIFY factsChanged)
    Q_PROPERTY(QJSValue changedAction READ changedAction WRITE setChangedAction NOTIFY factsChanged)
public:
    explicit SeasonMenuModel(QObject* parent = nullptr);
    // Over services of the caller's (tests).
    SeasonMenuModel(std::function<ItemActionServices()> services, QObject* parent);

    QString seasonId() const { return _seasonId; }
    void setSeasonId(const QString& id);
    QString seasonName() const { return _seasonName; }
    void setSeasonName(const QString& name);
    QObject* context() const { return _context.data(); }
    void setContext(QObject* context);
    QJSValue changedAction() const { return _changedAction; }
    void setChangedAction(const QJSValue& action);
    // For C++ callers (tests): runs instead of changedAction.
    void setChangedCallback(std::function<void()> callback) { _callback = std::move(callback); }

    // "images" or "metadata"; the menu has closed itself before.
    Q_INVOKABLE void activate(const QString& row);

Q_SIGNALS:
    void factsChanged();

private:
    std::function<ItemActionServices()> _services;
    QString _seasonId;
    QString _seasonName;
    QPointer<QObject> _context;
    QJSValue _changedAction;
    std::function<void()> _callback;
};
