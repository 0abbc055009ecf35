#include <QHash>
#include <QTest>
#include <memory>
#include <optional>
#include <vector>

#include "danmaku_renderer/danmaku_option.h"
#include "danmaku_renderer/danmaku_screen_model.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

// Text measured without fonts: a width chosen by the test (10 px a
// character otherwise) and a line 1.2 font sizes high; a track is the font
// size times the line height (22.5 × 1.6 = 36).
class FakeMeasurer : public DanmakuTextMeasurer {
public:
    QHash<QString, DanmakuTextSize> sizes;

    DanmakuTextSize measure(const QString& text, double fontSize,
                            const std::optional<QString>&) override {
        return sizes.value(text, {10.0 * double(text.size()), fontSize * 1.2});
    }
    double trackHeight(double fontSize, const std::optional<QString>&, double lineHeight) override {
        return fontSize * lineHeight;
    }
};

class FakeImage : public DanmakuImage {
public:
    bool isReady() const override { return true; }
};

// Every image it made, held weakly: a let-go image is expired.
class FakeImages : public DanmakuImageFactory {
public:
    std::vector<std::weak_ptr<DanmakuImage>> made;

    std::shared_ptr<DanmakuImage> render(const DanmakuContentItem&, double,
                                         const std::optional<QString>&, double, double) override {
        auto image = std::make_shared<FakeImage>();
        made.push_back(image);
        return image;
    }
    int alive() const {
        int n = 0;
        for (const auto& image : made) {
            n += image.expired() ? 0 : 1;
        }
        return n;
    }
};

// Frames when the test moves the time, while it runs; the elapsed time
// counts from its last start.
class FakeTicker : public DanmakuTicker {
public:
    void start() override {
        _active = true;
        _startedAt = _now;
        ++starts;
    }
    void stop() override { _active = false; }
    bool isActive() const override { return _active; }

    // The time moves on by `ms`, in one frame if running.
    void step(qint64 ms) {
        _now += ms;
        if (_active) {
            ++frames;
            frame(double(_now - _startedAt));
        }
    }

    int starts = 0;
    int frames = 0;

private:
    bool _active = false;
    qint64 _now = 0;
    qint64 _startedAt = 0;
};

// A view 1000 × 720 at the default comment style: tracks 36 high.
DanmakuOption baseOption() {
    DanmakuOption option;
    option.fontSize = 22.5;
    option.lineHeight = 1.6;
    option.area = 1.0;
    option.duration = 10.0;
    return option;
}

struct Rig {
    FakeMeasurer measurer;
    FakeImages images;
    FakeTicker ticker;
    ScriptedRandom random{0.6};
    int repaints = 0;
    std::unique_ptr<DanmakuScreenModel> model;

    explicit Rig(DanmakuOption option = baseOption(), double width = 1000, double height = 720) {
        model = std::make_unique<DanmakuScreenModel>(
            option, DanmakuScreenModel::Services{measurer, images, ticker, random});
        model->setRepaintRequest([this] { ++repaints; });
        model->layout(width, height);
        model->draw();
    }

    // One frame `ms` later, drawn as the view draws it.
    void frame(qint64 ms = 16) {
        ticker.step(ms);
        model->draw();
    }
    void frames(int count, qint64 ms = 16) {
        for (int i = 0; i < count; ++i) {
            frame(ms);
        }
    }
    void add(const QString& text, DanmakuItemType type = DanmakuItemType::scroll,
             std::optional<double> width = std::nullopt) {
        if (width) {
            measurer.sizes.insert(text, {*width - 1.5, 27});
        }
        model->add({text, 0xFFFFFFFF, type});
        model->draw();
    }
    std::vector<double> offsets(DanmakuItemType type) const {
        std::vector<double> out;
        const auto& list =
            type == DanmakuItemType::scroll ? model->scrollItems() : model->staticItems();
        for (const DanmakuItem& item : list) {
            if (item.content.type == type) {
                out.push_back(item.yPos);
            }
        }
        return out;
    }
};

}  // namespace

class TestDanmakuScreenModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void tracksForTheArea_data() {
        QTest::addColumn<double>("height");
        QTest::addColumn<double>("area");
        QTest::addColumn<int>("tracks");
        QTest::newRow("a fifth") << 720.0 << 0.2 << 4;
        QTest::newRow("a half") << 720.0 << 0.5 << 10;
        QTest::newRow("the whole view, less one") << 720.0 << 1.0 << 19;
        QTest::newRow("lower than a track") << 30.0 << 1.0 << 0;
        QTest::newRow("no area") << 720.0 << 0.0 << 0;
    }
    void tracksForTheArea() {
        QFETCH(double, height);
        QFETCH(double, area);
        QFETCH(int, tracks);
        DanmakuOption option = baseOption();
        option.area = area;
        Rig rig(option, 1000, height);
        QCOMPARE(rig.model->trackHeight(), 36.0);
        QCOMPARE(rig.model->trackCount(), tracks);
        for (int i = 0; i < tracks; ++i) {
            QCOMPARE(rig.model->trackYPositions()[size_t(i)], 36.0 * i);
        }
        // Without a track, every comment is dropped.
        rig.add(QStringLiteral("a"));
        QCOMPARE(rig.model->scrollItems().size(), size_t(tracks > 0 ? 1 : 0));
    }

    // An item of width 200 on the track of a view 1000 wide.
    void theScrollTest_data() {
        QTest::addColumn<double>("xPos");
        QTest::addColumn<double>("newWidth");
        QTest::addColumn<bool>("refused");
        QTest::newRow("its right end not in: a narrow one") << 900.0 << 100.0 << true;
        QTest::newRow("its right end not in: a wide one") << 900.0 << 300.0 << true;
        QTest::newRow("narrower, so slower") << 700.0 << 150.0 << false;
        QTest::newRow("wider, but it cannot catch up") << 700.0 << 300.0 << false;
        QTest::newRow("wider, and it would catch up") << 800.0 << 300.0 << true;
        QTest::newRow("just in, as wide") << 800.0 << 200.0 << false;
    }
    void theScrollTest() {
        QFETCH(double, xPos);
        QFETCH(double, newWidth);
        QFETCH(bool, refused);
        DanmakuItem onTrack;
        onTrack.width = 200;
        onTrack.xPos = xPos;
        QCOMPARE(danmaku_tracks::scrollBlocks(onTrack, newWidth, 1000), refused);
    }

    // A scrolling item moves from its first drawing: it enters at the right
    // edge and has left, its right end at 0, after the duration. A refused
    // track sends the next one to the track below.
    void aScrollingItemCrossesInTheDuration() {
        Rig rig;
        rig.add(QStringLiteral("first"), DanmakuItemType::scroll, 200.0);
        rig.add(QStringLiteral("second"), DanmakuItemType::scroll, 200.0);
        QCOMPARE(rig.offsets(DanmakuItemType::scroll), (std::vector<double>{0, 36}));
        QVERIFY(rig.ticker.isActive());
        const DanmakuItem& first = rig.model->scrollItems().front();
        rig.frame(100);
        QCOMPARE(first.xPos, 1000.0);
        QCOMPARE(first.drawTick, std::optional<qint64>(100));
        rig.frames(50, 100);  // 5 s: half of the way of 1200 px
        QCOMPARE(first.xPos, 400.0);
        rig.frames(50, 100);
        QCOMPARE(first.xPos, -200.0);
        QVERIFY(!first.expired);
        rig.frame(16);
        QVERIFY(first.expired);
    }

    // An item is its text's natural size plus the outline.
    void anItemIsItsTextPlusTheOutline() {
        Rig rig;
        rig.measurer.sizes.insert(QStringLiteral("size"), {100.2, 36.0});
        rig.model->add({QStringLiteral("size"), 0xFFFFFFFF, DanmakuItemType::top});
        const DanmakuItem& item = rig.model->staticItems().front();
        QCOMPARE(item.width, 101.7);
        QCOMPARE(item.height, 37.5);
    }

    void copyWithFollowsTheSeconds() {
        const DanmakuOption option =
            DanmakuOption().copyWith({.duration = 12.0, .staticDuration = 3.0});
        QCOMPARE(option.durationMs(), 12000.0);
        QCOMPARE(option.staticDurationMs(), 3000.0);
        QCOMPARE(option.fontSize, 16.0);
        QCOMPARE(DanmakuOption().durationMs(), 10000.0);
    }

    // Bottom items keep off the two lowest tracks; each track holds one top
    // and one bottom item at a time.
    void bottomItemsKeepOffTheTwoLowestTracks() {
        DanmakuOption option = baseOption();
        option.area = 0.2;  // 4 tracks
        Rig rig(option);
        for (int i = 0; i < 4; ++i) {
            rig.add(QStringLiteral("b%1").arg(i), DanmakuItemType::bottom);
            rig.add(QStringLiteral("t%1").arg(i), DanmakuItemType::top);
        }
        QCOMPARE(rig.offsets(DanmakuItemType::bottom), (std::vector<double>{72, 108}));
        QCOMPARE(rig.offsets(DanmakuItemType::top), (std::vector<double>{0, 36, 72, 108}));
        // Drawn from the bottom edge: the lowest one 72 above it.
        const DanmakuItem& bottom = rig.model->staticItems().front();
        QCOMPARE(rig.model->paintedY(bottom), 720 - 72 - bottom.height);
    }

    void withFewerThanThreeTracksNoBottomItem() {
        DanmakuOption option = baseOption();
        option.area = 0.1;  // 2 tracks
        Rig rig(option);
        rig.add(QStringLiteral("bottom"), DanmakuItemType::bottom);
        rig.add(QStringLiteral("top"), DanmakuItemType::top);
        rig.add(QStringLiteral("scroll"), DanmakuItemType::scroll);
        QCOMPARE(rig.offsets(DanmakuItemType::bottom), std::vector<double>{});
        QCOMPARE(rig.offsets(DanmakuItemType::top), std::vector<double>{0});
        QCOMPARE(rig.offsets(DanmakuItemType::scroll), std::vector<double>{0});
    }

    // Every track taken: a scrolling item goes onto a random one in massive
    // mode (0.6 of 4 tracks: the third), a fixed one is dropped either way.
    void massiveModeTakesARandomTrack_data() {
        QTest::addColumn<bool>("massive");
        QTest::newRow("massive mode") << true;
        QTest::newRow("without it") << false;
    }
    void massiveModeTakesARandomTrack() {
        QFETCH(bool, massive);
        DanmakuOption option = baseOption();
        option.area = 0.2;
        option.massiveMode = massive;
        Rig rig(option);
        for (int i = 0; i < 4; ++i) {
            rig.add(QStringLiteral("s%1").arg(i), DanmakuItemType::scroll, 300.0);
            rig.add(QStringLiteral("t%1").arg(i), DanmakuItemType::top);
        }
        rig.add(QStringLiteral("one more"), DanmakuItemType::scroll, 300.0);
        rig.add(QStringLiteral("one more top"), DanmakuItemType::top);
        QCOMPARE(rig.model->scrollItems().size(), size_t(massive ? 5 : 4));
        if (massive) {
            QCOMPARE(rig.model->scrollItems().back().yPos, 72.0);
        }
        QCOMPARE(rig.model->staticItems().size(), size_t(4));
    }

    // Sweeps run on every 12th frame: a top item goes at the first that
    // finds 5,000 ms since it was first drawn, its image with it.
    void aTopItemLeavesAtTheFirstSweepAfterItsTime() {
        Rig rig;
        rig.add(QStringLiteral("top"), DanmakuItemType::top);
        QCOMPARE(rig.model->staticItems().front().drawTick, std::optional<qint64>(0));
        rig.frames(107, 50);  // 5,350 ms: the sweep at 4,800 found too little
        QCOMPARE(rig.model->staticItems().size(), size_t(1));
        QCOMPARE(rig.images.alive(), 1);
        rig.frame(50);  // the sweep at 5,400 ms
        QCOMPARE(rig.model->staticItems().size(), size_t(0));
        QCOMPARE(rig.images.alive(), 0);
        // Nothing left: the ticker stops.
        QVERIFY(!rig.ticker.isActive());
    }

    // Ten seconds paused: the scrolling item goes on from where it stood and
    // the top item still has the rest of its five seconds.
    void aPauseKeepsPositionsAndTheRestOfTheTime() {
        Rig rig;
        rig.add(QStringLiteral("scroll"), DanmakuItemType::scroll, 200.0);
        rig.add(QStringLiteral("top"), DanmakuItemType::top);
        rig.frames(20, 100);  // 2 s, 1.9 s of them moving
        const double x = rig.model->scrollItems().front().xPos;
        QCOMPARE(x, 1000 - 228.0);
        rig.model->pause();
        QVERIFY(!rig.ticker.isActive());
        const int frames = rig.ticker.frames;
        rig.ticker.step(10000);
        rig.model->draw();
        QCOMPARE(rig.ticker.frames, frames);
        QCOMPARE(rig.model->scrollItems().front().xPos, x);
        QCOMPARE(rig.model->tick(), 2000);
        rig.model->resume();
        rig.frame(100);
        QCOMPARE(rig.model->tick(), 2100);
        QCOMPARE(rig.model->scrollItems().front().xPos, x - 12);
        // 2,100 of the top item's 5,000 ms are gone: it stays until a sweep
        // after the tick reaches 5,000.
        rig.frames(27, 100);  // tick 4,800, with sweeps at 2,400, 3,600 and 4,800
        QCOMPARE(rig.model->staticItems().size(), size_t(1));
        rig.frames(12, 100);  // the sweep at 6,000
        QCOMPARE(rig.model->staticItems().size(), size_t(0));
    }

    // Added while paused: a fixed item shows from resume() on, a scrolling
    // one moves from then.
    void itemsAddedWhilePausedWaitForResume() {
        Rig rig;
        rig.model->pause();
        const quint64 revision = rig.model->staticRevision();
        rig.add(QStringLiteral("top"), DanmakuItemType::top);
        rig.add(QStringLiteral("scroll"), DanmakuItemType::scroll, 200.0);
        QCOMPARE(rig.model->staticRevision(), revision);
        QVERIFY(!rig.ticker.isActive());
        rig.model->resume();
        rig.model->draw();
        QVERIFY(rig.model->staticRevision() > revision);
        QVERIFY(rig.model->staticItems().front().drawTick.has_value());
        QVERIFY(rig.ticker.isActive());
    }

    // Cleared while paused, then resumed: nothing is drawn, and the ticker
    // stops at the 12th frame.
    void clearWhilePausedThenResume() {
        Rig rig;
        rig.add(QStringLiteral("scroll"), DanmakuItemType::scroll, 200.0);
        rig.add(QStringLiteral("top"), DanmakuItemType::top);
        rig.frames(24);
        rig.model->pause();
        rig.model->clear();
        QVERIFY(rig.model->scrollItems().empty());
        QVERIFY(rig.model->staticItems().empty());
        QCOMPARE(rig.images.alive(), 0);
        rig.model->resume();
        rig.frames(11);
        QVERIFY(rig.ticker.isActive());
        rig.frame();
        QVERIFY(!rig.ticker.isActive());
        QVERIFY(rig.model->scrollItems().empty());
        QVERIFY(rig.model->staticItems().empty());
        QCOMPARE(rig.images.made.size(), size_t(2));
    }

    // A tick moves the scrolling layer; the fixed layer is painted only when
    // its list changes.
    void theFixedLayerChangesOnlyWithItsList() {
        Rig rig;
        rig.add(QStringLiteral("top"), DanmakuItemType::top);
        rig.add(QStringLiteral("scroll"), DanmakuItemType::scroll, 200.0);
        const quint64 fixed = rig.model->staticRevision();
        const quint64 scroll = rig.model->scrollRevision();
        rig.frames(11);
        QCOMPARE(rig.model->staticRevision(), fixed);
        QCOMPARE(rig.model->scrollRevision(), scroll + 11);
        rig.add(QStringLiteral("bottom"), DanmakuItemType::bottom);
        QCOMPARE(rig.model->staticRevision(), fixed + 1);
    }

    // What each change of style keeps: the images (the same ones) and the
    // tracks, and which items it drops.
    void styleChanges_data() {
        QTest::addColumn<DanmakuOption::Changes>("changes");
        QTest::addColumn<bool>("imagesKept");
        QTest::addColumn<int>("tracks");
        QTest::addColumn<int>("topItems");
        QTest::newRow("opacity") << DanmakuOption::Changes{.opacity = 0.4} << true << 19 << 1;
        QTest::newRow("duration") << DanmakuOption::Changes{.duration = 5.0} << true << 19 << 1;
        QTest::newRow("font size") << DanmakuOption::Changes{.fontSize = 36.0} << false << 11 << 1;
        QTest::newRow("font family")
            << DanmakuOption::Changes{.fontFamily = QStringLiteral("MiSans")} << false << 19 << 1;
        QTest::newRow("line height")
            << DanmakuOption::Changes{.lineHeight = 2.0} << true << 15 << 1;
        QTest::newRow("area") << DanmakuOption::Changes{.area = 0.5} << true << 10 << 1;
        QTest::newRow("line height and hiding the top")
            << DanmakuOption::Changes{.hideTop = true, .lineHeight = 2.0} << true << 15 << 0;
        QTest::newRow("hiding the top")
            << DanmakuOption::Changes{.hideTop = true} << true << 19 << 0;
    }
    void styleChanges() {
        QFETCH(DanmakuOption::Changes, changes);
        QFETCH(bool, imagesKept);
        QFETCH(int, tracks);
        QFETCH(int, topItems);
        Rig rig;
        rig.add(QStringLiteral("scroll"), DanmakuItemType::scroll, 200.0);
        rig.add(QStringLiteral("top"), DanmakuItemType::top);
        rig.add(QStringLiteral("bottom"), DanmakuItemType::bottom);
        const std::weak_ptr<DanmakuImage> image = rig.model->scrollItems().front().image;
        const double y = rig.model->scrollItems().front().yPos;
        rig.model->updateOption(rig.model->option().copyWith(changes));
        rig.model->draw();
        QCOMPARE(rig.model->trackCount(), tracks);
        QCOMPARE(int(rig.offsets(DanmakuItemType::top).size()), topItems);
        QCOMPARE(rig.offsets(DanmakuItemType::bottom).size(), size_t(1));
        // Items on screen keep their track; the images come back at once, new
        // ones in a new style.
        const DanmakuItem& scroll = rig.model->scrollItems().front();
        QCOMPARE(scroll.yPos, y);
        QVERIFY(scroll.image);
        QCOMPARE(scroll.image == image.lock(), imagesKept);
        QCOMPARE(rig.images.alive(), 2 + topItems);
    }

    void hidingScrollingItemsDropsThem() {
        Rig rig;
        rig.add(QStringLiteral("scroll"), DanmakuItemType::scroll, 200.0);
        rig.add(QStringLiteral("top"), DanmakuItemType::top);
        rig.model->updateOption(rig.model->option().copyWith({.hideScroll = true}));
        QVERIFY(rig.model->scrollItems().empty());
        rig.add(QStringLiteral("later"), DanmakuItemType::scroll);
        QVERIFY(rig.model->scrollItems().empty());
        QCOMPARE(rig.model->staticItems().size(), size_t(1));
        QCOMPARE(rig.images.alive(), 1);
    }

    // A new ratio lets go of every image; each is rendered again at its next
    // drawing. The first ratio of 1.0 changes nothing.
    void aNewPixelRatioRendersTheImagesAgain() {
        Rig rig;
        rig.add(QStringLiteral("scroll"), DanmakuItemType::scroll, 200.0);
        rig.add(QStringLiteral("top"), DanmakuItemType::top);
        rig.model->setDevicePixelRatio(1.0);
        QCOMPARE(rig.images.made.size(), size_t(2));
        rig.model->setDevicePixelRatio(1.25);
        rig.model->draw();
        QCOMPARE(rig.images.made.size(), size_t(4));
        QCOMPARE(rig.images.alive(), 2);
    }

    // After disposal only option() acts, and the ticker is let go of.
    void afterDisposeOnlyOptionActs() {
        Rig rig;
        rig.add(QStringLiteral("scroll"), DanmakuItemType::scroll, 200.0);
        rig.model->dispose();
        QVERIFY(!rig.ticker.isActive());
        QCOMPARE(rig.images.alive(), 0);
        const DanmakuOption option = rig.model->option();
        rig.model->add({QStringLiteral("late"), 0xFFFFFFFF, DanmakuItemType::top});
        rig.model->resume();
        rig.model->updateOption(option.copyWith({.fontSize = 40.0}));
        rig.model->clear();
        rig.model->pause();
        rig.ticker.start();
        rig.frames(3);
        QVERIFY(rig.model->scrollItems().empty());
        QVERIFY(rig.model->staticItems().empty());
        QCOMPARE(rig.model->option(), option);
        QCOMPARE(rig.model->tick(), 0);
        QCOMPARE(rig.images.made.size(), size_t(1));
    }

    // An empty view asks for no frame; nor does one whose comments have gone.
    void nothingShownAsksForNoFrame() {
        Rig rig;
        const int repaints = rig.repaints;
        rig.frames(60, 16);  // about a second
        QCOMPARE(rig.ticker.starts, 0);
        QCOMPARE(rig.ticker.frames, 0);
        QCOMPARE(rig.repaints, repaints);

        rig.add(QStringLiteral("top"), DanmakuItemType::top);
        rig.frames(60, 100);  // its 5 s and the sweep after them
        QVERIFY(!rig.ticker.isActive());
        const int frames = rig.ticker.frames;
        const int after = rig.repaints;
        rig.frames(60, 16);
        QCOMPARE(rig.ticker.frames, frames);
        QCOMPARE(rig.repaints, after);
    }

    // Special items are never drawn.
    void specialItemsAreDropped() {
        Rig rig;
        rig.add(QStringLiteral("special"), DanmakuItemType::special);
        QVERIFY(rig.model->scrollItems().empty());
        QVERIFY(rig.model->staticItems().empty());
        QVERIFY(rig.images.made.empty());
    }
};

ZIRV_TEST_MAIN(TestDanmakuScreenModel)
#include "tst_danmaku_screen_model.moc"
