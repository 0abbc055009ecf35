/*
 * Turns an episode and a card's options into the texts, flags, progress and picture address the
 * card binds to. The free functions hold the rules and keep no state; the QML object stores the
 * inputs and computes its results anew on each read. A setter that changes something emits the one
 * shared signal, which makes QML re-read the bound results. The scope serves the picture address
 * alone.
 */
#include "shared/widgets/episode_card_rules.h"

#include <algorithm>
#include <cmath>

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"
#include "core/providers/provider_scope.h"
#include "core/utils/formatters.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/episode_labels.h"
#include "shared/widgets/widget_texts.h"

namespace episode_card {

std::optional<double> playedShare(const domain::Episode& episode) {
    // A missing position gives no share at all, and refusing a run time of 0 or less keeps the
    // division below valid.
    if (!episode.playbackPositionTicks || !episode.runtime || *episode.runtime <= 0)
        return std::nullopt;
    // Both operands become double first, so the product can't overflow an integer and the fraction
    // survives: 15 minutes' worth of ticks in a 30 minute episode gives 50.
    return double(*episode.playbackPositionTicks) / (double(*episode.runtime) * kTicksPerMinute) *
           100.0;
}

double progressFraction(std::optional<double> share) {
    // No share counts as 0, and a share of 120 is cut to 1.0.
    return std::clamp(share.value_or(0) / 100.0, 0.0, 1.0);
}

bool showsProgress(std::optional<double> share) {
    return share.value_or(0) > 0;
}

MetaLine metaLineOf(const domain::Episode& episode, const QString& dateLocale) {
    MetaLine line;
    if (episode.premiereDate)
        line.date = formatDate(episode.premiereDate->toQDateTime(), dateLocale);
    if (episode.runtime)
        line.runtime = formatRuntime(*episode.runtime);
    // Tests the formatted texts rather than the episode's fields, so the separator never stands
    // beside an empty part.
    line.separator = !line.date.isEmpty() && !line.runtime.isEmpty();
    return line;
}

Badges badgesOf(bool playlistMode, bool isFavorite, bool isPlayed, bool isCurrent) {
    Badges badges;
    if (!playlistMode)
        return badges;
    badges.favorite = isFavorite;
    // The current entry loses its played badge, and with it the gap: a favourite that is both
    // played and current shows the favourite badge alone.
    badges.played = isPlayed && !isCurrent;
    badges.gap = badges.favorite && badges.played;
    return badges;
}

}  // namespace episode_card

EpisodeCardFacts::EpisodeCardFacts(QObject* parent) : QObject(parent) {
    // Without an app scope the pointer stays null, and imageUrl() then returns an empty string
    // while the other facts still work.
    if (AppScope* app = AppScope::instance())
        _scope = &app->scope();
}

// The scope is not owned here, so it must outlive this object.
EpisodeCardFacts::EpisodeCardFacts(ProviderScope* scope, QObject* parent)
    : QObject(parent), _scope(scope) {}

QVariant EpisodeCardFacts::episode() const {
    return QVariant::fromValue(_episode);
}

void EpisodeCardFacts::setEpisode(const QVariant& episode) {
    // A variant that holds no episode resets the card to a default one, so clearing the property
    // in QML leaves no old facts behind.
    domain::Episode next = episode.canConvert<domain::Episode>() ? episode.value<domain::Episode>()
                                                                 : domain::Episode();
    if (next == _episode)
        return;
    _episode = std::move(next);
    Q_EMIT inputsChanged();
}

void EpisodeCardFacts::setLocaleName(const QString& name) {
    if (name == _localeName)
        return;
    _localeName = name;
    Q_EMIT inputsChanged();
}

void EpisodeCardFacts::setDateLocale(const QString& locale) {
    if (locale == _dateLocale)
        return;
    _dateLocale = locale;
    Q_EMIT inputsChanged();
}

void EpisodeCardFacts::setPlaylistMode(bool on) {
    if (on == _playlistMode)
        return;
    _playlistMode = on;
    Q_EMIT inputsChanged();
}

void EpisodeCardFacts::setIsCurrent(bool on) {
    if (on == _isCurrent)
        return;
    _isCurrent = on;
    Q_EMIT inputsChanged();
}

void EpisodeCardFacts::setWidth(double width) {
    if (width == _width)
        return;
    _width = width;
    Q_EMIT inputsChanged();
}

void EpisodeCardFacts::setDevicePixelRatio(double ratio) {
    if (ratio == _dpr)
        return;
    _dpr = ratio;
    Q_EMIT inputsChanged();
}

QString EpisodeCardFacts::displayTitle() const {
    return episode_labels::buildEpisodeDisplayTitle(widgetTexts(_localeName), _episode);
}

QString EpisodeCardFacts::dateText() const {
    return episode_card::metaLineOf(_episode, _dateLocale).date;
}

QString EpisodeCardFacts::runtimeText() const {
    return episode_card::metaLineOf(_episode, _dateLocale).runtime;
}

bool EpisodeCardFacts::separator() const {
    return episode_card::metaLineOf(_episode, _dateLocale).separator;
}

bool EpisodeCardFacts::showProgress() const {
    return episode_card::showsProgress(episode_card::playedShare(_episode));
}

double EpisodeCardFacts::progressFraction() const {
    return episode_card::progressFraction(episode_card::playedShare(_episode));
}

episode_card::Badges EpisodeCardFacts::badges() const {
    return episode_card::badgesOf(_playlistMode, _episode.isFavorite, _episode.played, _isCurrent);
}

QString EpisodeCardFacts::imageUrl() const {
    if (!_scope || _episode.id.isEmpty() || !_episode.primaryImageTag ||
        _episode.primaryImageTag->isEmpty())
        return QString();
    // Layout width times pixel ratio gives device pixels, rounded up so the picture isn't
    // requested too narrow: 160.5 at 1.5 is 240.75 and asks for 241.
    const int maxWidth = int(std::ceil(_width * _dpr));
    // Before the card has a width the product is 0, and the request then carries no maximum width.
    return _scope->read(embyApiProvider)
        .getOptimizedImageUrl(_episode.id, _episode.primaryImageTag, QStringLiteral("Primary"),
                              std::nullopt,
                              maxWidth > 0 ? std::optional<int>(maxWidth) : std::nullopt);
}

QVariant EpisodeCardFacts::mediaItem() const {
    return QVariant::fromValue(_episode.toMediaItem());
}

#include "moc_episode_card_rules.cpp"
