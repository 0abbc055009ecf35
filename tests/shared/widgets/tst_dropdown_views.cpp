/*
 * Drives the choice control with real mouse and key events and reads the outcome from the QML
 * scene. Each test sets the layout mode if it needs TV, calls load() to build a fresh view from
 * Dropdowns.qml, and then finds items by objectName. The root object of that scene records the
 * reported choices in its singleCalls, multiCalls and multiValues properties, which the tests
 * compare. Items may appear and vanish after the event that caused it, so these changes are
 * awaited rather than checked at once.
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
#include "support/view_test_main.h"

// A statically linked QML plugin has to be imported explicitly, or the linker may drop it and the
// engine would not find its types.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)

// The choice control under a real (offscreen) window: where its list opens,
// how big it is, what a choice reports and when the list closes; in TV mode
// its dialogs.
class TestDropdownViews : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> _view;

    // Returns false when the QML has errors or the window is not exposed in time. The layout mode
    // is set before this call in the TV tests, so the scene is created in that mode.
    bool load() {
        _view = std::make_unique<QQuickView>();
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        // The root item follows the window's size, so resizing the view changes the room the list
        // has to open in.
        _view->setResizeMode(QQuickView::SizeRootObjectToView);
        _view->setSource(QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/Dropdowns.qml")));
        // Errors are printed here because the caller only sees false and could not tell a broken
        // scene from a window that never showed.
        if (_view->status() != QQuickView::Ready) {
            qWarning() << _view->errors();
            return false;
        }
        _view->resize(800, 800);
        _view->show();
        return QTest::qWaitForWindowExposed(_view.get());
    }
    QObject* root() const { return _view->rootObject(); }
    // Searches depth first and returns the first match, or null. The starting item itself is not
    // tested, and a null `from` means the whole window. Names that occur in every dropdown, such
    // as the trigger's, therefore need the dropdown as the starting point.
    QQuickItem* find(const QString& name, QQuickItem* from = nullptr) const {
        if (!from)
            from = _view->contentItem();
        for (QQuickItem* child : from->childItems()) {
            if (child->objectName() == name)
                return child;
            if (QQuickItem* found = find(name, child))
                return found;
        }
        return nullptr;
    }
    // The rectangle in window coordinates, so that items with different parents can be compared
    // edge by edge.
    QRectF sceneRect(QQuickItem* item) const {
        return QRectF(item->mapToScene(QPointF(0, 0)), item->size());
    }
    void click(QQuickItem* item) {
        // On failure QVERIFY returns from this helper only: the test is marked as failed, but its
        // caller carries on.
        QVERIFY(item);
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    // Sends press and release straight to the window, one after the other, without waiting for
    // anything. The item that should react must already have focus, so callers wait for that
    // first.
    void key(int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier,
                       key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QGuiApplication::sendEvent(_view.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QGuiApplication::sendEvent(_view.get(), &up);
    }
    QQuickItem* trigger(const char* dropdown) {
        return find(QStringLiteral("dropdownTrigger"), find(QLatin1String(dropdown)));
    }
    // Opens the list and returns it, or null if it does not appear. The search covers the whole
    // window, not just the dropdown, so it expects no other list to be open.
    QQuickItem* openList(const char* dropdown) {
        click(trigger(dropdown));
        QQuickItem* list = nullptr;
        if (!QTest::qWaitFor([&] { return (list = find(QStringLiteral("dropdownList"))); }))
            return nullptr;
        // The wait above only shows that the item exists. The extra time lets pending events run
        // before a caller reads its position or size.
        QTest::qWait(200);
        return list;
    }

private Q_SLOTS:
    // The layout mode is a process-wide singleton, so it is put back around every test; otherwise
    // a TV test would change the ones after it.
    void init() { ProcessLayoutMode::instance().setMode(QStringLiteral("auto")); }
    void cleanup() {
        // The view goes first, so that no living scene reacts to the change of mode. This also
        // runs after a failed test.
        _view.reset();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
    }

    void listOpensAboveOrBelow_data() {
        QTest::addColumn<double>("below");
        QTest::addColumn<double>("top");
        QTest::addColumn<bool>("above");
        QTest::newRow("200 below, top at 500") << 200.0 << 500.0 << true;
        QTest::newRow("260 below, top at 500") << 260.0 << 500.0 << false;
        QTest::newRow("200 below, top at 100") << 200.0 << 100.0 << false;
    }
    void listOpensAboveOrBelow() {
        QFETCH(double, below);
        QFETCH(double, top);
        QFETCH(bool, above);
        QVERIFY(load());
        QQuickItem* field = trigger("single");
        // The window's height follows so that `below` is left under the trigger.
        root()->setProperty("singleY", top);
        // The trigger's real height is used instead of a fixed number. For the first row the
        // window becomes 700 plus that height.
        const int height = int(top + field->height() + below);
        _view->resize(800, height);
        // The resize may take effect later, and the list must not be opened before the window has
        // the height that decides its side.
        QTRY_COMPARE(_view->height(), height);
        QQuickItem* list = openList("single");
        QVERIFY(list);
        const QRectF t = sceneRect(field);
        const QRectF l = sceneRect(list);
        // On either side the list lines up with the trigger in width and left edge, and a gap of 2
        // separates them.
        QCOMPARE(l.width(), t.width());
        QCOMPARE(l.left(), t.left());
        if (above)
            QCOMPARE(l.bottom(), t.top() - 2);
        else
            QCOMPARE(l.top(), t.bottom() + 2);
    }

    void singleChoiceCallsOnceAndCloses_data() {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        QTest::newRow("another option") << 2 << QStringLiteral("c");
        // Picking the option that is already chosen still reports it once and closes the list.
        QTest::newRow("the current value") << 1 << QStringLiteral("b");
    }
    void singleChoiceCallsOnceAndCloses() {
        QFETCH(int, row);
        QFETCH(QString, expected);
        QVERIFY(load());
        root()->setProperty("singleY", 200);
        QVERIFY(openList("single"));
        click(find(QStringLiteral("dropdownRow%1").arg(row)));
        // The report is read right after the click, while the closing is awaited.
        const QVariantList calls = root()->property("singleCalls").toList();
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().toString(), expected);
        QTRY_VERIFY(!find(QStringLiteral("dropdownList")));
    }

    void multiChoiceAppendsAndStaysOpen() {
        QVERIFY(load());
        QVERIFY(openList("multi"));
        // Rows 2 and 0 are clicked in that order and give "c", "a": the order of picking, not that
        // of the options. Each click reports at once.
        click(find(QStringLiteral("dropdownRow2")));
        click(find(QStringLiteral("dropdownRow0")));
        QCOMPARE(root()->property("multiCalls").toInt(), 2);
        QCOMPARE(root()->property("multiValues").toStringList(),
                 (QStringList{QStringLiteral("c"), QStringLiteral("a")}));
        QVERIFY(find(QStringLiteral("dropdownList")));
        // A second click on row 2 takes "c" out again. Only "a" is left, so the trigger changes to
        // that option's label.
        click(find(QStringLiteral("dropdownRow2")));
        QCOMPARE(root()->property("multiValues").toStringList(), QStringList{QStringLiteral("a")});
        QCOMPARE(find(QStringLiteral("dropdownText"), find(QStringLiteral("multi")))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Alpha"));
    }

    void tapOutsideCloses() {
        QVERIFY(load());
        QVERIFY(openList("multi"));
        // A point near the corner of the 800 by 800 window, which has to stay clear of both the
        // list and the trigger.
        QTest::mouseClick(_view.get(), Qt::LeftButton, {}, QPoint(780, 780));
        QTRY_VERIFY(!find(QStringLiteral("dropdownList")));
    }

    void emptyListSaysSo() {
        QVERIFY(load());
        QQuickItem* list = openList("empty");
        QVERIFY(list);
        // The same minimum height as in the dropdown rules' test, here measured on the real item.
        QCOMPARE(list->height(), 48.0);
        QCOMPARE(find(QStringLiteral("dropdownEmpty"), list)->property("text").toString(),
                 QStringLiteral("No options available"));
    }

    void longListIsCappedAndScrolls() {
        QVERIFY(load());
        QQuickItem* list = openList("many");
        QVERIFY(list);
        QCOMPARE(list->height(), 250.0);
        QQuickItem* rows = find(QStringLiteral("dropdownRows"), list);
        // Content taller than the visible 250 shows that the remaining rows exist and can be
        // scrolled to.
        QVERIFY(rows->property("contentHeight").toDouble() > 250);
    }

    void compactTriggerIsAtLeast140Wide() {
        QVERIFY(load());
        QVERIFY(trigger("compact")->width() >= 140);
    }

    void tvSingleFocusesTheValueAndReportsAfterClosing() {
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        QVERIFY(load());
        root()->setProperty("singleY", 200);
        click(trigger("single"));
        QQuickItem* second = nullptr;
        // The TV dialog has its own row names. Row 1 holds the current value "b" and must gain
        // focus by itself before keys are sent.
        QVERIFY(QTest::qWaitFor([&] { return (second = find(QStringLiteral("dropdownTvRow1"))); }));
        QTRY_VERIFY(second->property("focused").toBool());
        key(Qt::Key_Down);
        QTRY_VERIFY(find(QStringLiteral("dropdownTvRow2"))->property("focused").toBool());
        key(Qt::Key_Return);
        // The report is awaited here, unlike after a click in the ordinary list, because it need
        // not arrive while the key event is handled.
        QTRY_COMPARE(root()->property("singleCalls").toList().size(), 1);
        QCOMPARE(root()->property("singleCalls").toList().first().toString(), QStringLiteral("c"));
        QTRY_VERIFY(!find(QStringLiteral("dropdownTvRow0")));
    }

    void tvMultiCancelsOrConfirms() {
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        QVERIFY(load());
        click(trigger("multi"));
        QQuickItem* row = nullptr;
        QVERIFY(
            QTest::qWaitFor([&] { return (row = find(QStringLiteral("dropdownTvMultiRow0"))); }));
        // Two rows are ticked and then cancelled. Ticks stay inside the dialog until confirmed, so
        // nothing is reported and the values stay empty.
        click(row);
        click(find(QStringLiteral("dropdownTvMultiRow1")));
        click(find(QStringLiteral("dropdownTvCancel")));
        QTRY_VERIFY(!find(QStringLiteral("dropdownTvMultiRow0")));
        QCOMPARE(root()->property("multiCalls").toInt(), 0);
        QVERIFY(root()->property("multiValues").toList().isEmpty());

        // The dialog must reopen without the cancelled ticks. Had they survived, clicking row 1
        // would untick it and leave "a" instead of the expected "b".
        click(trigger("multi"));
        QVERIFY(
            QTest::qWaitFor([&] { return (row = find(QStringLiteral("dropdownTvMultiRow1"))); }));
        click(row);
        click(find(QStringLiteral("dropdownTvConfirm")));
        // Confirming reports the whole selection in a single call, where the ordinary list reports
        // every click.
        QTRY_COMPARE(root()->property("multiCalls").toInt(), 1);
        QCOMPARE(root()->property("multiValues").toStringList(), QStringList{QStringLiteral("b")});
    }
};

ZIRV_TEST_VIEW_MAIN(TestDropdownViews)
#include "tst_dropdown_views.moc"
