/*
 * Tests the automation channel from the parser up to the socket. The table-driven tests give
 * parseAutomationCommand one line per row and compare the command, or the start of the reason for
 * refusing it, and check the text automationReply builds. The socket tests load a small window
 * from inline QML, put a socket path in the environment variable, start the channel and talk to it
 * as a client in the same thread. They write their requests in one go and gather replies while the
 * event loop runs, so a reply's position tells which request it answers.
 */
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QQmlApplicationEngine>
#include <QQuickImageProvider>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include "app/automation.h"
#include "support/view_test_main.h"

Q_DECLARE_METATYPE(AutomationCommand)

namespace {

// A JSON line written with single quotes, so the table reads without escapes
// (and without raw strings, which would hide the class below from moc).
QByteArray j(const char* text) {
    // Every single quote is replaced, so the text can hold no apostrophe. A quote inside a JSON
    // string is written \\' in the source, which arrives here as \' and leaves as \".
    return QByteArray(text).replace('\'', '"');
}

AutomationCommand command(AutomationCommand::Kind kind) {
    // Members other than the kind keep their defaults, so a row sets just what its line is
    // expected to change.
    AutomationCommand c;
    c.kind = kind;
    return c;
}

// A picture that takes its time: a red square, after 1.5 seconds.
class SlowPictures : public QQuickImageProvider {
public:
    SlowPictures() : QQuickImageProvider(QQuickImageProvider::Image) {}
    QImage requestImage(const QString&, QSize* size, const QSize&) override {
        // Blocks the calling thread, so the QML below loads this picture with asynchronous: true;
        // otherwise the window's own load would wait.
        QThread::msleep(1500);
        QImage image(40, 40, QImage::Format_RGB32);
        image.fill(Qt::red);
        *size = image.size();
        return image;
    }
};

}  // namespace

// The automation channel's request lines: what each becomes, and which are refused.
class TestAutomation : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aLineBecomesItsCommand_data() {
        using Kind = AutomationCommand::Kind;
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<AutomationCommand>("expected");

        // c is reused from row to row: a row that extends the last one keeps the members already
        // set, and command() starts a new one.
        AutomationCommand c = command(Kind::Wait);
        QTest::newRow("wait for the window") << j("{'cmd':'wait'}") << c;
        c.objectName = QStringLiteral("loginPage");
        c.timeoutMs = 2500;
        QTest::newRow("wait for an item")
            << j("{'cmd':'wait','objectName':'loginPage','timeoutMs':2500}") << c;

        c = command(Kind::Click);
        c.objectName = QStringLiteral("signIn");
        // Written without j() to hold the line break and spaces that a client may send around the
        // object.
        QTest::newRow("click, line break and spaces around")
            << QByteArray("  {\"cmd\":\"click\",\"objectName\":\"signIn\"}\r\n") << c;

        c = command(Kind::Hover);
        c.objectName = QStringLiteral("card");
        QTest::newRow("hover over the centre") << j("{'cmd':'hover','objectName':'card'}") << c;
        // The same hover with a point: hasPoint tells a given point from the centre, which a value
        // of (0, 0) alone could not.
        c.point = QPointF(20, -10);
        c.hasPoint = true;
        QTest::newRow("hover over a point")
            << j("{'cmd':'hover','objectName':'card','x':20,'y':-10}") << c;
        c = command(Kind::RightClick);
        c.objectName = QStringLiteral("card");
        QTest::newRow("right click") << j("{'cmd':'rightClick','objectName':'card'}") << c;

