/*
 * Loads a person and then that person's filmography from leased provider entries and turns both
 * into values a QML page can bind. Loading starts once, when a scope, a person id and the
 * completed component are all there; the filmography is leased only after the first person data
 * arrives. State changes of the entries come in through onPerson() and onItems(), which keep the
 * last good data. The cards by year are stored and rebuilt when their inputs change, while most
 * other values are derived on each read.
 */
#include "features/detail/person_page_view_model.h"

#include <cmath>

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/providers/detail_entry.h"
#include "core/providers/favorite_providers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/app_localizations.h"
#include "core/utils/clock.h"
#include "core/utils/formatters.h"
#include "features/detail/detail_types.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/responsive_utils.h"

// Without an AppScope instance _scope stays null, and start() then never leases anything.
PersonPageViewModel::PersonPageViewModel(QObject* parent) : QObject(parent) {
    if (AppScope* app = AppScope::instance())
        useScope(app->scope());
}

PersonPageViewModel::PersonPageViewModel(ProviderScope& scope, QObject* parent) : QObject(parent) {
    useScope(scope);
}

// The handlers are cut off before the members are destroyed, so a state change during the release
// of the leases cannot reach a half-destroyed object. Disconnecting _itemsConnection is harmless
// when the filmography was never leased.
PersonPageViewModel::~PersonPageViewModel() {
    for (const QMetaObject::Connection& c : std::as_const(_connections))
        disconnect(c);
    disconnect(_itemsConnection);
}

// _scope is a QPointer and becomes null if the scope is destroyed first, which is why later uses
// test it again.
void PersonPageViewModel::useScope(ProviderScope& scope) {
    _scope = &scope;
    _api = scope.readShared(embyApiProvider);
}

void PersonPageViewModel::componentComplete() {
    _completed = true;
    start();
}

// Called from componentComplete() and, after that, from setPersonId(), so the id may come before
// or after completion. _started makes sure that the lease and the connections are made only once.
void PersonPageViewModel::start() {
    if (_started || _personId.isEmpty() || !_scope)
        return;
    _started = true;
    _person = _scope->lease(personDetailProvider, _personId);
    _connections << connect(&_person.get(), &NotifierBase::stateChanged, this,
                            &PersonPageViewModel::onPerson);
    _connections << connect(&_scope->read(localeProvider), &NotifierBase::stateChanged, this,
                            &PersonPageViewModel::changed);
    // The entry may already hold a state when it is leased, and no signal would announce that one,
    // so it is read here directly.
    onPerson();
}

void PersonPageViewModel::setPersonId(const QString& id) {
    // Once loading has started the id is fixed and a later one is ignored, since the leases and
    // the portrait URL belong to the first.
    if (_started || id == _personId)
        return;
    _personId = id;
    Q_EMIT changed();
    if (_completed)
        start();
}

void PersonPageViewModel::setWindowWidth(double width) {
    if (width == _width)
        return;
    _width = width;
    // The cards hold image URLs sized for the current card width and leave out the rating on a
    // phone, so both can be outdated after a resize.
    buildGroups();
    Q_EMIT changed();
}

void PersonPageViewModel::setDevicePixelRatio(double ratio) {
    // A ratio of zero or less would ask for images without a usable width, so the previous ratio
    // stays.
    if (ratio == _dpr || ratio <= 0)
        return;
    _dpr = ratio;
    buildGroups();
    Q_EMIT changed();
}

void PersonPageViewModel::onPerson() {
    const AsyncValue<api::PersonDetail>& value = _person.get().state();
    // A rebuild keeps what was last shown (content or error view) until
    // the new value arrives.
    if (value.hasData() && value.value) {
        // Data is tested before the error, so a value that carries both still shows the content.
        _shown = value.value;
        _state = QStringLiteral("content");
        _errorText.clear();
        // The filmography follows once the person is known.
        if (!_items.isHeld() && _scope) {
            // Leased only once; later person updates find the lease held and skip this. The id in
            // the loaded person is preferred, and the page's own id stands in when that one is
            // empty.
            _items =
                _scope->lease(personItemsProvider, _shown->id.isEmpty() ? _personId : _shown->id);
            _itemsConnection = connect(&_items.get(), &NotifierBase::stateChanged, this,
                                       &PersonPageViewModel::onItems);
            onItems();
        }
    } else if (value.hasError()) {
        // An error replaces the content view, but _shown is kept, so name() and the other getters
        // still return the last person.
        _state = QStringLiteral("error");
        const AppLocalizations texts(_scope ? _scope->read(localeProvider).interfaceLocaleCode()
                                            : QString());
        _errorText = texts.commonError() + QStringLiteral(": ") + detail_entry::textOf(value.error);
    } else if (!_shown && _state != QLatin1String("error")) {
        _state = QStringLiteral("loading");
    }
    Q_EMIT changed();
}

