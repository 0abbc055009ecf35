/*
 * Keeps one index into the hero list and makes the paged views and the timed advance work through
 * it. A reset of the row's model reaches heroListChanged, which queues setItems on the carousel;
 * that, like next, previous and goTo, ends in publish and its stateChanged signal.
 * HeroPageFollower turns the signal into a jump or an animation for its view and sends the view's
 * own page changes back through goTo. HeroAutoAdvance calls next on a repeating timer, which
 * scrolling pauses.
 */
#include "hero_carousel.h"

#include <QMetaObject>
#include <cmath>

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/clock.h"
#include "shared/ui/app_scope.h"

namespace {

// Read once, when a carousel is constructed; later texts have to come through setLocalizations.
// Without an app scope the default texts are used.
AppLocalizations appLocalizations() {
    if (AppScope* app = AppScope::instance()) {
        return AppLocalizations(app->scope().read(localeProvider).interfaceLocaleCode());
    }
    return AppLocalizations();
}

// 8.46 becomes "8.5" and 8 becomes "8.0"; QString::number writes a point whatever the locale.
QString oneDecimal(double value) {
    return QString::number(value, 'f', 1);
}

// The rating's star: U+2605, which the app's fonts draw (Noto CJK, DejaVu); the
// emoji star U+2B50 is in no font the app installs and drew as an empty box.
const QString kRatingStar = QStringLiteral("\u2605 ");

}  // namespace

QString heroTitle(const domain::MediaItem& item) {
    if (item.type == domain::MediaType::episode && item.seriesName && !item.seriesName->isEmpty()) {
        return *item.seriesName;
    }
    return item.name;
}

QString heroTypeLabel(const domain::MediaItem& item, const AppLocalizations& texts) {
    switch (item.type) {
        case domain::MediaType::movie:
            return texts.homeTypeMovie();
        case domain::MediaType::series:
        case domain::MediaType::episode:
            return texts.searchCategorySeries();
        // Other types have no label, and heroFactsLine then leaves the part out instead of joining
        // an empty one.
        default:
            return QString();
    }
}

QString heroFactsLine(const domain::MediaItem& item, const AppLocalizations& texts) {
    QStringList parts;
    if (item.productionYear) {
        parts << QString::number(*item.productionYear);
    }
    if (const QString type = heroTypeLabel(item, texts); !type.isEmpty()) {
        parts << type;
    }
    // An episode number without a season number is not shown; the season alone is.
    if (item.parentIndexNumber) {
        parts << (item.indexNumber
                      ? texts.homeSeasonEpisode(*item.parentIndexNumber, *item.indexNumber)
                      : texts.homeSeasonOnly(*item.parentIndexNumber));
    }
    if (item.communityRating) {
        parts << kRatingStar + oneDecimal(*item.communityRating);
    }
    return parts.join(QStringLiteral("  ·  "));
}

// Takes no texts because the season part is built from fixed letters: season 1, episode 3 gives
// "S1E3", season 1 alone "S1". The overview goes last, being the long part.
QString bannerFactsLine(const domain::MediaItem& item) {
    QStringList parts;
    if (item.productionYear) {
        parts << QString::number(*item.productionYear);
    }
    if (item.parentIndexNumber) {
        QString season = QStringLiteral("S") + QString::number(*item.parentIndexNumber);
        if (item.indexNumber) {
            season += QStringLiteral("E") + QString::number(*item.indexNumber);
        }
        parts << season;
    }
    if (item.communityRating) {
        parts << kRatingStar + oneDecimal(*item.communityRating);
    }
    if (item.overview && !item.overview->isEmpty()) {
        parts << *item.overview;
    }
    return parts.join(QStringLiteral(" · "));
}

// A 392 px window leaves 360 px for the card, so the height is 360 / (16 / 9) = 202.5.
double heroBannerHeight(double windowWidth) {
    return (windowWidth - 32) / (16.0 / 9.0);
}

int heroPictureWidth(double shownWidth, double screenWidth, double pixelRatio) {
    constexpr int kStep = 320;
    const int shown = int(std::ceil(shownWidth * pixelRatio));
    if (shown <= 0) {
        return 0;
    }
    const int stepped = (shown + kStep - 1) / kStep * kStep;
    const int screen = int(std::ceil(screenWidth * pixelRatio));
    // With 1300 px shown, the step gives 1600. A 1920 px screen leaves that as it is, a 1440 px
    // screen cuts it to 1440. Where the shown width exceeds the screen, the shown width is the
    // cap, so the picture is not asked for narrower than it is drawn. An unknown screen width (0)
    // sets no cap.
    return screen > 0 ? std::min(stepped, std::max(screen, shown)) : stepped;
}

