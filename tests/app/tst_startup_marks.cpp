/*
 * Builds small Qt Quick scenes from QML text and checks what readHomeScene makes of them: whether
 * card rows, and their pictures, count as drawn. The data function lists scene bodies with the two
 * expected answers; the test wraps a body in a 400 by 300 root, loads it through the shared engine
 * and compares both flags. The engine is a member because it has to outlast the items created from
 * it.
 */
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <memory>

#include "app/startup_marks.h"
#include "support/test_main.h"

// How far the home page's first screen has come, read from its items: the
// start-up marks log a frame as "home rows" and "home pictures" by this.
class TestStartupMarks : public QObject {
    Q_OBJECT

    QQmlEngine _engine;

    // The scene of `body` inside a 400x300 root (the window's area).
    std::unique_ptr<QQuickItem> make(const QByteArray& body) {
        QQmlComponent component(&_engine);
        component.setData(
            "import QtQuick\n"
            "Item {\n"
            "  width: 400; height: 300\n"
            "  component PageShimmer: Rectangle {}\n" +
                body + "\n}\n",
            QUrl::fromLocalFile(QStringLiteral("/scene.qml")));
        // create() hands the object to the caller, so the unique_ptr takes it over. A body that
        // does not compile gives null: the errors are printed here and QVERIFY in the test stops
        // the row.
        auto* root = qobject_cast<QQuickItem*>(component.create());
        if (!root)
            qWarning() << component.errors();
        return std::unique_ptr<QQuickItem>(root);
    }

private Q_SLOTS:
    void aSceneIsReadFromWhatShows_data() {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("rows");
        QTest::addColumn<bool>("pictures");
        const QByteArray card =
            "Rectangle { objectName: \"resumeSectionCard0\"; width: 100; "
            "height: 150 }";
        // The page's brace stays open here; a row adds its children and then the closing brace.
        const QByteArray home = "Item { objectName: \"homePage\"; anchors.fill: parent\n";
        QTest::newRow("a card, its picture there") << home + card + "}" << true << true;
        QTest::newRow("no home page") << QByteArray(card) << false << false;
        QTest::newRow("no card yet") << home + "}" << false << false;
        QTest::newRow("a shimmer over the page")
            << home + card + "\nPageShimmer { width: 400; height: 300 } }" << false << false;
        QTest::newRow("a hidden shimmer")
            << home + card + "\nPageShimmer { visible: false; width: 400; height: 300 } }" << true
            << true;
        // Opacity 0 leaves an item's visible property true, so going by visibility alone would
        // count this card.
        QTest::newRow("a card yet to rise in (transparent)")
            << home +
                   "Rectangle { objectName: \"bottomLibraryCard0\"; opacity: 0; width: 100; "
                   "height: 150 } }"
            << false << false;
        // y 320 lies past the window's height of 300, although the card itself is visible and
        // opaque.
        QTest::newRow("a card below the window")
            << home +
                   "Rectangle { objectName: \"latestSection_1Card0\"; y: 320; width: 100; "
                   "height: 150 } }"
            << false << false;
        // The card begins at x 60, inside the window but 10 past the right edge of its 50 wide
        // clipping row.
        QTest::newRow("a card clipped away by its row")
            << home +
                   "Item { clip: true; width: 50; height: 50\n"
                   "Rectangle { objectName: \"bottomLibraryCard0\"; x: 60; width: 100; "
                   "height: 100 } } }"
            << false << false;
        QTest::newRow("a picture's placeholder shown")
            << home + card +
                   "\nLoader { objectName: \"networkPicturePlaceholder\"; width: 100; height: 150; "
                   "active: true; sourceComponent: Rectangle {} } }"
            << true << false;
        // An inactive Loader keeps its name, size and visible flag; having nothing loaded is what
        // tells it from the row above.
        QTest::newRow("a placeholder put away")
            << home + card +
                   "\nLoader { objectName: \"networkPicturePlaceholder\"; width: 100; height: 150; "
                   "active: false; sourceComponent: Rectangle {} } }"
            << true << true;
        // x 400 is the window's right edge, so the placeholder touches the area without
        // overlapping it.
        QTest::newRow("a placeholder beside the window")
            << home + card +
                   "\nLoader { objectName: \"networkPicturePlaceholder\"; x: 400; width: 100; "
                   "height: 150; active: true; sourceComponent: Rectangle {} } }"
            << true << true;
    }
    void aSceneIsReadFromWhatShows() {
        QFETCH(QByteArray, body);
        QFETCH(bool, rows);
        QFETCH(bool, pictures);
        const std::unique_ptr<QQuickItem> root = make(body);
        QVERIFY(root);
        const HomeScene scene = readHomeScene(root.get(), QRectF(0, 0, 400, 300));
        QCOMPARE(scene.rowsDrawn(), rows);
        QCOMPARE(scene.picturesDrawn(), pictures);
    }
};

ZIRV_TEST_GUI_MAIN(TestStartupMarks)
#include "tst_startup_marks.moc"
