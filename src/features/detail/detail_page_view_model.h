#pragma once

#include <QtQml/qqmlparserstatus.h>
#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <QVariantMap>
#include <memory>
#include <optional>
#include <stop_token>

#include "core/providers/item_detail_provider.h"
#include "core/providers/series_detail_providers.h"
#include "core/providers/similar_provider.h"
#include "features/detail/detail_rules.h"
#include "features/detail/detail_types.h"
#include "features/detail/subtitle_choice.h"

class DetailPlayController;
class EmbyApi;
class ProviderScope;

// The detail page of one item: the values the user changes on the page (the
// version, the subtitle, the overview, an episode shown in place), the item
// from itemDetailProvider (the opener's item until it delivers), the choice
// of layout and frame, and everything the two layouts draw, derived here so
// that the views only bind. The views call the actions below; what leaves
// the page (another page, the library page, the end of the page) is a signal
// the root view's route turns into a push or a pop.
//
// Sizes come from the view: the window's width and height. TV mode is the
// process's (ResponsiveUtils).
class DetailPageViewModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // Set by the opener, once.
    Q_PROPERTY(QString itemId READ itemId WRITE setItemId NOTIFY changed)
    // The opener's domain::MediaItem, shown until the provider delivers.
    Q_PROPERTY(QVariant item READ openerItem WRITE setOpenerItem NOTIFY changed)
    Q_PROPERTY(double windowWidth READ windowWidth WRITE setWindowWidth NOTIFY changed)
    Q_PROPERTY(double windowHeight READ windowHeight WRITE setWindowHeight NOTIFY changed)
    Q_PROPERTY(
        double devicePixelRatio READ devicePixelRatio WRITE setDevicePixelRatio NOTIFY changed)

    // --- layout and frame ---
    Q_PROPERTY(QString layoutMode READ layoutMode NOTIFY changed)
    Q_PROPERTY(bool useDesktopLayout READ useDesktopLayout NOTIFY changed)
    Q_PROPERTY(bool phoneFrame READ phoneFrame NOTIFY changed)
    Q_PROPERTY(bool narrow READ narrow NOTIFY changed)
    Q_PROPERTY(bool tvMode READ tvMode NOTIFY changed)
    Q_PROPERTY(QColor backgroundColor READ backgroundColor NOTIFY changed)
    Q_PROPERTY(
        bool isLibrariesExpanded READ isLibrariesExpanded WRITE setLibrariesExpanded NOTIFY changed)

    // --- the item shown ---
    Q_PROPERTY(bool hasItem READ hasItem NOTIFY changed)
    Q_PROPERTY(QVariant shownItem READ shownItemVariant NOTIFY changed)
    Q_PROPERTY(QString shownItemId READ shownItemId NOTIFY changed)
    // The server's type name ("Movie", "Series", "Episode" ...).
    Q_PROPERTY(QString itemType READ itemType NOTIFY changed)
    Q_PROPERTY(bool episodeView READ episodeView NOTIFY changed)
    Q_PROPERTY(bool seriesContext READ seriesContext NOTIFY changed)
    Q_PROPERTY(QString ownerId READ ownerId NOTIFY changed)
    Q_PROPERTY(bool isInPlace READ isInPlace NOTIFY changed)
    // The shown item's name and marks (false without user data).
    Q_PROPERTY(QString shownName READ shownName NOTIFY changed)
    Q_PROPERTY(bool shownIsFavorite READ shownIsFavorite NOTIFY changed)
    Q_PROPERTY(bool shownIsPlayed READ shownIsPlayed NOTIFY changed)

    // --- display settings ---
    Q_PROPERTY(bool showPoster READ showPoster NOTIFY changed)
    Q_PROPERTY(bool showLogoAsTitle READ showLogoAsTitle NOTIFY changed)
    Q_PROPERTY(bool usePosterAsDetailBackground READ usePosterAsDetailBackground NOTIFY changed)

    // --- pictures ---
    Q_PROPERTY(QString backdropUrl READ backdropUrl NOTIFY changed)
    Q_PROPERTY(QString posterUrl READ posterUrl NOTIFY changed)
    Q_PROPERTY(int posterWidth READ posterWidth NOTIFY changed)
    Q_PROPERTY(int posterHeight READ posterHeight NOTIFY changed)
    Q_PROPERTY(QString fallbackIcon READ fallbackIcon NOTIFY changed)

    // --- title block ---
    Q_PROPERTY(QString titleText READ titleText NOTIFY changed)
    Q_PROPERTY(bool showsLogo READ showsLogo NOTIFY changed)
    Q_PROPERTY(QString episodeLine READ episodeLine NOTIFY changed)
    Q_PROPERTY(bool runtimeOnlyMeta READ runtimeOnlyMeta NOTIFY changed)
    Q_PROPERTY(QStringList taglines READ taglines NOTIFY changed)
    Q_PROPERTY(QString overview READ overview NOTIFY changed)
    Q_PROPERTY(bool isOverviewExpanded READ isOverviewExpanded NOTIFY changed)

    // --- versions and subtitles ---
    // The version chosen on the page ("" for none).
    Q_PROPERTY(QString chosenMediaSourceId READ chosenMediaSourceId NOTIFY changed)
    // What the layouts are handed: the chosen id, else the first source's.
    Q_PROPERTY(QString selectedMediaSourceId READ selectedMediaSourceId NOTIFY changed)
    Q_PROPERTY(QVariant mediaSources READ mediaSources NOTIFY changed)
    Q_PROPERTY(QVariant selectedSource READ selectedSource NOTIFY changed)
    Q_PROPERTY(bool showVersionSelector READ showVersionSelector NOTIFY changed)
    Q_PROPERTY(bool showServerRow READ showServerRow NOTIFY changed)
    Q_PROPERTY(QString serverName READ serverName NOTIFY changed)
    Q_PROPERTY(QVariant subtitleStreams READ subtitleStreams NOTIFY changed)
    Q_PROPERTY(bool showSubtitleSelector READ showSubtitleSelector NOTIFY changed)
    Q_PROPERTY(int selectedSubtitleIndex READ selectedSubtitleIndex NOTIFY changed)

    // --- chapters, sections, play ---
    // {name, time, ticks} of the first 8 chapters.
    Q_PROPERTY(QVariantList chapterChips READ chapterChips NOTIFY changed)
    Q_PROPERTY(bool hasChapters READ hasChapters NOTIFY changed)
    Q_PROPERTY(bool hasPeople READ hasPeople NOTIFY changed)
    Q_PROPERTY(int unplayedCount READ unplayedCount NOTIFY changed)  // -1: none
    Q_PROPERTY(int seasonNumber READ seasonNumber NOTIFY changed)    // -1: none
    Q_PROPERTY(QString shownEpisodeId READ shownEpisodeId NOTIFY changed)
    // The message key of the play button's label.
    Q_PROPERTY(QString playTextId READ playTextId NOTIFY changed)
    Q_PROPERTY(bool isPlayBusy READ isPlayBusy NOTIFY changed)
    // The continue-watching line: {title, percentage, remaining} ({} for none).
    Q_PROPERTY(QVariantMap continueWatching READ continueWatching NOTIFY changed)
    // The chapter cards: {name, time, ticks, imageUrl} ("" for the placeholder).
    Q_PROPERTY(QVariantList chapterCards READ chapterCards NOTIFY changed)
    Q_PROPERTY(QString chapterCountText READ chapterCountText NOTIFY changed)
    // {cardWidth, imageHeight, rowHeight, slotWidth, placeholderIcon}.
    Q_PROPERTY(QVariantMap chapterSizes READ chapterSizes NOTIFY changed)
    // The similar items as poster cards (see similarCard), [] while they load,
    // on failure and for none.
    Q_PROPERTY(QVariantList similarItems READ similarItems NOTIFY changed)
    // {cardWidth, rowHeight, itemExtent, scrollStep}.
    Q_PROPERTY(QVariantMap similarSizes READ similarSizes NOTIFY changed)

