/*
 * Checks when the skip buttons for intro and credits show, and where a skip seeks to, without an
 * engine. SkipPage plays the part of the player page: playTo() moves the position in small steps,
 * update() hands it to the controller, and a notification with a seek target moves the position,
 * so play continues from there. The table test runs whole stretches of play, while the others look
 * at window edges, manual skips and the number of notifications.
 */
#include <QSignalSpy>
#include <QTest>

#include "core/settings/playback_settings_store.h"
#include "features/player/playback/player_skip_controller.h"
#include "support/test_main.h"

// addColumn and QFETCH pass values through QMetaType, so these types are declared to it. The macro
// has to stand outside any namespace.
Q_DECLARE_METATYPE(SkipMode)
Q_DECLARE_METATYPE(std::optional<QList<domain::MediaChapter>>)

using Duration = std::chrono::microseconds;
using domain::MediaChapter;
using domain::MediaMarkerType;

namespace {

// A tick is thus 100 ns: a marker at 60 s has 600,000,000 ticks.
constexpr qint64 kTicksPerSecond = 10'000'000;

// Fractions of a microsecond are cut off; 0.2 becomes 200,000.
Duration seconds(double s) {
    return Duration(qint64(s * 1'000'000));
}

// Without a start the marker keeps its default position field, which lets the tables cover markers
// that have a type but no place.
MediaChapter marker(MediaMarkerType type, std::optional<double> startSeconds) {
    MediaChapter c;
    c.markerType = type;
    if (startSeconds)
        c.startPositionTicks = qint64(*startSeconds * kTicksPerSecond);
    return c;
}

MediaChapter introStart(double s) {
    return marker(MediaMarkerType::introStart, s);
}
MediaChapter introEnd(double s) {
    return marker(MediaMarkerType::introEnd, s);
}
MediaChapter creditsStart(double s) {
    return marker(MediaMarkerType::creditsStart, s);
}
MediaChapter chapter(double s) {
    return marker(MediaMarkerType::chapter, s);
}

// A player page around the controller: it plays from `from` to `to` in the
// 200 ms steps the page takes, derives the four flags from the two modes as
// the page does, and seeks wherever the controller asks after a notification.
struct SkipPage {
    PlayerSkipController controller;
    // Unset means that there is no chapter list at all, as opposed to an empty one.
    std::optional<QList<MediaChapter>> chapters;
    SkipMode introMode = SkipMode::showButton;
    SkipMode creditsMode = SkipMode::showButton;
    Duration duration = seconds(45 * 60);
    Duration position{0};
    QList<double> seeks;
    // These two flags stay true once a button has been visible after an update, so a test can ask
    // about a whole stretch of play after it ended.
    bool introShown = false;
    bool creditsShown = false;

    SkipPage() {
        // The slot runs directly inside update(), skipIntro() or skipCredits(), so the position
        // has already moved when those return. It captures this, so the page must stay where it
        // was built.
        QObject::connect(&controller, &PlayerSkipController::changed, &controller, [this] {
            if (auto target = controller.pendingSeekTarget()) {
                seeks.append(double(target->count()) / 1e6);
                position = *target;
            }
        });
    }
    void update() {
        PlayerSkipController::Input in;
        // Each mode gives two flags: off sets neither, showButton sets enabled alone, and autoSkip
        // sets both.
        in.autoSkipCredits = creditsMode == SkipMode::autoSkip;
        in.autoSkipIntro = introMode == SkipMode::autoSkip;
        in.chapters = chapters;
        in.creditsEnabled = creditsMode != SkipMode::off;
        in.duration = duration;
        in.introEnabled = introMode != SkipMode::off;
        in.position = position;
        controller.update(std::move(in));
        introShown = introShown || controller.isIntroVisible();
        creditsShown = creditsShown || controller.isCreditsVisible();
    }
    // The position moves before the update, so a run from 0 first reports 0.2 s. The last step is
    // cut to end exactly at the target. A seek beyond the target ends the loop.
    void playTo(double to) {
        while (position < seconds(to)) {
            position = std::min(position + seconds(0.2), seconds(to));
            update();
        }
    }
};

}  // namespace