        c = command(Kind::Key);
        c.key = Qt::Key_Escape;
        QTest::newRow("key by name") << j("{'cmd':'key','key':'Escape'}") << c;
        c.key = Qt::Key_F;
        // Control comes from the key's name and Shift from the list, and the two are joined.
        c.modifiers = Qt::ControlModifier | Qt::ShiftModifier;
        QTest::newRow("key with a modifier in the name and one in the list")
            << j("{'cmd':'key','key':'Ctrl+F','modifiers':['shift']}") << c;
        c.modifiers = Qt::ControlModifier;
        QTest::newRow("modifiers as one text")
            << j("{'cmd':'key','key':'f','modifiers':'Control'}") << c;
        // A new command, since the last row's Control would otherwise stay in c. The code 16777274
        // is 0x0100003A, the value of Qt::Key_F11.
        c = command(Kind::Key);
        c.key = Qt::Key_F11;
        QTest::newRow("key by code") << j("{'cmd':'key','key':16777274}") << c;

        c = command(Kind::Type);
        c.text = QStringLiteral("http://127.0.0.1:8096 é");
        QTest::newRow("type") << j("{'cmd':'type','text':'http://127.0.0.1:8096 é'}") << c;

        c = command(Kind::Resize);
        c.size = QSize(400, 800);
        QTest::newRow("resize") << j("{'cmd':'resize','width':400,'height':800}") << c;

        c = command(Kind::Shot);
        c.path = QStringLiteral("/tmp/screens/start-login-tv.png");
        QTest::newRow("shot") << j("{'cmd':'shot','path':'/tmp/screens/start-login-tv.png'}") << c;

        c = command(Kind::Property);
        c.objectName = QStringLiteral("playerPage");
        c.name = QStringLiteral("visible");
        QTest::newRow("property")
            << j("{'cmd':'property','objectName':'playerPage','name':'visible'}") << c;

        c = command(Kind::Call);
        c.objectName = QStringLiteral("tourPopups");
        // The line's "method" goes into the same name member that a property request fills from
        // "name".
        c.name = QStringLiteral("openDialog");
        QTest::newRow("call") << j("{'cmd':'call','objectName':'tourPopups','method':'openDialog'}")
                              << c;

        // Sets the point but not hasPoint, unlike the hover rows: pixel cannot do without x and y,
        // as the refusal table shows.
        c = command(Kind::Pixel);
        c.point = QPointF(4, -26);
        QTest::newRow("pixel of the window") << j("{'cmd':'pixel','x':4,'y':-26}") << c;
        c.objectName = QStringLiteral("toastCard");
        QTest::newRow("pixel of an item")
            << j("{'cmd':'pixel','objectName':'toastCard','x':4,'y':-26}") << c;
        c = command(Kind::Push);
        // The expected text holds a real line break; the request writes it as the JSON escape \n,
        // as a raw one would end the request line.
        c.text = QStringLiteral("import QtQuick\nItem {}");
        QTest::newRow("push") << j("{'cmd':'push','qml':'import QtQuick\\nItem {}'}") << c;

        QTest::newRow("park") << j("{'cmd':'park'}") << command(Kind::Park);

