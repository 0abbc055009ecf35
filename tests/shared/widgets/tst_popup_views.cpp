#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <QWheelEvent>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "core/providers/layout_mode.h"
#include "shared/widgets/popup_stack.h"
#include "shared/widgets/widget_palette.h"
#include "support/toast_recorder.h"
#include "support/view_test_main.h"

Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)

// The shared popups, menu rows, toast layer, rows and scroll views under a
// real window (offscreen): where each surface lies, how it closes, and how
// the rows and views scroll.
class TestPopupViews : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> _view;

    bool load(const char* file, QSize size) {
        _view = std::make_unique<QQuickView>();
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        _view->setResizeMode(QQuickView::SizeRootObjectToView);
        _view->setSource(
            QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/") + QLatin1String(file)));
        if (_view->status() != QQuickView::Ready) {
            qWarning() << _view->errors();
            return false;
        }
        _view->resize(size);
        _view->show();
        _view->requestActivate();
        return QTest::qWaitForWindowExposed(_view.get());
    }
    QObject* root() const { return _view->rootObject(); }
    // Popups live in the overlay, beside the root object: search the window.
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
    QRectF sceneRect(QQuickItem* item) const {
        return QRectF(item->mapToScene(QPointF(0, 0)), item->size());
    }
    QVariant call(const char* method, const QVariant& a = {}, const QVariant& b = {},
                  const QVariant& c = {}) {
        QVariant out;
        if (!a.isValid()) {
            QMetaObject::invokeMethod(root(), method, Q_RETURN_ARG(QVariant, out));
        } else if (!b.isValid()) {
            QMetaObject::invokeMethod(root(), method, Q_RETURN_ARG(QVariant, out),
                                      Q_ARG(QVariant, a));
        } else if (!c.isValid()) {
            QMetaObject::invokeMethod(root(), method, Q_RETURN_ARG(QVariant, out),
                                      Q_ARG(QVariant, a), Q_ARG(QVariant, b));
        } else {
            QMetaObject::invokeMethod(root(), method, Q_RETURN_ARG(QVariant, out),
                                      Q_ARG(QVariant, a), Q_ARG(QVariant, b), Q_ARG(QVariant, c));
        }
        return out;
    }
    int count(const char* property) const { return root()->property(property).toInt(); }
    void click(QQuickItem* item) {
        const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier, centre.toPoint());
    }
    void clickAt(QPoint point) { QTest::mouseClick(_view.get(), Qt::LeftButton, {}, point); }
    void key(int key) {
        QKeyEvent down(QEvent::KeyPress, key, Qt::NoModifier,
                       key == Qt::Key_Return ? QStringLiteral("\r") : QString());
        QGuiApplication::sendEvent(_view.get(), &down);
        QKeyEvent up(QEvent::KeyRelease, key, Qt::NoModifier);
        QGuiApplication::sendEvent(_view.get(), &up);
    }
    void wheel(QPointF at, QPoint angle) {
        QWheelEvent event(at, _view->mapToGlobal(at.toPoint()), QPoint(), angle, Qt::NoButton,
                          Qt::NoModifier, Qt::NoScrollPhase, false);
        QGuiApplication::sendEvent(_view.get(), &event);
    }
    PopupStack* stack() const {
        return _view->engine()->singletonInstance<PopupStack*>(
            qmlTypeId("Zirv.Ui", 1, 0, "PopupStack"));
    }
    // The result the last surface closed with: "none" or the value's text.
    QString lastResult() const {
        if (!root()->property("lastHasValue").toBool())
            return QStringLiteral("none");
        return root()->property("lastValue").toString();
    }

    // In TV mode, the confirmation open with its confirm button focused; null when it is not.
    QQuickItem* confirmFocusedOnTv() {
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        if (!load("Popups.qml", QSize(1920, 1080)) || !call("confirm").toBool())
            return nullptr;
        QQuickItem* confirm = nullptr;
        const bool focused = QTest::qWaitFor([&] {
            confirm = find(QStringLiteral("confirmConfirm"));
            return confirm && confirm->property("focused").toBool();
        });
        return focused ? confirm : nullptr;
    }

