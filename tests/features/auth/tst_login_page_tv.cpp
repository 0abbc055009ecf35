/*
 * Shows the login page in a QQuickView against a fake server and checks where the focus lands,
 * mostly in TV mode, and how it gets into a text field and out again. A test loads the page on a
 * fresh fixture, moves it on through its view model or through input events, and polls where a
 * focus change may come late. The layout mode is shared by the whole process, so it is set before
 * each test and put back to "auto" afterwards.
 */
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "core/providers/layout_mode.h"
#include "features/auth/login_view_model.h"
#include "shared/ui/app_scope.h"
#include "support/fake_auth_routes.h"
#include "support/pending_task.h"
#include "support/quick_items.h"
#include "support/sign_in_fixture.h"
#include "support/view_test_main.h"

// Plugins of statically linked QML modules are registered only when they are imported by name.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_AuthPlugin)

namespace {

// Sends the press and the release straight to the window, not through the event queue, so the
// handlers have run when this returns.
void key(QQuickView& view, int key, const QString& text = QString()) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier, text);
    QGuiApplication::sendEvent(&view, &down);
    QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QGuiApplication::sendEvent(&view, &up);
}

}  // namespace

// The login page in TV mode, over a scope on the fake server: where the
// focus goes first in each step, and the fields' way in and out.
class TestLoginPageTv : public QObject {
    Q_OBJECT

    std::optional<SignInFixture> _f;
    // Built on the fixture's scope, so it must not outlive the fixture.
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<QQuickView> _view;