PageMoveDecision decidePageMove(std::optional<int> previousIndex, int newIndex, int itemCount,
                                bool banner) {
    // This test has to come before the wrap test: with a single item, 0 to 0 would otherwise count
    // as a wrap and jump.
    if (previousIndex && *previousIndex == newIndex) {
        return {};
    }
    // With 5 items, 4 to 0 jumps, while the backward wrap from 0 to 4 is animated like any other
    // move.
    if (previousIndex && *previousIndex + 1 == itemCount && newIndex == 0) {
        return {PageMove::jump, 0, 0};
    }
    return {PageMove::animate, newIndex, banner ? 400 : 1500};
}

HeroSwipe heroSwipeFor(double velocity) {
    // NaN needs its own test: both comparisons are false for it, so it would come out as next.
    // Exactly 200 is still no swipe.
    if (std::isnan(velocity) || std::abs(velocity) <= 200) {
        return HeroSwipe::none;
    }
    return velocity > 0 ? HeroSwipe::previous : HeroSwipe::next;
}

// --- HeroCarouselNotifier ---

HeroCarouselNotifier::HeroCarouselNotifier(QObject* parent)
    : QObject(parent), _texts(appLocalizations()) {}

// The list and the model are both replaced before publish, so whoever handles stateChanged sees
// the new count. While the model resets, the index is still the old one and may lie past the new
// end; shown wraps it.
void HeroCarouselNotifier::setItems(const QList<domain::MediaItem>& items) {
    _items = items;
    _model.setItems(items);
    publish(0);
}

// Null or an object of another type empties the carousel.
void HeroCarouselNotifier::setItemsFrom(QObject* model) {
    auto* list = qobject_cast<MediaItemListModel*>(model);
    setItems(list ? list->items() : QList<domain::MediaItem>());
}

void HeroCarouselNotifier::next() {
    if (_items.isEmpty()) {
        return;
    }
    publish((_index + 1) % count());
}

void HeroCarouselNotifier::previous() {
    if (_items.isEmpty()) {
        return;
    }
    // Adding count - 1 keeps the left side from going negative, where % would give a negative
    // result: from 0 with 5 items, (0 + 4) % 5 = 4.
    publish((_index + count() - 1) % count());
}

void HeroCarouselNotifier::goTo(int index) {
    // With no items the count is 0, so any index is refused here. The current index is accepted
    // and published again.
    if (index < 0 || index >= count()) {
        return;
    }
    publish(index);
}

// The index is set before the signal, so slots read the new one from currentIndex and get the old
// one as the argument.
void HeroCarouselNotifier::publish(int index) {
    const int previous = _index;
    _index = index;
    Q_EMIT stateChanged(previous);
}

// A late report from a page already left is ignored. Once set, the flag stays set, also when a new
// list arrives.
void HeroCarouselNotifier::pictureSettled(int index) {
    if (_pictureShown || _items.isEmpty() || index != _index) {
        return;
    }
    _pictureShown = true;
    Q_EMIT pictureShownChanged();
}

const domain::MediaItem* HeroCarouselNotifier::shown(int index) const {
    if (_items.isEmpty()) {
        return nullptr;
    }
    const int n = count();
    // The second modulo brings negative indexes into range: with 5 items, -1 gives 4 and 7 gives
    // 2. The pointer is into _items, so it must not be kept across a setItems.
    return &_items.at(((index % n) + n) % n);
}

QString HeroCarouselNotifier::titleAt(int index) const {
    const auto* item = shown(index);
    return item ? heroTitle(*item) : QString();
}

QString HeroCarouselNotifier::factsAt(int index) const {
    const auto* item = shown(index);
    return item ? heroFactsLine(*item, _texts) : QString();
}

QString HeroCarouselNotifier::bannerFactsAt(int index) const {
    const auto* item = shown(index);
    return item ? bannerFactsLine(*item) : QString();
}

QString HeroCarouselNotifier::typeLabelAt(int index) const {
    const auto* item = shown(index);
    return item ? heroTypeLabel(*item, _texts) : QString();
}

