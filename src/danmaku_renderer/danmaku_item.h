#pragma once

#include <QString>
#include <QtGlobal>
#include <memory>
#include <optional>

#include "danmaku_renderer/danmaku_option.h"

// A comment's text as an image, rendered once (off the UI thread) and then
// only placed. Made by a DanmakuImageFactory; an item lets go of it when it
// leaves the view or its style changes.
class DanmakuImage {
public:
    virtual ~DanmakuImage() = default;
    // The pixels are there to be drawn.
    virtual bool isReady() const = 0;
};

// One comment on screen, owned by the view's model.
struct DanmakuItem {
    DanmakuContentItem content;
    // Logical pixels: the natural width and line height of the text, each
    // plus the outline's width.
    double width = 0;
    double height = 0;
    // The left edge: a scrolling item starts at the view's width; a fixed one
    // is centred each time it is drawn.
    double xPos = 0;
    // The track's offset: from the top for scrolling and top items, the
    // bottom edge's distance from the bottom of the view for bottom items.
    double yPos = 0;
    // The tick (ms) a scrolling item was last drawn at, or a fixed one first;
    // none before its first drawing.
    std::optional<qint64> drawTick;
    // None until requested and after it was let go of.
    std::shared_ptr<DanmakuImage> image;
    // A scrolling item found outside the view; the next sweep removes it.
    bool expired = false;

    // Lets go of the image.
    void dispose() { image.reset(); }
    // "DanmakuItem(content: …, size: 101.7x37.5, xPos: …, yPos: …, drawTick: …,
    // image: yes, expired: false)"
    QString debugText() const;
};