class TestSkipController : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // QTest pairs a function with the one of the same name plus _data and runs it once per row.
    void playedThrough_data();
    void playedThrough();
    void introWindowEdges_data();
    void introWindowEdges();
    void manualIntroSkipEndsBothButtons();
    void manualCreditsSkipTargetsTheTail();
    void notifiesOnlyOnChange();
};

void TestSkipController::playedThrough_data() {
    QTest::addColumn<std::optional<QList<MediaChapter>>>("chapters");
    QTest::addColumn<SkipMode>("introMode");
    QTest::addColumn<SkipMode>("creditsMode");
    QTest::addColumn<double>("duration");
    QTest::addColumn<double>("playTo");
    QTest::addColumn<QList<double>>("seeks");
    QTest::addColumn<bool>("introShown");
    QTest::addColumn<bool>("creditsShown");

    const auto show = SkipMode::showButton;
    const auto autoSkip = SkipMode::autoSkip;
    const auto off = SkipMode::off;
    using Chapters = std::optional<QList<MediaChapter>>;

    // With both modes on auto skip, an empty result shows that nothing is skipped without markers.
    QTest::newRow("no chapters") << Chapters() << autoSkip << autoSkip << 600.0 << 600.0
                                 << QList<double>{} << false << false;
    QTest::newRow("plain chapters only")
        << Chapters(QList{chapter(0), chapter(60), chapter(500)}) << autoSkip << autoSkip << 600.0
        << 600.0 << QList<double>{} << false << false;
    // No end marker is given, so the window lasts 30 s, from 60 to 90, and the run to 120 passes
    // through it.
    QTest::newRow("intro start only, buttons")
        << Chapters(QList{introStart(60)}) << show << show << 600.0 << 120.0 << QList<double>{}
        << true << false;
    QTest::newRow("intro 0 to 85, auto skip")
        << Chapters(QList{introStart(0), introEnd(85)}) << autoSkip << show << 600.0 << 100.0
        << QList<double>{85.0} << false << false;
    // A credits skip goes to 3 s before the end, not to the end itself: 1440 - 3 = 1437 s, or 23
    // min 57 s.
    QTest::newRow("credits at 22 min of 24, auto skip")
        << Chapters(QList{creditsStart(22 * 60)}) << show << autoSkip << 24 * 60.0 << 24 * 60.0
        << QList<double>{23 * 60 + 57.0} << false << false;
    // Here 2 - 3 would be negative, so the target is the duration, 2 s.
    QTest::newRow("credits in media under 3 s")
        << Chapters(QList{creditsStart(1)}) << show << autoSkip << 2.0 << 2.0 << QList<double>{2.0}
        << false << false;
    QTest::newRow("intro mode off")
        << Chapters(QList{introStart(10), introEnd(20)}) << off << autoSkip << 600.0 << 60.0
        << QList<double>{} << false << false;
    QTest::newRow("credits mode off") << Chapters(QList{creditsStart(30)}) << autoSkip << off
                                      << 60.0 << 60.0 << QList<double>{} << false << false;
    QTest::newRow("two intro starts, first in list order counts")
        << Chapters(QList{introStart(40), introStart(10), introEnd(50)}) << autoSkip << show
        << 600.0 << 60.0 << QList<double>{50.0} << false << false;
    // An end before the start leaves no window. The 30 s fallback does not apply either, or the
    // run to 120 would have recorded a seek to 90.
    QTest::newRow("intro end before intro start")
        << Chapters(QList{introStart(60), introEnd(30)}) << autoSkip << show << 600.0 << 120.0
        << QList<double>{} << false << false;
    // An end marker without a position counts as missing: 10 + 30 = 40.
    QTest::newRow("intro end without position: 30 s window")
        << Chapters(QList{introStart(10), marker(MediaMarkerType::introEnd, std::nullopt)})
        << autoSkip << show << 600.0 << 60.0 << QList<double>{40.0} << false << false;
    QTest::newRow("start without position counts as 0")
        << Chapters(QList{marker(MediaMarkerType::introStart, std::nullopt), introEnd(5)})
        << autoSkip << show << 600.0 << 10.0 << QList<double>{5.0} << false << false;
    // An automatic intro skip leaves the credits skip in force, unlike a manual one. The second
    // target is 40 - 3 = 37.
    QTest::newRow("both auto: intro then credits")
        << Chapters(QList{introStart(2), introEnd(8), creditsStart(30)}) << autoSkip << autoSkip
        << 40.0 << 40.0 << QList<double>{8.0, 37.0} << false << false;
    QTest::newRow("credits button stays to the end")
        << Chapters(QList{creditsStart(30)}) << show << show << 40.0 << 40.0 << QList<double>{}
        << false << true;
}

