/*
 * Turns a poster file into one dark colour and keeps the result in the settings. The file is
 * decoded small, the lower half is reduced to a few averaged colours by median cut, and the
 * largest of them has its lightness clamped. The cache is one JSON text under a single settings
 * key; reading and storing a colour both go through the same parser, so damaged text counts as an
 * empty cache in both. Nothing here links the two halves: a caller looks up the key, and on a miss
 * decodes, computes and stores.
 */
#include "features/detail/dominant_color.h"

#include <QImageReader>
#include <algorithm>
#include <array>

#include "core/foundation/ordered_json.h"
#include "core/utils/zirv_config.h"

namespace dominant_color {

namespace {

using json = nlohmann::ordered_json;

// One distinct colour of the region and the number of pixels that have it.
struct Entry {
    std::array<int, 3> rgb;
    int count;
};

// A half-open range, begin included and end not, with the sum of its entries' counts in `pixels`.
// Boxes never overlap, so sorting inside one leaves the others intact.
struct Box {
    int begin = 0;  // a range of the entries
    int end = 0;
    qint64 pixels = 0;
};

// Returns the channel (0 red, 1 green, 2 blue) with the largest spread and writes that spread to
// `range`. A tie keeps the lower channel: spreads of 40, 40 and 5 give red.
int widestChannel(const std::vector<Entry>& entries, const Box& box, int* range) {
    std::array<int, 3> low{255, 255, 255};
    std::array<int, 3> high{0, 0, 0};
    for (int i = box.begin; i < box.end; ++i) {
        for (int c = 0; c < 3; ++c) {
            low[c] = std::min(low[c], entries[size_t(i)].rgb[size_t(c)]);
            high[c] = std::max(high[c], entries[size_t(i)].rgb[size_t(c)]);
        }
    }
    int best = 0;
    for (int c = 1; c < 3; ++c) {
        if (high[c] - low[c] > high[best] - low[best])
            best = c;
    }
    *range = high[best] - low[best];
    return best;
}

}  // namespace

QList<Swatch> medianCut(const QImage& image, const QRect& region, int maxColors) {
    // Clipping to the picture keeps the scan line reads below within bounds.
    const QRect area = region.intersected(image.rect());
    if (area.isEmpty() || maxColors <= 0)
        return {};
    const QImage rgb = image.convertToFormat(QImage::Format_RGB32);
    QHash<QRgb, int> histogram;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
        // The top byte of an RGB32 pixel carries no colour; setting it to 0xFF keeps equal colours
        // under one key.
        for (int x = area.left(); x <= area.right(); ++x)
            ++histogram[line[x] | 0xFF000000u];
    }
    std::vector<Entry> entries;
    entries.reserve(size_t(histogram.size()));
    for (auto it = histogram.cbegin(); it != histogram.cend(); ++it)
        entries.push_back({{qRed(it.key()), qGreen(it.key()), qBlue(it.key())}, it.value()});
    // A fixed order, so equal pictures give equal palettes.
    std::sort(entries.begin(), entries.end(),
              [](const Entry& a, const Entry& b) { return a.rgb < b.rgb; });

    // Each pixel of the area was counted once, so the area is the total of all counts.
    std::vector<Box> boxes{{0, int(entries.size()), qint64(area.width()) * area.height()}};
    while (int(boxes.size()) < maxColors) {
        int pick = -1;
        // Finds the box with the most pixels that can still be split; on equal counts the earlier
        // box wins.
        for (int i = 0; i < int(boxes.size()); ++i) {
            if (boxes[size_t(i)].end - boxes[size_t(i)].begin < 2)
                continue;
            if (pick < 0 || boxes[size_t(i)].pixels > boxes[size_t(pick)].pixels)
                pick = i;
        }
        if (pick < 0)
            break;
        Box box = boxes[size_t(pick)];
        int range = 0;
        const int channel = widestChannel(entries, box, &range);
        // Entries are distinct colours, so two of them differ in some channel and the range is
        // above 0 here; this only guards the cut.
        if (range == 0)
            break;
        std::sort(entries.begin() + box.begin, entries.begin() + box.end,
                  [channel](const Entry& a, const Entry& b) {
                      return a.rgb[size_t(channel)] < b.rgb[size_t(channel)];
                  });
        // The median pixel, kept off both ends so each half holds a colour.
        qint64 seen = 0;
        // With counts 1, 1, 6 (8 pixels) the sum reaches only 2 before the last entry, so the cut
        // falls in front of it and the halves hold 2 and 6 pixels. With 5, 1, 1, 1 the first entry
        // already passes half and stands alone.
        int cut = box.begin + 1;
        for (int i = box.begin; i < box.end - 1; ++i) {
            seen += entries[size_t(i)].count;
            cut = i + 1;
            if (seen * 2 >= box.pixels)
                break;
        }
        Box first{box.begin, cut, 0};
        Box second{cut, box.end, 0};
        for (int i = first.begin; i < first.end; ++i)
            first.pixels += entries[size_t(i)].count;
        second.pixels = box.pixels - first.pixels;
        // The first half takes the place of the split box and the second goes to the end, so every
        // pass adds exactly one box and the loop ends at `maxColors` at the latest.
        boxes[size_t(pick)] = first;
        boxes.push_back(second);
    }

