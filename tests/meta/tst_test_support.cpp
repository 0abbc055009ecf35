#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>
#include <stdexcept>

#include <QCoro/QCoroTimer>

#include "support/pending_task.h"
#include "support/settle_void.h"
#include "support/test_main.h"

namespace {

// Throws either before its first suspension or after a real turn of the event loop.
QCoro::Task<int> failing(bool afterATurn) {
    if (afterATurn) {
        QTimer turn;
        turn.setSingleShot(true);
        turn.start(0);
        co_await turn;
    }
    throw std::runtime_error("refused");
}

QCoro::Task<> failingVoid(bool afterATurn) {
    co_await failing(afterATurn);
}

QCoro::Task<int> answer() {
    QTimer turn;
    turn.setSingleShot(true);
    turn.start(0);
    co_await turn;
    co_return 42;
}

}  // namespace

// The helpers every test awaits through: a task that throws ends the wait at
// once, so a failing test fails instead of sitting out the suite's time-out.
class TestTestSupport : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void aThrowingTaskEndsTheWaitAtOnce_data() {
        QTest::addColumn<bool>("afterATurn");
        QTest::newRow("before suspending") << false;
        QTest::newRow("after a turn of the loop") << true;
    }
    void aThrowingTaskEndsTheWaitAtOnce() {
        QFETCH(bool, afterATurn);
        // A bound far below the default wait: the wait must end because the task did.
        auto pending = settle(failing(afterATurn), 1000);
        QVERIFY(pending.isDone());
        QVERIFY(pending.failed());
        QCOMPARE(pending.errorText(), QStringLiteral("refused"));

        auto pendingVoid = settleVoid(failingVoid(afterATurn), 1000);
        QVERIFY(pendingVoid.isDone());
        QCOMPARE(pendingVoid.errorText(), QStringLiteral("refused"));
    }

    void resultOfThrowsTheTasksException_data() { aThrowingTaskEndsTheWaitAtOnce_data(); }
    void resultOfThrowsTheTasksException() {
        QFETCH(bool, afterATurn);
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, resultOf(failing(afterATurn), 1000));
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, resultOf(failingVoid(afterATurn), 1000));
    }

    void resultOfGivesTheValue() { QCOMPARE(resultOf(answer()), 42); }

    // QCoro::waitFor never returns when the awaited task throws: the test
    // would hang until the suite's time-out instead of failing.
    void noTestAwaitsThroughQCoroWaitFor() {
        static const QRegularExpression call(QStringLiteral("QCoro::waitFor\\s*[(<]"));
        QCOMPARE(offendersOf(call, QString()), QStringList());
    }

    // Qt's own mains skip the test environment: a test binary run by hand would then
    // use the user's real data folder.
    void everyTestUsesTheProjectsMain() {
        static const QRegularExpression qtMain(QStringLiteral("^\\s*QTEST_(GUILESS_|APPLESS_)?MAIN\\s*\\("));
        QCOMPARE(offendersOf(qtMain, QStringLiteral("support/")), QStringList());
    }

private:
    // "file:line" of every line below the tests folder matching `pattern`, except in
    // files whose path holds `exempt`.
    static QStringList offendersOf(const QRegularExpression& pattern, const QString& exempt) {
        const QString root = QStringLiteral(ZIRV_TESTS_DIR);
        QDirIterator it(root, {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                        QDirIterator::Subdirectories);
        QStringList offenders;
        int read = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            QFile file(path);
            if (!file.open(QIODevice::ReadOnly)) {
                offenders << path + QStringLiteral(": unreadable");
                continue;
            }
            ++read;
            if (!exempt.isEmpty() && path.contains(exempt))
                continue;
            const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
            for (qsizetype i = 0; i < lines.size(); ++i) {
                if (pattern.match(lines.at(i)).hasMatch())
                    offenders << QStringLiteral("%1:%2").arg(path).arg(i + 1);
            }
        }
        if (read <= 50)
            offenders << QStringLiteral("only %1 files read below %2").arg(read).arg(root);
        return offenders;
    }
};

ZIRV_TEST_MAIN(TestTestSupport)
#include "tst_test_support.moc"
