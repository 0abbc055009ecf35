/*
 * Turns player state, settings and item data into what the page shows. The functions depend only
 * on their arguments, and the rebuild throttle alone remembers something between calls. Layer, fit
 * and backdrop are each chosen as an enum first and turned into the name the views compare with in
 * a separate step, so a new enumerator needs a change in both.
 */
#include "features/player/page/player_page_rules.h"

#include <QtMath>
#include <algorithm>

namespace player_page_rules {

// The order of the tests is the priority: remote playback hides an error, and an error hides a
// player that is already initialized. An initialized page whose item is not known yet still shows
// loading.
PageLayer chooseLayer(bool remoteOnly, bool hasError, bool initialized, bool itemKnown) {
    if (remoteOnly)
        return PageLayer::remoteOnly;
    if (hasError)
        return PageLayer::error;
    if (initialized && itemKnown)
        return PageLayer::player;
    return PageLayer::loading;
}

QString layerName(PageLayer layer) {
    switch (layer) {
        case PageLayer::remoteOnly:
            return QStringLiteral("remoteOnly");
        case PageLayer::error:
            return QStringLiteral("error");
        case PageLayer::player:
            return QStringLiteral("player");
        case PageLayer::loading:
            break;
    }
    return QStringLiteral("loading");
}

// The names cross over here: the display mode fill keeps the proportions and crops, which is
// cover, while stretch distorts the picture to the layer, which is fill. The remaining modes show
// the whole picture.
VideoFit fitFor(domain::PlayerDisplayMode mode) {
    switch (mode) {
        case domain::PlayerDisplayMode::fill:
            return VideoFit::cover;
        case domain::PlayerDisplayMode::stretch:
            return VideoFit::fill;
        case domain::PlayerDisplayMode::auto_:
        case domain::PlayerDisplayMode::wide16x9:
        case domain::PlayerDisplayMode::classic4x3:
        case domain::PlayerDisplayMode::original:
            break;
    }
    return VideoFit::contain;
}

QString fitName(VideoFit fit) {
    switch (fit) {
        case VideoFit::cover:
            return QStringLiteral("cover");
        case VideoFit::fill:
            return QStringLiteral("fill");
        case VideoFit::contain:
            break;
    }
    return QStringLiteral("contain");
}

ErrorOverlayLook errorOverlayLook(PlayerErrorType type) {
    switch (type) {
        case PlayerErrorType::network:
            return {QStringLiteral("wifiOff"), QStringLiteral("playerNetworkError"), true};
        case PlayerErrorType::source:
            return {QStringLiteral("movie"), QStringLiteral("playerSourceError"), true};
        case PlayerErrorType::none:
        case PlayerErrorType::unknown:
            break;
    }
    // The kinds none and unknown share this general look, which offers no retry.
    return {QStringLiteral("errorOutline"), QStringLiteral("playerLoadingFailed"), false};
}

double centerPlayButtonDiameter(bool mobile, bool tv, double screenWidth) {
    // Mobile is tested before TV and takes 18 % of the width. A phone 300 wide wants 54 and gets
    // 64, one 400 wide gets 72, and one 600 wide wants 108 and gets 96. The fixed sizes 96 and 80
    // already lie within their limits.
    const double wanted = mobile ? screenWidth * 0.18 : tv ? 96.0 : 80.0;
    return std::clamp(wanted, 64.0, tv ? 120.0 : 96.0);
}

double centerPlayIconSize(double diameter) {
    return diameter * 0.6;
}

QString episodeLabel(std::optional<qint64> parentIndexNumber, std::optional<qint64> indexNumber) {
    if (!parentIndexNumber || !indexNumber)
        return {};
    return QStringLiteral("S%1:E%2").arg(*parentIndexNumber).arg(*indexNumber);
}

QString localFileTitle(const QString& path) {
    QString name = path;
    // Trailing separators go first, or the name after the last one would be empty: "/media/show/"
    // gives "show".
    while (name.endsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('\\')))
        name.chop(1);
    // The later of both separator kinds counts. Without either, both searches give -1 and the name
    // is kept from index 0.
    name = name.mid(
        std::max(name.lastIndexOf(QLatin1Char('/')), name.lastIndexOf(QLatin1Char('\\'))) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Only the last extension goes, so "a.b.mkv" becomes "a.b".
    return dot > 0 ? name.left(dot) : name;
}

// Id and Name are put in even when empty; the other fields are left out when unset or empty, so a
// reader can test for their presence.
QVariantMap titleItem(const domain::MediaItem& item) {
    QVariantMap fields{{QStringLiteral("Id"), item.id}, {QStringLiteral("Name"), item.name}};
    const auto put = [](QVariantMap& into, const char* key, const std::optional<QString>& value) {
        if (value && !value->isEmpty())
            into.insert(QLatin1String(key), *value);
    };
    put(fields, "SeriesName", item.seriesName);
    QVariantMap tags;
    put(tags, "Logo", item.logoImageTag);
    put(tags, "LogoLight", item.logoLightImageTag);
    put(tags, "LogoLightColor", item.logoLightColorImageTag);
    if (!tags.isEmpty())
        fields.insert(QStringLiteral("ImageTags"), tags);
    put(fields, "ParentLogoImageTag", item.parentLogoImageTag);
    put(fields, "ParentLogoItemId", item.parentLogoItemId);
    return fields;
}

int skipSeconds(const QString& setting, int fallback) {
    bool ok = false;
    // The whole trimmed text must be an integer: " 30 " gives 30, while "10.5" or an empty setting
    // gives the fallback. Zero and negative numbers parse too.
    const int seconds = setting.trimmed().toInt(&ok);
    return ok ? seconds : fallback;
}

int backdropDecodeWidth(double screenWidth, double devicePixelRatio) {
    // Rounds to the nearest pixel: 1366 at a ratio of 1.25 is 1707.5 and gives 1708.
    return qRound(screenWidth * devicePixelRatio);
}

std::optional<BackdropImage> backdropImage(bool backdropsEnabled,
                                           const std::optional<domain::MediaItem>& item) {
    if (!backdropsEnabled || !item)
        return std::nullopt;
    if (item->backdropImageTag && !item->backdropImageTag->isEmpty())
        return BackdropImage{item->id, *item->backdropImageTag};
    // The series' picture needs both its tag and the series id, because the tag belongs to the
    // series and not to the item.
    if (item->seriesBackdropImageTag && !item->seriesBackdropImageTag->isEmpty() &&
        item->seriesId && !item->seriesId->isEmpty())
        return BackdropImage{*item->seriesId, *item->seriesBackdropImageTag};
    return std::nullopt;
}

BackdropLayer backdropLayer(bool hasImage, ImageLoad load) {
    if (!hasImage)
        return BackdropLayer::none;
    // A failed load looks the same as one still running.
    return load == ImageLoad::ready ? BackdropLayer::image : BackdropLayer::black;
}

QString backdropLayerName(BackdropLayer layer) {
    switch (layer) {
        case BackdropLayer::none:
            return QStringLiteral("none");
        case BackdropLayer::image:
            return QStringLiteral("image");
        case BackdropLayer::black:
            return QStringLiteral("black");
    }
    return QStringLiteral("none");
}

double overlayScale(bool tv) {
    return tv ? 1.25 : 1.0;
}

// The first request runs. A refused one leaves the last time unchanged, so steady requests cannot
// push the next rebuild back: after one at 0, a request at 60 is refused and one at 100 runs.
// Refused requests are not kept for later.
bool RebuildThrottle::admit(qint64 nowMs) {
    if (_lastMs && nowMs - *_lastMs < kIntervalMs)
        return false;
    _lastMs = nowMs;
    return true;
}

SubtitleLineLook subtitleLineLook(const QList<domain::SubtitleShadow>& shadows) {
    if (shadows.isEmpty())
        return {};
    const domain::SubtitleShadow& first = shadows.first();
    // Only an exact zero on both axes counts as centred; any other offset, in whichever direction,
    // gives the raised look.
    const bool centred = first.offsetX == 0 && first.offsetY == 0;
    return {centred ? SubtitleTextEffect::outline : SubtitleTextEffect::raised, first.color};
}

}  // namespace player_page_rules
