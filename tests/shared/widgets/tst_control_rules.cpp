/*
 * Feeds plain values to the control_rules functions and compares what comes back, without building
 * a control. A `_data` slot fills a table and the slot of the same name then runs once per row.
 * The colour tests turn a theme name into flags through ThemeFlagValues::forTheme, so they depend
 * on that mapping as well as on the rule under test. The tests share no state and do not rely on
 * their order.
 */
#include <QTest>

#include "shared/ui/app_theme.h"
#include "shared/widgets/control_rules.h"
#include "support/test_main.h"

// The stock controls' decisions: the TV slider's step, the slider row's
// value text, the chips' labels and the tabs' colours by theme.
class TestControlRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The streamed values must have exactly the column's type, hence 58.0 rather than 58 and the
    // int() around the key. The last column is a QVariant so that an invalid one can stand for
    // "key not taken", which a plain double could not express.
    void tvStep_data() {
        QTest::addColumn<double>("value");
        QTest::addColumn<double>("min");
        QTest::addColumn<double>("max");
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("repeat");
        QTest::addColumn<QVariant>("expected");
        // The step over 0..60 is 6: 58 + 6 = 64 is held to 60, and in the next row 58 - 6 gives
        // 52.
        QTest::newRow("0..60 at 58, right: 60, not 64")
            << 58.0 << 0.0 << 60.0 << int(Qt::Key_Right) << false << QVariant(60.0);
        QTest::newRow("0..60 at 58, left: 52")
            << 58.0 << 0.0 << 60.0 << int(Qt::Key_Left) << false << QVariant(52.0);
        QTest::newRow("a repeat is not taken")
            << 58.0 << 0.0 << 60.0 << int(Qt::Key_Right) << true << QVariant();
        QTest::newRow("up goes to the traversal")
            << 30.0 << 0.0 << 60.0 << int(Qt::Key_Up) << false << QVariant();
        // At the end of the range the key is still taken and answers with the unchanged value;
        // that differs from an empty result, which leaves the key to others.
        QTest::newRow("0.5..2 at 0.5, left: held at 0.5")
            << 0.5 << 0.5 << 2.0 << int(Qt::Key_Left) << false << QVariant(0.5);
        // The step is taken from the value as given and the result is then held to the range: 90 -
        // 6 = 84 becomes 60. Clamping before the step would give 54.
        QTest::newRow("outside the range: from the drawn end")
            << 90.0 << 0.0 << 60.0 << int(Qt::Key_Left) << false << QVariant(60.0);
    }
    void tvStep() {
        QFETCH(double, value);
        QFETCH(double, min);
        QFETCH(double, max);
        QFETCH(int, key);
        QFETCH(bool, repeat);
        QFETCH(QVariant, expected);
        const std::optional<double> next = control_rules::tvStep(value, min, max, key, repeat);
        // Whether the key was taken is compared first; the value is only read when there is one,
        // since dereferencing an empty optional is undefined.
        QCOMPARE(next.has_value(), expected.isValid());
        if (next)
            QCOMPARE(*next, expected.toDouble());
    }

    // Values below, above and inside the range: -3 is shown as 0, 13 as 10, and 4 stays as it is.
    void shownValueHeldToTheRange() {
        QCOMPARE(control_rules::shownValue(-3, 0, 10), 0.0);
        QCOMPARE(control_rules::shownValue(13, 0, 10), 10.0);
        QCOMPARE(control_rules::shownValue(4, 0, 10), 4.0);
    }

    void tileValueText_data() {
        QTest::addColumn<std::optional<QString>>("given");
        QTest::addColumn<std::optional<QString>>("formatted");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("expected");
        // With neither text present the number itself is shown with one decimal, so 0.26 rounds to
        // "0.3" and a whole 12 still reads "12.0".
        QTest::newRow("0.26: 0.3")
            << std::optional<QString>() << std::optional<QString>() << 0.26 << "0.3";
        QTest::newRow("12: 12.0") << std::optional<QString>() << std::optional<QString>() << 12.0
                                  << "12.0";
        QTest::newRow("the formatter's text")
            << std::optional<QString>() << std::optional<QString>("26%") << 0.26 << "26%";
        // Both texts are present here, which fixes the precedence: given text, then formatted
        // text, then the number.
        QTest::newRow("the given text first")
            << std::optional<QString>("fast") << std::optional<QString>("26%") << 0.26 << "fast";
    }
    void tileValueText() {
        QFETCH(std::optional<QString>, given);
        QFETCH(std::optional<QString>, formatted);
        QFETCH(double, value);
        QFETCH(QString, expected);
        QCOMPARE(control_rules::tileValueText(given, formatted, value), expected);
    }

    // Both arguments have to be true; either one alone gives the ordinary look.
    void focusedLookNeedsAPositionIndex() {
        QVERIFY(control_rules::focusedLook(true, true));
        QVERIFY(!control_rules::focusedLook(true, false));
        QVERIFY(!control_rules::focusedLook(false, true));
    }

    void chipLabels() {
        const QVariantMap labels{{"bold", "Bold"}};
        // A value found in the map shows its label, and one that is missing shows itself as text.
        // The last check passes a number, so the conversion has to work for values that are not
        // strings.
        QCOMPARE(control_rules::chipLabel(labels, QStringLiteral("bold")), QStringLiteral("Bold"));
        QCOMPARE(control_rules::chipLabel(labels, QStringLiteral("normal")),
                 QStringLiteral("normal"));
        QCOMPARE(control_rules::chipLabel({}, 3), QStringLiteral("3"));
    }

    // A chip grows with its label up to its widest; past it the label is
    // cut to the room beside the icon, or the content of a shrinking chip is
    // scaled down to the room.
    void chipFit_data() {
        QTest::addColumn<double>("text");
        QTest::addColumn<double>("widest");
        QTest::addColumn<bool>("shrink");
        QTest::addColumn<double>("labelWidth");
        QTest::addColumn<bool>("elided");
        QTest::addColumn<double>("scale");
        // An icon of 16 with its gap of 5 beside the label, 24 of padding.
        QTest::newRow("no widest") << 500.0 << 0.0 << false << 500.0 << false << 1.0;
        // The room for the label is the widest size less icon, gap and padding: 200 - 21 - 24 =
        // 155. A text of 155 still fits whole, and the next row's 156 is cut to 155.
        QTest::newRow("up to its widest") << 155.0 << 200.0 << false << 155.0 << false << 1.0;
        QTest::newRow("one past: cut") << 156.0 << 200.0 << false << 155.0 << true << 1.0;
        // A shrinking chip keeps its full label and scales label and icon together: the content is
        // 155 + 21 = 176 wide, the room inside the padding 100 - 24 = 76, hence 76 / 176.
        QTest::newRow("shrinks instead") << 155.0 << 100.0 << true << 155.0 << false << 76.0 / 176;
        // The content is 20 + 21 = 41 in a room of 76. The ratio would exceed 1, so the scale is
        // held at 1.
        QTest::newRow("a shrinking chip never grows")
            << 20.0 << 100.0 << true << 20.0 << false << 1.0;
        // 30 - 21 - 24 is negative; the label width stops at 0 and the label counts as elided.
        QTest::newRow("no room beside the icon") << 50.0 << 30.0 << false << 0.0 << true << 1.0;
    }
    void chipFit() {
        QFETCH(double, text);
        QFETCH(double, widest);
        QFETCH(bool, shrink);
        const control_rules::ChipFit fit = control_rules::chipFit(text, 21, 24, widest, shrink);
        // QTEST compares with the current row's column of that name, so no local copies of the
        // expected values are fetched.
        QTEST(fit.labelWidth, "labelWidth");
        QTEST(fit.elided, "elided");
        QTEST(fit.scale, "scale");
    }
    void tabsTrack_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("background");
        QTest::addColumn<bool>("onDark");
        QTest::addColumn<QColor>("expected");
        // The rows follow the precedence. No background wins over everything, and a gradient theme
        // wins over dark content, which is why "superman" is tried with onDark set.
        QTest::newRow("no background") << "dark" << false << false << QColor(Qt::transparent);
        QTest::newRow("gradient theme")
            << "superman" << true << true << withOpacity(Qt::white, 0.15);
        // Over dark content the light theme takes the same track colour as the dark theme has in
        // the last row, instead of its own pale one.
        QTest::newRow("over dark content") << "light" << true << true << argb(0xFF272727);
        QTest::newRow("appletv") << "appletv" << true << false << argb(0x80FFFFFF);
        QTest::newRow("light") << "light" << true << false << argb(0xFFEEEEEE);
        QTest::newRow("dark") << "dark" << true << false << argb(0xFF272727);
    }
    void tabsTrack() {
        QFETCH(QString, theme);
        QFETCH(bool, background);
        QFETCH(bool, onDark);
        QFETCH(QColor, expected);
        QCOMPARE(control_rules::tabsTrack(background, onDark, ThemeFlagValues::forTheme(theme)),
                 expected);
    }

    void tabLabel_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<bool>("onDark");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("wmc") << "wmc" << false << argb(0xB3FFFFFF);
        // Dark content overrides the light theme's own dark text, which would be hard to read
        // there; the result equals the "wmc" label colour.
        QTest::newRow("light, over dark content") << "light" << true << argb(0xB3FFFFFF);
        QTest::newRow("appletv") << "appletv" << false << argb(0xDE000000);
        QTest::newRow("light") << "light" << false << argb(0xFF424242);
        QTest::newRow("dark") << "dark" << false << argb(0xFFE2E2E2);
    }
    void tabLabel() {
        QFETCH(QString, theme);
        QFETCH(bool, onDark);
        QFETCH(QColor, expected);
        QCOMPARE(control_rules::tabLabel(onDark, ThemeFlagValues::forTheme(theme)), expected);
    }

    void cardBackground_data() {
        QTest::addColumn<QString>("theme");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("appletv") << "appletv" << argb(0x80FFFFFF);
        QTest::newRow("light") << "light" << argb(0xFFF5F5F5);
        // A theme that is neither "appletv" nor "light", to show the dark card colour.
        QTest::newRow("blueradiance") << "blueradiance" << argb(0xFF1A1A1A);
    }
    void cardBackground() {
        QFETCH(QString, theme);
        QFETCH(QColor, expected);
        QCOMPARE(control_rules::cardBackground(ThemeFlagValues::forTheme(theme)), expected);
    }
};

ZIRV_TEST_MAIN(TestControlRules)
#include "tst_control_rules.moc"
