/*
 * Checks the rules behind TV remote navigation with plain numbers and rectangles, without a
 * window: how far to scroll for a focused control, which key events activate, and which control
 * comes next by Tab order or by arrow. Except for traversalOrder(), each test reads its cases from
 * the _data() function of the same name, whose column names and types must match the QFETCH lines.
 * An empty optional is a result in its own right: no scrolling, or no control that way.
 */
#include <QKeyEvent>
#include <QTest>
#include <optional>

#include "shared/ui/tv_focus.h"
#include "shared/ui/tv_focus_scroll_helper.h"
#include "shared/ui/tv_focus_traversal.h"
#include "support/test_main.h"

// QTest stores table cells by metatype, so the optionals used as column types are declared to it
// here.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<int>)

class TestTvFocusRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A viewport of 600 over 3000 of content (maximum offset 2400).
    void verticalScroll_data() {
        // "top" counts from the upper edge of the viewport, so it is negative above it, and offset
        // + top is the place in the content.
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("height");
        QTest::addColumn<std::optional<double>>("target");
        const auto none = std::optional<double>();
        // The 30 % line lies at 0.3 × 600 = 180: a top of 50 is above it, the 300 two rows further
        // on is below it.
        QTest::newRow("visible, first screen, upper 30 %: back to 0")
            << 100.0 << 50.0 << 40.0 << std::optional<double>(0);
        QTest::newRow("visible, first screen, offset 1 px: nothing") << 1.0 << 50.0 << 40.0 << none;
        QTest::newRow("visible, first screen, below the 30 % line: nothing")
            << 100.0 << 300.0 << 40.0 << none;
        QTest::newRow("visible, further down: nothing") << 1000.0 << 50.0 << 40.0 << none;
        // The bottom is at 580 + 100 = 680, 80 past the edge; with the margin of 20 the offset
        // grows by 100 to 1100.
        QTest::newRow("sticks out below, further down: bottom 20 px above the edge")
            << 1000.0 << 580.0 << 100.0 << std::optional<double>(1000 + 680 - 600 + 20);
        // The formula of the row before would give 100 + 650 - 600 + 20 = 170, but within the
        // first screen the answer is the very start.
        QTest::newRow("sticks out below, within the first screen: back to 0")
            << 100.0 << 450.0 << 200.0 << std::optional<double>(0);
        // The control's top is at 880 in the content; an offset of 700 puts it at 180 in the
        // viewport.
        QTest::newRow("above the viewport, further down: top on the 30 % line")
            << 1000.0 << -120.0 << 100.0 << std::optional<double>(1000 - 120 - 180);
        QTest::newRow("partly above, further down: top on the 30 % line")
            << 1500.0 << -30.0 << 100.0 << std::optional<double>(1500 - 30 - 180);
        // 700 does not fit into the 420 below the line, so the bottom decides: at offset 1320 it
        // stands at 580 and the top at -120.
        QTest::newRow("taller than the viewport from the 30 % line: bottom in view")
            << 1000.0 << 200.0 << 700.0 << std::optional<double>(1000 + 900 - 600 + 20);
        // Unclamped this would be 2300 + 690 - 600 + 20 = 2410, beyond the maximum of 2400.
        QTest::newRow("clamped at the end")
            << 2300.0 << 590.0 << 100.0 << std::optional<double>(2400);
        QTest::newRow("sticks out below by 1 px, further down")
            << 1000.0 << 500.0 << 101.0 << std::optional<double>(1000 + 601 - 600 + 20);
        // The target is clamped to 2400, only 0.5 away, so nothing moves. From 2398 in the next
        // row the distance is 2, and it does.
        QTest::newRow("a correction of 1 px or less is skipped")
            << 2399.5 << 590.0 << 100.0 << none;
        QTest::newRow("a correction above 1 px is made")
            << 2398.0 << 590.0 << 100.0 << std::optional<double>(2400);
    }
    void verticalScroll() {
        QFETCH(double, offset);
        QFETCH(double, top);
        QFETCH(double, height);
        QFETCH(std::optional<double>, target);
        const std::optional<double> got =
            TvScrollRules::verticalTarget(offset, top, height, 600, 2400);
        // Compared first: a mismatch ends the test here, so *got below is read only when it holds
        // a value.
        QCOMPARE(got.has_value(), target.has_value());
        if (target) {
            QCOMPARE(*got, *target);
        }
    }

    // A row 1000 wide over 4000 of cards (maximum offset 3000).
    void horizontalCentre_data() {
        QTest::addColumn<double>("offset");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("target");
        // Card centre minus half the row: 500 + 700 + 100 - 500 = 800. The same sum gives -400 for
        // the first card and 3400 for the last, hence the clamping to 0 and 3000.
        QTest::newRow("centred") << 500.0 << 700.0 << 500.0 + 700 + 100 - 500;
        QTest::newRow("the first card: clamped at 0") << 0.0 << 0.0 << 0.0;
        QTest::newRow("the last card: clamped at the end") << 3000.0 << 800.0 << 3000.0;
    }
    void horizontalCentre() {
        QFETCH(double, offset);
        QFETCH(double, x);
        QFETCH(double, target);
        QCOMPARE(TvScrollRules::centerTarget(offset, x, 200, 1000, 3000), target);
    }

    void activationKeys_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<bool>("activates");
        QTest::newRow("Return") << int(Qt::Key_Return) << 0 << false << true;
        QTest::newRow("Select") << int(Qt::Key_Select) << 0 << false << true;
        // Differs from the first row only in the repeat flag, so one long press stays one
        // activation.
        QTest::newRow("Return held down") << int(Qt::Key_Return) << 0 << true << false;
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false << false;
        // The same key as in the first row; the keypad modifier alone rules it out.
        QTest::newRow("Return on the keypad")
            << int(Qt::Key_Return) << int(Qt::KeypadModifier) << false << false;
        QTest::newRow("space") << int(Qt::Key_Space) << 0 << false << false;
        QTest::newRow("an arrow") << int(Qt::Key_Down) << 0 << false << false;
    }
    void activationKeys() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, repeat);
        QFETCH(bool, activates);
        QCOMPARE(TvKeys::activates(key, Qt::KeyboardModifiers(modifiers), repeat), activates);
        // The overload that takes an event must agree with the one that takes plain values, row by
        // row.
        const QKeyEvent down(QEvent::KeyPress, key, Qt::KeyboardModifiers(modifiers), QString(),
                             repeat);
        QCOMPARE(TvKeys::activates(down), activates);
        // A release activates nothing, even for the keys whose press does.
        const QKeyEvent up(QEvent::KeyRelease, key, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(TvKeys::activates(up), false);
    }

    // Numbered controls first by number, then the rest in page order.
    void traversalOrder() {
        const QList<TvFocusCandidate> candidates{
            {QRectF(0, 0, 10, 10), std::nullopt},
            {QRectF(20, 0, 10, 10), 2.0},
            {QRectF(40, 0, 10, 10), std::nullopt},
            {QRectF(60, 0, 10, 10), 1.0},
        };
        // The result lists positions in the candidate list: number 1.0 is at 3 and 2.0 at 1, then
        // the unnumbered 0 and 2 from left to right.
        QCOMPARE(TvFocusTraversal::ordered(candidates), (QList<int>{3, 1, 0, 2}));
        // Stepping past the last numbered control enters the unnumbered ones. The next two lines
        // show that neither end wraps around.
        QCOMPARE(TvFocusTraversal::step(candidates, 1, true), std::optional<int>(0));
        QCOMPARE(TvFocusTraversal::step(candidates, 3, false), std::optional<int>());
        QCOMPARE(TvFocusTraversal::step(candidates, 2, true), std::optional<int>());
        const QList<TvFocusCandidate> reading{
            {QRectF(50, 100, 10, 10), 1.0},
            {QRectF(0, 100, 10, 10), 2.0},
            {QRectF(80, 0, 10, 10), 3.0},
        };
        // With true the numbers are ignored and the page position decides: 2 is on the upper line,
        // then 1 at x 0 comes before 0 at x 50, although the numbers run the other way.
        QCOMPARE(TvFocusTraversal::ordered(reading, true), (QList<int>{2, 1, 0}));
    }

    // A grid of two rows under a wide button:
    //   [    0: wide     ]
    //   [1] [2] [3]
    //   [4] [5]
    void arrows_data() {
        QTest::addColumn<int>("from");
        QTest::addColumn<int>("direction");
        QTest::addColumn<std::optional<int>>("to");
        using D = TvFocusTraversal::Direction;
        QTest::newRow("right along the row") << 1 << int(D::right) << std::optional<int>(2);
        QTest::newRow("left along the row") << 3 << int(D::left) << std::optional<int>(2);
        QTest::newRow("down to the card below") << 2 << int(D::down) << std::optional<int>(5);
        // No card lies below x 220 to 320; card 5 ends at 210 and is nearer than card 4, which
        // ends at 100.
        QTest::newRow("down with nothing below, to the nearest")
            << 3 << int(D::down) << std::optional<int>(5);
        QTest::newRow("up to the wide button") << 2 << int(D::up) << std::optional<int>(0);
        QTest::newRow("the end of the row") << 3 << int(D::right) << std::optional<int>();
        QTest::newRow("the top") << 0 << int(D::up) << std::optional<int>();
        // The button's centre is at x 160, inside card 2 (110 to 210), though cards 1 and 3 lie
        // under the button as well.
        QTest::newRow("down from the wide button, to the card under its centre")
            << 0 << int(D::down) << std::optional<int>(2);
    }
    void arrows() {
        QFETCH(int, from);
        QFETCH(int, direction);
        QFETCH(std::optional<int>, to);
        // Cards of 100 with gaps of 10, so the button's 320 spans the whole upper row. A
        // candidate's index is its number in the sketch above.
        const QList<TvFocusCandidate> grid{
            {QRectF(0, 0, 320, 50), std::nullopt},      {QRectF(0, 100, 100, 100), std::nullopt},
            {QRectF(110, 100, 100, 100), std::nullopt}, {QRectF(220, 100, 100, 100), std::nullopt},
            {QRectF(0, 210, 100, 100), std::nullopt},   {QRectF(110, 210, 100, 100), std::nullopt},
        };
        QCOMPARE(TvFocusTraversal::inDirection(grid, from, TvFocusTraversal::Direction(direction)),
                 to);
    }
};

ZIRV_TEST_MAIN(TestTvFocusRules)
#include "tst_tv_focus_rules.moc"