// Maps the filmography entry to the three row states. An error drops the items and hides the row
// just as an empty result does, while a reload without data yet leaves the earlier items in place.
void PersonPageViewModel::onItems() {
    const AsyncValue<domain::ItemsResult>& value = _items.get().state();
    if (value.hasData() && value.value) {
        _filmography = value.value;
        _filmographyState =
            _filmography->items.isEmpty() ? QStringLiteral("none") : QStringLiteral("content");
    } else if (value.hasError()) {
        _filmography.reset();
        _filmographyState = QStringLiteral("none");
    } else if (!_filmography) {
        _filmographyState = QStringLiteral("loading");
    }
    buildGroups();
    Q_EMIT changed();
}

// Rebuilds the rows from scratch and leaves them empty until a filmography is there. It emits
// nothing itself; the callers emit changed() afterwards.
void PersonPageViewModel::buildGroups() {
    _yearGroups.clear();
    if (!_filmography || !_scope)
        return;
    const AppLocalizations texts(_scope->read(localeProvider).interfaceLocaleCode());
    // The image width is in device pixels and rounded up, so the picture is not narrower than its
    // card: 133 wide at a ratio of 1.5 gives 199.5, so 200.
    const int maxWidth = int(std::ceil(_dpr * metrics().cardWidth));
    for (const person_rules::YearGroup& group : person_rules::groupByYear(_filmography->items)) {
        QVariantList cards;
        for (const domain::MediaItem& item : group.items) {
            const std::optional<domain::DomainUserData> user = item.userData();
            QVariantMap card;
            card[QStringLiteral("itemId")] = item.id;
            card[QStringLiteral("title")] = item.name;
            // Only a series has a subtitle, its status; other types get an empty one.
            card[QStringLiteral("subtitle")] = item.type == domain::MediaType::series
                                                   ? item.status.value_or(QString())
                                                   : QString();
            card[QStringLiteral("imageUrl")] =
                item.imageTag && _api
                    ? _api->getOptimizedImageUrl(item.id, item.imageTag, QStringLiteral("Primary"),
                                                 std::nullopt, maxWidth)
                    : QString();
            // The percentage becomes a fraction, 45 to 0.45. An invalid QVariant means that there
            // is no progress, which differs from a progress of 0.
            card[QStringLiteral("progress")] = user && user->playedPercentage
                                                   ? QVariant(*user->playedPercentage / 100.0)
                                                   : QVariant();
            card[QStringLiteral("isPlayed")] = user ? user->played : false;
            card[QStringLiteral("isFavorite")] = user ? user->isFavorite : false;
            card[QStringLiteral("communityRating")] =
                item.rating && !phone() ? QVariant(*item.rating) : QVariant();
            card[QStringLiteral("itemType")] = domain::mediaTypeServerName(item.type);
            card[QStringLiteral("seriesId")] = item.seriesId.value_or(QString());
            card[QStringLiteral("item")] = QVariant::fromValue(item);
            cards.append(card);
        }
        QVariantMap row;
        row[QStringLiteral("year")] = group.year;
        row[QStringLiteral("label")] = person_rules::yearLabel(group.year, texts);
        row[QStringLiteral("count")] = QStringLiteral("(%1)").arg(group.items.size());
        row[QStringLiteral("cards")] = cards;
        _yearGroups.append(row);
    }
}

bool PersonPageViewModel::phone() const {
    return ResponsiveUtils::isMobile(_width);
}

// Computed on each call from the current width, so the size getters need no stored copy. A phone
// uses a desktop factor of 1.0 whatever its width.
person_rules::Metrics PersonPageViewModel::metrics() const {
    return person_rules::metricsFor(phone(), ResponsiveUtils::tvScale(),
                                    phone() ? 1.0 : ResponsiveUtils::getDesktopScaleFactor(_width));
}

