/*
 * Decides where comments go and moves them over time, in one list of scrolling items and one of
 * fixed items. add() measures a comment and puts it on the first track that will take it; a ticker
 * frame advances _tick and marks the scrolling layer dirty, and draw() later repaints the dirty
 * layers and raises their revisions. Items move only in draw(), by the tick, however often a
 * repaint was asked for. _lastTick carries the time across stops of the ticker.
 */
#include "danmaku_renderer/danmaku_screen_model.h"

#include <algorithm>
#include <cmath>

#include "core/utils/clock.h"

namespace danmaku_tracks {

// A view 600 high with tracks of 40 has floor(600 × 0.5 / 40) = 7 tracks at an area of 0.5, and 15
// - 1 = 14 at an area of 1.
int trackCount(double viewHeight, double area, double trackHeight) {
    // The tests are negated so that NaN gives 0 as well.
    if (!(trackHeight > 0) || !(viewHeight > 0) || !(area > 0)) {
        return 0;
    }
    int count = int(std::floor(viewHeight * area / trackHeight));
    // The whole view: the last track would reach past the bottom edge.
    if (area == 1.0) {
        --count;
    }
    return std::max(0, count);
}

bool scrollBlocks(const DanmakuItem& onTrack, double newWidth, double viewWidth) {
    // Its right end is not yet in the view.
    if (viewWidth - (onTrack.xPos + onTrack.width) < 0) {
        return true;
    }
    // Every scrolling item takes the same time to cross, so a narrower one is
    // slower and never catches up.
    if (newWidth <= onTrack.width) {
        return false;
    }
    // In a view 1000 wide, an item 200 wide at x 500 has 1 - 500 / 1200 = 0.58 of its way ahead; a
    // new one 600 wide needs 1000 / 1600 = 0.625, so it may follow. With the first at x 600 the
    // share is 0.67 and the track is blocked.
    const double ahead = 1 - (viewWidth - onTrack.xPos) / (onTrack.width + viewWidth);
    const double needed = viewWidth / (viewWidth + newWidth);
    return ahead > needed;
}

}  // namespace danmaku_tracks

namespace {

template <typename Test>
bool removeItemsWhere(std::vector<DanmakuItem>& items, Test test) {
    const auto removed = std::erase_if(items, [&](DanmakuItem& item) {
        if (!test(item)) {
            return false;
        }
        item.dispose();
        return true;
    });
    return removed > 0;
}

// The items stay in the list: the caller clears it or leaves the next painting to render new
// images.
void disposeAll(std::vector<DanmakuItem>& items) {
    for (DanmakuItem& item : items) {
        item.dispose();
    }
}

}  // namespace

QString DanmakuScreenModel::sampleText() {
    return QStringLiteral("弹幕");
}

// There are no tracks until layout() gives a height, so a comment added before that is dropped.
DanmakuScreenModel::DanmakuScreenModel(DanmakuOption option, Services services)
    : _option(std::move(option)), _s(services) {
    measureTrackHeight();
    _s.ticker.setFrameCallback([this](double elapsedMs) { onFrame(elapsedMs); });
}

DanmakuScreenModel::~DanmakuScreenModel() {
    dispose();
}

void DanmakuScreenModel::scrollChanged() {
    _scrollDirty = true;
    if (_repaint) {
        _repaint();
    }
}

void DanmakuScreenModel::staticChanged() {
    _staticDirty = true;
    if (_repaint) {
        _repaint();
    }
}

void DanmakuScreenModel::measureTrackHeight() {
    _danmakuHeight =
        _s.measurer.trackHeight(_option.fontSize, _option.fontFamily, _option.lineHeight);
}

