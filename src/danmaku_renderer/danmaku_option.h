#pragma once

#include <QString>
#include <QtGlobal>
#include <optional>

// The comment renderer's records: what the app hands over for one comment and
// the style it is drawn in. Plain values, without QtGui, so the comment
// pipeline is tested without a window.

// How a comment moves: `scroll` from the right edge to the left across the
// view, `top` and `bottom` fixed and horizontally centred, placed from that
// edge. Nothing in the program makes `special` items; none is drawn.
enum class DanmakuItemType { scroll, top, bottom, special };

// One comment to show.
struct DanmakuContentItem {
    // Drawn as one line.
    QString text;
    // 0xAARRGGBB.
    quint32 color = 0xFFFFFFFF;
    DanmakuItemType type = DanmakuItemType::scroll;

    bool operator==(const DanmakuContentItem&) const = default;
    // "DanmakuContentItem(text: …, color: 0xffffffff, type: scroll)"
    QString debugText() const;
};

// The drawing style of a renderer view.
struct DanmakuOption {
    // Logical pixels.
    double fontSize = 16.0;
    // Index into the nine standard weights, 0 = 100 … 8 = 900; 4 is 500.
    int fontWeight = 4;
    // None: the platform's default font.
    std::optional<QString> fontFamily;
    // Share of the view's height that holds tracks, 0.0 to 1.0.
    double area = 1.0;
    // Seconds a scrolling comment takes from entering at the right edge
    // until it has left at the left edge.
    double duration = 10.0;
    // Of the whole view.
    double opacity = 1.0;
    // Seconds a top or bottom comment stays after it was first drawn.
    double staticDuration = 5.0;
    // Comments of the kind are dropped when added; switching one on removes
    // those on screen.
    bool hideTop = false;
    bool hideBottom = false;
    bool hideScroll = false;
    bool hideSpecial = false;
    // The black outline under each text; also added to every comment's size.
    double strokeWidth = 1.5;
    // A scrolling comment no track has room for goes onto a random track
    // instead of being dropped.
    bool massiveMode = false;
    // Line-height multiplier of the sample text whose height is the track height.
    double lineHeight = 1.6;
    bool safeArea = true;

    double durationMs() const { return duration * 1000.0; }
    double staticDurationMs() const { return staticDuration * 1000.0; }

    // The fields copyWith() replaces; the others stay.
    struct Changes {
        std::optional<double> fontSize;
        std::optional<int> fontWeight;
        std::optional<QString> fontFamily;
        std::optional<double> area;
        std::optional<double> duration;
        std::optional<double> opacity;
        std::optional<double> staticDuration;
        std::optional<bool> hideTop;
        std::optional<bool> hideBottom;
        std::optional<bool> hideScroll;
        std::optional<bool> hideSpecial;
        std::optional<double> strokeWidth;
        std::optional<bool> massiveMode;
        std::optional<double> lineHeight;
        std::optional<bool> safeArea;
    };
    DanmakuOption copyWith(const Changes& changes) const;

    bool operator==(const DanmakuOption&) const = default;
};

QString danmakuItemTypeName(DanmakuItemType type);
