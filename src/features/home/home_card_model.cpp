/*
 * Turns a media entry and a card kind into the plain facts a card shows: texts, picture address,
 * progress and flags. Each setter stores its input and calls rebuild(), which computes all facts
 * afresh and emits factsChanged(); inputsChanged() follows after that, so its handlers already see
 * the new facts. In the other direction, changed() reports a user's change on a card to the
 * provider scope. The scope may be null: facts are then still built, but without a picture
 * address, and changes are ignored.
 */
#include "home_card_model.h"

#include <QHash>
#include <memory>

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"
#include "core/providers/provider_scope.h"
#include "core/utils/app_localizations.h"
#include "home_cards.h"
#include "home_types.h"
#include "shared/ui/app_scope.h"

namespace {

ProviderScope* appScope() {
    AppScope* app = AppScope::instance();
    return app ? &app->scope() : nullptr;
}

// Keeps one catalogue per locale name for the life of the program. The returned reference stays
// valid when the hash grows, since the catalogue itself sits behind a shared pointer.
const AppLocalizations& textsFor(const QString& localeName) {
    static QHash<QString, std::shared_ptr<AppLocalizations>> catalogues;
    std::shared_ptr<AppLocalizations>& texts = catalogues[localeName];
    if (!texts)
        texts = std::make_shared<AppLocalizations>(localeName);
    return *texts;
}

}  // namespace

HomeCardModel::HomeCardModel(QObject* parent) : HomeCardModel(appScope(), parent) {}

HomeCardModel::HomeCardModel(ProviderScope* scope, QObject* parent)
    : QObject(parent), _scope(scope) {
    rebuild();
}

// Has no equality check, unlike the other setters: assigning the same entry again still rebuilds
// the facts.
void HomeCardModel::setEntry(const QVariant& entry) {
    _entry = entry;
    rebuild();
    Q_EMIT inputsChanged();
}
void HomeCardModel::setCard(const QString& card) {
    if (card == _card)
        return;
    _card = card;
    rebuild();
    Q_EMIT inputsChanged();
}
void HomeCardModel::setCompact(bool compact) {
    if (compact == _compact)
        return;
    _compact = compact;
    rebuild();
    Q_EMIT inputsChanged();
}
void HomeCardModel::setScale(double scale) {
    if (scale == _scale)
        return;
    _scale = scale;
    rebuild();
    Q_EMIT inputsChanged();
}
void HomeCardModel::setDevicePixelRatio(double ratio) {
    if (ratio == _dpr)
        return;
    _dpr = ratio;
    rebuild();
    Q_EMIT inputsChanged();
}
void HomeCardModel::setLocaleName(const QString& name) {
    if (name == _localeName)
        return;
    _localeName = name;
    rebuild();
    Q_EMIT inputsChanged();
}

// Scale affects just the regular sizes: at 1.2 a wide card is 282 and any other 180, while compact
// cards stay at 180 and 110.
double HomeCardModel::widthOf(const QString& card, bool compact, double scale) {
    const bool wide = card == u"resume" || card == u"episode" || card == u"library";
    if (wide)
        return compact ? 180 : 235 * scale;
    return compact ? 110 : 150 * scale;
}

void HomeCardModel::rebuild() {
    _cardWidth = widthOf(_card, _compact, _scale);
    // Everything is reset first, because the early returns and the branches below fill in only
    // some of the facts; otherwise values of the previous entry would remain.
    _imageUrl.clear();
    _title.clear();
    _subtitle.clear();
    _progress = QVariant();
    _showProgress = false;
    _unplayedCount = QVariant();
    _isPlayed = false;
    _isFavorite = false;
    _itemId.clear();
    _itemType.clear();
    _seriesId.clear();
    const EmbyApi* api = _scope ? &_scope->read(embyApiProvider) : nullptr;

    if (_card == u"library") {
        if (const std::optional<domain::MediaLibrary> library = mediaLibraryOf(_entry)) {
            _itemId = library->id;
            _title = library->name;
            _itemType = QStringLiteral("CollectionFolder");
            // Card width and pixel ratio are not passed here, so they do not influence a library's
            // address.
            if (api)
                _imageUrl = HomeCards::addressOf(*api, libraryCardPicture(*library), 0, 1);
        }
        Q_EMIT factsChanged();
        return;
    }

    const std::optional<domain::MediaItem> item = mediaItemOf(_entry);
    if (!item) {
        Q_EMIT factsChanged();
        return;
    }
    const std::optional<domain::DomainUserData> state = item->userData();
    _itemId = item->id;
    _itemType = domain::mediaTypeServerName(item->type);
    _seriesId = item->seriesId.value_or(QString());
    // An item without user data counts as neither played nor favourite.
    _isPlayed = state && state->played;
    _isFavorite = state && state->isFavorite;

    std::optional<CardPicture> picture;
    if (_card == u"resume" || _card == u"episode") {
        const CardTexts texts = resumeCardTexts(*item, textsFor(_localeName));
        _title = texts.title;
        _subtitle = texts.subtitle;
        _progress = resumeCardProgress(*item);
        _showProgress = true;
        picture = _card == u"resume" ? resumeCardPicture(*item) : episodeCardPicture(*item);
    } else if (_card == u"person") {
        // Replaces the type and played flag set above; the favourite flag is kept.
        _title = item->name;
        _itemType = QStringLiteral("Person");
        _isPlayed = false;
        picture = posterCardPicture(*item);
    } else {
        // Any other card name, including an empty one, is treated as a poster. Progress may be set
        // here while _showProgress stays false.
        const CardTexts texts = posterCardTexts(*item);
        _title = texts.title;
        _subtitle = texts.subtitle;
        if (const std::optional<double> progress = posterCardProgress(*item))
            _progress = *progress;
        // An invalid QVariant means that no count is known, which differs from a count of 0.
        if (state && state->unplayedItemCount)
            _unplayedCount = qint64(*state->unplayedItemCount);
        picture = posterCardPicture(*item);
    }
    if (api)
        _imageUrl = HomeCards::addressOf(*api, picture, _cardWidth, _dpr);
    Q_EMIT factsChanged();
}

void HomeCardModel::changed(const QString& what) {
    if (!_scope)
        return;
    // Any word other than "favorite" and "played" counts as a metadata change.
    const CardChange change = what == u"favorite" ? CardChange::favorite
                              : what == u"played" ? CardChange::played
                                                  : CardChange::metadata;
    // The names must match exactly; for other kinds, such as "episode" or "person", nothing is
    // reported.
    if (_card == u"resume") {
        resumeCardChanged(*_scope, change);
    } else if (_card == u"poster") {
        posterCardChanged(*_scope, change);
    }
}

#include "moc_home_card_model.cpp"