// Items take their yPos from this list, which is why tracks can be matched with == on doubles.
// Items already placed keep theirs when the list changes.
void DanmakuScreenModel::calcTracks() {
    _trackCount = danmaku_tracks::trackCount(_viewHeight, _option.area, _danmakuHeight);
    _trackYPositions.resize(size_t(_trackCount));
    for (int i = 0; i < _trackCount; ++i) {
        _trackYPositions[size_t(i)] = i * _danmakuHeight;
    }
}

void DanmakuScreenModel::layout(double width, double height) {
    if (_disposed) {
        return;
    }
    const bool resized = width != _viewWidth || height != _viewHeight;
    _viewWidth = width;
    if (height != _viewHeight) {
        _viewHeight = height;
        calcTracks();
    }
    if (resized) {
        scrollChanged();
        staticChanged();
    }
}

bool DanmakuScreenModel::scrollCanAddToTrack(double y, double width) const {
    for (const DanmakuItem& item : _scrollItems) {
        // Only the items of exactly this track are compared.
        if (item.yPos == y && danmaku_tracks::scrollBlocks(item, width, _viewWidth)) {
            return false;
        }
    }
    return true;
}

// Top and bottom items are tested only against their own type. With tracks of 40, the offsets 0
// and 40 are refused to a bottom item, so 80 is its first.
bool DanmakuScreenModel::staticCanAddToTrack(DanmakuItemType type, double y) const {
    // Bottom items keep off the two lowest tracks.
    if (type == DanmakuItemType::bottom && y <= _danmakuHeight) {
        return false;
    }
    return std::none_of(_staticItems.begin(), _staticItems.end(), [&](const DanmakuItem& item) {
        return item.content.type == type && item.yPos == y;
    });
}

DanmakuItem DanmakuScreenModel::makeItem(const DanmakuContentItem& content,
                                         const DanmakuTextSize& size, double y) {
    DanmakuItem item;
    item.content = content;
    item.width = size.width + _option.strokeWidth;
    item.height = size.height + _option.strokeWidth;
    item.xPos = _viewWidth;
    item.yPos = y;
    item.image = _s.images.render(content, _option.fontSize, _option.fontFamily,
                                  _option.strokeWidth, _devicePixelRatio);
    return item;
}

void DanmakuScreenModel::add(const DanmakuContentItem& content) {
    if (_disposed) {
        return;
    }
    const DanmakuItemType type = content.type;
    if (type == DanmakuItemType::special ||
        (type == DanmakuItemType::scroll && _option.hideScroll) ||
        (type == DanmakuItemType::top && _option.hideTop) ||
        (type == DanmakuItemType::bottom && _option.hideBottom)) {
        return;
    }
    const DanmakuTextSize size =
        _s.measurer.measure(content.text, _option.fontSize, _option.fontFamily);
    const double width = size.width + _option.strokeWidth;
    const bool scroll = type == DanmakuItemType::scroll;
    std::optional<double> track;
    for (const double y : _trackYPositions) {
        if (scroll ? scrollCanAddToTrack(y, width) : staticCanAddToTrack(type, y)) {
            track = y;
            break;
        }
    }
    if (!track && scroll && _option.massiveMode && _trackCount > 0) {
        // With 14 tracks a value of 0.5 gives index 7; min() keeps the 14 that a value of 1.0
        // would give inside the list.
        const int index = std::min(int(_s.random.nextDouble() * _trackCount), _trackCount - 1);
        track = _trackYPositions[size_t(index)];
    }
    if (!track) {
        return;
    }
    if (scroll) {
        _scrollItems.push_back(makeItem(content, size, *track));
    } else {
        _staticItems.push_back(makeItem(content, size, *track));
        // Added while paused, it shows from resume() on.
        if (_running) {
            staticChanged();
        }
    }
    // sweep() stops the ticker once both lists are empty, so the next comment has to start it
    // again. While paused, that is left to resume().
    if (_running && !_s.ticker.isActive()) {
        _s.ticker.start();
    }
}

