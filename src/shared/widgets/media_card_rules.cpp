/*
 * Works out a media card's size and visible layers from plain values. MediaCardLayout gathers its
 * QML properties into a CardFacts, turning loose QVariants into optionals and applying the preset
 * last, so that the preset wins over what the caller set. layersOf then derives the whole
 * CardLayers in one go, and the result getters read from that cached result. The functions in
 * media_card hold no state, so equal facts give equal layers, which is what the cache relies on.
 */
#include "shared/widgets/media_card_rules.h"

#include <algorithm>
#include <cmath>

#include "core/utils/app_localizations.h"
#include "shared/widgets/widget_texts.h"

namespace media_card {

double aspectOf(CardType type) {
    switch (type) {
        case CardType::poster:
            return 2.0 / 3.0;
        case CardType::backdrop:
            return 16.0 / 9.0;
        case CardType::square:
            return 1.0;
        case CardType::resume:
            return 1.6;
        case CardType::banner:
            return 1000.0 / 185.0;
    }
    // Reached only by a value outside the enum, which then gets the poster's shape; this also
    // keeps callers that divide by the aspect away from zero.
    return 2.0 / 3.0;
}

CardType cardTypeFromName(const QString& name) {
    if (name == QLatin1String("backdrop"))
        return CardType::backdrop;
    if (name == QLatin1String("square"))
        return CardType::square;
    if (name == QLatin1String("resume"))
        return CardType::resume;
    if (name == QLatin1String("banner"))
        return CardType::banner;
    return CardType::poster;
}

Preset presetFromName(const QString& name) {
    if (name == QLatin1String("poster"))
        return Preset::poster;
    if (name == QLatin1String("backdrop"))
        return Preset::backdrop;
    return Preset::plain;
}

CardFacts withPreset(CardFacts f) {
    switch (f.preset) {
        case Preset::plain:
            break;
        case Preset::poster:
            f.type = CardType::poster;
            f.isLibraryCard = false;
            // Overrides the caller's showProgress: a progress of 12 shows the line, 0 or none
            // hides it. The progress value itself stays in the facts.
            f.showProgress = f.progress && *f.progress > 0;
            break;
        case Preset::backdrop:
            f.type = CardType::backdrop;
            f.itemType = QStringLiteral("CollectionFolder");
            f.isLibraryCard = true;
            f.enableHoverActions = false;
            f.progress.reset();
            f.showProgress = false;
            f.showRating = false;
            f.showPlayedIndicator = false;
            f.showSubtitle = true;
            break;
    }
    return f;
}

CardLayers layersOf(const CardFacts& f) {
    CardLayers l;
    // Every later size builds on this fitted width, not on the requested one. A negative request
    // counts as 0.
    const double width =
        widthInRow(std::max(0.0, f.width), aspectOf(f.type), f.rowHeight, f.linesHeight);
    l.width = width;
    l.pictureHeight = width / aspectOf(f.type);
    // Rounded up so that the decoded picture is not narrower than the pixels it covers: 150.5 wide
    // at a ratio of 1.5 is 225.75, decoded at 226. A ratio of 0 or less counts as 1.
    l.decodeWidth = int(std::ceil(width * (f.devicePixelRatio > 0 ? f.devicePixelRatio : 1.0)));
    l.resumeCircle = f.type == CardType::resume && !f.enableHoverActions;
    l.ratingBadge = f.showRating && f.communityRating.has_value();
    if (f.communityRating)
        l.ratingText = QString::number(*f.communityRating, 'f', 1);
    l.unplayedBadge = f.unplayedCount && *f.unplayedCount > 0;
    // Any given progress, even 0, suppresses the played line, so the two lines never show
    // together.
    l.playedLine = f.showPlayedIndicator && f.isPlayed.value_or(false) && !f.progress;
    l.progressLine = f.showProgress && f.progress.has_value();
    // Progress arrives in percent: 45 becomes 0.45, and 120 is held at 1.
    if (f.progress)
        l.progressFraction = std::clamp(*f.progress / 100.0, 0.0, 1.0);
    // Both layers need an item id; without one neither shows, whatever the flags say.
    const bool hasId = !f.itemId.isEmpty();
    l.itemLayer = f.enableHoverActions && hasId;
    l.libraryLayer = f.isLibraryCard && hasId;
    l.titleLine = f.showTitle && f.hasTitle;
    l.subtitleLine = f.showSubtitle && f.hasSubtitle;
    l.layerItemType = f.itemType.isEmpty() ? widgetTexts(f.localeName).commonUnknown() : f.itemType;
    return l;
}

double widthInRow(double width, double aspect, double rowHeight, double linesHeight) {
    if (rowHeight <= 0)
        return width;
    // The height left for the picture, times the aspect, is the widest card that fits. A poster
    // asked to be 200 wide in a row of 240 with 60 of text has 180 left, so it becomes 120 wide.
    // Text taller than the row gives width 0, not a negative one.
    return std::min(width, std::max(0.0, rowHeight - linesHeight) * aspect);
}

double placeholderIconSize(double width) {
    // A width of 100 gives 35, while 40 would give 14 and is raised to 24, and 300 would give 105
    // and is cut to 72.
    return std::clamp(width * 0.35, 24.0, 72.0);
}

}  // namespace media_card

