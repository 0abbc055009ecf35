#include <QTest>

#include "shared/ui/smooth_scroll_controller.h"
#include "support/test_main.h"

// The glide's arithmetic; the views that drive it are tested in
// tst_popup_views (a real Flickable, wheel events, frames).
class TestSmoothScroll : public QObject {
    Q_OBJECT

    // Frames until the glide ends; the steps taken on the way.
    static QList<double> glide(SmoothScrollStepper& stepper, double& offset, double maxExtent) {
        QList<double> steps;
        while (std::optional<double> step = stepper.frame(offset)) {
            const double before = offset;
            offset = std::clamp(offset + *step, 0.0, maxExtent);
            steps << offset - before;
            stepper.stepped(before, offset);
            if (steps.size() > 1000)
                break;
        }
        return steps;
    }

private Q_SLOTS:
    void threshold_data() {
        QTest::addColumn<double>("delta");
        QTest::addColumn<int>("expected");
        QTest::newRow("20 glides") << 20.0 << int(SmoothScrollStepper::Wheel::Glide);
        QTest::newRow("-20 glides") << -20.0 << int(SmoothScrollStepper::Wheel::Glide);
        QTest::newRow("19.9 scrolls at once") << 19.9 << int(SmoothScrollStepper::Wheel::ScrollNow);
        QTest::newRow("-0.5 scrolls at once") << -0.5 << int(SmoothScrollStepper::Wheel::ScrollNow);
        QTest::newRow("0 stops") << 0.0 << int(SmoothScrollStepper::Wheel::Stopped);
    }
    void threshold() {
        QFETCH(double, delta);
        QFETCH(int, expected);
        SmoothScrollStepper stepper;
        QCOMPARE(int(stepper.wheel(delta, 500, 0, 1000)), expected);
    }

    // A 100 px notch from rest: 35, 22.75, 14.79 … and 1.35 in frame 11.
    void aNotchGlidesInElevenFrames() {
        SmoothScrollStepper stepper;
        double offset = 0;
        stepper.wheel(100, offset, 0, 5000);
        const QList<double> steps = glide(stepper, offset, 5000);
        QCOMPARE(steps.size(), 11);
        const QList<double> expected{35,   22.75, 14.79, 9.61, 6.25, 4.06,
                                     2.64, 1.72,  1.12,  0.72, 1.35};
        for (int i = 0; i < steps.size(); ++i)
            QVERIFY2(std::abs(steps[i] - expected[i]) < 0.005,
                     qPrintable(QStringLiteral("frame %1: %2").arg(i + 1).arg(steps[i])));
        QCOMPARE(offset, 100.0);
        QVERIFY(!stepper.running());
    }

    // A notch during a glide moves the target from the target, not the offset.
    void twoNotchesEndTwoHundredFurther() {
        SmoothScrollStepper stepper;
        double offset = 300;
        stepper.wheel(100, offset, 0, 5000);
        glide(stepper, offset, 5000).size();
        stepper.wheel(100, offset, 0, 5000);
        QVERIFY(stepper.frame(offset));
        offset += 35;
        stepper.wheel(100, offset, 0, 5000);
        QCOMPARE(stepper.target(), 600.0);
        glide(stepper, offset, 5000);
        QCOMPARE(offset, 600.0);
    }

    // At the end of the content a notch leaves nothing running; a glide
    // that runs into the end stops there.
    void nothingRunsAtTheEnd() {
        SmoothScrollStepper stepper;
        QCOMPARE(stepper.wheel(100, 1000, 0, 1000), SmoothScrollStepper::Wheel::Glide);
        QVERIFY(!stepper.running());
        QVERIFY(!stepper.frame(1000));

        double offset = 950;
        stepper.wheel(100, offset, 0, 1000);
        QCOMPARE(stepper.target(), 1000.0);
        glide(stepper, offset, 1000);
        QCOMPARE(offset, 1000.0);
        QVERIFY(!stepper.running());
    }

    // A stop (a drag, say) leaves the target at the offset; the next notch
    // starts from there.
    void aStopStartsTheNextNotchFromTheOffset() {
        SmoothScrollStepper stepper;
        stepper.wheel(100, 0, 0, 5000);
        stepper.stop(42);
        QVERIFY(!stepper.running());
        QCOMPARE(stepper.target(), 42.0);
        stepper.wheel(100, 42, 0, 5000);
        QCOMPARE(stepper.target(), 142.0);
    }
};

ZIRV_TEST_MAIN(TestSmoothScroll)
#include "tst_smooth_scroll.moc"