void DanmakuScreenModel::onFrame(double elapsedMs) {
    if (_disposed) {
        return;
    }
    // elapsedMs counts from the ticker's last start: stopped at tick 5000 and started again, a
    // frame at 16 ms gives 5016.
    _tick = qint64(elapsedMs) + _lastTick;
    if (_frameCount == kSweepEvery - 1) {
        _frameCount = 0;
        sweep();
    } else {
        ++_frameCount;
    }
    // Also reached after a sweep that stopped the ticker, so the emptied layer is painted once
    // more.
    scrollChanged();
}

// Expired scrolling items are no longer drawn, so removing them needs no repaint. Fixed ones show
// until they are removed here, which can be up to 11 frames after their time is over.
void DanmakuScreenModel::sweep() {
    removeItemsWhere(_scrollItems, [](const DanmakuItem& item) { return item.expired; });
    const double shown = _option.staticDurationMs();
    if (removeItemsWhere(_staticItems, [&](const DanmakuItem& item) {
            return item.drawTick && double(_tick - *item.drawTick) >= shown;
        })) {
        staticChanged();
    }
    // The tick is saved before the stop, since the ticker counts from 0 at its next start and time
    // would otherwise jump back.
    if (_scrollItems.empty() && _staticItems.empty()) {
        _lastTick = _tick;
        _s.ticker.stop();
    }
}

void DanmakuScreenModel::drawParagraphIfNeeded(DanmakuItem& item) {
    if (item.image) {
        return;
    }
    const DanmakuTextSize size =
        _s.measurer.measure(item.content.text, _option.fontSize, _option.fontFamily);
    item.width = size.width + _option.strokeWidth;
    item.height = size.height + _option.strokeWidth;
    item.image = _s.images.render(item.content, _option.fontSize, _option.fontFamily,
                                  _option.strokeWidth, _devicePixelRatio);
}

// A painting moves an item by the time since its own last one: with a duration of 10000 ms, a view
// of 1000 and an item 200 wide, 16 ms take it 16 / 10000 × 1200 = 1.92 to the left. Wider items
// cover more in the same time.
void DanmakuScreenModel::paintScroll() {
    const double width = _viewWidth;
    // A duration of 0 would divide by 0; such an item is gone at once.
    const double durationMs = std::max(_option.durationMs(), 1.0);
    for (DanmakuItem& item : _scrollItems) {
        if (item.expired) {
            continue;
        }
        drawParagraphIfNeeded(item);
        if (!item.drawTick) {
            item.drawTick = _tick;
        }
        // From the right edge until the right end reaches 0, in `duration`.
        item.xPos += double(*item.drawTick - _tick) / durationMs * (width + item.width);
        // The second test catches items that a narrowed view leaves beyond its right edge.
        if (item.xPos < -item.width || item.xPos > width) {
            item.expired = true;
        } else {
            // Painting again at the same tick then moves nothing, so repeated repaints while
            // paused leave the items in place.
            item.drawTick = _tick;
        }
    }
}

void DanmakuScreenModel::paintStatic() {
    for (DanmakuItem& item : _staticItems) {
        // Set once and kept: the time on show counts from the first painting, not from add().
        if (!item.drawTick) {
            item.drawTick = _tick;
        }
        // Comes before the centring, as it may change the width.
        drawParagraphIfNeeded(item);
        item.xPos = (_viewWidth - item.width) / 2;
    }
}

void DanmakuScreenModel::draw() {
    if (_disposed) {
        return;
    }
    if (_scrollDirty) {
        _scrollDirty = false;
        paintScroll();
        ++_scrollRevision;
    }
    if (_staticDirty) {
        _staticDirty = false;
        paintStatic();
        ++_staticRevision;
    }
}

// A bottom item follows the current view height: at offset 80 and 40 high, its top edge in a view
// of 600 is 600 - 80 - 40 = 480.
double DanmakuScreenModel::paintedY(const DanmakuItem& item) const {
    if (item.content.type == DanmakuItemType::bottom) {
        return _viewHeight - item.yPos - item.height;
    }
    return item.yPos;
}