    QList<Swatch> swatches;
    for (const Box& box : boxes) {
        // 64-bit sums, because 255 times the pixel count of a large picture exceeds an int.
        std::array<qint64, 3> sum{0, 0, 0};
        for (int i = box.begin; i < box.end; ++i) {
            for (int c = 0; c < 3; ++c)
                sum[size_t(c)] +=
                    qint64(entries[size_t(i)].rgb[size_t(c)]) * entries[size_t(i)].count;
        }
        if (box.pixels <= 0)
            continue;
        const auto mean = [&](int c) {
            // Adding half the divisor rounds to nearest: a sum of 7 over 2 pixels gives 4, not 3.
            return int((sum[size_t(c)] + box.pixels / 2) / box.pixels);
        };
        swatches.append(Swatch{qRgb(mean(0), mean(1), mean(2)), int(box.pixels)});
    }
    // The stable sort keeps boxes of equal size in cut order, so the first swatch does not change
    // between runs.
    std::stable_sort(swatches.begin(), swatches.end(),
                     [](const Swatch& a, const Swatch& b) { return a.count > b.count; });
    return swatches;
}

// Needs low <= high, as std::clamp does. A lightness of 0.8 becomes 0.35 with the default band,
// while 0.2 stays.
QColor clampLightness(const QColor& color, double low, double high) {
    float h = 0, s = 0, l = 0, a = 0;
    color.toHsl().getHslF(&h, &s, &l, &a);
    const double clamped = std::clamp(double(l), low, high);
    // Greys report a hue of -1; 0 is used instead, which changes nothing at saturation 0.
    QColor out = QColor::fromHslF(h < 0 ? 0 : h, s, float(clamped), 1.0f);
    return out.toRgb();
}

// 600 x 900 becomes 300 x 450. A very flat picture such as 2000 x 1 would round to height 0 and is
// kept at 1. A missing dimension gives an invalid size.
QSize paletteSize(const QSize& original) {
    if (original.width() <= 0 || original.height() <= 0)
        return QSize();
    if (original.width() <= 300)
        return original;
    const int height =
        std::max(1, int(std::lround(double(original.height()) * 300 / original.width())));
    return QSize(300, height);
}

QImage decodePoster(const QString& path) {
    QImageReader reader(path);
    // The size comes from the reader before decoding, and the scaled size has to be set before
    // read(). If the format can't report one, the picture is read at full size.
    const QSize size = paletteSize(reader.size());
    if (size.isValid())
        reader.setScaledSize(size);
    QImage image = reader.read();
    if (image.isNull())
        return image;
    image.setDevicePixelRatio(1);
    return image;
}

std::optional<QColor> posterColor(const QImage& decoded) {
    if (decoded.isNull())
        return std::nullopt;
    // For an odd height the middle row belongs to the lower half: height 5 starts at row 2 and
    // takes 3 rows, and height 1 still has its one row.
    const int top = decoded.height() / 2;
    const QRect lowerHalf(0, top, decoded.width(), decoded.height() - top);
    const QList<Swatch> swatches = medianCut(decoded, lowerHalf, 24);
    if (swatches.isEmpty())
        return std::nullopt;
    return clampLightness(QColor::fromRgb(swatches.first().color));
}

// The tag is part of the key, so a poster with a new tag misses the cache and gets its own colour.
QString cacheKey(const QString& itemId, const QString& primaryTag) {
    return itemId + QLatin1Char('_') + primaryTag;
}

QHash<QString, qint64> readCache(const std::optional<QString>& text) {
    QHash<QString, qint64> map;
    if (!text || text->trimmed().isEmpty())
        return map;
    // With exceptions switched off, bad JSON comes back as a discarded value.
    const json parsed = json::parse(text->toStdString(), nullptr, false);
    if (parsed.is_discarded() || !parsed.is_object())
        return map;
    for (auto it = parsed.begin(); it != parsed.end(); ++it) {
        // One value that is not an integer drops the entries already read too: {"a": 1, "b": "x"}
        // gives an empty map.
        if (!it.value().is_number_integer())
            return {};
        map.insert(QString::fromStdString(it.key()), it.value().get<qint64>());
    }
    return map;
}

QString writeCache(const QHash<QString, qint64>& map) {
    // QHash has no fixed order, while ordered_json keeps the order of insertion; sorting first
    // makes equal maps give equal text.
    QStringList keys = map.keys();
    keys.sort();
    json out = json::object();
    for (const QString& key : keys)
        out[key.toStdString()] = map.value(key);
    return QString::fromStdString(out.dump());
}

std::optional<QColor> cachedColor(const ZirvConfig& config, const QString& key) {
    const QHash<QString, qint64> map =
        readCache(config.getString(QStringLiteral("dominant_colors")));
    const auto found = map.constFind(key);
    if (found == map.constEnd())
        return std::nullopt;
    // fromRgba keeps the stored alpha, which fromRgb would replace with opaque.
    return QColor::fromRgba(QRgb(quint32(*found)));
}

void storeColor(ZirvConfig& config, const QString& key, const QColor& color) {
    QHash<QString, qint64> map = readCache(config.getString(QStringLiteral("dominant_colors")));
    // The unsigned step keeps the number positive: opaque black is stored as 4278190080, and the
    // cast in cachedColor restores the same bits.
    map.insert(key, qint64(quint32(color.rgba())));
    config.setString(QStringLiteral("dominant_colors"), writeCache(map));
}

}  // namespace dominant_color
