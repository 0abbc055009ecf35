#include <QTest>
#include <coroutine>
#include <memory>
#include <utility>

#include <QCoro/QCoroTask>

#include "core/utils/lifetime_guard.h"
#include "support/settle_void.h"
#include "support/test_main.h"

namespace {

// What a test lets a waiting coroutine go on with; open() resumes it at once,
// inside the caller, as a finishing task resumes the one awaiting it.
class Gate {
public:
    void open() {
        if (std::coroutine_handle<> waiting = std::exchange(_waiting, {})) {
            waiting.resume();
        }
    }
    auto wait() {
        struct Awaiter {
            Gate& gate;
            bool await_ready() const noexcept { return false; }
            void await_suspend(std::coroutine_handle<> waiting) noexcept {
                gate._waiting = waiting;
            }
            void await_resume() const noexcept {}
        };
        return Awaiter{*this};
    }

private:
    std::coroutine_handle<> _waiting;
};

// What the coroutines report, kept outside the owners they work for.
struct Outcome {
    bool resumed = false;
    bool sawOwnerGone = false;
    int touches = 0;
};

// An owner followed through its QPointer.
class ObjectOwner : public QObject {
    Q_OBJECT
public:
    explicit ObjectOwner(Outcome& outcome) : _outcome(outcome) {}
    int touched = 0;

    QCoro::Task<> work(Gate& gate) {
        const LifetimeGuard guard = guardOf(this);
        Outcome& outcome = _outcome;
        co_await gate.wait();
        outcome.resumed = true;
        if (!guard) {
            outcome.sawOwnerGone = true;
            co_return;
        }
        ++touched;
        ++_outcome.touches;
    }

private:
    Outcome& _outcome;
};

// A QObject whose destructor lets its own coroutine go on, as the WebSocket
// manager's does with its waits. While the destructor runs, a QPointer to it
// is still set; a Lifetime ended first says it is going.
class SelfResumingOwner : public QObject {
    Q_OBJECT
public:
    SelfResumingOwner(Outcome& outcome, bool followsLifetime)
        : _outcome(outcome), _followsLifetime(followsLifetime) {}
    ~SelfResumingOwner() override {
        _lifetime.end();
        _gate.open();
    }

    QCoro::Task<> work() {
        const LifetimeGuard guard = _followsLifetime ? guardOf(_lifetime) : guardOf(this);
        Outcome& outcome = _outcome;
        co_await _gate.wait();
        outcome.resumed = true;
        if (!guard) {
            outcome.sawOwnerGone = true;
            co_return;
        }
        ++_outcome.touches;
    }

private:
    Outcome& _outcome;
    bool _followsLifetime;
    Gate _gate;
    Lifetime _lifetime;
};

}  // namespace

class TestLifetimeGuard : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void guardsFollowTheirOwner() {
        auto object = std::make_unique<QObject>();
        const LifetimeGuard onObject = guardOf(object.get());
        auto lifetime = std::make_unique<Lifetime>();
        const LifetimeGuard onLifetime = guardOf(*lifetime);
        QVERIFY(onObject);
        QVERIFY(onLifetime);
        object.reset();
        QVERIFY(!onObject);
        QVERIFY(onLifetime);
        lifetime->end();
        QVERIFY(lifetime->hasEnded());
        QVERIFY(!onLifetime);
        QVERIFY(!guardOf(*lifetime));
        QVERIFY(!guardOf(static_cast<QObject*>(nullptr)));
    }

    // An owner destroyed while its coroutine waits: the coroutine ends
    // without touching it. One that stays is touched as usual.
    void anOwnerGoneDuringTheAwaitIsNotTouched_data() {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("destroyed") << true;
        QTest::newRow("kept") << false;
    }
    void anOwnerGoneDuringTheAwaitIsNotTouched() {
        QFETCH(bool, destroyed);
        Gate gate;
        Outcome outcome;
        auto owner = std::make_unique<ObjectOwner>(outcome);
        auto waiting = startVoid(owner->work(gate));
        QVERIFY(!waiting.isDone());
        if (destroyed) {
            owner.reset();
        }
        gate.open();
        QVERIFY(waiting.isDone());
        QVERIFY(!waiting.failed());
        QVERIFY(outcome.resumed);
        QCOMPARE(outcome.sawOwnerGone, destroyed);
        QCOMPARE(outcome.touches, destroyed ? 0 : 1);
        if (!destroyed) {
            QCOMPARE(owner->touched, 1);
        }
    }

    // A destructor that resumes its own coroutine: only the Lifetime it ends
    // first tells the coroutine; its QPointer still looks alive there.
    void aLifetimeEndedFirstCoversTheDestructor_data() {
        QTest::addColumn<bool>("followsLifetime");
        QTest::newRow("Lifetime") << true;
        QTest::newRow("QPointer") << false;
    }
    void aLifetimeEndedFirstCoversTheDestructor() {
        QFETCH(bool, followsLifetime);
        Outcome outcome;
        auto owner = std::make_unique<SelfResumingOwner>(outcome, followsLifetime);
        auto waiting = startVoid(owner->work());
        QVERIFY(!waiting.isDone());
        owner.reset();
        QVERIFY(waiting.isDone());
        QVERIFY(outcome.resumed);
        QCOMPARE(outcome.sawOwnerGone, followsLifetime);
    }
};

ZIRV_TEST_MAIN(TestLifetimeGuard)
#include "tst_lifetime_guard.moc"
