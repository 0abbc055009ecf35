/*
 * Tests the helpers of the screenshot tour: loading its JSON table, merging settings, filling in
 * variables, deciding whether the pointer is parked, and picking warnings and equal pictures out
 * of a run. Most tests come in pairs, where a _data slot adds the rows and the slot of the same
 * name fetches them by column name, so it runs once per row. Tables for the loader are mostly
 * built by putting a list of screens behind one fixed pair of layouts. The last test reads the
 * tour's real table from disk instead.
 */
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "support/test_main.h"
#include "tour_table.h"

namespace {

// JSON written with single quotes, so the tables read without escapes (and
// without raw strings, which would hide the class below from moc).
QByteArray j(const char* text) {
    // Every single quote is replaced, so a text passed here cannot hold an apostrophe of its own.
    return QByteArray(text).replace('\'', '"');
}

// A fragment without the outer braces, which withScreens adds. Only tv has settings: its 'a':1 is
// there to be overridden by a screen's 'a':2, while its layout_mode has to come through the merge
// untouched.
const char* const kLayouts =
    "'layouts':[{'name':'desktop','width':1280,'height':800},"
    "{'name':'tv','width':1920,'height':1080,'settings':{'layout_mode':'tv','a':1}}]";

// The quotes are turned last, over the joined text, so callers hand in their screens with single
// quotes too. Starting from a QByteArray makes each + a concatenation, which two plain char
// pointers would not allow.
QByteArray withScreens(const char* screens) {
    const QByteArray text = QByteArray("{") + kLayouts + ",'screens':" + screens + "}";
    return j(text.constData());
}

}  // namespace

