#pragma once

#include <QString>
#include <QVariantMap>
#include <optional>

#include "core/domain/media_item.h"
#include "core/domain/player_display_mode.h"
#include "core/domain/subtitle_view_config.h"
#include "core/providers/player_page_state_notifiers.h"

// The player page's choices, decided here and bound by the page's views:
// which layer it shows, how the picture fits, what the error overlay says,
// how big the centre play button is, the season and episode label, and how
// the subtitle line is drawn.
namespace player_page_rules {

// What the page shows, top-level.
enum class PageLayer {
    // Playback went to another device: a black page with a spinner only.
    remoteOnly,
    // The open failed: the error overlay over the loading backdrop.
    error,
    // The picture with the page's controls and overlays.
    player,
    // Still opening: the loading overlay over the loading backdrop.
    loading,
};

PageLayer chooseLayer(bool remoteOnly, bool hasError, bool initialized, bool itemKnown);
// "remoteOnly", "error", "player" or "loading".
QString layerName(PageLayer layer);

// How the picture fills the video layer.
enum class VideoFit { contain, cover, fill };
VideoFit fitFor(domain::PlayerDisplayMode mode);
// "contain", "cover" or "fill".
QString fitName(VideoFit fit);

// What the error overlay shows for an error kind.
struct ErrorOverlayLook {
    // The icon's name in the app's icon set.
    QString icon;
    // The message key of the title before ": " and the error text.
    QString titleKey;
    // A Retry button next to Back.
    bool showsRetry = false;
};
ErrorOverlayLook errorOverlayLook(PlayerErrorType type);

// The centre play button's circle in logical pixels; the icon is 60 % of it.
double centerPlayButtonDiameter(bool mobile, bool tv, double screenWidth);
double centerPlayIconSize(double diameter);

// "S1:E3" for season 1, episode 3 (no padding); empty without both numbers.
QString episodeLabel(std::optional<qint64> parentIndexNumber, std::optional<qint64> indexNumber);

// How the subtitle line's one Text draws the style's shadows. Qt Quick's
// Text has one style of its own (an outline, or a copy of the text below
// it), which costs nothing next to a blurred shadow effect; the first
// shadow of the style, the strongest, picks it: a centred one (the
// outline's, or the "uniform" halo) outlines the letters, one that falls
// down and right raises them.
enum class SubtitleTextEffect {
    // The values of Text.style: Text.Normal, Text.Outline, Text.Raised.
    none = 0,
    outline = 1,
    raised = 2,
};
struct SubtitleLineLook {
    SubtitleTextEffect effect = SubtitleTextEffect::none;
    // Text.styleColor: the shadow's colour (transparent without one).
    domain::Argb styleColor = 0;
    bool operator==(const SubtitleLineLook&) const = default;
};
SubtitleLineLook subtitleLineLook(const QList<domain::SubtitleShadow>& shadows);
// The top bar's item in the server's field names, as its title and logo
// read it: Id, Name, SeriesName, ImageTags (Logo, LogoLight,
// LogoLightColor), ParentLogoImageTag and ParentLogoItemId, each only when
// the item has it.
QVariantMap titleItem(const domain::MediaItem& item);
// The top bar's title of a local file: its name without the folders ("/"
// or "\\") and without its extension; a name that is only an extension
// (".hidden") stays whole.
QString localFileTitle(const QString& path);

// A skip length setting in whole seconds; `fallback` when it is no number.
int skipSeconds(const QString& setting, int fallback);

// The loading backdrop's decode width: the screen's width in device pixels.
int backdropDecodeWidth(double screenWidth, double devicePixelRatio);

// The loading backdrop's picture: the item's own backdrop, else its series'
// backdrop under the series id.
struct BackdropImage {
    QString itemId;
    QString tag;
    bool operator==(const BackdropImage&) const = default;
};
// None while backdrops are off or the item has no backdrop to show.
std::optional<BackdropImage> backdropImage(bool backdropsEnabled,
                                           const std::optional<domain::MediaItem>& item);

// What the loading backdrop draws.
enum class BackdropLayer {
    // No picture to show: the page's own black.
    none,
    // The picture covering the page under black at 40 %.
    image,
    // A plain black box while the picture loads and when it failed.
    black,
};
// How far the backdrop's picture has come.
enum class ImageLoad { loading, ready, failed };
BackdropLayer backdropLayer(bool hasImage, ImageLoad load);
// "none", "image" or "black".
QString backdropLayerName(BackdropLayer layer);

// The overlays' sizes: 1.25 times larger in TV mode.
double overlayScale(bool tv);

// Page rebuilds caused by controller notifications: at most one per 100 ms.
class RebuildThrottle {
public:
    static constexpr qint64 kIntervalMs = 100;
    // Whether a rebuild asked at `nowMs` runs (and then counts as the last one).
    bool admit(qint64 nowMs);

private:
    std::optional<qint64> _lastMs;
};

}  // namespace player_page_rules
