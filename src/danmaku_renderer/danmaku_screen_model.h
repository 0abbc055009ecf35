#pragma once

#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "danmaku_renderer/danmaku_controller.h"
#include "danmaku_renderer/danmaku_item.h"
#include "danmaku_renderer/danmaku_option.h"

class RandomSource;

// The natural size of one line of text, logical pixels.
struct DanmakuTextSize {
    double width = 0;
    double height = 0;
};

// Lays text out to measure it (on the UI thread: a measure is cheap, the
// image is not).
class DanmakuTextMeasurer {
public:
    virtual ~DanmakuTextMeasurer() = default;
    // One unwrapped line of `text` in the renderer's weight: its widest
    // extent and its line height.
    virtual DanmakuTextSize measure(const QString& text, double fontSize,
                                    const std::optional<QString>& family) = 0;
    // The height of a track: the sample "弹幕" at the line-height multiplier.
    virtual double trackHeight(double fontSize, const std::optional<QString>& family,
                               double lineHeight) = 0;
};

// Renders a comment's text image. The image comes back at once and is ready
// later: the rasterising runs off the calling thread.
class DanmakuImageFactory {
public:
    virtual ~DanmakuImageFactory() = default;
    virtual std::shared_ptr<DanmakuImage> render(const DanmakuContentItem& content, double fontSize,
                                                 const std::optional<QString>& family,
                                                 double strokeWidth, double devicePixelRatio) = 0;
};

// Calls its frame callback once per displayed frame while it runs, with the
// milliseconds since it was last started.
class DanmakuTicker {
public:
    using Frame = std::function<void(double elapsedMs)>;
    virtual ~DanmakuTicker() = default;
    virtual void start() = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
    void setFrameCallback(Frame frame) { _frame = std::move(frame); }

protected:
    void frame(double elapsedMs) {
        if (_frame) {
            _frame(elapsedMs);
        }
    }

private:
    Frame _frame;
};

// The track rules, on their own for the tables that test them.
namespace danmaku_tracks {

// floor(height × area ÷ track height); one less when the area is the whole
// view; never below 0, and 0 for a track height that is not positive.
int trackCount(double viewHeight, double area, double trackHeight);

// Whether a scrolling item already on a track keeps a new one of `newWidth`
// off it, in a view `viewWidth` wide: while its right end has not fully
// entered the view; or, when the new one is wider (and so faster), while the
// share of its own journey still ahead is greater than the share of the
// duration the new one needs to reach the left edge.
bool scrollBlocks(const DanmakuItem& onTrack, double newWidth, double viewWidth);

}  // namespace danmaku_tracks

// What a comment view does, without the window: tracks and their placement
// tests, the tick and the sweep, pause, resume, clear, style changes and the
// device pixel ratio. Its lists are what the view draws: the scrolling
// layer, moved on every tick, and the fixed layer, which changes only with
// its list.
//
// All on the UI thread. The measurer, the image factory, the ticker and the
// random source are the caller's and outlive the model, or its dispose().
class DanmakuScreenModel : public renderer::DanmakuController {
public:
    struct Services {
        DanmakuTextMeasurer& measurer;
        DanmakuImageFactory& images;
        DanmakuTicker& ticker;
        RandomSource& random;
    };

    DanmakuScreenModel(DanmakuOption option, Services services);
    ~DanmakuScreenModel() override;
    DanmakuScreenModel(const DanmakuScreenModel&) = delete;
    DanmakuScreenModel& operator=(const DanmakuScreenModel&) = delete;

    void add(const DanmakuContentItem& item) override;
    void updateOption(const DanmakuOption& option) override;
    void pause() override;
    void resume() override;
    void clear() override;
    DanmakuOption option() const override { return _option; }

    // The view's size: a new height computes the tracks again.
    void layout(double width, double height);
    // The images are made for this ratio; another lets go of every image
    // (each is rendered again at its next drawing).
    void setDevicePixelRatio(double ratio);
    double devicePixelRatio() const { return _devicePixelRatio; }
    // Lets go of every image, as a new ratio does (the drawing surface that
    // held them went).
    void releaseImages();
    // Stops, lets go of everything; afterwards only option() acts and the
    // model no longer uses its services (it may outlive them).
    void dispose();
    bool isDisposed() const { return _disposed; }

    // Asked whenever a layer has changed; the view answers with draw().
    void setRepaintRequest(std::function<void()> request) { _repaint = std::move(request); }
    // The painters of the layers that changed: moves the scrolling items to
    // the tick (marking those that left), places the fixed ones, and has an
    // image rendered for every item without one.
    void draw();

    const std::vector<DanmakuItem>& scrollItems() const { return _scrollItems; }
    const std::vector<DanmakuItem>& staticItems() const { return _staticItems; }
    // Where a drawn item's top edge is: its track offset, or for a bottom
    // item that far from the bottom.
    double paintedY(const DanmakuItem& item) const;
    // Count up with each painting of their layer.
    quint64 scrollRevision() const { return _scrollRevision; }
    quint64 staticRevision() const { return _staticRevision; }

    qint64 tick() const { return _tick; }
    bool isRunning() const { return _running; }
    double trackHeight() const { return _danmakuHeight; }
    int trackCount() const { return _trackCount; }
    const std::vector<double>& trackYPositions() const { return _trackYPositions; }
    double viewWidth() const { return _viewWidth; }
    double viewHeight() const { return _viewHeight; }

    // Every 12th frame finished items are swept out.
    static constexpr int kSweepEvery = 12;
    // The sample text of the track height.
    static QString sampleText();

private:
    void onFrame(double elapsedMs);
    void sweep();
    void measureTrackHeight();
    void calcTracks();
    bool scrollCanAddToTrack(double y, double width) const;
    bool staticCanAddToTrack(DanmakuItemType type, double y) const;
    DanmakuItem makeItem(const DanmakuContentItem& content, const DanmakuTextSize& size, double y);
    void drawParagraphIfNeeded(DanmakuItem& item);
    void paintScroll();
    void paintStatic();
    void scrollChanged();
    void staticChanged();

    DanmakuOption _option;
    Services _s;
    std::function<void()> _repaint;

    double _viewWidth = 0;
    double _viewHeight = 0;
    double _devicePixelRatio = 1.0;
    std::vector<DanmakuItem> _scrollItems;
    std::vector<DanmakuItem> _staticItems;
    double _danmakuHeight = 0;
    int _trackCount = 0;
    std::vector<double> _trackYPositions;
    qint64 _tick = 0;
    qint64 _lastTick = 0;
    bool _running = true;
    bool _disposed = false;
    int _frameCount = 0;
    bool _scrollDirty = false;
    bool _staticDirty = false;
    quint64 _scrollRevision = 0;
    quint64 _staticRevision = 0;
};
