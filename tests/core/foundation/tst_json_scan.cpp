/*
 * Checks jsonscan, which works on raw JSON text. The depth check runs beside simdjson on the same
 * texts, so a difference at the limit shows up as a failed row; splitChildren is compared with
 * lists written by hand. Texts that simdjson would reject for other reasons have a slot of their
 * own with fixed answers.
 */
#include <simdjson_dom.h>

#include <QTest>
#include <string>

#include "core/foundation/json_scan.h"
#include "support/test_main.h"

// The scan before the tree parsers: it agrees with simdjson on how deep a text
// nests, and splits a container into its children without parsing them.
class TestJsonScan : public QObject {
    Q_OBJECT

    static std::string repeated(const std::string& piece, int times) {
        std::string out;
        for (int i = 0; i < times; ++i)
            out += piece;
        return out;
    }

private Q_SLOTS:
    void depthAsSimdjsonCountsIt_data() {
        QTest::addColumn<QByteArray>("open");
        QTest::addColumn<QByteArray>("close");
        QTest::addColumn<QByteArray>("leaf");
        QTest::addColumn<int>("times");
        // The counts from 1022 to 1025 lie on both sides of the limit of 1024. Pieces that open
        // two levels, such as {"a":[, reach 1022 levels at 511 repeats and are far past the limit
        // at 1022.
        for (const int times : {1, 511, 1022, 1023, 1024, 1025}) {
            const auto row = [&](const char* name, const char* open, const char* close,
                                 const char* leaf) {
                QTest::newRow(
                    qPrintable(QStringLiteral("%1 x%2").arg(QLatin1String(name)).arg(times)))
                    << QByteArray(open) << QByteArray(close) << QByteArray(leaf) << times;
            };
            // An innermost container with nothing in it does not count as a level, so 1024 of
            // these pass while 1024 around a number are too deep.
            row("arrays, empty", "[", "]", "");
            row("arrays, number", "[", "]", "1");
            row("arrays, text", "[", "]", "\"[[{\"");
            row("objects, number", "{\"a\":", "}", "1");
            row("objects, empty object", "{\"a\":", "}", "{}");
            row("objects, empty array", "{\"a\":", "}", "[]");
            row("objects and arrays", "{\"a\":[", "]}", "true");
            row("arrays of objects", "[{\"b\":", "}]", "\"x\"");
            // The name is [{" with its quote escaped. Taking that quote for the end of the name
            // would make the scan lose track of what is text.
            row("names with brackets", "{\"[{\\\"\":", "}", "null");
        }
    }
    void depthAsSimdjsonCountsIt() {
        QFETCH(QByteArray, open);
        QFETCH(QByteArray, close);
        QFETCH(QByteArray, leaf);
        QFETCH(int, times);
        const std::string text = repeated(open.toStdString(), times) + leaf.toStdString() +
                                 repeated(close.toStdString(), times);
        simdjson::dom::parser parser;
        simdjson::dom::element root;
        const auto error = parser.parse(text).get(root);
        // Any other error means a malformed row, which the comparison below would take for one
        // that is not too deep.
        QVERIFY(error == simdjson::SUCCESS || error == simdjson::DEPTH_ERROR);
        QCOMPARE(jsonscan::deeperThan(text), error == simdjson::DEPTH_ERROR);
    }

    void depthOfTextsThatAreNoJson() {
        // A closing bracket too many does not let what follows nest deeper.
        QVERIFY(jsonscan::deeperThan("]]]]" + repeated("[", 1025)));
        // Cut short: the brackets opened count.
        QVERIFY(jsonscan::deeperThan(repeated("{\"a\":", 1024) + "1"));
        // The last bracket holds nothing, so 1023 levels count. The 1024 objects above all hold
        // something and are one too many.
        QVERIFY(!jsonscan::deeperThan(repeated("[", 1024)));
        // Brackets inside a text, escaped quotes included, do not count.
        QVERIFY(!jsonscan::deeperThan("[\"\\\"" + repeated("[", 2000) + "\"]"));
        QVERIFY_THROWS_EXCEPTION(jsonscan::TooDeepError, jsonscan::checkDepth(repeated("[", 1025)));
        QCOMPARE(QString::fromUtf8(jsonscan::TooDeepError(1024).what()),
                 QStringLiteral("JSON nested deeper than 1024 levels"));
    }

    void children_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<char>("open");
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<bool>("closed");
        QTest::addColumn<QByteArray>("rest");
        // Commas inside the nested array and the text do not split. Blanks around a child are cut
        // off and those within it kept; the newline after the closing brace is left in the rest.
        QTest::newRow("members") << QByteArray(" { \"a\" : 1 , \"b\":[1,{\"c\":\",\"}] }\n") << '{'
                                 << QStringList{"\"a\" : 1", "\"b\":[1,{\"c\":\",\"}]"} << true
                                 << QByteArray("\n");
        QTest::newRow("empty object")
            << QByteArray("{}") << '{' << QStringList{} << true << QByteArray();
        QTest::newRow("empty array")
            << QByteArray("[ ]") << '[' << QStringList{} << true << QByteArray();
        // A trailing comma gives an empty last child, whereas a container of blanks has no
        // children.
        QTest::newRow("trailing comma")
            << QByteArray("[1,]") << '[' << QStringList{"1", ""} << true << QByteArray();
        // The unfinished last child is still handed over, and closed is false to tell that the
        // text broke off.
        QTest::newRow("cut short") << QByteArray("[{\"k\":1},{\"k\":") << '['
                                   << QStringList{"{\"k\":1}", "{\"k\":"} << false << QByteArray();
        QTest::newRow("text after")
            << QByteArray("[1] x") << '[' << QStringList{"1"} << true << QByteArray(" x");
        QTest::newRow("escaped quote in a text")
            << QByteArray("[\"a\\\",]\", 2]") << '[' << QStringList{"\"a\\\",]\"", "2"} << true
            << QByteArray();
    }
    void children() {
        QFETCH(QByteArray, text);
        QFETCH(char, open);
        QFETCH(QStringList, children);
        QFETCH(bool, closed);
        QFETCH(QByteArray, rest);
        const auto found =
            jsonscan::splitChildren(std::string_view(text.constData(), size_t(text.size())), open);
        QVERIFY(found);
        QStringList got;
        for (const std::string_view child : found->items)
            got << QString::fromUtf8(child.data(), qsizetype(child.size()));
        QCOMPARE(got, children);
        QCOMPARE(found->closed, closed);
        QCOMPARE(QByteArray(found->rest.data(), qsizetype(found->rest.size())), rest);
    }

    // The first character after any blanks has to be the bracket asked for. Otherwise there is no
    // result, which differs from a result without children.
    void noChildrenOfAnotherKind() {
        QVERIFY(!jsonscan::splitChildren("[1]", '{'));
        QVERIFY(!jsonscan::splitChildren("  ", '['));
        QVERIFY(!jsonscan::splitChildren("x[1]", '['));
    }
};

ZIRV_TEST_MAIN(TestJsonScan)
#include "tst_json_scan.moc"