    // Needs a fixture in place. Returns false when the QML does not load, after printing its
    // errors, or when the window does not become active in time; without an active window the
    // focus checks would mean nothing.
    bool load() {
        _app = std::make_unique<AppScope>(_f->scope());
        _view = std::make_unique<QQuickView>();
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        _view->setSource(QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/LoginPageHost.qml")));
        if (_view->status() != QQuickView::Ready) {
            qWarning() << _view->errors();
            return false;
        }
        _view->show();
        _view->requestActivate();
        return QTest::qWaitForWindowActive(_view.get());
    }
    QQuickItem* page() const { return _view->rootObject()->findChild<QQuickItem*>("page"); }
    // Reads the view model from the page itself, so the tests act on the object that the page
    // shows.
    LoginViewModel* vm() const {
        return qvariant_cast<LoginViewModel*>(page()->property("viewModel"));
    }
    // The named view that holds the focus, and whether it is a text input.
    QString focusedView() const {
        // The focus may sit on an unnamed item inside a control, so this climbs to the nearest
        // ancestor with a name. An empty result means no focus, or no name up to the root.
        for (QQuickItem* up = _view->activeFocusItem(); up; up = up->parentItem()) {
            if (!up->objectName().isEmpty())
                return up->objectName();
        }
        return QString();
    }
    // QQuickTextInput has no public header, so it is matched by its class name. This tells a field
    // being edited from one that is only highlighted, as focusedView gives the same name for both.
    bool typing() const {
        QQuickItem* item = _view->activeFocusItem();
        return item && item->inherits("QQuickTextInput");
    }

private Q_SLOTS:
    void init() {
        _f.emplace();
        // Set before load(), so the page starts out in TV mode.
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
    }
    void cleanup() {
        // The view goes first, then the scope, then the fixture that the scope was built on.
        _view.reset();
        _app.reset();
        _f.reset();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
    }

    void theFirstFocusOfStep0_data() {
        QTest::addColumn<bool>("saved");
        QTest::addColumn<QString>("focused");
        QTest::newRow("a saved server") << true << "serverSelectionCard";
        QTest::newRow("none saved") << false << "serverAddressField";
    }
    void theFirstFocusOfStep0() {
        QFETCH(bool, saved);
        QFETCH(QString, focused);
        if (saved)
            _f->saveServers({SignInFixture::entry("a", _f->server.origin())});
        QVERIFY(load());
        QTRY_COMPARE(focusedView(), focused);
        // The focus rests on the card or on the field's highlight, not on a text input.
        QVERIFY(!typing());
    }

    void theFirstUserCardAndThenThePasswordTakeTheFocus() {
        QVERIFY(load());
        vm()->setServerAddress(_f->server.origin());
        resultOf(vm()->connectToServer());
        QCOMPARE(vm()->step(), 1);
        QTRY_COMPARE(focusedView(), QStringLiteral("userCard0"));
        // Enter on the card picks the user, who has a password.
        key(*_view, Qt::Key_Return, QStringLiteral("\r"));
        QTRY_COMPARE(vm()->step(), 2);
        QTRY_COMPARE(focusedView(), QStringLiteral("passwordField"));
        QVERIFY(!typing());
    }

    void aManualSignInFocusesTheUserName() {
        QVERIFY(load());
        vm()->setServerAddress(_f->server.origin());
        resultOf(vm()->connectToServer());
        vm()->showManualLogin();
        QTRY_COMPARE(focusedView(), QStringLiteral("usernameField"));
    }

    // Outside TV mode, with a keyboard and a mouse: a click on a user with a
    // password puts the cursor into the password field, so typing goes there.
    void withAMouseAPickedUserGetsThePasswordCursor() {
        // Replaces the "tv" from init, and has to come before load().
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
        QVERIFY(load());
        vm()->setServerAddress(_f->server.origin());
        resultOf(vm()->connectToServer());
        QCOMPARE(vm()->step(), 1);
        QQuickItem* card = nullptr;
        // The card may appear some time after the step changes, so it is looked up afresh on each
        // try; a click before it is shown would miss it.
        QTRY_VERIFY((card = findQuickItem(_view->rootObject(), QStringLiteral("userCard0"))) &&
                    quickItemShown(card));
        QTest::mouseClick(
            _view.get(), Qt::LeftButton, Qt::NoModifier,
            card->mapToScene(QPointF(card->width() / 2, card->height() / 2)).toPoint());
        QTRY_COMPARE(vm()->step(), 2);
        QTRY_VERIFY(typing());
        QCOMPARE(focusedView(), QStringLiteral("passwordField"));
        // The characters go to the window, not to a given field, so they reach the password only
        // if the cursor really is there.
        for (const char c : QByteArrayLiteral("secret"))
            QTest::keyClick(_view.get(), c);
        QCOMPARE(vm()->password(), QStringLiteral("secret"));
    }

    // Escape on a keyboard, B (Back) on a game pad.
    void enterGoesIntoAFieldAndEscapeLeavesItWithTheText_data() {
        QTest::addColumn<int>("leave");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("the game pad's B") << int(Qt::Key_Back);
    }
    void enterGoesIntoAFieldAndEscapeLeavesItWithTheText() {
        QFETCH(int, leave);
        QVERIFY(load());
        QTRY_COMPARE(focusedView(), QStringLiteral("serverAddressField"));
        key(*_view, Qt::Key_Return, QStringLiteral("\r"));
        QVERIFY(typing());
        for (const char c : QByteArrayLiteral("nas:8096"))
            QTest::keyClick(_view.get(), c);
        QCOMPARE(vm()->serverAddress(), QStringLiteral("nas:8096"));
        // Leaving the field ends the editing only: the highlight stays on it, the text is kept and
        // the page stays visible.
        key(*_view, leave);
        QVERIFY(!typing());
        QCOMPARE(focusedView(), QStringLiteral("serverAddressField"));
        QCOMPARE(vm()->serverAddress(), QStringLiteral("nas:8096"));
        QVERIFY(page()->isVisible());
        // The arrows move on from the field's highlight, not inside the text.
        key(*_view, Qt::Key_Down);
        QCOMPARE(focusedView(), QStringLiteral("primaryButton"));
        QCOMPARE(_f->server.requestCount(), 0);
    }
};

ZIRV_TEST_VIEW_MAIN(TestLoginPageTv)
#include "tst_login_page_tv.moc"
