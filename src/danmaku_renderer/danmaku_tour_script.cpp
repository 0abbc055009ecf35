/*
 * Plays a fixed list of comments into a DanmakuScreen on a stepped clock, so the number of a frame
 * decides which comments have been added. run() builds the screen around a FrameTicker and hooks
 * afterFrame() to it; afterFrame() adds the entries whose tick has come and later pauses the
 * controller. From the pause on, checkSettled() compares the screen's drawn count with the length
 * of the list and reports once. A target has to be set before run(), which otherwise does nothing.
 */
#include "danmaku_renderer/danmaku_tour_script.h"

#include <QQuickWindow>
#include <array>

#include "danmaku_renderer/danmaku_screen.h"
#include "danmaku_renderer/danmaku_screen_model.h"
#include "danmaku_renderer/frame_ticker.h"

namespace {

constexpr int kStepMs = 20;

struct Scheduled {
    int tick;
    DanmakuContentItem item;
};

// The scrolling ones a little apart, so each takes the next track.
const std::array<Scheduled, 6>& fixture() {
    // Keep these in order of tick: afterFrame() stops at the first entry that is not due, so an
    // early tick placed after a later one would be held back by it.
    static const std::array<Scheduled, 6> items{{
        {0, {QStringLiteral("前方高能预警！！！"), 0xFFFF6B6B, DanmakuItemType::scroll}},
        {300, {QStringLiteral("Best opening of the season"), 0xFFFFFFFF, DanmakuItemType::scroll}},
        {500, {QStringLiteral("【字幕组】本集翻译校对：Zirv"), 0xFFFFD54F, DanmakuItemType::top}},
        {600, {QStringLiteral("这段 BGM 叫什么？"), 0xFF4FC3F7, DanmakuItemType::scroll}},
        {800, {QStringLiteral("See you next week 下周见"), 0xFFCE93D8, DanmakuItemType::bottom}},
        {900, {QStringLiteral("名场面 2333"), 0xFF81C784, DanmakuItemType::scroll}},
    }};
    return items;
}

// The style the comment settings give by default, at full opacity on black.
DanmakuOption tourOption() {
    DanmakuOption option;
    option.fontSize = 1.2 * 25;
    option.fontFamily = QStringLiteral("MiSans");
    option.duration = 8.0 / 0.7;
    option.area = 0.5;
    option.lineHeight = 1.2;
    return option;
}

}  // namespace

DanmakuTourScript::DanmakuTourScript(QObject* parent) : QObject(parent) {}

DanmakuTourScript::~DanmakuTourScript() = default;

void DanmakuTourScript::setTarget(QQuickItem* target) {
    if (_target == target) {
        return;
    }
    _target = target;
    Q_EMIT targetChanged();
}

void DanmakuTourScript::run() {
    if (!_target || _screen) {
        return;
    }
    auto ticker = std::make_unique<FrameTicker>(kStepMs);
    // Only borrowed: the ticker itself moves into the screen below.
    _ticker = ticker.get();
    _ticker->setAfterFrame([this](double elapsedMs) { afterFrame(elapsedMs); });
    _screen = new DanmakuScreen(tourOption(), _target, std::move(ticker));
    const auto fit = [this] {
        if (_screen && _target) {
            _screen->setSize(_target->size());
        }
    };
    fit();
    connect(_target, &QQuickItem::widthChanged, this, fit);
    connect(_target, &QQuickItem::heightChanged, this, fit);
    connect(_screen, &DanmakuScreen::drawn, this, &DanmakuTourScript::checkSettled);
    // Adds the entry of tick 0 at once, since the first frame already counts as 20 ms.
    afterFrame(0);
}

void DanmakuTourScript::afterFrame(double elapsedMs) {
    if (!_screen) {
        return;
    }
    const auto controller = _screen->controller();
    const auto& items = fixture();
    // _fed is the index of the next entry to add. In steps of 20 ms the entry of tick 300 goes in
    // at frame 15, and the pause below comes at frame 150.
    while (_fed < int(items.size()) && items[size_t(_fed)].tick <= elapsedMs) {
        controller->add(items[size_t(_fed)].item);
        ++_fed;
    }
    if (!_paused && elapsedMs >= kPauseTick) {
        _paused = true;
        controller->pause();
        // The frame after this one shows the scene at the pause.
        if (QQuickWindow* window = _screen->window()) {
            // Queued, because the threaded render loop emits frameSwapped from its render thread.
            connect(window, &QQuickWindow::frameSwapped, this, &DanmakuTourScript::checkSettled,
                    Qt::QueuedConnection);
        }
    }
}

void DanmakuTourScript::checkSettled() {
    if (!_paused || _settled || !_screen || _screen->drawnCount() < int(fixture().size())) {
        return;
    }
    _settled = true;
    Q_EMIT settledChanged();
}

#include "moc_danmaku_tour_script.cpp"
