/*
 * Checks how ResourceLifecycleManager ends the timers and subscriptions registered with it: what
 * dispose() cancels, in which order, and what becomes of a registration that comes during or after
 * it. Most tests give the manager LoggedTimers and callbacks that write to one shared log, so a
 * single comparison covers both the order and the number of cancellations.
 */
#include <QSignalSpy>
#include <QTest>

#include "shared/ui/resource_lifecycle_manager.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

// A timer that writes its stops into a shared log.
class LoggedTimer : public Timer {
public:
    // The log is borrowed and must outlive the timer.
    LoggedTimer(QString name, QStringList* log) : _name(std::move(name)), _log(log) {}
    void start(std::chrono::milliseconds) override { _active = true; }
    // Logs each call, even when the timer was never started, so a second stop would show up as an
    // extra entry.
    void stop() override {
        _log->append(QStringLiteral("stop ") + _name);
        _active = false;
    }
    bool isActive() const override { return _active; }

private:
    QString _name;
    QStringList* _log;
    bool _active = false;
};

}  // namespace

class TestResourceLifecycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The timer is already running when it is registered, so the disposed manager has to stop it.
    // Advancing the clock by 1000, well past the 100 ms interval, would reveal a timer still
    // running.
    void timerRegisteredAfterDisposeNeverFires() {
        TestClock clock;
        ResourceLifecycleManager manager;
        manager.dispose();
        auto timer = clock.createTimer();
        QSignalSpy fired(timer.get(), &Timer::timeout);
        timer->start(std::chrono::milliseconds(100));
        manager.registerTimer(timer.get());
        clock.advance(1000);
        QCOMPARE(fired.count(), 0);
        QCOMPARE(manager.timerCount(), 0);
    }

    void subscriptionRegisteredAfterDisposeIsCancelledAtOnce() {
        ResourceLifecycleManager manager;
        manager.dispose();
        int cancelled = 0;
        manager.registerSubscription([&cancelled] { ++cancelled; });
        QCOMPARE(cancelled, 1);
        QCOMPARE(manager.subscriptionCount(), 0);
    }

    // The timer is registered first, yet the subscription is cancelled first. The second dispose()
    // adds nothing to the log.
    void disposeTwiceCancelsOnce() {
        QStringList log;
        LoggedTimer timer(QStringLiteral("t"), &log);
        ResourceLifecycleManager manager;
        manager.registerTimer(&timer);
        manager.registerSubscription([&log] { log.append(QStringLiteral("cancel s")); });
        manager.dispose();
        manager.dispose();
        QCOMPARE(log, (QStringList{QStringLiteral("cancel s"), QStringLiteral("stop t")}));
    }

    // cancelTimer() stops the timer it is given even if that timer was never registered; the
    // registered timer and the subscription stay.
    void cancelUnknownTimerLeavesTheLists() {
        QStringList log;
        LoggedTimer kept(QStringLiteral("kept"), &log);
        LoggedTimer stranger(QStringLiteral("stranger"), &log);
        ResourceLifecycleManager manager;
        manager.registerTimer(&kept);
        manager.registerSubscription([] {});
        manager.cancelTimer(&stranger);
        QCOMPARE(log, QStringList{QStringLiteral("stop stranger")});
        QCOMPARE(manager.timerCount(), 1);
        QCOMPARE(manager.subscriptionCount(), 1);
        manager.cancelTimer(&kept);
        QCOMPARE(manager.timerCount(), 0);
    }

    // Registration alternates as t1, s1, t2, s2, and the log reads s1, s2, t1, t2: the kind comes
    // first, then the order of registration within it.
    void subscriptionsBeforeTimersInOrder() {
        QStringList log;
        LoggedTimer first(QStringLiteral("t1"), &log);
        LoggedTimer second(QStringLiteral("t2"), &log);
        ResourceLifecycleManager manager;
        manager.registerTimer(&first);
        manager.registerSubscription([&log] { log.append(QStringLiteral("cancel s1")); });
        manager.registerTimer(&second);
        manager.registerSubscription([&log] { log.append(QStringLiteral("cancel s2")); });
        manager.dispose();
        QCOMPARE(log, (QStringList{QStringLiteral("cancel s1"), QStringLiteral("cancel s2"),
                                   QStringLiteral("stop t1"), QStringLiteral("stop t2")}));
    }

    // The callback registers a timer while dispose() is still running. That timer is stopped
    // exactly once and doesn't remain in the list.
    void registrationDuringDisposeIsCancelledAtOnce() {
        QStringList log;
        LoggedTimer late(QStringLiteral("late"), &log);
        ResourceLifecycleManager manager;
        manager.registerSubscription([&] {
            log.append(QStringLiteral("cancel s"));
            manager.registerTimer(&late);
        });
        manager.dispose();
        QCOMPARE(log, (QStringList{QStringLiteral("cancel s"), QStringLiteral("stop late")}));
        QCOMPARE(manager.timerCount(), 0);
    }

    // A subscription can also be a Qt connection, which dispose() disconnects. The two names must
    // differ, because objectNameChanged is emitted only on a real change: "a" is counted, and "b"
    // comes after the disconnect, so calls stays at 1.
    void connectionIsDisconnected() {
        QObject sender;
        int calls = 0;
        ResourceLifecycleManager manager;
        manager.registerSubscription(
            QObject::connect(&sender, &QObject::objectNameChanged, &sender, [&calls] { ++calls; }));
        sender.setObjectName(QStringLiteral("a"));
        manager.dispose();
        sender.setObjectName(QStringLiteral("b"));
        QCOMPARE(calls, 1);
    }
};

ZIRV_TEST_MAIN(TestResourceLifecycle)
#include "tst_resource_lifecycle.moc"
