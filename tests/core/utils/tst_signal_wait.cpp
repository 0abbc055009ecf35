#include <QTest>
#include <chrono>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/utils/signal_wait.h"
#include "support/test_main.h"

namespace {

class Sender : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void ready(int value);
};

// What the waiting coroutine saw, kept outside it.
struct Outcome {
    std::optional<bool> happened;
    bool frameGone = false;
};

// Marks the frame's end when the coroutine's locals go.
struct FrameMark {
    Outcome* outcome;
    ~FrameMark() { outcome->frameGone = true; }
};

QCoro::Task<> waitOn(Sender* sender, Outcome& outcome,
                     std::optional<std::chrono::milliseconds> timeout) {
    FrameMark mark{&outcome};
    outcome.happened = co_await waitForSignal(sender, &Sender::ready, timeout);
}

}  // namespace

// A wait for another object's signal ends in every case, and the waiting
// coroutine's frame with it: the signal, the sender's end, the time.
class TestSignalWait : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void everyWaitEnds_data() {
        QTest::addColumn<QString>("end");
        QTest::addColumn<bool>("happened");
        QTest::newRow("the signal") << "signal" << true;
        QTest::newRow("the sender destroyed") << "destroyed" << false;
        QTest::newRow("the time out") << "timeout" << false;
    }
    void everyWaitEnds() {
        QFETCH(QString, end);
        QFETCH(bool, happened);
        auto sender = std::make_unique<Sender>();
        Outcome outcome;
        const std::optional<std::chrono::milliseconds> timeout =
            end == u"timeout" ? std::optional(std::chrono::milliseconds(20)) : std::nullopt;
        QCoro::Task<> waiting = waitOn(sender.get(), outcome, timeout);
        QVERIFY(!outcome.happened);
        if (end == u"signal") {
            Q_EMIT sender->ready(7);
        } else if (end == u"destroyed") {
            sender.reset();
            // Never inside the sender's destructor: from the event loop.
            QVERIFY(!outcome.happened);
        }
        QTRY_COMPARE(outcome.happened, std::optional(happened));
        QVERIFY(outcome.frameGone);
        QVERIFY(waiting.isReady());
        // A signal after the end changes nothing.
        if (sender)
            Q_EMIT sender->ready(8);
        QCOMPARE(outcome.happened, std::optional(happened));
    }
};

ZIRV_TEST_MAIN(TestSignalWait)
#include "tst_signal_wait.moc"
