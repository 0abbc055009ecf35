/*
 * Checks the decisions behind the choice control: the text on its trigger, the side and height of
 * its list, the row focused first and the effect of picking an option in a multiple choice. The
 * functions take and return plain values, so no window is needed. Options and values travel as
 * QVariant, which means a number may arrive as an int or a double and still has to match.
 * DropdownRulesQml is tested separately because it takes its texts as plain strings instead of a
 * catalogue.
 */
#include <QTest>

#include "shared/widgets/dropdown_rules.h"
#include "support/test_main.h"

// Holds no state between slots; each test builds its own input from literals or from the current
// data row.
class TestDropdownRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void displayText_data() {
        QTest::addColumn<bool>("multi");
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<QVariantList>("selection");
        QTest::addColumn<bool>("catalogue");
        QTest::addColumn<QString>("expected");
        const QVariantList three{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")};
        // The label map has an entry for the empty value, so an empty single value is looked up
        // like others and shows "None" rather than a blank trigger.
        QTest::newRow("single, labelled empty value")
            << false << QVariant(QString()) << QVariantList{} << true << QStringLiteral("None");
        QTest::newRow("single, labelled value")
            << false << QVariant(QStringLiteral("a")) << QVariantList{} << true
            << QStringLiteral("Alpha");
        // "z" is missing from the map, so the value itself is shown; the next row does the same
        // with a number, which becomes "42".
        QTest::newRow("single, value without label")
            << false << QVariant(QStringLiteral("z")) << QVariantList{} << true
            << QStringLiteral("z");
        QTest::newRow("single, number without label")
            << false << QVariant(42) << QVariantList{} << true << QStringLiteral("42");
        // An empty multiple selection shows the text for "all", from the catalogue if there is one
        // and otherwise the built-in "All".
        QTest::newRow("multi, empty")
            << true << QVariant() << QVariantList{} << true << QStringLiteral("Everything");
        QTest::newRow("multi, empty, no catalogue")
            << true << QVariant() << QVariantList{} << false << QStringLiteral("All");
        // A single selected option shows its own label instead of a count of one.
        QTest::newRow("multi, one") << true << QVariant() << QVariantList{QStringLiteral("b")}
                                    << true << QStringLiteral("Beta");
        QTest::newRow("multi, three")
            << true << QVariant() << three << true << QStringLiteral("3 item(s) selected");
        QTest::newRow("multi, three, no catalogue")
            << true << QVariant() << three << false << QStringLiteral("Selected 3 items");
    }
    void displayText() {
        QFETCH(bool, multi);
        QFETCH(QVariant, value);
        QFETCH(QVariantList, selection);
        QFETCH(bool, catalogue);
        QFETCH(QString, expected);
        const QVariantMap labels{{QString(), QStringLiteral("None")},
                                 {QStringLiteral("a"), QStringLiteral("Alpha")},
                                 {QStringLiteral("b"), QStringLiteral("Beta")}};
        // An empty optional means that no translated texts are supplied, and the rule falls back
        // to its English ones.
        std::optional<DropdownRules::Catalogue> texts;
        if (catalogue)
            texts = DropdownRules::Catalogue{
                QStringLiteral("Everything"),
                [](int n) { return QStringLiteral("%1 item(s) selected").arg(n); }};
        QCOMPARE(DropdownRules::displayText(multi, value, selection, labels, texts), expected);
    }

    void displayTextThroughQml() {
        DropdownRulesQml rules;
        const QVariantList three{1, 2, 3};
        // The last two arguments are the text for an empty selection and the count text, whose %1
        // receives the number: three options give 3. Without them the English wording is used.
        QCOMPARE(rules.displayText(true, {}, three, {}, QStringLiteral("All"),
                                   QStringLiteral("已选择 %1 项")),
                 QStringLiteral("已选择 3 项"));
        QCOMPARE(rules.displayText(true, {}, three, {}, {}, {}),
                 QStringLiteral("Selected 3 items"));
    }