public:
    explicit DetailPageViewModel(QObject* parent = nullptr);
    explicit DetailPageViewModel(ProviderScope& scope, QObject* parent = nullptr);
    ~DetailPageViewModel() override;

    void classBegin() override {}
    void componentComplete() override;
    // Starts the page once its item id is set (componentComplete does it in QML).
    void start();

    QString itemId() const { return _itemId; }
    void setItemId(const QString& id);
    QVariant openerItem() const;
    void setOpenerItem(const QVariant& item);
    void setOpener(const domain::MediaItem& item);
    double windowWidth() const { return _width; }
    void setWindowWidth(double width);
    double windowHeight() const { return _height; }
    void setWindowHeight(double height);
    double devicePixelRatio() const { return _dpr; }
    void setDevicePixelRatio(double ratio);

    QString layoutMode() const { return _layoutMode; }
    detail_rules::LayoutChoice layout() const;
    bool useDesktopLayout() const { return layout().desktop; }
    bool phoneFrame() const { return layout().phoneFrame; }
    bool narrow() const { return detail_rules::isNarrow(_width); }
    bool tvMode() const;
    QColor backgroundColor() const { return _backgroundColor; }
    bool isLibrariesExpanded() const { return _librariesExpanded; }
    void setLibrariesExpanded(bool expanded);

    const std::optional<domain::MediaItem>& shown() const { return _shown; }
    bool hasItem() const { return _shown.has_value(); }
    QVariant shownItemVariant() const;
    QString shownItemId() const { return _shown ? _shown->id : QString(); }
    QString itemType() const;
    bool episodeView() const;
    bool seriesContext() const;
    QString ownerId() const;
    bool isInPlace() const { return _inPlace.has_value(); }
    QString shownName() const { return _shown ? _shown->name : QString(); }
    bool shownIsFavorite() const { return _shown && _shown->isFavorite; }
    bool shownIsPlayed() const { return _shown && _shown->isPlayed; }

    bool showPoster() const;
    bool showLogoAsTitle() const;
    bool usePosterAsDetailBackground() const;

    QString backdropUrl() const;
    QString posterUrl() const;
    int posterWidth() const;
    int posterHeight() const;
    QString fallbackIcon() const;

    QString titleText() const;
    bool showsLogo() const;
    QString episodeLine() const;
    bool runtimeOnlyMeta() const;
    QStringList taglines() const;
    QString overview() const;
    bool isOverviewExpanded() const { return _overviewExpanded; }

    const std::optional<QString>& chosenSourceId() const { return _selectedSourceId; }
    QString chosenMediaSourceId() const { return _selectedSourceId.value_or(QString()); }
    QString selectedMediaSourceId() const;
    QVariant mediaSources() const;
    QVariant selectedSource() const;
    bool showVersionSelector() const;
    bool showServerRow() const;
    QString serverName() const;
    QVariant subtitleStreams() const;
    bool showSubtitleSelector() const;
    int selectedSubtitleIndex() const { return _subtitle.index(); }

    QVariantList chapterChips() const;
    bool hasChapters() const;
    bool hasPeople() const;
    int unplayedCount() const;
    int seasonNumber() const;
    QString shownEpisodeId() const;
    QString playTextId() const;
    bool isPlayBusy() const;
    QVariantMap continueWatching() const;
    QVariantList chapterCards() const;
    QString chapterCountText() const;
    QVariantMap chapterSizes() const;
    QVariantList similarItems() const;
    QVariantMap similarSizes() const;
    // The id whose similar items are listed (the series' for an episode view).
    QString similarId() const { return _similar.isHeld() ? _similar.key() : QString(); }

    // --- the layouts' actions ---
    // A portrait of the cast row: the person's page.
    Q_INVOKABLE void openPerson(const QString& personId);
    // The seasons row's title: the series' episodes page on that season.
    Q_INVOKABLE void openEpisodes(const QString& seriesId, int seasonNumber);
    // The person menu changed a favourite: the favourite people again.
    Q_INVOKABLE void personFavoriteChanged();
    Q_INVOKABLE void play();
    Q_INVOKABLE void chooseMediaSource(const QString& sourceId);
    Q_INVOKABLE void chooseSubtitle(int index);
    Q_INVOKABLE void toggleOverview();
    Q_INVOKABLE void tapChapter(qint64 startTicks);
    Q_INVOKABLE void tapGenre(const QString& genre);
    Q_INVOKABLE void tapStudio(const QString& studio);
    // The more menu's favourite entry (the server accepted the opposite of
    // the shown item's mark): the cached row takes it, then the item and the
    // favourites lists reload.
    Q_INVOKABLE void toggleFavorite();
    Q_INVOKABLE void togglePlayed();
    Q_INVOKABLE void itemChanged();
    // The item's own favourite or played button: the server accepted the
    // opposite of the shown item's mark. The cached rows take the change
    // first, then the refresh after a change runs.
    Q_INVOKABLE void itemFavoriteChanged();
    Q_INVOKABLE void itemPlayedChanged();
    // An episode's buttons in the seasons section (a domain::Episode): the
    // opposite mark is sent, the cached rows patched, the series' episode
    // list rebuilt and the outcome toasted.
    Q_INVOKABLE void toggleEpisodePlayed(const QVariant& episode);
    Q_INVOKABLE void toggleEpisodeFavorite(const QVariant& episode);
    void toggleEpisodePlayed(const domain::Episode& episode);
    void toggleEpisodeFavorite(const domain::Episode& episode);
    // Starts the external player of that id with the shown item and the
    // stored version; does not wait.
    Q_INVOKABLE void playExternal(const QString& playerId);
    // A link of the item's metadata: the page opens the links dialog.
    Q_INVOKABLE void tapExternalLink(const QString& url, const QString& name);
    // A change made on a similar card: the list is asked for again.
    Q_INVOKABLE void similarChanged();
    Q_INVOKABLE void tapEpisode(const QString& episodeId);
    Q_INVOKABLE void tapItem(const QVariant& item);
    // A similar item's play: that item, none of the page's choices.
    Q_INVOKABLE void playItem(const QVariant& item);
    // The poster background's colour; ignored while the setting is off.
    Q_INVOKABLE void reportBackdropColor(const QColor& color);
    // Back: leaves an episode shown in place, else asks to close the page.
    Q_INVOKABLE void back();

