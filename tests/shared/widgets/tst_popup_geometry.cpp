/*
 * Checks the pure arithmetic that places popups, without a window or QML: which presentation a
 * popup takes, and the size and position of dialogs, menus, sheets and surfaces above or below a
 * trigger. Most tests are tables, where a _data() slot fills the rows and the slot of the same
 * name runs once for each row. The expected numbers are worked out for fixed window sizes, so a
 * changed margin, share or limit in PopupGeometry shows up as a failed row.
 */
#include <QTest>

#include "shared/widgets/popup_geometry.h"
#include "support/test_main.h"

// Lets the test tables carry these types, since QTest stores and fetches column values through the
// meta-type system.
Q_DECLARE_METATYPE(PopupPresentation)
Q_DECLARE_METATYPE(std::optional<double>)

class TestPopupGeometry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The width decides first among wide, middle and narrow: a menu with a trigger is anchored at
    // 1280, a dialog at 1023 and 800, and a sheet at 599 and 400. A plain dialog becomes a sheet
    // only with mobileSheet, and only when narrow.
    void presentation_data() {
        QTest::addColumn<bool>("menu");
        QTest::addColumn<bool>("trigger");
        QTest::addColumn<double>("width");
        QTest::addColumn<bool>("mobileSheet");
        QTest::addColumn<bool>("noMobileSheet");
        QTest::addColumn<PopupPresentation>("expected");
        using P = PopupPresentation;
        QTest::newRow("menu, trigger, 1280")
            << true << true << 1280.0 << false << false << P::anchoredMenu;
        QTest::newRow("menu, trigger, 800")
            << true << true << 800.0 << false << false << P::centredDialog;
        QTest::newRow("menu, trigger, 400")
            << true << true << 400.0 << false << false << P::bottomSheet;
        QTest::newRow("menu, no trigger, 1280")
            << true << false << 1280.0 << false << false << P::centredDialog;
        QTest::newRow("menu, no trigger, 400")
            << true << false << 400.0 << false << false << P::bottomSheet;
        // With the sheet ruled out, a narrow menu goes back to its trigger rather than to the
        // dialog it would be at 800; without a trigger the dialog is all that is left.
        QTest::newRow("menu, trigger, noMobileSheet, 400")
            << true << true << 400.0 << false << true << P::anchoredMenu;
        QTest::newRow("menu, noMobileSheet, 400")
            << true << false << 400.0 << false << true << P::centredDialog;
        QTest::newRow("dialog, 400")
            << false << false << 400.0 << false << false << P::centredDialog;
        QTest::newRow("dialog, mobileSheet, 400")
            << false << false << 400.0 << true << false << P::bottomSheet;
        QTest::newRow("dialog, mobileSheet, 1280")
            << false << false << 1280.0 << true << false << P::centredDialog;
        QTest::newRow("dialog, trigger, 1280")
            << false << true << 1280.0 << false << false << P::centredDialog;
        QTest::newRow("menu, trigger, 1023")
            << true << true << 1023.0 << false << false << P::centredDialog;
        QTest::newRow("menu, trigger, 599")
            << true << true << 599.0 << false << false << P::bottomSheet;
    }
    void presentation() {
        QFETCH(bool, menu);
        QFETCH(bool, trigger);
        QFETCH(double, width);
        QFETCH(bool, mobileSheet);
        QFETCH(bool, noMobileSheet);
        QFETCH(PopupPresentation, expected);
        // Compared as text, so that a failure prints the names of both presentations.
        QCOMPARE(
            toString(PopupGeometry::presentation(menu, trigger, width, mobileSheet, noMobileSheet)),
            toString(expected));
    }

    // Without a width the dialog wants 600, and the window's share caps it: 88 % of 500 is 440,
    // while 88 % of 800 is 704 and leaves the 600 alone. The wide window allows 92 %, so 1000
    // becomes 920. A negative width ends at 0, never as a negative size.
    void dialogWidth_data() {
        QTest::addColumn<std::optional<double>>("width");
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("expected");
        QTest::newRow("600 at 800") << std::optional<double>() << 800.0 << 600.0;
        QTest::newRow("1000 at 1000: 92 %") << std::optional<double>(1000) << 1000.0 << 920.0;
        QTest::newRow("none at 500: 88 %") << std::optional<double>() << 500.0 << 440.0;
        QTest::newRow("none at 400: 352") << std::optional<double>() << 400.0 << 352.0;
        QTest::newRow("400 at 1280") << std::optional<double>(400) << 1280.0 << 400.0;
        QTest::newRow("negative") << std::optional<double>(-5) << 1280.0 << 0.0;
    }
    void dialogWidth() {
        QFETCH(std::optional<double>, width);
        QFETCH(double, window);
        QFETCH(double, expected);
        QCOMPARE(PopupGeometry::dialogWidth(width, window), expected);
    }

    void dialogHeightAndPlace() {
        // 88 % of 800 is 704. The place is plain centring: (800 - 600) / 2 = 100 and (600 - 200) /
        // 2 = 200.
        QCOMPARE(PopupGeometry::dialogMaxHeight(800), 704.0);
        QCOMPARE(PopupGeometry::dialogRect(QSizeF(600, 200), QSizeF(800, 600)),
                 QRectF(100, 200, 600, 200));
    }

    void anchoredMenu_data() {
        QTest::addColumn<QPointF>("trigger");
        QTest::addColumn<QSizeF>("triggerSize");
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<QRectF>("expected");
        // An invalid size stands for "no trigger size" in this table; the test turns it into
        // nullopt, and the menu then opens at the point itself.
        const QSizeF none(-1, -1);
        QTest::newRow("at the trigger's bottom-left")
            << QPointF(100, 50) << QSizeF(40, 30) << QSizeF(200, 160) << QRectF(100, 80, 200, 160);
        QTest::newRow("at a pointer")
            << QPointF(300, 200) << none << QSizeF(150, 100) << QRectF(300, 200, 150, 100);
        // The width is held between 112 and 280, whatever the content asks for, while the height
        // stays as it is.
        QTest::newRow("narrow content: the least width")
            << QPointF(10, 10) << none << QSizeF(60, 40) << QRectF(10, 10, 112, 40);
        QTest::newRow("wide content: the most width")
            << QPointF(10, 10) << none << QSizeF(500, 40) << QRectF(10, 10, 280, 40);
        // The menu keeps 8 px from the window's edge: 1280 - 8 - 200 = 1072 here, and 800 - 8 -
        // 100 = 692 in the next row. It is moved, not made smaller.
        QTest::newRow("near the right edge: moved back inside")
            << QPointF(1250, 100) << none << QSizeF(200, 100) << QRectF(1072, 100, 200, 100);
        QTest::newRow("near the bottom: moved up")
            << QPointF(100, 780) << none << QSizeF(200, 100) << QRectF(100, 692, 200, 100);
    }
    void anchoredMenu() {
        QFETCH(QPointF, trigger);
        QFETCH(QSizeF, triggerSize);
        QFETCH(QSizeF, content);
        QFETCH(QRectF, expected);
        const std::optional<QSizeF> size =
            triggerSize.isValid() ? std::optional<QSizeF>(triggerSize) : std::nullopt;
        QCOMPARE(PopupGeometry::anchoredMenu(trigger, size, content, QSizeF(1280, 800)), expected);
    }

    // The content is not known here, so the size is a fixed 280 × 400. It starts at the trigger's
    // bottom-left corner, or at the point itself when there is no trigger size.
    void menuAnchor() {
        QCOMPARE(PopupGeometry::menuAnchor(QPointF(100, 50), QSizeF(40, 30)),
                 QRectF(100, 80, 280, 400));
        QCOMPARE(PopupGeometry::menuAnchor(QPointF(100, 50), std::nullopt),
                 QRectF(100, 50, 280, 400));
    }

    // The handle adds 20 px to the content, 100 + 20 = 120. A mobileSheet stops at 88 % of the
    // window, 704 of 800, and takes that height too when the content is 0, that is, not known yet.
    // A menu may fill the whole window.
    void sheetHeight_data() {
        QTest::addColumn<bool>("mobileSheet");
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("expected");
        QTest::newRow("mobileSheet, short content: handle and content") << true << 100.0 << 120.0;
        QTest::newRow("mobileSheet, long content: 704 at 800") << true << 2000.0 << 704.0;
        QTest::newRow("mobileSheet, no height told: 704") << true << 0.0 << 704.0;
        QTest::newRow("a menu: handle and content") << false << 180.0 << 200.0;
        QTest::newRow("a long menu: the window") << false << 2000.0 << 800.0;
    }
    void sheetHeight() {
        QFETCH(bool, mobileSheet);
        QFETCH(double, content);
        QFETCH(double, expected);
        QCOMPARE(PopupGeometry::sheetHeight(mobileSheet, content, 800), expected);
    }

    // showBelow's sheet: 88 % of the toolkit's modal sheet at most.
    void belowSheetHeight_data() {
        QTest::addColumn<double>("content");
        QTest::addColumn<double>("expected");
        QTest::newRow("short content: handle and content") << 180.0 << 200.0;
        // 396 is 88 % of 450, and 450 is 9/16 of the 800 px window.
        QTest::newRow("long content: 396 at 800") << 2000.0 << 396.0;
        QTest::newRow("no height told: 396") << 0.0 << 396.0;
    }
    void belowSheetHeight() {
        QFETCH(double, content);
        QFETCH(double, expected);
        QCOMPARE(PopupGeometry::belowSheetHeight(content, 800), expected);
    }

    void above_data() {
        QTest::addColumn<QPointF>("trigger");
        QTest::addColumn<QSizeF>("content");
        QTest::addColumn<double>("safeTop");
        QTest::addColumn<QRectF>("expected");
        // 1280 × 800 window, the trigger 40 × 40.
        QTest::newRow("above and centred on the trigger")
            << QPointF(600, 700) << QSizeF(200, 300) << 0.0 << QRectF(520, 392, 200, 300);
        // 20 - 300 - 8 would lie far above the window, so the top is held at 24 + 8 = 32 and the
        // surface covers its trigger instead of shrinking.
        QTest::newRow("at the top edge: safe inset + 8")
            << QPointF(600, 20) << QSizeF(200, 300) << 24.0 << QRectF(520, 32, 200, 300);
        QTest::newRow("10 px from the right edge: 8 px inside")
            << QPointF(1230, 700) << QSizeF(200, 100) << 0.0 << QRectF(1072, 592, 200, 100);
        // 65 % of 800 is 520, and the bottom still stands 8 px above the trigger: 780 - 8 - 520 =
        // 252.
        QTest::newRow("a long list: 65 % of the screen")
            << QPointF(600, 780) << QSizeF(200, 2000) << 0.0 << QRectF(520, 252, 200, 520);
    }
    void above() {
        QFETCH(QPointF, trigger);
        QFETCH(QSizeF, content);
        QFETCH(double, safeTop);
        QFETCH(QRectF, expected);
        const QSizeF window(1280, 800);
        QCOMPARE(
            PopupGeometry::above(trigger, QSizeF(40, 40), window, window, content, 350, safeTop),
            expected);
    }

    void aboveWiderThanTheWindow() {
        // Wider than the window less 16 px, but not than maxWidth.
        const QSizeF window(300, 800);
        const QRectF r = PopupGeometry::above(QPointF(100, 700), QSizeF(40, 40), window, window,
                                              QSizeF(290, 100), 350, 0);
        // With 8 px on each side only 284 px are free for the 290. The left margin wins and the
        // width stays, so the right edge lies at 298, inside the margin. The limits for x cross in
        // this case, which a plain clamp does not allow.
        QCOMPARE(r.x(), 8.0);
        QCOMPARE(r.width(), 290.0);
    }

    void below_data() {
        QTest::addColumn<QPointF>("trigger");
        QTest::addColumn<QSizeF>("triggerSize");
        QTest::addColumn<double>("width");
        QTest::addColumn<QRectF>("expected");
        // 1280 × 900 window.
        QTest::newRow("104 to 884")
            << QPointF(500, 60) << QSizeF(100, 40) << 300.0 << QRectF(400, 104, 300, 780);
        // The top at 850 + 40 + 4 = 894 is already past 884, so the height stops at 0 instead of
        // going to -10.
        QTest::newRow("near the bottom: height 0")
            << QPointF(500, 850) << QSizeF(100, 40) << 300.0 << QRectF(400, 894, 300, 0);
        // Centring would give 20 - 150 = -130, so x is held at 4; the next row mirrors it with
        // 1280 - 4 - 300 = 976.
        QTest::newRow("at the left edge: 4")
            << QPointF(0, 60) << QSizeF(40, 40) << 300.0 << QRectF(4, 104, 300, 780);
        QTest::newRow("at the right edge")
            << QPointF(1260, 60) << QSizeF(20, 40) << 300.0 << QRectF(976, 104, 300, 780);
    }
    void below() {
        QFETCH(QPointF, trigger);
        QFETCH(QSizeF, triggerSize);
        QFETCH(double, width);
        QFETCH(QRectF, expected);
        QCOMPARE(PopupGeometry::below(trigger, triggerSize, width, QSizeF(1280, 900)), expected);
    }
};

ZIRV_TEST_MAIN(TestPopupGeometry)
#include "tst_popup_geometry.moc"
