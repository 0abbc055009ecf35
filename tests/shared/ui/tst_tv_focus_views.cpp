#include <QGuiApplication>
#include <QKeyEvent>
#include <QPropertyAnimation>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "core/providers/layout_mode.h"
#include "shared/ui/tv_focus_scroll_helper.h"
#include "support/view_test_main.h"

Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)

namespace {

// Presses (and releases) a key on the view's focused item, as the keyboard would.
void key(QQuickView& view, int key, bool autoRepeat = false) {
    QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier,
                   key == Qt::Key_Return ? QStringLiteral("\r") : QString(), autoRepeat);
    QGuiApplication::sendEvent(&view, &down);
    if (!autoRepeat) {
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QGuiApplication::sendEvent(&view, &up);
    }
}

// Delegates of a view have no QObject parent: search the item tree.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name) {
            return child;
        }
        if (QQuickItem* found = findItem(child, name)) {
            return found;
        }
    }
    return nullptr;
}

}  // namespace

class TestTvFocusViews : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> _view;

    bool load(const char* file) {
        _view = std::make_unique<QQuickView>();
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        _view->setSource(
            QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/") + QLatin1String(file)));
        if (_view->status() != QQuickView::Ready) {
            qWarning() << _view->errors();
            return false;
        }
        _view->show();
        _view->requestActivate();
        return QTest::qWaitForWindowActive(_view.get());
    }
    QQuickItem* item(const char* name) const {
        return _view->rootObject()->findChild<QQuickItem*>(QLatin1String(name));
    }
    QQuickItem* pointOf(const char* name) const {
        QQuickItem* view = item(name);
        return view ? view->property("focusPoint").value<QQuickItem*>() : nullptr;
    }
    int count(const char* property) const {
        return _view->rootObject()->property(property).toInt();
    }
    QString focusedView() const {
        for (QQuickItem* up = _view->activeFocusItem(); up; up = up->parentItem()) {
            if (!up->objectName().isEmpty()) {
                return up->objectName();
            }
        }
        return QString();
    }

private Q_SLOTS:
    void init() { ProcessLayoutMode::instance().setMode(QStringLiteral("tv")); }
    void cleanup() {
        _view.reset();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
    }

    // Holding Return down activates once: the repeats are no activations.
    void holdingReturnActivatesOnce() {
        QVERIFY(load("TvViews.qml"));
        QQuickItem* point = pointOf("withAction");
        QVERIFY(point);
        point->forceActiveFocus();
        QVERIFY(point->property("focused").toBool());
        key(*_view, Qt::Key_Return);
        QCOMPARE(count("presses"), 1);
        key(*_view, Qt::Key_Return);
        key(*_view, Qt::Key_Return, true);
        key(*_view, Qt::Key_Return, true);
        QCOMPARE(count("presses"), 2);
        QCOMPARE(count("unhandledReturns"), 2);  // the repeats pass on
        key(*_view, Qt::Key_Select);
        QCOMPARE(count("presses"), 3);
        key(*_view, Qt::Key_Space);
        QCOMPARE(count("presses"), 3);
    }

    // Return on a highlight without an action goes no further.
    void returnWithoutAnActionIsConsumed() {
        QVERIFY(load("TvViews.qml"));
        pointOf("withoutAction")->forceActiveFocus();
        key(*_view, Qt::Key_Return);
        QCOMPARE(count("unhandledReturns"), 0);
        QCOMPARE(count("presses"), 0);
    }

    // Outside TV mode the views are their bare children.
    void outsideTvModeReturnDoesNothing() {
        ProcessLayoutMode::instance().setMode(QStringLiteral("desktop"));
        QVERIFY(load("TvViews.qml"));
        QQuickItem* point = pointOf("withAction");
        QVERIFY(!point->activeFocusOnTab());
        point->forceActiveFocus();
        QVERIFY(!point->property("focused").toBool());
        key(*_view, Qt::Key_Return);
        QCOMPARE(count("presses"), 0);
        QCOMPARE(count("unhandledReturns"), 1);
    }

    void sizes_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QSizeF>("button");
        QTest::addColumn<QSizeF>("padded");
        QTest::addColumn<QSizeF>("safeArea");
        QTest::addColumn<QPointF>("safeChild");
        QTest::newRow("tv") << "tv" << QSizeF(48, 48) << QSizeF(112, 52) << QSizeF(150, 140)
                            << QPointF(60, 60);
        QTest::newRow("desktop") << "desktop" << QSizeF(20, 10) << QSizeF(100, 40) << QSizeF(30, 20)
                                 << QPointF(0, 0);
    }
    // TvFocusableButton is at least 48 by 48 in TV mode and its child's size
    // otherwise; TvSafeArea adds 60 on every side in TV mode.
    void sizes() {
        QFETCH(QString, mode);
        QFETCH(QSizeF, button);
        QFETCH(QSizeF, padded);
        QFETCH(QSizeF, safeArea);
        QFETCH(QPointF, safeChild);
        ProcessLayoutMode::instance().setMode(mode);
        QVERIFY(load("TvViews.qml"));
        QCOMPARE(item("smallButton")->size(), button);
        QCOMPARE(item("padded")->size(), padded);
        QCOMPARE(item("safeArea")->size(), safeArea);
        QQuickItem* child = item("safeChild");
        QCOMPARE(child->position(), safeChild);
        QCOMPARE(child->size(), QSizeF(30, 20));
    }

    void theButtonTapsOnReturn() {
        QVERIFY(load("TvViews.qml"));
        pointOf("smallButton")->forceActiveFocus();
        key(*_view, Qt::Key_Return);
        QCOMPARE(count("taps"), 1);
    }

    // The layout mode is asked live: a change reaches views already shown.
    void aLayoutChangeReachesShownViews() {
        QVERIFY(load("TvViews.qml"));
        QCOMPARE(item("smallButton")->size(), QSizeF(48, 48));
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
        QCOMPARE(item("smallButton")->size(), QSizeF(20, 10));
        QVERIFY(!pointOf("smallButton")->activeFocusOnTab());
    }

    // Arrows move among the group's controls; the order numbers decide
    // where the focus enters and where Tab goes; a nested group is one
    // control of the page; disabled and hidden controls are skipped.
    void aGroupMovesTheFocus() {
        QVERIFY(load("TvGroups.qml"));
        auto* page = item("page");
        QVERIFY(page);
        QVERIFY(QMetaObject::invokeMethod(page, "focusFirst"));
        QCOMPARE(focusedView(), QStringLiteral("play"));
        key(*_view, Qt::Key_Tab);
        QCOMPARE(focusedView(), QStringLiteral("shuffle"));
        key(*_view, Qt::Key_Right);
        QCOMPARE(focusedView(), QStringLiteral("play"));
        key(*_view, Qt::Key_Down);
        QCOMPARE(focusedView(), QStringLiteral("card0"));
        key(*_view, Qt::Key_Right);
        QCOMPARE(focusedView(), QStringLiteral("card1"));
        key(*_view, Qt::Key_Right);
        key(*_view, Qt::Key_Right);
        QCOMPARE(focusedView(), QStringLiteral("card2"));
        // Nothing enabled below the row: the focus stays.
        key(*_view, Qt::Key_Down);
        QCOMPARE(focusedView(), QStringLiteral("card2"));
        key(*_view, Qt::Key_Up);
        QCOMPARE(focusedView(), QStringLiteral("play"));
    }

    // At the edge of a group that holds the arrows of an orientation such an
    // arrow stops there; the others go on to the page, and so do other keys.
    void aGroupHoldsTheArrowsAtItsEdge_data() {
        QTest::addColumn<int>("held");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("focused");
        QTest::addColumn<bool>("leftOver");
        const int both = Qt::Horizontal | Qt::Vertical;
        QTest::newRow("both held: right at the end")
            << both << int(Qt::Key_Right) << "last" << false;
        QTest::newRow("both held: down, nothing below")
            << both << int(Qt::Key_Down) << "last" << false;
        QTest::newRow("both held: left moves") << both << int(Qt::Key_Left) << "first" << false;
        QTest::newRow("both held: space goes on") << both << int(Qt::Key_Space) << "last" << true;
        QTest::newRow("row held: right at the end")
            << int(Qt::Horizontal) << int(Qt::Key_Right) << "last" << false;
        QTest::newRow("row held: down goes on")
            << int(Qt::Horizontal) << int(Qt::Key_Down) << "last" << true;
        QTest::newRow("none held: right goes on") << 0 << int(Qt::Key_Right) << "last" << true;
    }
    void aGroupHoldsTheArrowsAtItsEdge() {
        QFETCH(int, held);
        QFETCH(int, key);
        QFETCH(QString, focused);
        QFETCH(bool, leftOver);
        QVERIFY(load("TvHeldArrows.qml"));
        _view->rootObject()->setProperty("held", held);
        pointOf("last")->forceActiveFocus();
        QCOMPARE(focusedView(), QStringLiteral("last"));
        ::key(*_view, key);
        QCOMPARE(focusedView(), focused);
        QCOMPARE(_view->rootObject()->property("leftOver").toList().size(), leftOver ? 1 : 0);
    }

    // One frame after a control takes the focus, the page scrolls it into
    // view and the row centres it.
    void aFocusedControlIsScrolledIntoView() {
        QVERIFY(load("TvScrolling.qml"));
        auto* page = item("page");
        pointOf("low")->forceActiveFocus();
        QVERIFY(!TvFocusScrollHelper::runningAnimation(page, "contentY"));
        QTRY_VERIFY(TvFocusScrollHelper::runningAnimation(page, "contentY"));
        auto* scroll = qobject_cast<QPropertyAnimation*>(
            TvFocusScrollHelper::runningAnimation(page, "contentY"));
        // Further down than one screen and sticking out below: its bottom 20 px above the edge.
        QCOMPARE(scroll->endValue().toDouble(), 1800.0 + 100 - 600 + 20);
        QCOMPARE(scroll->duration(), 200);
        QCOMPARE(scroll->easingCurve().type(), QEasingCurve::OutCubic);

        auto* row = item("row");
        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = findItem(row, QStringLiteral("card3"))));
        card->property("focusPoint").value<QQuickItem*>()->forceActiveFocus();
        QTRY_VERIFY(TvFocusScrollHelper::runningAnimation(row, "contentX"));
        auto* centre = qobject_cast<QPropertyAnimation*>(
            TvFocusScrollHelper::runningAnimation(row, "contentX"));
        QCOMPARE(centre->endValue().toDouble(), 3 * 200.0 + 100 - 500);
        QVERIFY(TvFocusScrollHelper::runningAnimation(page, "contentY"));
    }
};

ZIRV_TEST_VIEW_MAIN(TestTvFocusViews)
#include "tst_tv_focus_views.moc"
