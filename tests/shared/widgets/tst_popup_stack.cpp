/*
 * Checks the bookkeeping of open popups without showing any: open() puts a handle on the stack,
 * and closing or deleting the handle takes it off and completes it with a value or with none. The
 * result is watched in two ways, through the closed signal that QML hears and through the
 * coroutine a view model awaits, and both have to agree. Keys go straight to handleKey().
 */
#include <QSignalSpy>
#include <QTest>

#include "shared/widgets/popup_stack.h"
#include "support/pending_task.h"
#include "support/test_main.h"

namespace {

// The awaiter is a named local, so it lives in the coroutine's frame across the suspension. The
// handle is used only before co_await, so it may be deleted while this waits.
QCoro::Task<PopupResult> awaitResult(QPointer<PopupHandle> handle) {
    auto awaiter = handle->wait();
    PopupResult result = co_await awaiter;
    co_return result;
}

}  // namespace

class TestPopupStack : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A handle completes once: the first close wins, QML hears it once and
    // an awaiting view model gets the same result.
    void aHandleCompletesOnce_data() {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("hasValue");
        QTest::newRow("a value") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << true;
        // An invalid QVariant, which is what QML's undefined turns into, counts as no value, while
        // false above is a real answer. Testing the value's truth instead would mix up the two.
        QTest::newRow("undefined: none") << QVariant() << false;
    }
    void aHandleCompletesOnce() {
        QFETCH(QVariant, value);
        QFETCH(bool, hasValue);
        PopupStack stack;
        PopupHandle* handle = stack.open(QStringLiteral("confirm"));
        QSignalSpy closed(handle, &PopupHandle::closed);
        PendingTask<PopupResult> result(awaitResult(handle));
        QVERIFY(!result.isDone());
        handle->close(value);
        handle->close(QStringLiteral("later"));
        handle->dismiss();
        QVERIFY(result.wait());
        QCOMPARE(closed.count(), 1);
        // The signal's second argument tells whether there is a value.
        QCOMPARE(closed.at(0).at(1).toBool(), hasValue);
        QCOMPARE(result.value().has_value(), hasValue);
        if (hasValue)
            QCOMPARE(*result.value(), value);
        QCOMPARE(stack.depth(), 0);
    }

    // A handle that goes before it completed completes with no value.
    void aHandleThatGoesCompletesWithNone() {
        PopupStack stack;
        QPointer<PopupHandle> handle = stack.open(QStringLiteral("dialog"));
        PendingTask<PopupResult> result(awaitResult(handle));
        // Deleted without close(), so the handle's end itself has to wake the waiting coroutine;
        // otherwise the wait below would run out.
        delete handle.data();
        QVERIFY(result.wait());
        QVERIFY(!result.value().has_value());
        QCOMPARE(stack.depth(), 0);
    }

    // Escape closes only the top surface, with no value; a surface that
    // closes takes the ones above it first.
    void escapeClosesOnlyTheTop() {
        PopupStack stack;
        PopupHandle* dialog = stack.open(QStringLiteral("dialog"));
        PopupHandle* confirm = stack.open(QStringLiteral("confirm"));
        QCOMPARE(stack.top(), confirm);
        QSignalSpy dialogClosed(dialog, &PopupHandle::closed);
        QSignalSpy confirmClosed(confirm, &PopupHandle::closed);
        // A key that closes nothing is reported as not handled, and so is Escape on an empty
        // stack.
        QVERIFY(!stack.handleKey(Qt::Key_Return, Qt::NoModifier));
        QVERIFY(stack.handleKey(Qt::Key_Escape, Qt::NoModifier));
        QCOMPARE(confirmClosed.count(), 1);
        QCOMPARE(confirmClosed.at(0).at(1).toBool(), false);
        QCOMPARE(dialogClosed.count(), 0);
        QCOMPARE(stack.top(), dialog);
        QVERIFY(stack.handleKey(Qt::Key_Escape, Qt::NoModifier));
        QCOMPARE(dialogClosed.count(), 1);
        QVERIFY(!stack.handleKey(Qt::Key_Escape, Qt::NoModifier));
        QVERIFY(!stack.dismissTop());
    }

    void aClosingSurfaceTakesThoseAboveFirst() {
        PopupStack stack;
        PopupHandle* dialog = stack.open(QStringLiteral("dialog"));
        PopupHandle* confirm = stack.open(QStringLiteral("confirm"));
        QStringList order;
        connect(dialog, &PopupHandle::closed, this, [&] { order << QStringLiteral("dialog"); });
        connect(confirm, &PopupHandle::closed, this, [&] { order << QStringLiteral("confirm"); });
        dialog->close(QStringLiteral("done"));
        // Both signals arrive within close(), so the order can be checked without running the
        // event loop.
        QCOMPARE(order, (QStringList{"confirm", "dialog"}));
        // Only the surface that was closed gets the value. Both handles are still read after
        // closing, so they must not be deleted inside close().
        QVERIFY(!confirm->result().has_value());
        QCOMPARE(dialog->result(), PopupResult(QStringLiteral("done")));
        QCOMPARE(stack.depth(), 0);
    }
};

ZIRV_TEST_MAIN(TestPopupStack)
#include "tst_popup_stack.moc"
