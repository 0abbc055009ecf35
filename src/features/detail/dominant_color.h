#pragma once

#include <QColor>
#include <QHash>
#include <QImage>
#include <QList>
#include <QRect>
#include <QString>
#include <optional>

class ZirvConfig;

// The poster colour of the phone detail page: a dominant colour of the lower
// half of the poster, its lightness pulled into a dark band so white text
// stays readable, remembered per item and poster in the settings file.
namespace dominant_color {

struct Swatch {
    QRgb color = 0;
    int count = 0;
    bool operator==(const Swatch&) const = default;
};

// Median cut: the pixels of `region` (opaque colours, alpha ignored) in at
// most `maxColors` boxes, each the average of its pixels with their number,
// most pixels first. Each cut halves the box with the most pixels among those
// holding more than one colour, at the median of its widest channel.
QList<Swatch> medianCut(const QImage& image, const QRect& region, int maxColors = 24);

// The colour with its HSL lightness clamped to low .. high, hue and
// saturation kept, fully opaque.
QColor clampLightness(const QColor& color, double low = 0.15, double high = 0.35);

// The size a poster is decoded at: 300 pixels wide, the height in
// proportion; a narrower picture keeps its size.
QSize paletteSize(const QSize& original);
// Reads the file at paletteSize(), pixel ratio 1; a null image on failure.
QImage decodePoster(const QString& path);

// The colour of a decoded poster: the most frequent of at most 24 colours of
// its lower half, clamped; none for an empty picture.
std::optional<QColor> posterColor(const QImage& decoded);

// The cache key: the item id, "_" and the primary image tag.
QString cacheKey(const QString& itemId, const QString& primaryTag);

// The text of "dominant_colors" as a map of ARGB integers. Absent or empty
// text, text that is not JSON, and JSON that is not an object of integers all
// count as an empty map (the next store replaces them).
QHash<QString, qint64> readCache(const std::optional<QString>& text);
// The map as JSON text, keys in ascending order.
QString writeCache(const QHash<QString, qint64>& map);

// The cached colour of a key in the settings, if any.
std::optional<QColor> cachedColor(const ZirvConfig& config, const QString& key);
// Reads the cache again, sets the key and writes the whole map back.
void storeColor(ZirvConfig& config, const QString& key, const QColor& color);

}  // namespace dominant_color