Q_SIGNALS:
    void personRequested(const QString& personId);
    void episodesRequested(const QString& seriesId, int seasonNumber);
    void changed();
    // A tap on a genre or studio: the library page preset to them in filtering
    // mode; with a resolver (a LibraryResolver) the page asks it for the library.
    void filteredLibraryRequested(const QVariantMap& library, const QString& title,
                                  const QStringList& genres, const QStringList& studios,
                                  QObject* resolver);
    void detailRequested(const QString& itemId, const QVariant& item);
    void closeRequested();
    // The page scrolls back to its top (an episode was put in place).
    void scrollToTopRequested();
    // The external-links dialog for one link.
    void externalLinkRequested(const QString& url, const QString& name);

private:
    void useScope(ProviderScope& scope);
    void onProviderState();
    void rebuild();
    // Holds the episodes of a shown series (none for other items).
    void followEpisodes();
    void followSimilar();
    double desktopScale() const;
    std::optional<QList<domain::Episode>> seriesEpisodes() const;
    void afterFrame();
    void navigateToFilteredLibrary(const QStringList& genres, const QStringList& studios);
    void invalidateFavoriteLists();
    void clearInPlace();
    void refreshAfterChange();
    void markChanged(bool favorite);
    void toggleEpisodeMark(const domain::Episode& episode, bool favorite);
    QString episodeListKey() const;
    QString localeName() const;
    QString imageUrl(const std::optional<detail_rules::ImageRequest>& request, const QString& type,
                     std::optional<int> maxWidth) const;

    QPointer<ProviderScope> _scope;
    std::shared_ptr<EmbyApi> _api;
    std::shared_ptr<DetailPlayController> _play;
    FamilyLease<QString, ItemDetailSlot> _lease;
    FamilyLease<QString, EpisodesSlot> _episodes;
    QMetaObject::Connection _episodesConnection;
    FamilyLease<QString, SimilarSlot> _similar;
    QMetaObject::Connection _similarConnection;
    QList<QMetaObject::Connection> _connections;
    std::stop_source _cancel;
    bool _started = false;
    bool _completed = false;

    QString _itemId;
    std::optional<domain::MediaItem> _opener;
    double _width = 1280;
    double _height = 800;
    double _dpr = 1;

    std::optional<QString> _selectedSourceId;
    SubtitleChoice _subtitle;
    QString _layoutMode = QStringLiteral("auto");
    bool _overviewExpanded = false;
    std::optional<domain::MediaItem> _inPlace;
    std::optional<domain::MediaItem> _lastItem;
    QColor _backgroundColor = QColor::fromRgba(0xFF151515);
    bool _librariesExpanded = true;

    std::optional<domain::MediaItem> _shown;
    bool _frameScheduled = false;
    quint64 _inPlaceRequest = 0;
};