        QTest::newRow("quit, other members ignored")
            << j("{'cmd':'quit','timeoutMs':1000}") << command(Kind::Quit);
    }
    void aLineBecomesItsCommand() {
        QFETCH(QByteArray, line);
        QFETCH(AutomationCommand, expected);
        const AutomationParse parsed = parseAutomationCommand(line);
        QVERIFY2(parsed.command, qPrintable(parsed.error));
        QCOMPARE(*parsed.command, expected);
    }

    void aBadLineIsRefusedWithItsReason_data() {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("error");
        // Ends before the JSON parser's own message, since the check compares the start of the
        // reason only.
        QTest::newRow("not JSON") << QByteArray("wait loginPage") << "not JSON: ";
        QTest::newRow("not an object") << j("['wait']") << "not a JSON object";
        QTest::newRow("no command") << j("{'objectName':'x'}") << "\"cmd\" is missing";
        QTest::newRow("unknown command") << j("{'cmd':'swipe'}") << "unknown command \"swipe\"";
        QTest::newRow("click without a name")
            << j("{'cmd':'click'}") << "\"objectName\" is missing";
        QTest::newRow("wait for an empty name")
            << j("{'cmd':'wait','objectName':''}") << "\"objectName\" is missing";
        // -5 falls below the range, and the text '5' in the next row is refused rather than
        // converted.
        QTest::newRow("negative time-out")
            << j("{'cmd':'wait','timeoutMs':-5}")
            << "\"timeoutMs\" is not a number of milliseconds up to 600000";
        QTest::newRow("time-out as text")
            << j("{'cmd':'wait','timeoutMs':'5'}")
            << "\"timeoutMs\" is not a number of milliseconds up to 600000";
        QTest::newRow("unknown key")
            << j("{'cmd':'key','key':'Squiggle'}") << "unknown key \"Squiggle\"";
        QTest::newRow("two keys") << j("{'cmd':'key','key':'Ctrl+A, B'}")
                                  << "unknown key \"Ctrl+A, B\"";
        QTest::newRow("no key") << j("{'cmd':'key'}") << "\"key\" is missing";
        QTest::newRow("call without a method")
            << j("{'cmd':'call','objectName':'tourPopups'}") << "\"method\" is missing";
        QTest::newRow("hover without a name")
            << j("{'cmd':'hover'}") << "\"objectName\" is missing";
        // A point is optional for a right click, but x without y is refused instead of falling
        // back to the centre.
        QTest::newRow("right click with half a point")
            << j("{'cmd':'rightClick','objectName':'card','x':3}")
            << "\"x\" and \"y\" must be numbers";
        QTest::newRow("pixel without y")
            << j("{'cmd':'pixel','x':3}") << "\"x\" and \"y\" must be numbers";
        QTest::newRow("unknown modifier")
            << j("{'cmd':'key','key':'A','modifiers':['hyper']}") << "unknown modifier \"hyper\"";
        QTest::newRow("modifier not a text") << j("{'cmd':'key','key':'A','modifiers':[1]}")
                                             << "\"modifiers\" holds a value that is not a text";
        QTest::newRow("type nothing") << j("{'cmd':'type','text':''}") << "\"text\" is missing";
        // Zero is just under the smallest size; a missing height gets the same reason as one out
        // of range.
        QTest::newRow("resize to zero")
            << j("{'cmd':'resize','width':0,'height':800}")
            << "\"width\" and \"height\" must be whole numbers from 1 to 16384";
        QTest::newRow("resize without a height")
            << j("{'cmd':'resize','width':400}")
            << "\"width\" and \"height\" must be whole numbers from 1 to 16384";
        QTest::newRow("shot to a relative path")
            << j("{'cmd':'shot','path':'screens/a.png'}") << "\"path\" is not an absolute path";
        QTest::newRow("property without its name")
            << j("{'cmd':'property','objectName':'a'}") << "\"name\" is missing";
    }
    void aBadLineIsRefusedWithItsReason() {
        QFETCH(QByteArray, line);
        QFETCH(QString, error);
        const AutomationParse parsed = parseAutomationCommand(line);
        QVERIFY(!parsed.command);
        QVERIFY2(parsed.error.startsWith(error), qPrintable(parsed.error));
    }

    void aReplyIsOneLineOfJson_data() {
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QJsonObject>("extra");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("ok") << true << QJsonObject() << QString() << j("{'ok':true}");
        QTest::newRow("ok with a value")
            << true << QJsonObject{{"value", 3}} << QString() << j("{'ok':true,'value':3}");
        // QJsonObject keeps its keys sorted, so "error" comes before "ok" in the text, whatever
        // order they were inserted in.
        QTest::newRow("refused") << false << QJsonObject()
                                 << QStringLiteral("no object named \"a\"")
                                 << j("{'error':'no object named \\'a\\'','ok':false}");
    }
    void aReplyIsOneLineOfJson() {
        QFETCH(bool, ok);
        QFETCH(QJsonObject, extra);
        QFETCH(QString, error);
        QFETCH(QByteArray, expected);
        // The line break is part of the reply: a client reading by lines would wait without it.
        QCOMPARE(automationReply(ok, extra, error), expected + '\n');
    }

    // The channel opens only when the variable names a socket.
    void withoutTheVariableNoChannelOpens() {
        qunsetenv(Automation::kVariable);
        QQmlApplicationEngine engine;
        Automation::startIfRequested(engine);
        QVERIFY(engine.findChildren<Automation*>().isEmpty());
    }

    // A request goes in as a line and its reply comes back as a line, in order.
    void theChannelAnswersEachLineInOrder() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("automation"));
        qputenv(Automation::kVariable, path.toUtf8());
        QQmlApplicationEngine engine;
        engine.loadData(
            "import QtQuick\n"
            "Window {\n"
            "    visible: true; width: 120; height: 80\n"
            "    Item { objectName: \"box\"; anchors.fill: parent; property int answer: 42 }\n"
            "    Item { objectName: \"hidden\"; visible: false; width: 10; height: 10 }\n"
            "}\n");
        QVERIFY(!engine.rootObjects().isEmpty());
        // Started once the window exists and while the variable is set; removing it right after
        // keeps it from the tests that follow.
        Automation::startIfRequested(engine);
        qunsetenv(Automation::kVariable);
        QCOMPARE(engine.findChildren<Automation*>().size(), 1);

        QLocalSocket socket;
        socket.connectToServer(path);
        QVERIFY(socket.waitForConnected(5000));
        // Three lines in one write: a property that exists, a wait that runs out at once because
        // the item is invisible, and an unknown command, which gets a reply as well.
        socket.write(
            j("{'cmd':'property','objectName':'box','name':'answer'}\n"
              "{'cmd':'wait','objectName':'hidden','timeoutMs':0}\n"
              "{'cmd':'jump'}\n"));
        QList<QByteArray> replies;
        // Each try appends the whole lines that have come in so far and then counts them. Between
        // tries the event loop runs, which the channel needs because it lives in this thread.
        QTRY_VERIFY_WITH_TIMEOUT((replies += readLines(socket), replies.size() == 3), 10000);
        QCOMPARE(replies[0], j("{'ok':true,'value':42}"));
        QCOMPARE(replies[1], j("{'error':'not shown: \\'hidden\\' within 0 ms','ok':false}"));
        QCOMPARE(replies[2], j("{'error':'unknown command \\'jump\\'','ok':false}"));
    }

    // A page made from QML text goes onto the root navigator; text that is
    // no QML is refused with the reason.
    void aPushedPageGoesOntoTheRootNavigator() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("automation"));
        qputenv(Automation::kVariable, path.toUtf8());
        QQmlApplicationEngine engine;
        engine.loadData(
            "import QtQuick\n"
            "import QtQuick.Controls\n"
            "Window {\n"
            "    visible: true; width: 120; height: 80\n"
            "    StackView { objectName: \"rootNavigator\"; anchors.fill: parent }\n"
            "}\n");
        QVERIFY(!engine.rootObjects().isEmpty());
        QLocalSocket socket;
        QVERIFY(connectToChannel(engine, path, socket));
        // The wait uses the objectName inside the pushed text, so it succeeds only if the page was
        // really built and shown; the last push has an unclosed brace.
        socket.write(
            j("{'cmd':'push','qml':'import QtQuick\\nItem { objectName: \\'pushed\\' }'}\n"
              "{'cmd':'wait','objectName':'pushed','timeoutMs':5000}\n"
              "{'cmd':'push','qml':'Item {'}\n"));
        QList<QByteArray> replies;
        QTRY_VERIFY_WITH_TIMEOUT((replies += readLines(socket), replies.size() == 3), 10000);
        // The navigator's StackView starts empty, so the first page makes a depth of 1.
        QCOMPARE(replies[0], j("{'depth':1,'ok':true}"));
        QCOMPARE(replies[1], j("{'ok':true}"));
        // The reason comes from the QML engine and may change with it, so just the start and the
        // failure are compared.
        QVERIFY2(replies[2].startsWith(j("{'error':")) && replies[2].contains("\"ok\":false"),
                 replies[2].constData());
    }

    // Parking ends the hover a click left behind; a shot waits for the
    // window's pictures to come in.
    void parkingEndsTheHoverAndAShotWaitsForItsPictures() {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("automation"));
        qputenv(Automation::kVariable, path.toUtf8());
        QQmlApplicationEngine engine;
        engine.addImageProvider(QStringLiteral("slow"), new SlowPictures);
        // The card fills x 0 to 60 and the picture x 80 to 120, so hovering over the card's centre
        // does not touch the picture, and the red square has a place of its own to sample.
        engine.loadData(
            "import QtQuick\n"
            "Window {\n"
            "    visible: true; width: 120; height: 80; color: \"white\"\n"
            "    Rectangle {\n"
            "        objectName: \"card\"; width: 60; height: 80\n"
            "        property bool hovered: hover.hovered\n"
            "        HoverHandler { id: hover }\n"
            "    }\n"
            "    Image {\n"
            "        objectName: \"picture\"; x: 80; width: 40; height: 40\n"
            "        asynchronous: true; source: \"image://slow/red\"\n"
            "    }\n"
            "}\n");
        QVERIFY(!engine.rootObjects().isEmpty());
        QLocalSocket socket;
        QVERIFY(connectToChannel(engine, path, socket));
        const QString shot = dir.filePath(QStringLiteral("shot.png"));
        // The property is asked for twice, before and after park, so the two replies show the
        // hover coming and going. The shot's line is built apart from j() to leave the path's
        // characters as they are.
        socket.write(j("{'cmd':'wait','timeoutMs':5000}\n"
                       "{'cmd':'hover','objectName':'card'}\n"
                       "{'cmd':'property','objectName':'card','name':'hovered'}\n"
                       "{'cmd':'park'}\n"
                       "{'cmd':'property','objectName':'card','name':'hovered'}\n") +
                     "{\"cmd\":\"shot\",\"path\":\"" + shot.toUtf8() + "\"}\n");
        QList<QByteArray> replies;
        QTRY_VERIFY_WITH_TIMEOUT((replies += readLines(socket), replies.size() == 6), 30000);
        QCOMPARE(replies[2], j("{'ok':true,'value':true}"));
        QCOMPARE(replies[3], j("{'ok':true}"));
        QCOMPARE(replies[4], j("{'ok':true,'value':false}"));
        QVERIFY2(replies[5].contains("\"ok\":true"), replies[5].constData());
        const QImage picture(shot);
        QVERIFY(!picture.isNull());
        // (100, 20) is the middle of the picture, which spans 80 to 120 by 0 to 40. A shot taken
        // before the picture came in would be white there.
        QCOMPARE(picture.pixelColor(100, 20), QColor(Qt::red));
    }

private:
    // The channel that `engine` opens at `path`, with `socket` connected to it.
    static bool connectToChannel(QQmlApplicationEngine& engine, const QString& path,
                                 QLocalSocket& socket) {
        // The caller sets the variable to path first; without it no channel opens and the
        // connection below fails.
        Automation::startIfRequested(engine);
        qunsetenv(Automation::kVariable);
        socket.connectToServer(path);
        return socket.waitForConnected(5000);
    }
    static QList<QByteArray> readLines(QLocalSocket& socket) {
        QList<QByteArray> lines;
        // A line that has come in part stays in the socket for the next call. trimmed() drops the
        // line break, so replies compare equal to j() texts.
        while (socket.canReadLine())
            lines << socket.readLine().trimmed();
        return lines;
    }
};

ZIRV_TEST_VIEW_MAIN(TestAutomation)
#include "tst_automation.moc"