QString PersonPageViewModel::name() const {
    return _shown ? _shown->name : QString();
}

QString PersonPageViewModel::portraitUrl() const {
    if (!_shown || !_shown->primaryImageTag || !_api)
        return {};
    const int maxWidth = int(std::ceil(metrics().portraitWidth * _dpr));
    return _api->getOptimizedImageUrl(_personId, _shown->primaryImageTag, QStringLiteral("Primary"),
                                      std::nullopt, maxWidth);
}

QString PersonPageViewModel::birthDate() const {
    if (!_shown || !_shown->premiereDate || !_scope)
        return {};
    return formatDate(_shown->premiereDate->toQDateTime(),
                      _scope->read(resolvedDateTimeLocaleProvider).code());
}

QString PersonPageViewModel::birthPlace() const {
    return _shown ? _shown->birthPlace.value_or(QString()) : QString();
}

// The clock is read on each call, so the age is the one at the time of reading.
QString PersonPageViewModel::age() const {
    if (!_shown || !_scope)
        return {};
    const AppLocalizations texts(_scope->read(localeProvider).interfaceLocaleCode());
    return person_rules::ageText(
        *_shown, ZirvDateTime::fromQDateTime(_scope->read(clockProvider).now()), texts);
}

QString PersonPageViewModel::rating() const {
    if (!_shown || !_shown->communityRating)
        return {};
    // Rounded to one decimal, so 8.46 reads "8.5".
    return QString::number(*_shown->communityRating, 'f', 1);
}

QString PersonPageViewModel::biography() const {
    return _shown ? person_rules::biographyText(*_shown) : QString();
}

void PersonPageViewModel::setOverviewExpanded(bool expanded) {
    if (expanded == _overviewExpanded)
        return;
    _overviewExpanded = expanded;
    Q_EMIT changed();
}

void PersonPageViewModel::setLibrariesExpanded(bool expanded) {
    if (expanded == _librariesExpanded)
        return;
    _librariesExpanded = expanded;
    Q_EMIT changed();
}

// Fills an item with what is known of the person. The premiere date is the one birthDate() shows,
// so productionYear is the year of birth here, 1970 for a date in 1970.
QVariant PersonPageViewModel::personItem() const {
    if (!_shown)
        return {};
    domain::MediaItem item;
    item.id = _personId;
    item.name = _shown->name;
    item.type = domain::MediaType::others;
    item.overview = _shown->overview;
    item.imageTag = _shown->primaryImageTag;
    item.backdropImageTag = _shown->backdropImageTag;
    item.rating = _shown->communityRating;
    if (_shown->premiereDate) {
        item.productionYear = _shown->premiereDate->toQDateTime().date().year();
        item.premiereDate = _shown->premiereDate;
    }
    return QVariant::fromValue(item);
}

void PersonPageViewModel::retry() {
    // Only invalidates the entry; the result comes back through onPerson(), and the error view
    // stays until then.
    if (_scope && _person.isHeld())
        _scope->read(personDetailProvider).invalidate(_personId);
}

void PersonPageViewModel::filmographyChanged() {
    // The lease's own key is used because it may be the loaded person's id rather than _personId.
    if (_scope && _items.isHeld())
        _scope->read(personItemsProvider).invalidate(_items.key());
}

void PersonPageViewModel::personFavoriteChanged() {
    if (_scope)
        _scope->read(favoritePersonsProvider).invalidate(std::monostate{});
}

// Returns a copy of the first match, which stays valid when a reload replaces the filmography.
std::optional<domain::MediaItem> PersonPageViewModel::findItem(const QString& id) const {
    if (_filmography)
        for (const domain::MediaItem& item : _filmography->items)
            if (item.id == id)
                return item;
    return std::nullopt;
}

// An id that is not in the filmography is still passed on, with an invalid QVariant in place of
// the item.
void PersonPageViewModel::openItem(const QString& itemId) {
    const std::optional<domain::MediaItem> item = findItem(itemId);
    Q_EMIT detailRequested(itemId, item ? QVariant::fromValue(*item) : QVariant());
}

#include "moc_person_page_view_model.cpp"