void DanmakuScreenModel::updateOption(const DanmakuOption& next) {
    if (_disposed) {
        return;
    }
    const DanmakuOption current = _option;
    const bool fontChanged =
        next.fontSize != current.fontSize || next.fontFamily != current.fontFamily;
    const bool restyle = fontChanged || next.strokeWidth != current.strokeWidth;
    const bool lineHeightChanged = next.lineHeight != current.lineHeight;
    // Each step applies on its own: a new line height does not keep a hide
    // flag or a new font from taking effect.
    if (next.hideScroll && !current.hideScroll) {
        disposeAll(_scrollItems);
        _scrollItems.clear();
    }
    // Only turning a flag on removes items; turning it off brings none back.
    const bool dropTop = next.hideTop && !current.hideTop;
    const bool dropBottom = next.hideBottom && !current.hideBottom;
    if (dropTop || dropBottom) {
        removeItemsWhere(_staticItems, [&](const DanmakuItem& item) {
            return (dropTop && item.content.type == DanmakuItemType::top) ||
                   (dropBottom && item.content.type == DanmakuItemType::bottom);
        });
    }
    if (restyle) {
        disposeAll(_scrollItems);
        disposeAll(_staticItems);
    }
    // measureTrackHeight() reads _option, and calcTracks() divides by the height it measures, so
    // the three steps keep this order.
    _option = next;
    if (fontChanged || lineHeightChanged) {
        measureTrackHeight();
    }
    if (fontChanged || lineHeightChanged || next.area != current.area) {
        calcTracks();
    }
    // Asked for even when only the opacity changed, as the view applies that in the polish this
    // leads to.
    scrollChanged();
    staticChanged();
}

void DanmakuScreenModel::pause() {
    if (_disposed) {
        return;
    }
    _running = false;
    // If the ticker is already idle, the tick was saved when it was stopped.
    if (_s.ticker.isActive()) {
        _lastTick = _tick;
        _s.ticker.stop();
    }
}

void DanmakuScreenModel::resume() {
    if (_disposed) {
        return;
    }
    _running = true;
    // With both lists empty the ticker still runs, until the next sweep stops it.
    if (!_s.ticker.isActive()) {
        _s.ticker.start();
    }
    // The fixed items added while paused show now.
    staticChanged();
}

void DanmakuScreenModel::clear() {
    if (_disposed) {
        return;
    }
    disposeAll(_scrollItems);
    _scrollItems.clear();
    // Frames repaint only the scrolling layer, so the fixed one has to ask for itself.
    if (!_staticItems.empty()) {
        disposeAll(_staticItems);
        _staticItems.clear();
        staticChanged();
    }
    // A running ticker draws the empty layer at its next frame.
    if (!_s.ticker.isActive()) {
        scrollChanged();
    }
}

void DanmakuScreenModel::setDevicePixelRatio(double ratio) {
    if (_disposed || ratio == _devicePixelRatio) {
        return;
    }
    _devicePixelRatio = ratio;
    releaseImages();
}

// The items keep their tracks and the scrolling ones their progress; only the images are made
// again, at the next draw().
void DanmakuScreenModel::releaseImages() {
    if (_disposed) {
        return;
    }
    disposeAll(_scrollItems);
    disposeAll(_staticItems);
    scrollChanged();
    staticChanged();
}

void DanmakuScreenModel::dispose() {
    if (_disposed) {
        return;
    }
    _running = false;
    _s.ticker.stop();
    _s.ticker.setFrameCallback({});
    // The request may refer to a view that is going away, so it is dropped with the frame
    // callback.
    _repaint = {};
    disposeAll(_scrollItems);
    disposeAll(_staticItems);
    _scrollItems.clear();
    _staticItems.clear();
    // From here on nothing reaches the services: the model may outlive them.
    _disposed = true;
}