namespace {

std::optional<double> numberOf(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    bool ok = false;
    const double d = v.toDouble(&ok);
    // NaN has to count as no value, because std::clamp would let it through into the progress
    // fraction.
    if (!ok || std::isnan(d))
        return std::nullopt;
    return d;
}

std::optional<bool> flagOf(const QVariant& v) {
    if (!v.isValid() || v.isNull())
        return std::nullopt;
    return v.toBool();
}

}  // namespace

MediaCardLayout::MediaCardLayout(QObject* parent) : QObject(parent) {}

media_card::CardFacts MediaCardLayout::facts() const {
    media_card::CardFacts f;
    f.preset = media_card::presetFromName(_preset);
    f.type = media_card::cardTypeFromName(_type);
    f.width = _width;
    f.rowHeight = _rowHeight;
    f.linesHeight = _linesHeight;
    f.devicePixelRatio = _dpr;
    f.hasTitle = !_title.isEmpty();
    f.hasSubtitle = !_subtitle.isEmpty();
    f.progress = numberOf(_progress);
    // The cast drops decimals, so a count of 0.5 becomes 0 and shows no badge.
    if (const std::optional<double> count = numberOf(_unplayedCount))
        f.unplayedCount = qint64(*count);
    f.showProgress = _showProgress;
    f.showTitle = _showTitle;
    f.showSubtitle = _showSubtitle;
    f.communityRating = numberOf(_communityRating);
    f.isPlayed = flagOf(_isPlayed);
    f.showRating = _showRating;
    f.showPlayedIndicator = _showPlayedIndicator;
    f.itemId = _itemId;
    f.itemType = _itemType;
    f.enableHoverActions = _enableHoverActions;
    f.isLibraryCard = _isLibraryCard;
    f.localeName = _localeName;
    return media_card::withPreset(f);
}

double MediaCardLayout::aspect() const {
    // Read after the preset, so the "backdrop" preset yields 16:9 whatever type was set.
    return media_card::aspectOf(facts().type);
}

const media_card::CardLayers& MediaCardLayout::layers() const {
    media_card::CardFacts f = facts();
    // Facts are compared by value, so an input change that leaves them equal, such as one
    // non-empty title replacing another, reuses the layers. The returned reference points at the
    // member, which the next recalculation overwrites.
    if (!_cachedFacts || !(*_cachedFacts == f)) {
        // Must come before the move below, which empties f.
        _layers = media_card::layersOf(f);
        _cachedFacts = std::move(f);
    }
    return _layers;
}

#include "moc_media_card_rules.cpp"
