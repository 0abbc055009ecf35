#include <QFile>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/startup.h"
#include "core/foundation/ordered_json.h"
#include "support/fake_auth_routes.h"
#include "support/fake_emby_server.h"
#include "support/quick_items.h"
#include "support/view_test_main.h"

// A new user's first sign-in, the way a person does it: the whole app started
// as main.cpp starts it (the same start-up steps, the same root window from
// Main.qml, a fresh data folder and nothing saved), and only key presses and
// mouse clicks on its window. No automation channel is opened. The machine
// has no tool that types into another process's window, so the app runs in
// this process and QTest sends the events to its window.
class TestSignInScript : public QObject {
    Q_OBJECT

    QQuickWindow& _window;
    FakeEmbyServer& _server;

    QQuickItem* shown(const QString& name) const {
        QQuickItem* item = findQuickItem(_window.contentItem(), name);
        return quickItemShown(item) ? item : nullptr;
    }
    void click(QQuickItem* item) {
        const QPoint centre =
            item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
        QTest::mouseClick(&_window, Qt::LeftButton, Qt::NoModifier, centre);
    }
    void type(const QString& text) {
        for (const QChar c : text)
            QTest::keyClick(&_window, c.toLatin1());
    }
    bool typingInto(const QString& field) const {
        QQuickItem* focused = _window.activeFocusItem();
        if (!focused || !focused->inherits("QQuickTextInput"))
            return false;
        for (QQuickItem* up = focused; up; up = up->parentItem()) {
            if (up->objectName() == field)
                return true;
        }
        return false;
    }

public:
    TestSignInScript(QQuickWindow& window, FakeEmbyServer& server)
        : _window(window), _server(server) {}

private Q_SLOTS:
    void aNewUserSignsInWithTheKeyboardAndTheMouse() {
        QVERIFY(QTest::qWaitForWindowExposed(&_window));
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("loginPage")), 20000);
        QQuickItem* address = shown(QStringLiteral("serverAddressField"));
        QVERIFY(address);
        // Nothing saved: the field is empty and nothing was asked of a server.
        QCOMPARE(_server.requestCount(), 0);

        click(address);
        QTRY_VERIFY(typingInto(QStringLiteral("serverAddressField")));
        type(_server.origin());
        QTest::keyClick(&_window, Qt::Key_Return);

        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("userCard0")), 20000);
        click(shown(QStringLiteral("userCard0")));

        // The picked user has a password: the cursor is in its field.
        QTRY_VERIFY(shown(QStringLiteral("passwordField")));
        QTRY_VERIFY(typingInto(QStringLiteral("passwordField")));
        type(QStringLiteral("secret"));
        QTest::keyClick(&_window, Qt::Key_Return);

        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("homePage")), 20000);
        QVERIFY(!shown(QStringLiteral("loginPage")));
        const auto signIn = _server.lastRequest(QStringLiteral("/emby/Users/AuthenticateByName"));
        QVERIFY(signIn);
        QCOMPARE(signIn->jsonBody().value("Username", std::string()), std::string("alice"));
        QCOMPARE(signIn->jsonBody().value("Pw", std::string()), std::string("secret"));
        QCOMPARE(_server.requestsTo(QStringLiteral("/emby/Users/AuthenticateByName")).size(), 1);
    }

    // Browsing needs no media engine: at the home page the process has not
    // mapped libmpv or the decoders it pulls in.
    void theHomePageRunsWithoutTheMediaEngine() {
        QTRY_VERIFY_WITH_TIMEOUT(shown(QStringLiteral("homePage")), 20000);
        QFile maps(QStringLiteral("/proc/self/maps"));
        QVERIFY(maps.open(QIODevice::ReadOnly));
        const QByteArray mapped = maps.readAll();
        QVERIFY(!mapped.isEmpty());
        for (const QByteArray library : {QByteArray("/libmpv.so"), QByteArray("/libavcodec.so"),
                                         QByteArray("/libavformat.so")})
            QVERIFY2(!mapped.contains(library), library.constData());
    }
};

int main(int argc, char** argv) {
    zirv_test::prepareEnvironment();
    // The data folder is a fresh one (test mode); the key file and the
    // desktop registration go to homes of the test's own.
    QTemporaryDir homes;
    qputenv("XDG_CONFIG_HOME", homes.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", homes.filePath(QStringLiteral("data")).toUtf8());
    qunsetenv("APPDATA");
    qunsetenv("ZIRV_AUTOMATION");

    // The app sees the command line of a plain start.
    int appArgc = 1;
    char* appArgv[] = {argv[0], nullptr};
    Startup startup(appArgc, appArgv);

    std::unique_ptr<FakeEmbyServer> server;
    Startup::setWindowShownHook([&](QQuickWindow& window) {
        server = std::make_unique<FakeEmbyServer>();
        fake_routes::installSignIn(*server);
        fake_routes::installUserSettings(*server);
        TestSignInScript test(window, *server);
        const int failed = QTest::qExec(&test, argc, argv);
        // The app's QML engine, and its window with it, goes when the app
        // ends, before the application object: the textures they leave are
        // freed right after it.
        QObject::connect(qmlEngine(&window), &QObject::destroyed,
                         [] { zirv_test::freeTexturesOfTheLastWindow(); });
        QTimer::singleShot(0, qApp, [failed] { QCoreApplication::exit(failed); });
    });
    const int code = startup.run();
    server.reset();
    return code;
}

#include "tst_sign_in_script.moc"