QString HeroCarouselNotifier::typeIconAt(int index) const {
    const auto* item = shown(index);
    if (!item) {
        return QString();
    }
    switch (item->type) {
        case domain::MediaType::movie:
            return QStringLiteral("movie");
        case domain::MediaType::series:
        case domain::MediaType::episode:
            return QStringLiteral("tv");
        default:
            return QStringLiteral("videoLibrary");
    }
}

QString HeroCarouselNotifier::overviewAt(int index) const {
    const auto* item = shown(index);
    return item ? item->overview.value_or(QString()) : QString();
}

QString HeroCarouselNotifier::idAt(int index) const {
    const auto* item = shown(index);
    return item ? item->id : QString();
}

QString HeroCarouselNotifier::backdropTagAt(int index) const {
    const auto* item = shown(index);
    if (!item) {
        return QString();
    }
    if (item->backdropImageTag && !item->backdropImageTag->isEmpty()) {
        return *item->backdropImageTag;
    }
    return item->seriesBackdropImageTag.value_or(QString());
}

QString HeroCarouselNotifier::backdropUrlAt(int index, int maxWidth) const {
    const QString tag = backdropTagAt(index);
    AppScope* app = AppScope::instance();
    if (tag.isEmpty() || !app) {
        return QString();
    }
    const std::shared_ptr<EmbyApi> api = app->scope().readShared(embyApiProvider);
    // A maxWidth of 0 or less is passed on as no width at all.
    return api ? api->getOptimizedImageUrl(
                     idAt(index), tag, QStringLiteral("Backdrop"), std::nullopt,
                     maxWidth > 0 ? std::optional<int>(maxWidth) : std::nullopt)
               : QString();
}

QVariant HeroCarouselNotifier::itemAt(int index) const {
    const auto* item = shown(index);
    return item ? QVariant::fromValue(*item) : QVariant();
}

// --- HeroPageFollower ---

HeroPageFollower::HeroPageFollower(QObject* parent) : QObject(parent) {}

// The old carousel is disconnected, so a single one drives the view. Nothing is sent for the new
// carousel's present index; the view moves on its next publish.
void HeroPageFollower::setCarousel(HeroCarouselNotifier* carousel) {
    if (_carousel == carousel) {
        return;
    }
    if (_carousel) {
        disconnect(_carousel, nullptr, this, nullptr);
    }
    _carousel = carousel;
    if (_carousel) {
        connect(_carousel, &HeroCarouselNotifier::stateChanged, this, &HeroPageFollower::follow);
    }
    Q_EMIT carouselChanged();
}

void HeroPageFollower::follow(int previous) {
    if (!_carousel) {
        return;
    }
    // A negative index means there was no state before, which decidePageMove answers with an
    // animation.
    const std::optional<int> before = previous >= 0 ? std::optional<int>(previous) : std::nullopt;
    const PageMoveDecision decision =
        decidePageMove(before, _carousel->currentIndex(), _carousel->count(), _banner);
    if (decision.move == PageMove::jump) {
        Q_EMIT jump(decision.page);
    } else if (decision.move == PageMove::animate) {
        Q_EMIT animate(decision.page, decision.durationMs);
    }
}

// Animations are counted because a new one may start before the last has ended; animating changes
// on the first start and the last end.
void HeroPageFollower::animationStarted() {
    if (++_running == 1) {
        Q_EMIT animatingChanged();
    }
}

void HeroPageFollower::animationEnded() {
    // An end without a start is ignored, so the count cannot go below 0 and hide the next start.
    if (_running > 0 && --_running == 0) {
        Q_EMIT animatingChanged();
    }
}

void HeroPageFollower::pageReported(int page) {
    // An animation from page 0 to 3 may report 1 and 2 on its way, and goTo would then make those
    // the current item. The page already current is dropped because goTo publishes even without a
    // change.
    if (_running == 0 && _carousel && page != _carousel->currentIndex()) {
        _carousel->goTo(page);
    }
}

// --- HeroAutoAdvance ---

HeroAutoAdvance::HeroAutoAdvance(QObject* parent) : QObject(parent) {}

HeroAutoAdvance::HeroAutoAdvance(Clock& clock, QObject* parent) : QObject(parent) {
    setUp(clock);
}

// Defined here because the header only forward-declares Timer, and unique_ptr needs the full type
// to delete it.
HeroAutoAdvance::~HeroAutoAdvance() = default;