private Q_SLOTS:
    void init() { ProcessLayoutMode::instance().setMode(QStringLiteral("auto")); }
    void cleanup() {
        _view.reset();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
    }

    // Each presentation lies where the geometry puts it (the 200 × 160
    // content, 1 px border around it on the framed surfaces).
    void surfaces_data() {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QVariantMap>("options");
        QTest::addColumn<QRectF>("expected");
        const QVariantMap menuAtTrigger{{"variant", "menu"},
                                        {"triggerPosition", QPointF(100, 50)},
                                        {"triggerSize", QSizeF(40, 30)}};
        QTest::newRow("menu, trigger, 1280: anchored")
            << QSize(1280, 800) << "show" << menuAtTrigger << QRectF(100, 80, 202, 162);
        QTest::newRow("menu, trigger, 800: a 600 px dialog")
            << QSize(800, 800) << "show" << menuAtTrigger << QRectF(100, 319, 600, 162);
        QTest::newRow("menu, trigger, 400: a sheet as high as its content")
            << QSize(400, 800) << "show" << menuAtTrigger << QRectF(0, 620, 400, 180);
        QTest::newRow("noMobileSheet, no trigger, 400: 352")
            << QSize(400, 800) << "show"
            << QVariantMap{{"variant", "menu"}, {"noMobileSheet", true}}
            << QRectF(24, 319, 352, 162);
        QTest::newRow("width 1000 at 1000: 920")
            << QSize(1000, 800) << "show" << QVariantMap{{"width", 1000}}
            << QRectF(40, 319, 920, 162);
        QTest::newRow("no width at 500: 440")
            << QSize(500, 800) << "show" << QVariantMap{} << QRectF(30, 319, 440, 162);
        QTest::newRow("mobileSheet at 400 x 800, short content: as high as it")
            << QSize(400, 800) << "show" << QVariantMap{{"mobileSheet", true}}
            << QRectF(0, 620, 400, 180);
        QTest::newRow("mobileSheet at 400 x 800, long content: 704 high")
            << QSize(400, 800) << "show" << QVariantMap{{"mobileSheet", true}, {"tall", true}}
            << QRectF(0, 96, 400, 704);
        QTest::newRow("showAbove at the top edge: 8")
            << QSize(1280, 800) << "above" << QVariantMap{} << QRectF(519, 8, 202, 162);
        QTest::newRow("showBelow: 104 to 884")
            << QSize(1280, 900) << "below" << QVariantMap{} << QRectF(400, 104, 300, 780);
    }
    void surfaces() {
        QFETCH(QSize, window);
        QFETCH(QString, kind);
        QFETCH(QVariantMap, options);
        QFETCH(QRectF, expected);
        QVERIFY(load("Popups.qml", window));
        if (kind == QLatin1String("show"))
            QVERIFY(call("open", options).toBool());
        else if (kind == QLatin1String("above"))
            QVERIFY(call("openAbove", QPointF(600, 20), QSizeF(40, 40)).toBool());
        else
            QVERIFY(call("openBelow", QPointF(500, 60), QSizeF(100, 40), 300).toBool());
        QQuickItem* surface = nullptr;
        QTRY_VERIFY((surface = find(QStringLiteral("surface"))));
        QTRY_COMPARE(sceneRect(surface), expected);
    }

    void confirmResults_data() {
        QTest::addColumn<QString>("how");
        QTest::addColumn<QString>("expected");
        QTest::newRow("confirm") << "confirmConfirm"
                                 << "true";
        QTest::newRow("cancel") << "confirmCancel"
                                << "false";
        QTest::newRow("close button") << "dialogCloseButton"
                                      << "none";
        QTest::newRow("a tap outside") << "outside"
                                       << "none";
        QTest::newRow("Escape") << "escape"
                                << "none";
    }
    void confirmResults() {
        QFETCH(QString, how);
        QFETCH(QString, expected);
        QVERIFY(load("Popups.qml", QSize(1280, 800)));
        QVERIFY(call("confirm").toBool());
        QQuickItem* surface = nullptr;
        QTRY_VERIFY((surface = find(QStringLiteral("surface"))));
        QTRY_VERIFY(surface->isVisible() && surface->opacity() > 0);
        if (how == QLatin1String("outside")) {
            clickAt(QPoint(5, 5));
        } else if (how == QLatin1String("escape")) {
            key(Qt::Key_Escape);
        } else {
            QQuickItem* button = find(how);
            QVERIFY(button);
            click(button);
        }
        QTRY_COMPARE(count("results"), 1);
        QCOMPARE(lastResult(), expected);
        QCOMPARE(count("underneathTaps"), 0);
        QTRY_VERIFY(!find(QStringLiteral("surface")));
        QCOMPARE(stack()->depth(), 0);
    }

    // Outside taps leave a non-dismissible dialog; Escape still closes it,
    // with no value.
    void escapeClosesANonDismissibleDialog() {
        QVERIFY(load("Popups.qml", QSize(1280, 800)));
        QVERIFY(call("open", QVariantMap{{"barrierDismissible", false}}).toBool());
        QTRY_VERIFY(find(QStringLiteral("surface")));
        clickAt(QPoint(5, 5));
        QTest::qWait(0);
        QCOMPARE(count("results"), 0);
        QCOMPARE(stack()->depth(), 1);
        key(Qt::Key_Escape);
        QTRY_COMPARE(count("results"), 1);
        QCOMPARE(lastResult(), QStringLiteral("none"));
    }

    // A confirmation over a dialog: Escape closes only the confirmation.
    void escapeClosesOnlyTheConfirmation() {
        QVERIFY(load("Popups.qml", QSize(1280, 800)));
        QVERIFY(call("open", QVariantMap{{"barrierDismissible", false}}).toBool());
        QVERIFY(call("confirm").toBool());
        QTRY_COMPARE(stack()->depth(), 2);
        QCOMPARE(stack()->top()->kind(), QStringLiteral("confirm"));
        key(Qt::Key_Escape);
        QTRY_COMPARE(stack()->depth(), 1);
        QCOMPARE(stack()->top()->kind(), QStringLiteral("dialog"));
        key(Qt::Key_Escape);
        QTRY_COMPARE(stack()->depth(), 0);
    }

    // A loading confirm action ignores taps and Enter.
    void aLoadingConfirmActionIgnoresTapsAndEnter() {
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        QVERIFY(load("Popups.qml", QSize(1280, 800)));
        QVERIFY(call("openLoading").toBool());
        QQuickItem* action = nullptr;
        QTRY_VERIFY((action = find(QStringLiteral("loadingAction"))));
        QTRY_VERIFY(action->property("focused").toBool());
        QVERIFY(find(QStringLiteral("confirmSpinner"))->isVisible());
        key(Qt::Key_Return);
        click(find(QStringLiteral("confirmButton")));
        QCOMPARE(count("loadingRuns"), 0);
        QCOMPARE(stack()->depth(), 1);
    }

    // In TV mode the confirm button has the first focus.
    void theConfirmButtonHasTheFirstFocusOnTv() {
        QQuickItem* confirm = confirmFocusedOnTv();
        QVERIFY(confirm);
        key(Qt::Key_Return);
        QTRY_COMPARE(count("results"), 1);
        QCOMPARE(lastResult(), QStringLiteral("true"));
    }

    // TV: the confirm button's focus box is the button's own outline; its
    // 8 px of room lie outside the box, on its right.
    void theConfirmFocusBoxSitsOnTheButton() {
        QQuickItem* confirm = confirmFocusedOnTv();
        QVERIFY(confirm);
        QQuickItem* button = find(QStringLiteral("confirmButton"), confirm);
        QCOMPARE(sceneRect(find(QStringLiteral("confirmHighlight"), confirm)), sceneRect(button));
        QCOMPARE(confirm->width(), button->width() + 8);
    }

    // TV: Up from the confirm button focuses the close button, whose icon
    // turns dark on the highlight's light fill.
    void theFocusedCloseButtonDrawsItsIconDark() {
        QQuickItem* confirm = confirmFocusedOnTv();
        QVERIFY(confirm);
        QQuickItem* close = find(QStringLiteral("dialogCloseButton"));
        QQuickItem* icon = find(QStringLiteral("dialogCloseIcon"), close);
        QCOMPARE(icon->property("color").value<QColor>(), WidgetPalette::strongText());
        key(Qt::Key_Up);
        QTRY_VERIFY(close->property("focused").toBool());
        QCOMPARE(icon->property("color").value<QColor>(), WidgetPalette::menuFocusedText());
    }

    // TV: the row with autofocus has the focus; Enter runs it once; the
    // row never closes its menu itself.
    void theAutofocusRowRunsOnceOnEnter() {
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        QVERIFY(load("Popups.qml", QSize(1920, 1080)));
        QVERIFY(call("openMenu").toBool());
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = find(QStringLiteral("autofocusRow"))));
        QTRY_VERIFY(row->property("focused").toBool());
        QVERIFY(!find(QStringLiteral("firstRow"))->property("focused").toBool());
        key(Qt::Key_Return);
        QCOMPARE(count("menuRuns"), 10);
        QCOMPARE(stack()->depth(), 1);
    }

    // Desktop: the hover shade, a tap runs the action.
    void aDesktopRowShadesOnHoverAndRunsOnTap() {
        QVERIFY(load("Popups.qml", QSize(1280, 800)));
        QVERIFY(call("openMenu").toBool());
        QQuickItem* row = nullptr;
        QTRY_VERIFY((row = find(QStringLiteral("firstRow"))));
        QTRY_VERIFY(row->isVisible());
        const QPointF centre = row->mapToScene(QPointF(row->width() / 2, row->height() / 2));
        QTest::mouseMove(_view.get(), centre.toPoint());
        QTRY_VERIFY(row->property("hovered").toBool());
        QCOMPARE(find(QStringLiteral("menuItemBox"), row)->property("color").value<QColor>(),
                 QColor::fromRgbF(1, 1, 1, 0.10).toRgb());
        click(row);
        QCOMPARE(count("menuRuns"), 1);
    }

    // The toast layer lies above the popups and takes input only on its
    // action button: a tap on the card reaches what is under it.
    void theToastTakesInputOnlyOnItsButton() {
        // Whatever toasts the tests before left are run out: this one shows at once.
        ToastRecorder toasts(ToastRecorder::Pacing::Stepped);
        QVERIFY(load("Popups.qml", QSize(1280, 800)));
        call("toast");
        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = find(QStringLiteral("toastCard"))) && card->isVisible());
        QTRY_COMPARE(card->property("rise").toDouble(), 0.0);
        QCOMPARE(sceneRect(card).bottom(), 800.0 - 24);
        clickAt(card->mapToScene(QPointF(6, card->height() / 2)).toPoint());
        QCOMPARE(count("underneathTaps"), 1);
        QVERIFY(card->isVisible());
        click(find(QStringLiteral("toastAction")));
        QCOMPARE(count("actions"), 1);
        QVERIFY(!card->isVisible());
    }

    // A long message wraps at the card's width less its padding and icon,
    // and a card above the frame's bottom inset stands 24 px over it.
    void aLongToastWrapsAtTheCardsWidth_data() {
        QTest::addColumn<double>("inset");
        QTest::newRow("no inset") << 0.0;
        QTest::newRow("over a 56 px bottom navigation") << 56.0;
    }
    void aLongToastWrapsAtTheCardsWidth() {
        // Whatever toasts the tests before left are run out: this one shows at once.
        ToastRecorder toasts(ToastRecorder::Pacing::Stepped);
        QFETCH(double, inset);
        QVERIFY(load("Popups.qml", QSize(1280, 800)));
        root()->setProperty("toastInset", inset);
        call("longToast");
        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = find(QStringLiteral("toastCard"))) && card->isVisible());
        QTRY_COMPARE(card->property("rise").toDouble(), 0.0);
        QCOMPARE(card->width(), 400.0);
        QQuickItem* message = find(QStringLiteral("toastMessage"));
        QCOMPARE(message->width(), 400.0 - 32 - 20 - 12);
        QCOMPARE(find(QStringLiteral("toastSecondary"))->width(), message->width());
        QVERIFY(message->property("lineCount").toInt() >= 2);
        QVERIFY(message->property("contentWidth").toDouble() > 0.75 * message->width());
        QCOMPARE(sceneRect(card).bottom(), 800.0 - 24 - inset);
    }

    // The toast's button works over an open dialog.
    void theToastIsAboveEveryPopup() {
        // Whatever toasts the tests before left are run out: this one shows at once.
        ToastRecorder toasts(ToastRecorder::Pacing::Stepped);
        QVERIFY(load("Popups.qml", QSize(1280, 800)));
        QVERIFY(call("open", QVariantMap{{"barrierDismissible", true}}).toBool());
        QTRY_VERIFY(find(QStringLiteral("surface")));
        call("toast");
        QQuickItem* action = nullptr;
        QTRY_VERIFY((action = find(QStringLiteral("toastAction"))) && action->isVisible());
        QTRY_COMPARE(find(QStringLiteral("toastCard"))->property("rise").toDouble(), 0.0);
        click(action);
        QCOMPARE(count("actions"), 1);
        QCOMPARE(stack()->depth(), 1);
    }

    // 12 posters, 450 per click in a 1,300 px viewport: 1,200 px, clamped
    // at the end.
    void arrowsPageByWholeUnits() {
        QVERIFY(load("Rows.qml", QSize(1300, 800)));
        QQuickItem* row = find(QStringLiteral("row"));
        QQuickItem* right = nullptr;
        QTRY_VERIFY((right = find(QStringLiteral("rowArrowRight"))));
        const double max = row->property("maxOffset").toDouble();
        QCOMPARE(max, 12 * 300.0 + 96 - 1300);
        click(right);
        QTRY_COMPARE(row->property("offset").toDouble(), 1200.0);
        click(right);
        QTRY_COMPARE(row->property("offset").toDouble(), max);
        QVERIFY(!row->property("canScrollRight").toBool());
        click(right);
        QTest::qWait(0);
        QCOMPARE(row->property("offset").toDouble(), max);
        QCOMPARE(count("pageMoves"), 0);
    }

    void noArrowsBelow1024() {
        QVERIFY(load("Rows.qml", QSize(1000, 800)));
        QVERIFY(find(QStringLiteral("row")));
        QVERIFY(!find(QStringLiteral("rowArrowRight")));
        QVERIFY(!find(QStringLiteral("rowArrowLeft")));
    }

    // Cards added to a row that did not scroll make the right arrow available.
    void addedCardsMakeTheRightArrowAvailable() {
        QVERIFY(load("Rows.qml", QSize(1300, 800)));
        root()->setProperty("cards", 3);
        QQuickItem* row = find(QStringLiteral("row"));
        QTRY_VERIFY(!row->property("canScrollRight").toBool());
        root()->setProperty("cards", 12);
        QTRY_VERIFY(row->property("canScrollRight").toBool());
    }

    // A wheel step along the row glides it; the page around hears nothing.
    void aRowScrollsAloneUnderTheWheel() {
        QVERIFY(load("Rows.qml", QSize(1300, 800)));
        QQuickItem* row = find(QStringLiteral("row"));
        wheel(QPointF(650, 150), QPoint(-120, 0));
        QTRY_COMPARE(row->property("offset").toDouble(), 100.0);
        QCOMPARE(count("pageWheels"), 0);
        QCOMPARE(count("pageMoves"), 0);
        QCOMPARE(find(QStringLiteral("page"))->property("contentY").toDouble(), 0.0);
    }

    // One notch glides 100 px in 11 frames; two end 200 px further; at the
    // end nothing keeps running; a jump of the offset stops the glide.
    void theViewGlides() {
        QVERIFY(load("Rows.qml", QSize(1300, 800)));
        QQuickItem* view = find(QStringLiteral("scrollView"));
        auto* controller = view->property("controller").value<QObject*>();
        const QPointF inside(200, 550);
        wheel(inside, QPoint(0, -120));
        QVERIFY(controller->property("gliding").toBool());
        QTRY_VERIFY(!controller->property("gliding").toBool());
        QCOMPARE(view->property("contentY").toDouble(), 100.0);
        QCOMPARE(controller->property("frames").toInt(), 11);

        wheel(inside, QPoint(0, -120));
        wheel(inside, QPoint(0, -120));
        QCOMPARE(controller->property("target").toDouble(), 300.0);
        QTRY_COMPARE(view->property("contentY").toDouble(), 300.0);

        // A fine step scrolls at once.
        wheel(inside, QPoint(0, -12));
        QCOMPARE(view->property("contentY").toDouble(), 310.0);

        // A jump during a glide ends it where the offset is.
        wheel(inside, QPoint(0, -120));
        view->setProperty("contentY", 1000.0);
        QVERIFY(!controller->property("gliding").toBool());
        QCOMPARE(controller->property("target").toDouble(), 1000.0);

        // At the end of the content.
        view->setProperty("contentY", 5000.0 - 300);
        wheel(inside, QPoint(0, -120));
        QVERIFY(!controller->property("gliding").toBool());
        QCOMPARE(view->property("contentY").toDouble(), 4700.0);
    }

    // A drag stops a glide.
    void aDragStopsTheGlide() {
        QVERIFY(load("Rows.qml", QSize(1300, 800)));
        QQuickItem* view = find(QStringLiteral("scrollView"));
        auto* controller = view->property("controller").value<QObject*>();
        const QPoint inside(200, 550);
        wheel(inside, QPoint(0, -1200));
        QVERIFY(controller->property("gliding").toBool());
        QTest::mousePress(_view.get(), Qt::LeftButton, {}, inside);
        for (int i = 1; i <= 10; ++i)
            QTest::mouseMove(_view.get(), inside - QPoint(0, 10 * i), 16);
        QTRY_VERIFY(view->property("dragging").toBool());
        QVERIFY(!controller->property("gliding").toBool());
        QTest::mouseRelease(_view.get(), Qt::LeftButton, {}, inside - QPoint(0, 100));
    }

    // It plays once; setting the flag on again replays nothing; off and on does.
    void anEntryPlaysOnce() {
        QVERIFY(load("Rows.qml", QSize(1300, 800)));
        QQuickItem* entry = find(QStringLiteral("entry"));
        QCOMPARE(entry->property("plays").toInt(), 1);
        QTRY_VERIFY(!entry->property("running").toBool());
        root()->setProperty("entryOn", true);
        QCOMPARE(entry->property("plays").toInt(), 1);
        root()->setProperty("entryOn", false);
        QCOMPARE(entry->property("plays").toInt(), 1);
        root()->setProperty("entryOn", true);
        QCOMPARE(entry->property("plays").toInt(), 2);
    }
};

ZIRV_TEST_VIEW_MAIN(TestPopupViews)
#include "tst_popup_views.moc"