// Reading the screenshot tour's table: what a screen is run with, and which
// tables are refused before anything starts.
class TestTourTable : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // The first screen leaves out 'layouts' and so gets both of them; the second names only tv and
    // has no 'input'. Together they cover the given and the left-out form of these fields.
    void aScreenIsReadWithItsLayoutsArgumentsAndSteps() {
        QString error;
        const auto table = loadTourTable(
            withScreens("[{'name':'start-player','args':['--player',{'itemId':'1001',"
                        "'serverUrl':null}],'settings':{'a':2,'app_locale':'en'},"
                        "'input':'token\\n','steps':[{'cmd':'wait','objectName':'playerPage'}]},"
                        "{'name':'start-login','layouts':['tv'],"
                        "'steps':[{'cmd':'click','objectName':'${server}'}]}]"),
            &error);
        // A failing QVERIFY2 returns from the test, so the lines below may dereference the table.
        QVERIFY2(table, qPrintable(error));
        QCOMPARE(table->layouts.size(), 2);
        QCOMPARE(table->layouts[1].size, QSize(1920, 1080));
        QCOMPARE(table->screens.size(), 2);

        const TourScreen& player = table->screens[0];
        QCOMPARE(player.layouts, QStringList({"desktop", "tv"}));  // all, in the table's order
        // A launch record goes on the command line as one compact JSON text.
        QCOMPARE(
            player.args,
            QStringList({"--player", QString::fromUtf8(j("{'itemId':'1001','serverUrl':null}"))}));
        // The C++ literal \\n reaches the loader as the JSON escape \n, which has to arrive here
        // as a real line break.
        QCOMPARE(player.input, QStringLiteral("token\n"));
        // A null and an empty QString compare equal, so this accepts either for a screen without
        // input.
        QCOMPARE(table->screens[1].input, QString());
        QCOMPARE(player.steps.size(), 1);
        QCOMPARE(player.steps[0].value("objectName").toString(), QStringLiteral("playerPage"));
        // The screen's settings over the layout's.
        QCOMPARE(
            tourSettings(table->layouts[1], player),
            QJsonDocument::fromJson(j("{'layout_mode':'tv','a':2,'app_locale':'en'}")).object());

        QCOMPARE(table->screens[1].layouts, QStringList({"tv"}));
    }

    // Each row breaks one rule in a table that is otherwise complete enough to reach that check,
    // so the message can be tied to the rule. The error column holds the start of the expected
    // message.
    void aTableThatDoesNotFitIsRefused_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QString>("error");
        // The expected text stops after the colon, because what follows there is not compared.
        QTest::newRow("not JSON") << QByteArray("{") << "not JSON: ";
        QTest::newRow("no layouts")
            << j("{'screens':[]}") << "\"layouts\" is not a list of layouts";
        QTest::newRow("a layout without a size")
            << j("{'layouts':[{'name':'phone','width':400}],'screens':[]}")
            << "layout \"phone\" needs a width and a height";
        QTest::newRow("a layout twice")
            << j("{'layouts':[{'name':'a','width':1,'height':1},{'name':'a','width':2,'height':2}],"
                 "'screens':[]}")
            << "layout \"a\" twice";
        QTest::newRow("no screens list") << j("{'layouts':[{'name':'a','width':1,'height':1}]}")
                                         << "\"screens\" is not a list of screens";
        QTest::newRow("a screen without a name")
            << withScreens("[{'steps':[{'cmd':'wait'}]}]") << "a screen needs a \"name\"";
        // The name breaks the rule twice, by its capitals and by its slash; the row does not tell
        // which one was noticed.
        QTest::newRow("a name that is no file name")
            << withScreens("[{'name':'Start/Login','steps':[{'cmd':'wait'}]}]")
            << "screen name \"Start/Login\" is not lower-case letters, digits and dashes";
        QTest::newRow("a screen twice")
            << withScreens(
                   "[{'name':'a','steps':[{'cmd':'wait'}]},{'name':'a','steps':[{'cmd':'wait'}]}]")
            << "screen \"a\" twice";
        // The name is looked up in the layouts of the table being loaded. This one has desktop and
        // tv only, so phone is unknown here although the tour's own table has it.
        QTest::newRow("an unknown layout")
            << withScreens("[{'name':'a','layouts':['phone'],'steps':[{'cmd':'wait'}]}]")
            << "screen \"a\": unknown layout \"phone\"";
        QTest::newRow("a layout twice in a screen")
            << withScreens("[{'name':'a','layouts':['tv','tv'],'steps':[{'cmd':'wait'}]}]")
            << "screen \"a\": layout \"tv\" twice";
        QTest::newRow("an argument that is a number")
            << withScreens("[{'name':'a','args':[3],'steps':[{'cmd':'wait'}]}]")
            << "screen \"a\": an argument is neither a text nor an object";
        QTest::newRow("settings as a list")
            << withScreens("[{'name':'a','settings':[],'steps':[{'cmd':'wait'}]}]")
            << "screen \"a\": \"settings\" is not an object";
        QTest::newRow("input that is no text")
            << withScreens("[{'name':'a','input':1,'steps':[{'cmd':'wait'}]}]")
            << "screen \"a\": \"input\" is not a text";
        // An empty list is refused with the same message as something that is no list: a screen
        // needs at least one step.
        QTest::newRow("no steps") << withScreens("[{'name':'a','steps':[]}]")
                                  << "screen \"a\": \"steps\" is not a list of commands";
        QTest::newRow("an unknown step") << withScreens("[{'name':'a','steps':[{'cmd':'swipe'}]}]")
                                         << "screen \"a\": unknown step";
        // A table may not ask for 'quit'; it gets the same answer as a command nobody knows.
        QTest::newRow("quitting is the tour's own step")
            << withScreens("[{'name':'a','steps':[{'cmd':'quit'}]}]")
            << "screen \"a\": unknown step";
    }
    void aTableThatDoesNotFitIsRefused() {
        QFETCH(QByteArray, text);
        QFETCH(QString, error);
        QString got;
        QVERIFY(!loadTourTable(text, &got));
        // Only the start is compared. Every text starts with the empty text, so a row with an
        // empty error would check nothing here.
        QVERIFY2(got.startsWith(error), qPrintable(got));
    }

    // Strings are filled in inside lists and nested objects as well, also in the middle of a
    // longer text. Numbers and booleans pass unchanged, and a name that is not in vars, such as
    // ${other}, stays as written.
    void theServersAddressIsFilledInAtAnyDepth() {
        const QMap<QString, QString> vars{{"server", "http://127.0.0.1:4000"}};
        const QJsonValue in =
            QJsonDocument::fromJson(j("{'a':'${server}/emby','b':[1,{'c':'at ${server}'}],'d':true,"
                                      "'e':'${other}'}"))
                .object();
        const QJsonObject expected =
            QJsonDocument::fromJson(j("{'a':'http://127.0.0.1:4000/emby','b':[1,{'c':'at "
                                      "http://127.0.0.1:4000'}],'d':true,'e':'${other}'}"))
                .object();
        QCOMPARE(expandTourValue(in, vars).toObject(), expected);
    }

    // The pointer waits outside the window for the picture, unless a step
    // hovers an item on purpose.
    void thePointerIsParkedUnlessAStepHovers_data() {
        // Holds a list of steps with single quotes; withScreens turns them when the test builds
        // its table.
        QTest::addColumn<QByteArray>("steps");
        QTest::addColumn<bool>("parks");
        QTest::newRow("a click") << QByteArray("[{'cmd':'click','objectName':'card'}]") << true;
        QTest::newRow("a wait and a call")
            << QByteArray("[{'cmd':'wait'},{'cmd':'call','objectName':'a','method':'b'}]") << true;
        // The hover stands between two other steps, so looking at only the first or the last step
        // would give the wrong answer.
        QTest::newRow("a hover")
            << QByteArray(
                   "[{'cmd':'click','objectName':'a'},{'cmd':'hover','objectName':'card'},"
                   "{'cmd':'wait','objectName':'card'}]")
            << false;
    }
    void thePointerIsParkedUnlessAStepHovers() {
        QFETCH(QByteArray, steps);
        QFETCH(bool, parks);
        QString error;
        // The steps are wrapped into a full screen and go through the loader, so parksPointer gets
        // them in the form the loader produces.
        const QByteArray screens = "[{'name':'a','steps':" + steps + "}]";
        const auto table = loadTourTable(withScreens(screens.constData()), &error);
        QVERIFY2(table, qPrintable(error));
        QCOMPARE(parksPointer(table->screens[0]), parks);
    }

    void qmlWarningsOfALog_data() {
        QTest::addColumn<QString>("log");
        QTest::addColumn<QStringList>("warnings");
        // The two samples differ on purpose: this one has a time stamp and a line with a column
        // (40:5), the next has no time stamp and a line alone (12).
        const QString binding = QStringLiteral(
            "2026-12-29 05:00:01.123 [WARNING] [Qt] qrc:/qt/qml/Zirv/Detail/DetailPage.qml:40:5: "
            "QML Text: Binding loop detected for property \"width\"");
        const QString type = QStringLiteral(
            "[WARNING] [Qt] qrc:/qt/qml/Zirv/Player/PlayerPage.qml:12: TypeError: Cannot read "
            "property 'name' of null");
        // A [WARNING] line alone is not enough: the one from [Api] names no QML file and must be
        // left out.
        QTest::newRow("a clean log") << "[INFO] [Startup] started\n[WARNING] [Api] timed out\n"
                                     << QStringList();
        // Passing both texts to one arg() call fills %1 and %2 together, so a percent sign inside
        // the first could not be taken for a placeholder. The expected entries are whole lines
        // without their line breaks.
        QTest::newRow("a binding loop and a type error, in order")
            << QStringLiteral("[INFO] a\n%1\n[INFO] b\n%2\n").arg(binding, type)
            << QStringList{binding, type};
        QTest::newRow("a file name without a line") << "[INFO] loaded qrc:/Main.qml\n"
                                                    << QStringList();
    }
    void qmlWarningsOfALog() {
        QFETCH(QString, log);
        QFETCH(QStringList, warnings);
        QCOMPARE(qmlWarnings(log), warnings);
    }

    void samePictures_data() {
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("digests");
        QTest::addColumn<QList<QStringList>>("groups");
        QTest::newRow("all different")
            << QStringList{"a", "b", "c"} << QStringList{"1", "2", "3"} << QList<QStringList>();
        // Names and digests belong together by index. Digest 1 is at a and c, digest 2 at b and e,
        // and d has no twin, so it is in no group. The group of a comes first because a stands
        // before b.
        QTest::newRow("two pairs, in the order of their first")
            << QStringList{"a", "b", "c", "d", "e"} << QStringList{"1", "2", "1", "3", "2"}
            << QList<QStringList>{{"a", "c"}, {"b", "e"}};
        QTest::newRow("three alike") << QStringList{"a", "b", "c"} << QStringList{"7", "7", "7"}
                                     << QList<QStringList>{{"a", "b", "c"}};
    }
    void samePictures() {
        QFETCH(QStringList, names);
        QFETCH(QStringList, digests);
        QFETCH(QList<QStringList>, groups);
        QList<std::pair<QString, QByteArray>> pictures;
        for (qsizetype i = 0; i < names.size(); ++i)
            pictures.append({names[i], digests[i].toUtf8()});
        // The leading :: is needed: inside the class the plain name means this test slot, not the
        // function under test.
        QCOMPARE(::samePictures(pictures), groups);
    }

    // The tour's own table loads, with the three layouts at their sizes and the
    // start-up screens.
    void theToursTableLoads() {
        // ZIRV_TOUR_TABLE has to be defined by the build as a string literal, since QStringLiteral
        // takes nothing else.
        QFile file(QStringLiteral(ZIRV_TOUR_TABLE));
        QVERIFY(file.open(QIODevice::ReadOnly));
        QString error;
        const auto table = loadTourTable(file.readAll(), &error);
        QVERIFY2(table, qPrintable(error));
        QCOMPARE(table->layout("desktop")->size, QSize(1280, 800));
        QCOMPARE(table->layout("phone")->size, QSize(400, 800));
        QCOMPARE(table->layout("tv")->size, QSize(1920, 1080));
        QCOMPARE(table->layout("tv")->settings.value("layout_mode").toString(),
                 QStringLiteral("tv"));
        QStringList names;
        for (const TourScreen& screen : table->screens)
            names << screen.name;
        // Only these two names are required, so other screens can be added to the table or renamed
        // without touching this test.
        QVERIFY(names.contains("login-step0"));
        QVERIFY(names.contains("start-player"));
    }
};

// The class with Q_OBJECT is defined in a .cpp file, so moc's output for it has to be included
// below, after the class.
ZIRV_TEST_MAIN(TestTourTable)
#include "tst_tour_table.moc"