// Timers exist already when a clock was passed to the constructor. Items that reached the model
// before completion raised no reset seen here, so they are read now, before the period starts.
void HeroAutoAdvance::componentComplete() {
    if (!_advance) {
        AppScope* app = AppScope::instance();
        setUp(app ? app->scope().read(clockProvider) : Clock::system());
    }
    if (_heroModel) {
        heroListChanged(_heroModel->items());
    }
    start();
}

void HeroAutoAdvance::setUp(Clock& clock) {
    _advance = clock.createTimer();
    _advance->setSingleShot(false);
    connect(_advance.get(), &Timer::timeout, this, [this] {
        // On an empty carousel the timer keeps ticking without effect, so it need not be started
        // again when items arrive.
        if (_carousel && _carousel->count() > 0) {
            _carousel->next();
        }
    });
    _restart = clock.createTimer();
    _restart->setSingleShot(true);
    connect(_restart.get(), &Timer::timeout, this, &HeroAutoAdvance::start);
}

// Needs no connections: the timer and swipe look the carousel up at the moment they act.
void HeroAutoAdvance::setCarousel(HeroCarouselNotifier* carousel) {
    if (_carousel == carousel) {
        return;
    }
    _carousel = carousel;
    Q_EMIT carouselChanged();
}

// Setting a model only subscribes to its resets; the items it already holds are read in
// componentComplete.
void HeroAutoAdvance::setHeroItems(QObject* model) {
    auto* list = qobject_cast<MediaItemListModel*>(model);
    if (_heroModel == list) {
        return;
    }
    if (_heroModel) {
        disconnect(_heroModel, nullptr, this, nullptr);
    }
    _heroModel = list;
    if (_heroModel) {
        connect(_heroModel, &QAbstractItemModel::modelReset, this, [this] {
            if (_heroModel) {
                heroListChanged(_heroModel->items());
            }
        });
    }
    Q_EMIT heroItemsChanged();
}

bool HeroAutoAdvance::running() const {
    return _advance && _advance->isActive();
}

void HeroAutoAdvance::heroListChanged(const QList<domain::MediaItem>& items) {
    const bool first = !_seen;
    // Compared before _lastList is overwritten. An empty list is remembered too but leaves the
    // carousel as it is, so list A, then an empty one, then A again counts as a change and starts
    // over from the first item.
    const bool changed = _seen && items != _lastList;
    _seen = true;
    _lastList = items;
    if (items.isEmpty()) {
        return;
    }
    if (changed) {
        handOver(items);
        start();
    } else if (first && _carousel && _carousel->count() == 0) {
        handOver(items);
    }
}

// The items are moved into the call because it runs after the caller has returned. The carousel is
// looked up only then and may be gone; Qt drops the call if this object is destroyed first.
void HeroAutoAdvance::handOver(QList<domain::MediaItem> items) {
    // Its own task: the carousel never changes while the tab is being built.
    QMetaObject::invokeMethod(
        this,
        [this, items = std::move(items)] {
            if (_carousel) {
                _carousel->setItems(items);
            }
        },
        Qt::QueuedConnection);
}

void HeroAutoAdvance::start() {
    if (!_advance) {
        return;
    }
    const bool was = running();
    // Stopping first gives a full 8 s from now. runningChanged goes out only if the timer was
    // idle.
    _advance->stop();
    _advance->start(kPeriod);
    if (!was) {
        Q_EMIT runningChanged();
    }
}

// Each movement pushes the restart back: after scrolls at 0 s and 2 s the timer starts again at 5
// s, and the next item comes at 13 s.
void HeroAutoAdvance::scrolled() {
    if (!_advance) {
        return;
    }
    const bool was = running();
    _advance->stop();
    _restart->stop();
    _restart->start(kScrollPause);
    if (was) {
        Q_EMIT runningChanged();
    }
}

// Moves the carousel without touching the timers, so the current period runs on.
void HeroAutoAdvance::swipe(double velocity) {
    if (!_carousel) {
        return;
    }
    switch (heroSwipeFor(velocity)) {
        case HeroSwipe::previous:
            _carousel->previous();
            break;
        case HeroSwipe::next:
            _carousel->next();
            break;
        case HeroSwipe::none:
            break;
    }
}

#include "moc_hero_carousel.cpp"
