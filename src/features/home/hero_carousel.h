#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>
#include <QVariant>
#include <chrono>
#include <memory>
#include <optional>

#include "core/domain/media_item.h"
#include "core/providers/home_row_models.h"
#include "core/utils/app_localizations.h"

class Clock;
class Timer;

// Height of the phone banner's 16:9 cards inside 16 px of margin a side.
double heroBannerHeight(double windowWidth);

// The width in physical pixels a hero backdrop shown `shownWidth` wide is
// asked for and decoded at: the shown width rounded up to a step of 320, so a
// window resized by a little keeps its picture, and never wider than the
// screen; 0 before anything is shown.
int heroPictureWidth(double shownWidth, double screenWidth, double pixelRatio);

// Which hero item is shown: the one index that the backdrop pages, the
// information block, the bars and the phone banner all follow. Every
// operation but a no-op on an empty list publishes (stateChanged), also when
// the index stays. `previousIndex` is the index before the last publish.
class HeroCarouselNotifier : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY stateChanged)
    Q_PROPERTY(int count READ count NOTIFY stateChanged)
    Q_PROPERTY(MediaItemListModel* items READ model CONSTANT)
    // The shown item's backdrop has come (drawn, or failed and drawn as its
    // black page): the showcase's entrance waits for it, so the picture is not
    // drawn over and over with the rising text while it is still on its way.
    Q_PROPERTY(bool pictureShown READ pictureShown NOTIFY pictureShownChanged)
public:
    explicit HeroCarouselNotifier(QObject* parent = nullptr);

    int currentIndex() const { return _index; }
    int count() const { return int(_items.size()); }
    const QList<domain::MediaItem>& itemList() const { return _items; }
    MediaItemListModel* model() { return &_model; }

    // The list, from the first item.
    void setItems(const QList<domain::MediaItem>& items);
    // The same from a row's model (a MediaItemListModel).
    Q_INVOKABLE void setItemsFrom(QObject* model);
    Q_INVOKABLE void next();
    Q_INVOKABLE void previous();
    Q_INVOKABLE void goTo(int index);

    // What the views draw of the item at `index` (taken modulo the count, as
    // the views do while a new list is on its way); "" without items.
    Q_INVOKABLE QString titleAt(int index) const;
    Q_INVOKABLE QString factsAt(int index) const;
    Q_INVOKABLE QString bannerFactsAt(int index) const;
    Q_INVOKABLE QString typeLabelAt(int index) const;
    // "movie", "tv" or "videoLibrary".
    Q_INVOKABLE QString typeIconAt(int index) const;
    Q_INVOKABLE QString overviewAt(int index) const;
    Q_INVOKABLE QString idAt(int index) const;
    // The item's backdrop tag, else its series backdrop tag, else "".
    Q_INVOKABLE QString backdropTagAt(int index) const;
    // The backdrop's address at `maxWidth` physical pixels; "" without a tag.
    Q_INVOKABLE QString backdropUrlAt(int index, int maxWidth) const;
    // The item as the home taps take it.
    Q_INVOKABLE QVariant itemAt(int index) const;

    bool pictureShown() const { return _pictureShown; }
    // A backdrop page's picture at `index` is no longer loading; counts for
    // the shown item only, once.
    Q_INVOKABLE void pictureSettled(int index);

    Q_INVOKABLE static double bannerHeight(double windowWidth) {
        return heroBannerHeight(windowWidth);
    }
    Q_INVOKABLE static int pictureWidth(double shownWidth, double screenWidth, double pixelRatio) {
        return heroPictureWidth(shownWidth, screenWidth, pixelRatio);
    }

    void setLocalizations(AppLocalizations texts) { _texts = std::move(texts); }

Q_SIGNALS:
    // previous: the index before this state, or -1 before the first one.
    void stateChanged(int previous);
    void pictureShownChanged();

private:
    const domain::MediaItem* shown(int index) const;
    void publish(int index);

    QList<domain::MediaItem> _items;
    int _index = 0;
    bool _pictureShown = false;
    MediaItemListModel _model;
    AppLocalizations _texts;
};

