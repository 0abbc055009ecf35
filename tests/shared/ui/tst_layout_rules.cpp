/*
 * Pins the width limits, scale factors and scroll bounds of ResponsiveUtils and its QML face, then
 * the route counting of RouteDepthTracker and RouteStackObserver. The layout mode and the tracker
 * are shared by the whole process, so init() sets both to a known state before a test runs. The
 * stack test drives a FakeStack, whose property signals lead the observer to update the tracker
 * and the page listeners.
 */
#include <QSignalSpy>
#include <QTest>
#include <cmath>
#include <limits>

#include "shared/ui/responsive_utils.h"
#include "shared/ui/route_depth_tracker.h"
#include "support/test_main.h"

namespace {

// Every ordered comparison with NaN is false, so a NaN width shows which answer is left when no
// limit matches.
const double kNaN = std::numeric_limits<double>::quiet_NaN();

// What the observer needs of a StackView: its depth and its top page.
class FakeStack : public QObject {
    Q_OBJECT
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(QObject* currentItem READ currentItem NOTIFY currentItemChanged)
public:
    int depth() const { return int(_pages.size()); }
    QObject* currentItem() const { return _pages.isEmpty() ? nullptr : _pages.last(); }

    // The list changes before either signal goes out, so a slot that reads depth or currentItem
    // during currentItemChanged already sees the new page in both.
    void push(QObject* page) {
        _pages.append(page);
        Q_EMIT currentItemChanged();
        Q_EMIT depthChanged();
    }
    // Both signals are emitted once per call, whatever the count: pop(2) on three pages is seen as
    // one change from depth 3 to depth 1. The loop ends early when the pages run out.
    void pop(int count = 1) {
        for (int i = 0; i < count && !_pages.isEmpty(); ++i) {
            _pages.removeLast();
        }
        Q_EMIT currentItemChanged();
        Q_EMIT depthChanged();
    }
    // Needs at least one page, because last() may not be called on an empty list. The depth stays
    // the same, so depthChanged is not emitted.
    void replace(QObject* page) {
        _pages.last() = page;
        Q_EMIT currentItemChanged();
    }

Q_SIGNALS:
    void depthChanged();
    void currentItemChanged();

private:
    // The pages are borrowed; popping one removes the pointer and doesn't delete the object.
    QList<QObject*> _pages;
};

}  // namespace

class TestLayoutRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row, so no row inherits the mode
    // or depth of the one before.
    void init() {
        ResponsiveUtils::setLayoutMode(QStringLiteral("auto"));
        RouteDepthTracker::instance().reset();
    }
    void cleanup() { ResponsiveUtils::setLayoutMode(QStringLiteral("auto")); }

    // "desktop" and "auto" behave alike everywhere; TV mode changes only
    // the device type, not the width answers.
    void widths_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("mobile");
        QTest::addColumn<bool>("desktop");
        QTest::addColumn<bool>("tvOrDesktop");
        QTest::addColumn<QString>("device");
        // Five widths in two modes give ten rows, with the mode in the tag to keep them apart. The
        // widths sit on both sides of each limit, and the limit itself belongs to the wider class:
        // 599.9 is mobile and 600 is tablet, 1023.9 is tablet and 1024 is desktop.
        for (const char* mode : {"auto", "desktop"}) {
            QTest::addRow("%s 599.9", mode)
                << mode << 599.9 << true << false << false << "DeviceType.mobile";
            QTest::addRow("%s 600", mode)
                << mode << 600.0 << false << false << false << "DeviceType.tablet";
            QTest::addRow("%s 1023.9", mode)
                << mode << 1023.9 << false << false << false << "DeviceType.tablet";
            QTest::addRow("%s 1024", mode)
                << mode << 1024.0 << false << true << true << "DeviceType.desktop";
            // The width answers and the device type differ here: isMobile and isDesktop are both
            // false, yet the device type ends up as desktop.
            QTest::addRow("%s not a number", mode)
                << mode << kNaN << false << false << false << "DeviceType.desktop";
        }
        // At 320 the width still counts as mobile, while isTVOrDesktop is true because of the mode
        // alone.
        QTest::newRow("tv 320") << "tv" << 320.0 << true << false << true << "DeviceType.tv";
        QTest::newRow("tv 800") << "tv" << 800.0 << false << false << true << "DeviceType.tv";
        QTest::newRow("tv 1920") << "tv" << 1920.0 << false << true << true << "DeviceType.tv";
        QTest::newRow("tv not a number")
            << "tv" << kNaN << false << false << true << "DeviceType.tv";
    }
    void widths() {
        QFETCH(QString, mode);
        QFETCH(double, width);
        QFETCH(bool, mobile);
        QFETCH(bool, desktop);
        QFETCH(bool, tvOrDesktop);
        QFETCH(QString, device);
        ResponsiveUtils::setLayoutMode(mode);
        QCOMPARE(ResponsiveUtils::isMobile(width), mobile);
        QCOMPARE(ResponsiveUtils::isDesktop(width), desktop);
        QCOMPARE(ResponsiveUtils::isTVOrDesktop(width), tvOrDesktop);
        QCOMPARE(toString(ResponsiveUtils::getDeviceType(width)), device);
        const bool tv = mode == QLatin1String("tv");
        QCOMPARE(ResponsiveUtils::isTVMode(), tv);
        QCOMPARE(ResponsiveUtils::tvScale(), tv ? 1.25 : 1.0);
        const QMarginsF inset = ResponsiveUtils::getTvSafePadding();
        QCOMPARE(inset, tv ? QMarginsF(60, 60, 60, 60) : QMarginsF());
    }

    void scaleFactors_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("factor");
        QTest::newRow("1000") << 1000.0 << 1.0;
        QTest::newRow("1400") << 1400.0 << 1.0;
        // The factor is the width divided by 1400, held between 1.0 and 1.3: 1540 / 1400 = 1.1 and
        // 1820 / 1400 = 1.3. At 1000 the quotient of about 0.71 is raised to 1.0, and at 2000
        // about 1.43 is cut to 1.3.
        QTest::newRow("1540") << 1540.0 << 1.1;
        QTest::newRow("1820") << 1820.0 << 1.3;
        QTest::newRow("2000") << 2000.0 << 1.3;
        QTest::newRow("not a number") << kNaN << 1.0;
    }
    void scaleFactors() {
        QFETCH(double, width);
        QFETCH(double, factor);
        // The quotient may miss the decimal literal by a rounding error, hence the relative
        // comparison; it works because no expected factor is zero.
        QVERIFY(qFuzzyCompare(ResponsiveUtils::getDesktopScaleFactor(width), factor));
    }

    // init() has left the mode at "auto", so the first "tv" is a real change and is signalled;
    // setting "tv" again is not. The face returns short names such as "tv", without the
    // "DeviceType." prefix used in the widths table.
    void theQmlFaceFollowsTheLayoutMode() {
        ResponsiveUtilsQml face;
        QSignalSpy changes(&face, &ResponsiveUtilsQml::layoutModeChanged);
        face.setLayoutMode(QStringLiteral("tv"));
        QCOMPARE(changes.count(), 1);
        QCOMPARE(face.tvMode(), true);
        QCOMPARE(face.tvSafePadding(), 60.0);
        QCOMPARE(face.deviceType(1280), QStringLiteral("tv"));
        face.setLayoutMode(QStringLiteral("tv"));
        QCOMPARE(changes.count(), 1);
        face.setLayoutMode(QStringLiteral("desktop"));
        QCOMPARE(face.deviceType(1280), QStringLiteral("desktop"));
        QCOMPARE(face.deviceType(700), QStringLiteral("tablet"));
    }

    // The switch lies at 600, the same limit at which isMobile turns false. The expected values
    // are the plain integers of the QML enum.
    void theScrollBehaviourClampsPhoneWidths_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<int>("boundsBehavior");
        QTest::newRow("599") << 599.0 << 0;  // Flickable.StopAtBounds
        QTest::newRow("600") << 600.0 << 3;  // Flickable.DragAndOvershootBounds
        QTest::newRow("1280") << 1280.0 << 3;
    }
    void theScrollBehaviourClampsPhoneWidths() {
        QFETCH(double, width);
        QFETCH(int, boundsBehavior);
        AppScrollBehavior behavior;
        QCOMPARE(behavior.boundsBehavior(width), boundsBehavior);
    }

    // Neither depth goes below its floor.
    void routeDepths() {
        // Relies on the reset in init(), as the tracker is a single instance. The button shows at
        // route depth 3, not at 2, and shows at 2 again once the local depth is 1.
        RouteDepthTracker& tracker = RouteDepthTracker::instance();
        tracker.didPush(false);  // the first page
        QCOMPARE(tracker.routeDepth(), 1);
        tracker.didPop();
        QCOMPARE(tracker.routeDepth(), 1);
        tracker.popLocal();
        QCOMPARE(tracker.localDepth(), 0);
        tracker.didPush(true);
        tracker.didPush(true);
        QCOMPARE(tracker.routeDepth(), 3);
        QVERIFY(tracker.showsBackButton());
        tracker.didPop();
        QCOMPARE(tracker.routeDepth(), 2);
        QVERIFY(!tracker.showsBackButton());
        tracker.pushLocal();
        QCOMPARE(tracker.localDepth(), 1);
        QVERIFY(tracker.showsBackButton());
        tracker.popLocal();
        tracker.popLocal();
        QCOMPARE(tracker.localDepth(), 0);
    }

    // The root stack's pushes and pops reach the tracker and the pages'
    // listeners; a replacement counts as nothing.
    void aStackIsFollowed() {
        FakeStack stack;
        QObject home, detail, person, other;
        RouteStackObserver observer;
        RouteAware homeListener;
        homeListener.setPage(&home);
        QSignalSpy covered(&homeListener, &RouteAware::didPushNext);
        QSignalSpy uncovered(&homeListener, &RouteAware::didPopNext);
        RouteDepthTracker& tracker = RouteDepthTracker::instance();

        // The observer is attached while the stack is still empty, so the push of home is followed
        // as the first page and gives depth 1.
        observer.setStack(&stack);
        stack.push(&home);
        QCOMPARE(tracker.routeDepth(), 1);
        stack.push(&detail);
        QCOMPARE(tracker.routeDepth(), 2);
        QCOMPARE(covered.count(), 1);
        QVERIFY(homeListener.isCovered());
        stack.replace(&other);
        QCOMPARE(tracker.routeDepth(), 2);
        stack.push(&person);
        QCOMPARE(tracker.routeDepth(), 3);
        // Takes person and other off in one step. The depth falls from 3 to 1, and the listener on
        // home hears didPopNext once, not once per removed page.
        stack.pop(2);
        QCOMPARE(tracker.routeDepth(), 1);
        QCOMPARE(uncovered.count(), 1);
        QVERIFY(!homeListener.isCovered());
        // This empties the stack, but the tracker stays at its floor of 1.
        stack.pop();
        QCOMPARE(tracker.routeDepth(), 1);
    }

    // Compares with the count at the start, since the registry is shared. The listener is counted
    // from its construction to its destruction, even though no page was set on it.
    void aListenerLeavesTheRegistryWithItsPage() {
        const int before = RouteObserver::instance().subscriberCount();
        {
            RouteAware listener;
            QCOMPARE(RouteObserver::instance().subscriberCount(), before + 1);
        }
        QCOMPARE(RouteObserver::instance().subscriberCount(), before);
    }
};

// The moc output is included in this source because FakeStack and the test class declare Q_OBJECT
// here, and FakeStack is in an unnamed namespace that no other source can reach.
ZIRV_TEST_MAIN(TestLayoutRules)
#include "tst_layout_rules.moc"