// Each row starts with a new page, so no skipped state carries over from the row before.
void TestSkipController::playedThrough() {
    QFETCH(std::optional<QList<MediaChapter>>, chapters);
    QFETCH(SkipMode, introMode);
    QFETCH(SkipMode, creditsMode);
    QFETCH(double, duration);
    QFETCH(double, playTo);
    QFETCH(QList<double>, seeks);
    QFETCH(bool, introShown);
    QFETCH(bool, creditsShown);

    SkipPage page;
    page.chapters = chapters;
    page.introMode = introMode;
    page.creditsMode = creditsMode;
    page.duration = seconds(duration);
    page.playTo(playTo);
    QCOMPARE(page.seeks, seeks);
    QCOMPARE(page.introShown, introShown);
    QCOMPARE(page.creditsShown, creditsShown);
}

// The start belongs to the window and the end does not: the button shows at 60.0 and is gone at
// 90.0.
void TestSkipController::introWindowEdges_data() {
    QTest::addColumn<double>("position");
    QTest::addColumn<bool>("visible");
    QTest::newRow("before") << 59.9 << false;
    QTest::newRow("at start") << 60.0 << true;
    QTest::newRow("inside") << 75.0 << true;
    QTest::newRow("just before end") << 89.9 << true;
    QTest::newRow("at end") << 90.0 << false;
}

void TestSkipController::introWindowEdges() {
    QFETCH(double, position);
    QFETCH(bool, visible);
    SkipPage page;
    page.chapters = QList{introStart(60)};
    page.position = seconds(position);
    // A single update at the position, with no play before it, so the result depends on that
    // position alone.
    page.update();
    QCOMPARE(page.controller.isIntroVisible(), visible);
}

void TestSkipController::manualIntroSkipEndsBothButtons() {
    SkipPage page;
    page.chapters = QList{introStart(60), creditsStart(300)};
    page.playTo(65);
    QVERIFY(page.controller.isIntroVisible());
    page.controller.skipIntro();
    // The target is 60 + 30, as there is no end marker. Play then resumes at 90.
    QCOMPARE(page.seeks, QList<double>{90.0});
    QVERIFY(!page.controller.isIntroVisible());
    // The run passes the credits start at 300, yet no button appears, because skipping the intro
    // by hand marks the credits as skipped too.
    page.playTo(400);
    QVERIFY(!page.creditsShown);
    QVERIFY(page.controller.creditsSkipped());
}

void TestSkipController::manualCreditsSkipTargetsTheTail() {
    SkipPage page;
    page.chapters = QList{introStart(0), creditsStart(30)};
    page.duration = seconds(40);
    page.position = seconds(31);
    page.update();
    QVERIFY(page.controller.isCreditsVisible());
    page.controller.skipCredits();
    // The same 3 s tail as in auto skip: 40 - 3 = 37. This manual skip also marks the intro as
    // skipped.
    QCOMPARE(page.seeks, QList<double>{37.0});
    QVERIFY(page.controller.introSkipped());
    QVERIFY(!page.controller.isCreditsVisible());
}

void TestSkipController::notifiesOnlyOnChange() {
    SkipPage page;
    page.chapters = QList{introStart(10)};
    QSignalSpy spy(&page.controller, &PlayerSkipController::changed);
    // These 45 updates all lie before the window and must stay silent.
    page.playTo(9);
    QCOMPARE(spy.count(), 0);
    page.playTo(20);
    // The button appeared at 10 s. The second notification below is for its disappearance at 40 s.
    QCOMPARE(spy.count(), 1);
    page.playTo(45);
    QCOMPARE(spy.count(), 2);
    // A button that comes and goes without being used asks for no seek.
    QVERIFY(page.controller.pendingSeekTarget() == std::nullopt);
}

ZIRV_TEST_MAIN(TestSkipController, zirv_test::Setup::PathsAndLogger)
#include "tst_skip_controller.moc"
