/*
 * Checks the keyboard handling in three layers: the table that turns a key and its modifiers into
 * an intent, the callbacks an intent runs, and the process-wide manager that announces key presses
 * and passes media keys to a handler. The first two are called directly. The manager is driven
 * with key events sent to a window, and its order of calls matters: it is silent before init() and
 * again after dispose().
 */
#include <QGuiApplication>
#include <QKeyEvent>
#include <QSignalSpy>
#include <QTest>
#include <QWindow>

#include "shared/ui/app_key_intents.h"
#include "shared/ui/app_shortcut_manager.h"
#include "support/test_main.h"

// Lets the enum travel in a QVariant, which the test table's columns and QFETCH need.
Q_DECLARE_METATYPE(AppKeyIntent)

class TestAppShortcuts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Each row gives one key with the intent expected on the desktop and the one expected on a TV.
    void theKeyTable_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
        QTest::addColumn<AppKeyIntent>("desktop");
        QTest::addColumn<AppKeyIntent>("tv");
        // A table value must have exactly its column's type, so the modifiers are built as a flags
        // value and the keys are cast to int.
        const auto none = Qt::KeyboardModifiers();
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << AppKeyIntent::GoBackIntent
                                << AppKeyIntent::GoBackIntent;
        // An extra modifier makes a different key: Shift+Escape does not go back, just as
        // Ctrl+Shift+F below does not open the search.
        QTest::newRow("Shift+Escape")
            << int(Qt::Key_Escape) << Qt::KeyboardModifiers(Qt::ShiftModifier) << AppKeyIntent::None
            << AppKeyIntent::None;
        QTest::newRow("media play/pause") << int(Qt::Key_MediaTogglePlayPause) << none
                                          << AppKeyIntent::None << AppKeyIntent::PlayPauseIntent;
        QTest::newRow("media play") << int(Qt::Key_MediaPlay) << none << AppKeyIntent::None
                                    << AppKeyIntent::PlayPauseIntent;
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << Qt::KeyboardModifiers(Qt::ControlModifier)
                                << AppKeyIntent::OpenSearchIntent << AppKeyIntent::None;
        QTest::newRow("Ctrl+Shift+F")
            << int(Qt::Key_F) << Qt::KeyboardModifiers(Qt::ControlModifier | Qt::ShiftModifier)
            << AppKeyIntent::None << AppKeyIntent::None;
        QTest::newRow("F") << int(Qt::Key_F) << none << AppKeyIntent::None << AppKeyIntent::None;
        QTest::newRow("F11") << int(Qt::Key_F11) << none
                             << AppKeyIntent::ToggleWindowFullscreenIntent << AppKeyIntent::None;
        // The keypad flag tells where a key sits, not what the user held down, so it must not
        // spoil the match.
        QTest::newRow("F11 on the keypad flag")
            << int(Qt::Key_F11) << Qt::KeyboardModifiers(Qt::KeypadModifier)
            << AppKeyIntent::ToggleWindowFullscreenIntent << AppKeyIntent::None;
        QTest::newRow("Enter") << int(Qt::Key_Return) << none << AppKeyIntent::None
                               << AppKeyIntent::None;
    }
    void theKeyTable() {
        QFETCH(int, key);
        QFETCH(Qt::KeyboardModifiers, modifiers);
        QFETCH(AppKeyIntent, desktop);
        QFETCH(AppKeyIntent, tv);
        QCOMPARE(intentForKey(key, modifiers, false), desktop);
        QCOMPARE(intentForKey(key, modifiers, true), tv);
    }

    void intentsRunTheRootViewsCallbacks() {
        QStringList ran;
        // The callbacks are positional: back, play/pause, search, fullscreen. The second is left
        // empty to show that an intent without a callback is still consumed.
        AppIntentActions actions{
            [&] { ran << "back"; }, {}, [&] { ran << "search"; }, [&] { ran << "fullscreen"; }};
        // The result tells whether the key was used up; None is the one intent here that leaves it
        // for others.
        QVERIFY(!actions.invoke(AppKeyIntent::None));
        QVERIFY(actions.invoke(AppKeyIntent::GoBackIntent));
        QVERIFY(actions.invoke(AppKeyIntent::PlayPauseIntent));  // consumed, nothing more
        QVERIFY(actions.invoke(AppKeyIntent::OpenSearchIntent));
        QVERIFY(actions.invoke(AppKeyIntent::ToggleWindowFullscreenIntent));
        QCOMPARE(ran, (QStringList{"back", "search", "fullscreen"}));
    }

    void keyDownsAreBroadcastOnceAndMediaKeysReachThePlayer() {
        // The manager is a single object for the whole process, so this case relies on nothing
        // having called init() before it.
        AppShortcutManager& manager = AppShortcutManager::instance();
        QCOMPARE(&manager, &AppShortcutManager::instance());
        QList<int> media;
        QObject page;
        manager.setMediaKeyHandler(&page, [&media](int key) { media << key; });
        QSignalSpy downs(&manager, &AppShortcutManager::keyDown);
        QWindow window;
        QObject item;  // what the window passes a key on to

        // Sends a press and a release, of which only the press may count. sendEvent() delivers
        // synchronously, so the results can be compared right after the call.
        auto press = [&](int key, QObject* target = nullptr) {
            QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier);
            QCoreApplication::sendEvent(target ? target : &window, &down);
            QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
            QCoreApplication::sendEvent(target ? target : &window, &up);
        };

        press(Qt::Key_A);
        QCOMPARE(downs.size(), 0);  // not initialised yet

        manager.init();
        manager.init();  // once
        QVERIFY(manager.isInitialized());
        press(Qt::Key_A);
        press(Qt::Key_A, &item);  // the same key passed on: not counted again
        press(Qt::Key_MediaTogglePlayPause);
        // Three presses were sent since init(): A to the window, A to the item, and the media key.
        // The one to the item is not counted, which leaves 2.
        QCOMPARE(downs.size(), 2);
        QCOMPARE(downs[0][0].toInt(), int(Qt::Key_A));
        QCOMPARE(downs[1][0].toInt(), int(Qt::Key_MediaTogglePlayPause));
        QCOMPARE(media, QList<int>{Qt::Key_MediaTogglePlayPause});

        // The page's handler is still registered at this point, so an unchanged media count shows
        // that dispose() stops the delivery itself.
        manager.dispose();
        press(Qt::Key_B);
        press(Qt::Key_MediaNext);
        QCOMPARE(downs.size(), 2);
        QCOMPARE(media.size(), 1);

        // A page removes only its own handler: the next page's stays.
        QObject next;
        // Setting a handler replaces the page's. The late removal by the old page must then do
        // nothing, as happens when a new page is set up before the old one is torn down.
        manager.setMediaKeyHandler(&next, [](int) {});
        manager.removeMediaKeyHandler(&page);
        QVERIFY(manager.hasMediaKeyHandler(&next));
        manager.removeMediaKeyHandler(&next);
        QVERIFY(!manager.hasMediaKeyHandler(&next));
    }
};

ZIRV_TEST_GUI_MAIN(TestAppShortcuts)
#include "tst_app_shortcuts.moc"