    void opensAbove_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("below");
        QTest::addColumn<bool>("above");
        // The rows fit this rule: open above when less than 250 is left below and there is more
        // room above than below.
        QTest::newRow("200 below, top at 500") << 500.0 << 200.0 << true;
        QTest::newRow("260 below, top at 500") << 500.0 << 260.0 << false;
        QTest::newRow("200 below, top at 100") << 100.0 << 200.0 << false;
        // Just inside both limits: 249 is under 250, and the 250 above exceeds it. The next two
        // rows sit exactly on a limit, 250 below and 200 on both sides, and both open below, so
        // both comparisons are strict.
        QTest::newRow("249 below, top at 250") << 250.0 << 249.0 << true;
        QTest::newRow("250 below, top at 500") << 500.0 << 250.0 << false;
        QTest::newRow("200 below, top at 200") << 200.0 << 200.0 << false;
    }
    void opensAbove() {
        QFETCH(double, top);
        QFETCH(double, below);
        QFETCH(bool, above);
        const double triggerHeight = 48;
        // The rule is given the window's height, not the space below, so the height is put
        // together from the parts: 250 + 48 + 249 = 547 in the fourth row.
        const double window = top + triggerHeight + below;
        QCOMPARE(DropdownRules::opensAbove(top, triggerHeight, window), above);
    }

    void toggled_data() {
        QTest::addColumn<QVariantList>("selection");
        QTest::addColumn<QVariant>("option");
        QTest::addColumn<QVariantList>("expected");
        // The selection keeps the order of picking and is not sorted: 2 goes after 3 and 1, and
        // removing 1 leaves the others in place.
        QTest::newRow("append at the end")
            << QVariantList{3, 1} << QVariant(2) << QVariantList{3, 1, 2};
        QTest::newRow("remove from the middle")
            << QVariantList{3, 1, 2} << QVariant(1) << QVariantList{3, 2};
        QTest::newRow("first into empty")
            << QVariantList{} << QVariant(QStringLiteral("x")) << QVariantList{QStringLiteral("x")};
        // JavaScript numbers can reach C++ as doubles. 2.0 must remove the int 2; if it did not
        // match, it would be appended as a duplicate.
        QTest::newRow("a number from QML matches an int")
            << QVariantList{1, 2} << QVariant(2.0) << QVariantList{1};
    }
    void toggled() {
        QFETCH(QVariantList, selection);
        QFETCH(QVariant, option);
        QFETCH(QVariantList, expected);
        const QVariantList result = DropdownRules::toggled(selection, option);
        // Comparing the sizes first keeps the loop within both lists. The elements are compared as
        // text so that an int and a double of equal value count as equal.
        QCOMPARE(result.size(), expected.size());
        for (int i = 0; i < result.size(); ++i)
            QCOMPARE(result.at(i).toString(), expected.at(i).toString());
    }

    void initialFocusRow_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<int>("row");
        QTest::newRow("second of three") << QVariant(QStringLiteral("b")) << 1;
        QTest::newRow("first occurrence") << QVariant(QStringLiteral("a")) << 0;
        QTest::newRow("not an option") << QVariant(QStringLiteral("q")) << -1;
        QTest::newRow("no value") << QVariant() << -1;
    }
    void initialFocusRow() {
        QFETCH(QVariant, value);
        QFETCH(int, row);
        // "a" appears twice so that the first match is told apart from the last: row 0, not 3. A
        // value that is not among the options gives -1.
        const QVariantList options{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"),
                                   QStringLiteral("a")};
        QCOMPARE(DropdownRules::initialFocusRow(options, value), row);
    }

    void listHeight_data() {
        QTest::addColumn<int>("count");
        QTest::addColumn<double>("rows");
        QTest::addColumn<double>("height");
        // Without options the list keeps a height of 48, room for a message, instead of collapsing
        // to 0.
        QTest::newRow("no options") << 0 << 0.0 << 48.0;
        QTest::newRow("three short rows") << 3 << 144.0 << 144.0;
        // 20 rows of 48 make 960, which is capped at 250; the rest has to be reached by scrolling.
        QTest::newRow("many rows scroll") << 20 << 960.0 << 250.0;
    }
    void listHeight() {
        QFETCH(int, count);
        QFETCH(double, rows);
        QFETCH(double, height);
        QCOMPARE(DropdownRules::listHeight(count, rows), height);
    }
};

ZIRV_TEST_MAIN(TestDropdownRules)
#include "tst_dropdown_rules.moc"