// The title of a hero item: an episode's series name when set, else its name.
QString heroTitle(const domain::MediaItem& item);
// "2021  ·  Movie  ·  Season 1 Episode 3  ·  ★ 8.5", present parts only.
QString heroFactsLine(const domain::MediaItem& item, const AppLocalizations& texts);
// "2021 · S1E3 · ★ 8.5 · overview", present parts only.
QString bannerFactsLine(const domain::MediaItem& item);
// How the paged view follows a new index.
enum class PageMove { none, jump, animate };
struct PageMoveDecision {
    PageMove move = PageMove::none;
    int page = 0;
    int durationMs = 0;
    bool operator==(const PageMoveDecision&) const = default;
};
// None when the index did not change; a jump on the forward wrap (last to
// first); otherwise an animation of 1,500 ms on the desktop or 400 ms in the
// banner.
PageMoveDecision decidePageMove(std::optional<int> previousIndex, int newIndex, int itemCount,
                                bool banner);

// A paged view over the carousel: tells the view where to go (jump/animate)
// and turns the view's own page reports into goTo, except while one of its
// animations runs.
class HeroPageFollower : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(
        HeroCarouselNotifier* carousel READ carousel WRITE setCarousel NOTIFY carouselChanged)
    Q_PROPERTY(bool banner MEMBER _banner NOTIFY bannerChanged)
    Q_PROPERTY(bool animating READ animating NOTIFY animatingChanged)
public:
    explicit HeroPageFollower(QObject* parent = nullptr);

    HeroCarouselNotifier* carousel() const { return _carousel; }
    void setCarousel(HeroCarouselNotifier* carousel);
    bool animating() const { return _running > 0; }

    // The view's animation started / ended (completed or cut short).
    Q_INVOKABLE void animationStarted();
    Q_INVOKABLE void animationEnded();
    // The view settled on `page` (a swipe, or an animation passing a page).
    Q_INVOKABLE void pageReported(int page);

Q_SIGNALS:
    void carouselChanged();
    void bannerChanged();
    void animatingChanged();
    void jump(int page);
    void animate(int page, int durationMs);

private:
    void follow(int previous);

    QPointer<HeroCarouselNotifier> _carousel;
    bool _banner = false;
    int _running = 0;
};

// A horizontal drag's end: above 200 px/s to the right shows the previous
// item, to the left the next; slower and NaN nothing.
enum class HeroSwipe { none, previous, next };
HeroSwipe heroSwipeFor(double velocity);

// Drives the carousel: an 8 s advance, stopped by any scroll and started
// again 3 s after the last one; a new non-empty hero list is handed over
// (deferred to its own task) from its first item and restarts the period. On
// the injected clock's timers; the QML form takes the app's clock.
class HeroAutoAdvance : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(
        HeroCarouselNotifier* carousel READ carousel WRITE setCarousel NOTIFY carouselChanged)
    // The hero items' model (a MediaItemListModel); a reset is a new list.
    Q_PROPERTY(QObject* heroItems READ heroItems WRITE setHeroItems NOTIFY heroItemsChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
public:
    static constexpr std::chrono::milliseconds kPeriod{8000};
    static constexpr std::chrono::milliseconds kScrollPause{3000};

    explicit HeroAutoAdvance(QObject* parent = nullptr);
    explicit HeroAutoAdvance(Clock& clock, QObject* parent = nullptr);
    ~HeroAutoAdvance() override;

    HeroCarouselNotifier* carousel() const { return _carousel; }
    void setCarousel(HeroCarouselNotifier* carousel);
    QObject* heroItems() const { return _heroModel; }
    void setHeroItems(QObject* model);
    bool running() const;

    // The hero list arrived or changed.
    void heroListChanged(const QList<domain::MediaItem>& items);
    // Starts (again) the 8 s period.
    Q_INVOKABLE void start();
    // Any movement of the tab's scroll position.
    Q_INVOKABLE void scrolled();
    // A drag's end over the showcase.
    Q_INVOKABLE void swipe(double velocity);

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void carouselChanged();
    void heroItemsChanged();
    void runningChanged();

private:
    void setUp(Clock& clock);
    void handOver(QList<domain::MediaItem> items);

    QPointer<HeroCarouselNotifier> _carousel;
    QPointer<MediaItemListModel> _heroModel;
    std::unique_ptr<Timer> _advance;
    std::unique_ptr<Timer> _restart;
    QList<domain::MediaItem> _lastList;
    bool _seen = false;
};
