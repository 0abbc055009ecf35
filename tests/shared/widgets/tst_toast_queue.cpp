#include <QTest>
#include <memory>
#include <utility>

#include "shared/widgets/toast_queue.h"
#include "support/test_clock.h"
#include "support/test_main.h"

namespace {

// What the screen showed: each toast with the times it came and went.
struct Shown {
    QString message;
    qint64 from = -1;
    qint64 to = -1;
    bool operator==(const Shown&) const = default;
};

}  // namespace

class TestToastQueue : public QObject {
    Q_OBJECT

    std::unique_ptr<TestClock> _clock;
    std::unique_ptr<ToastQueue> _queue;
    QList<Shown> _shown;

    void record() {
        connect(_queue.get(), &ToastQueue::currentChanged, this, [this] {
            if (!_shown.isEmpty() && _shown.last().to < 0)
                _shown.last().to = _clock->elapsedMs();
            if (_queue->showing())
                _shown.append({_queue->message(), _clock->elapsedMs(), -1});
        });
    }
    ToastEntry entry(const QString& message, int ms = 3000) {
        ToastEntry e;
        e.message = message;
        e.duration = std::chrono::milliseconds(ms);
        return e;
    }
    void runOut() {
        while (_clock->advanceToNextTimer()) {
        }
    }

private Q_SLOTS:
    void init() {
        _clock = std::make_unique<TestClock>();
        _queue = std::make_unique<ToastQueue>(*_clock);
        _shown.clear();
        record();
    }
    void cleanup() {
        _queue.reset();
        _clock.reset();
    }

    // One at a time, in order, 100 ms apart, each for its own duration;
    // equal texts are shown twice.
    void timeline_data() {
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QList<int>>("durations");
        QTest::addColumn<QList<Shown>>("expected");
        QTest::newRow("a burst of three")
            << QStringList{"a", "b", "c"} << QList<int>{3000, 3000, 3000}
            << QList<Shown>{{"a", 0, 3000}, {"b", 3100, 6100}, {"c", 6200, 9200}};
        QTest::newRow("2 s behind 3 s") << QStringList{"long", "short"} << QList<int>{3000, 2000}
                                        << QList<Shown>{{"long", 0, 3000}, {"short", 3100, 5100}};
        QTest::newRow("equal texts twice") << QStringList{"same", "same"} << QList<int>{3000, 3000}
                                           << QList<Shown>{{"same", 0, 3000}, {"same", 3100, 6100}};
    }
    void timeline() {
        QFETCH(QStringList, messages);
        QFETCH(QList<int>, durations);
        QFETCH(QList<Shown>, expected);
        for (int i = 0; i < messages.size(); ++i)
            _queue->show(entry(messages[i], durations[i]));
        runOut();
        QCOMPARE(_shown, expected);
        QVERIFY(!_queue->busy());
    }

    // A toast asked for in the 100 ms gap waits for the gap's end.
    void aToastAskedForInTheGapWaits() {
        _queue->show(entry("first"));
        _clock->advance(3050);
        QVERIFY(!_queue->showing());
        QVERIFY(_queue->busy());
        _queue->show(entry("second"));
        QVERIFY(!_queue->showing());
        runOut();
        QCOMPARE(_shown, (QList<Shown>{{"first", 0, 3000}, {"second", 3100, 6100}}));
    }

    // Tapped at 1 s: the action runs once, the toast goes at once, the next
    // follows 100 ms later for its full duration (the first one's timer
    // does not cut it short).
    void anActionRunsOnceAndTheNextFollows() {
        int runs = 0;
        ToastEntry withAction = entry("failed", 4000);
        withAction.actionLabel = QStringLiteral("Retry");
        withAction.onAction = [&runs] { ++runs; };
        _queue->show(std::move(withAction));
        _queue->show(entry("next"));
        QCOMPARE(_queue->actionLabel(), QStringLiteral("Retry"));
        _clock->advance(1000);
        const int serial = _queue->serial();
        _queue->triggerAction(serial);
        _queue->triggerAction(serial);
        QCOMPARE(runs, 1);
        QVERIFY(!_queue->showing());
        runOut();
        QCOMPARE(runs, 1);
        QCOMPARE(_shown, (QList<Shown>{{"failed", 0, 1000}, {"next", 1100, 4100}}));
    }

    // Moved to another clock 1 s into its toast (or 50 ms into the gap): the
    // old clock no longer paces anything, and on the new one what was
    // running starts over while the toast waiting keeps its turn.
    void anotherClockTakesOverThePacing_data() {
        QTest::addColumn<qint64>("movedAt");
        QTest::addColumn<QList<Shown>>("expected");
        QTest::newRow("while a toast shows")
            << qint64(1000) << QList<Shown>{{"first", 0, 4000}, {"second", 4100, 7100}};
        QTest::newRow("in the gap")
            << qint64(3050) << QList<Shown>{{"first", 0, 3000}, {"second", 3150, 6150}};
    }
    void anotherClockTakesOverThePacing() {
        QFETCH(qint64, movedAt);
        QFETCH(QList<Shown>, expected);
        _queue->show(entry("first"));
        _queue->show(entry("second"));
        _clock->advance(movedAt);
        // The recording reads the times off _clock: the new one from now on.
        std::unique_ptr<TestClock> old = std::exchange(_clock, std::make_unique<TestClock>());
        _clock->advance(movedAt);
        _queue->setClock(*_clock);
        old->advance(10'000);
        QCOMPARE(_queue->waiting(), 1);
        runOut();
        QCOMPARE(_shown, expected);
        QVERIFY(!_queue->busy());
    }

    // The four kinds carry their icons; showInfo has no second line.
    void theKindsCarryTheirIcons() {
        _queue->showSuccess(QStringLiteral("saved"), QStringLiteral("line"));
        QCOMPARE(_queue->icon(), QStringLiteral("success"));
        QCOMPARE(_queue->secondaryText(), QStringLiteral("line"));
        QCOMPARE(_queue->durationMs(), 3000);
        _queue->showError(QStringLiteral("e"));
        _queue->showWarning(QStringLiteral("w"));
        _queue->showInfo(QStringLiteral("i"));
        QCOMPARE(_queue->waiting(), 3);
        QStringList icons;
        connect(_queue.get(), &ToastQueue::currentChanged, this, [&] {
            if (_queue->showing())
                icons << _queue->icon();
        });
        runOut();
        QCOMPARE(icons, (QStringList{"error", "warning", "info"}));
    }
};

ZIRV_TEST_MAIN(TestToastQueue)
#include "tst_toast_queue.moc"
