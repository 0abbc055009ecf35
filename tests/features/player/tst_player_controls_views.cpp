/*
 * Loads small QML snippets into a QQuickView and checks the items that result, looked up by object
 * name. load builds a new view and engine for a snippet; a test then sets properties on root() in
 * the role of the host page, sends mouse events through the window and reads the items back.
 * Effects that need a layout pass, an animation or a frame are awaited with the QTRY macros, while
 * plain checks cover what must hold already. The layout mode is shared by the whole process, so
 * init and cleanup reset it, and the TV tests set it before they call load.
 */
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "core/providers/layout_mode.h"
#include "support/quick_item_search.h"
#include "support/view_test_main.h"

// The QML modules are static plugins. Naming them here links and registers them, and without that
// the imports that load puts before a snippet would not resolve.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_PlayerPlugin)

// The player's controls under a real window (offscreen) over plain values:
// which buttons the row draws and where, the phone menu's frame-late run,
// the bars' texts and tooltips, the volume slider, the painters' repaints,
// the prompts and the TV focus.
class TestPlayerControlsViews : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> _view;

    // Returns false when the snippet does not compile or the window does not appear in time. Wrap
    // the call in QVERIFY, because the helpers below use the view and its root without checking
    // them.
    bool load(const QByteArray& qml, QSize size = QSize(1280, 800)) {
        _view = std::make_unique<QQuickView>();
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        // The texts of the catalogue, as the app has them.
        _view->engine()->singletonInstance<QObject*>(qmlTypeId("Zirv.Ui", 1, 0, "L10n"));
        // The root object takes the window's size, so a width written on a snippet's root does not
        // last: with the default size it ends up 1280 wide. Snippets that need an item at its
        // natural size put it inside a plain Item.
        _view->setResizeMode(QQuickView::SizeRootObjectToView);
        QQmlComponent component(_view->engine());
        component.setData("import QtQuick\nimport Zirv.Ui\nimport Zirv.Player\n" + qml, QUrl());
        QObject* object = component.create();
        // The errors are printed here because the caller sees just a false result.
        if (!object) {
            qWarning() << component.errors();
            return false;
        }
        _view->setContent(QUrl(), &component, object);
        _view->resize(size);
        _view->show();
        // Mouse events and painting need an exposed window, so the tests start after it has
        // appeared.
        return QTest::qWaitForWindowExposed(_view.get());
    }
    // The snippet's outermost object. Properties and handlers declared on it in the snippet let a
    // test count signals without a C++ receiver.
    QQuickItem* root() const { return _view->rootObject(); }
    // Gives null when no item has the name, and the tests use this to check that a button was not
    // created. Test the result before using it where absence is possible.
    QQuickItem* find(const QString& name) const {
        return findQuickItem(_view->contentItem(), name);
    }
    QQuickItem* shown(const QString& name) const {
        return findShownQuickItem(_view->contentItem(), name);
    }
    QString text(const QString& name) const {
        QQuickItem* item = find(name);
        return item ? item->property("text").toString() : QStringLiteral("<none>");
    }
    // The pointer moved onto a point (entering first).
    void hover(const QPoint& point) {
        // Two different points make sure that the pointer really moves, even if it already rested
        // on the target. For a target on an item's left edge, the first point lies just outside
        // the item.
        QTest::mouseMove(_view.get(), point - QPoint(1, 0));
        QTest::mouseMove(_view.get(), point);
    }
    // Buttons may sit in different parents, so their order is compared in scene coordinates and
    // not by their own x.
    double sceneX(QQuickItem* item) const { return item->mapToScene(QPointF()).x(); }
    QPoint centre(QQuickItem* item) const {
        return item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint();
    }

private Q_SLOTS:
    // Runs before each test function and each table row, so a TV test cannot leave its mode to the
    // next one.
    void init() { ProcessLayoutMode::instance().setMode(QStringLiteral("auto")); }
    void cleanup() {
        // The view goes first, then the objects queued with deleteLater, which would otherwise
        // wait for an event loop. The mode is reset last, when no view is left to react to it.
        // This also runs after a failed check.
        _view.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
    }

    void theAudioButtonSitsBetweenSubtitleAndPlaylist() {
        QVERIFY(
            load("PlayerPlaybackControls { width: 1200; audioTrackCount: 1; "
                 "initialized: true; hasNextEpisode: false }"));
        // The button must not exist at all, which is stronger than being hidden or disabled.
        QVERIFY(!find(QStringLiteral("playerControl_audio")));
        QQuickItem* next = find(QStringLiteral("playerControl_next"));
        // Off but present: the next button keeps its place when there is no next episode.
        QVERIFY(next && !next->isEnabled());
        // No comment controller: both comment buttons off.
        QVERIFY(!find(QStringLiteral("playerControl_comments"))->isEnabled());
        QVERIFY(!find(QStringLiteral("playerControl_commentSettings"))->isEnabled());
        root()->setProperty("audioTrackCount", 2);
        // The macro evaluates its expression again on each try, so find runs anew until the button
        // has been created.
        QTRY_VERIFY(find(QStringLiteral("playerControl_audio")));
        // A new button gets its place in a later layout pass and may first stand at 0, so its
        // position is awaited as well.
        QTRY_VERIFY(sceneX(find(QStringLiteral("playerControl_audio"))) >
                    sceneX(find(QStringLiteral("playerControl_subtitle"))));
        // Can be checked at once, as the wait above has already seen the row laid out.
        QVERIFY(sceneX(find(QStringLiteral("playerControl_audio"))) <
                sceneX(find(QStringLiteral("playerControl_playlist"))));
        // Before initialisation audio and settings are off; the rest work.
        root()->setProperty("initialized", false);
        QTRY_VERIFY(!find(QStringLiteral("playerControl_audio"))->isEnabled());
        QVERIFY(!find(QStringLiteral("playerControl_settings"))->isEnabled());
        QVERIFY(find(QStringLiteral("playerControl_subtitle"))->isEnabled());
        QVERIFY(find(QStringLiteral("playerControl_playlist"))->isEnabled());
        QVERIFY(find(QStringLiteral("playerControl_speed"))->isEnabled());
        QVERIFY(shown(QStringLiteral("playerControl_fullscreen")));
        // The side buttons sit at the right end, on the row's middle line.
        QQuickItem* fullscreen = find(QStringLiteral("playerControl_fullscreen"));
        QQuickItem* row = root();
        QVERIFY(row->height() >= 52);
        // Maps the button's right edge into the row and allows less than a pixel for rounding. The
        // row itself fills the window here, as it is the root object.
        QVERIFY(qAbs(fullscreen->mapToItem(row, QPointF(fullscreen->width(), 0)).x() -
                     row->width()) < 1);
        QVERIFY(qAbs(fullscreen->mapToItem(row, QPointF(0, fullscreen->height() / 2)).y() -
                     row->height() / 2) < 1);
    }

    void theSpeedButtonShowsAnUnusualSpeed() {
        QVERIFY(load("PlayerPlaybackControls { width: 1200; speed: 1.25 }"));
        QQuickItem* speed = find(QStringLiteral("playerControl_speed"));
        QCOMPARE(speed->property("text").toString(), QStringLiteral("1.25x"));
        QCOMPARE(speed->property("weight").toInt(), 600);
        QCOMPARE(speed->property("tint").toString(), QStringLiteral("accent"));
        // A change of looks keeps the buttons (and with them the focus).
        QQuickItem* subtitle = find(QStringLiteral("playerControl_subtitle"));
        // The pointers fetched above stay in use across these changes. If the row were rebuilt
        // instead of updated, the lookups below would return other items, and a focused button
        // would lose its focus.
        root()->setProperty("speed", 1.0);
        root()->setProperty("playing", true);
        QTRY_COMPARE(speed->property("text").toString(), QStringLiteral("1.0x"));
        // Compares the items themselves, not their contents: an equal-looking replacement would
        // fail.
        QCOMPARE(find(QStringLiteral("playerControl_speed")), speed);
        QCOMPARE(find(QStringLiteral("playerControl_subtitle")), subtitle);
    }

    void thePhoneMenuRunsItsRowAFrameAfterClosing() {
        // The snippet counts the playlist signal in a property of its own, so the test can tell
        // "not yet" from "once".
        QVERIFY(
            load("PlayerPlaybackControls { width: 390 ; mobile: true\n"
                 "  property int playlists: 0\n"
                 "  property bool menuOpenAtPlaylist: false\n"
                 "  onPlaylistRequested: { playlists++ }\n"
                 "}",
                 QSize(400, 800)));
        QQuickItem* more = find(QStringLiteral("playerControl_more"));
        QVERIFY(more);
        // On a phone these buttons are left out of the row altogether, as rowButtons decides.
        // Their entries belong to the menu.
        QVERIFY(!find(QStringLiteral("playerControl_subtitle")));
        QVERIFY(!find(QStringLiteral("playerControl_comments")));
        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier, centre(more));
        QTRY_VERIFY(shown(QStringLiteral("playerMenu_playlist")));
        // The row changing underneath does not close the menu.
        root()->setProperty("playing", true);
        // The speed appears in the menu as well as on the row's button, so this changes the open
        // menu's own content and not just the row behind it.
        root()->setProperty("speed", 1.5);
        // Staying open is the absence of an event and leaves nothing to poll for, so a fixed wait
        // gives a wrong close the time to happen.
        QTest::qWait(50);
        QVERIFY(shown(QStringLiteral("playerMenu_playlist")));
        QQuickItem* row = find(QStringLiteral("playerMenu_playlist"));
        // The rows have room on the surface.
        QTRY_VERIFY(row->width() > 100 && row->height() > 0);
        // Calls the row's own run function instead of clicking, so control returns right after it
        // and the next check still falls in the same turn of the event loop.
        QVERIFY(QMetaObject::invokeMethod(row, "run"));
        // Not in the same turn: the menu closes first.
        QCOMPARE(root()->property("playlists").toInt(), 0);
        // The action follows once the event loop runs again. Running it in the same turn would let
        // it act while the menu is still open.
        QTRY_COMPARE(root()->property("playlists").toInt(), 1);
        QTRY_VERIFY(!shown(QStringLiteral("playerMenu_playlist")));
    }

    void theTimeRow_data() {
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("duration");
        QTest::addColumn<QString>("positionText");
        QTest::addColumn<QString>("remaining");
        QTest::addColumn<QString>("total");
        QTest::newRow("zero duration") << 0.0 << 0.0 << "00:00"
                                       << "-0:00"
                                       << " / 00:00";
        // The same figures as in the rules test, this time through the QML properties, which hold
        // milliseconds as real numbers.
        QTest::newRow("3,723 s of 2 h") << 3'723'000.0 << 7'200'000.0 << "01:02:03"
                                        << "-57:57"
                                        << " / 02:00:00";
    }
    void theTimeRow() {
        QFETCH(double, position);
        QFETCH(double, duration);
        QFETCH(QString, positionText);
        QFETCH(QString, remaining);
        QFETCH(QString, total);
        // QByteArray::number writes six significant digits by default, so 7,200,000 becomes
        // 7.2e+06, which QML reads as the same value. A position needing more digits, such as
        // 3,723,456, would be rounded on the way.
        QVERIFY(load("PlayerProgressBar { width: 800; position: " + QByteArray::number(position) +
                     "; duration: " + QByteArray::number(duration) + " }"));
        QCOMPARE(text(QStringLiteral("progressPosition")), positionText);
        QCOMPARE(text(QStringLiteral("progressRemaining")), remaining);
        QCOMPARE(text(QStringLiteral("progressDuration")), total);
        // 0 / 0 would not be a number. The painter must receive a plain 0 for an unknown duration.
        if (duration == 0) {
            QQuickItem* painter = find(QStringLiteral("seekBarPainter"));
            QCOMPARE(painter->property("progress").toDouble(), 0.0);
        }
    }

    void aNetworkSeekIsOrangeAndBoldWithTheSpinner() {
        QVERIFY(
            load("PlayerProgressBar { width: 800; position: 1000; duration: 60000; "
                 "seeking: true }"));
        QQuickItem* position = find(QStringLiteral("progressPosition"));
        // Weight, colour, spinner and the painter's active flag all hang on the one seeking
        // property, so they are checked together.
        QCOMPARE(position->property("font").value<QFont>().weight(), QFont::Bold);
        QCOMPARE(position->property("color").value<QColor>(), QColor::fromRgba(0xFFFFA726));
        QVERIFY(shown(QStringLiteral("progressSeekSpinner")));
        QVERIFY(find(QStringLiteral("seekBarPainter"))->property("active").toBool());
        // The seek is still running. Local playback alone removes the spinner and the bold text,
        // so these marks stand for waiting on the network and not for seeking as such.
        root()->setProperty("localPlayback", true);
        QTRY_VERIFY(!shown(QStringLiteral("progressSeekSpinner")));
        QCOMPARE(position->property("font").value<QFont>().weight(), QFont::Normal);
    }

    void theHoverTooltipStaysInsideTheBar() {
        // The hover state is set through properties, with no pointer involved, so the tooltip can
        // be placed exactly at both ends.
        QVERIFY(
            load("PlayerProgressBar { width: 800; position: 0; duration: 60000; "
                 "hovering: true; hoverPosition: 0 }"));
        QQuickItem* tooltip = shown(QStringLiteral("seekBarTooltip"));
        QVERIFY(tooltip);
        QQuickItem* bar = find(QStringLiteral("seekBar"));
        // Centred on position 0 the tooltip would begin at a negative x. It has to be pushed right
        // to start at the bar's edge.
        QVERIFY(tooltip->mapToItem(bar, QPointF()).x() >= 0);
        root()->setProperty("hoverPosition", 60000);
        // The new text is awaited first; the geometry check after it then belongs to the end
        // position and not to the start.
        QTRY_COMPARE(text(QStringLiteral("seekBarTooltipText")), QStringLiteral("01:00"));
        QVERIFY(tooltip->mapToItem(bar, QPointF(tooltip->width(), 0)).x() <= bar->width());
    }

    void hoveringTheSeekBarReportsThePosition() {
        QVERIFY(
            load("PlayerProgressBar { width: 800; duration: 100000\n"
                 "  property real lastHover: -1\n"
                 "  property real lastSeek: -1\n"
                 "  onHovered: (p) => lastHover = p\n"
                 "  onSeekRequested: (p) => lastSeek = p\n}"));
        QQuickItem* bar = find(QStringLiteral("seekBar"));
        // The snippet asks for 800, but the view stretches its root to 1280. The sum below depends
        // on this width, so it is made certain first.
        QCOMPARE(bar->width(), 1280.0);
        // 320 of 1280 is a quarter, which makes 25,000 of the 100,000 ms and a marker at 0.25.
        const QPoint quarter = bar->mapToScene(QPointF(320, bar->height() / 2)).toPoint();
        hover(quarter);
        // The first of hover's two moves lands at 319, a little under 25,000 ms, so the test waits
        // for the second one to be reported.
        QTRY_COMPARE(root()->property("lastHover").toDouble(), 25000.0);
        QCOMPARE(find(QStringLiteral("seekBarPainter"))->property("marker").toDouble(), 0.25);
        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier, quarter);
        QTRY_COMPARE(root()->property("lastSeek").toDouble(), 25000.0);
    }

    void thePainterRepaintsOnlyOnAChange() {
        QVERIFY(load("SeekBarPainter { width: 400; height: 20; progress: 0.5 }"));
        // The first painting comes with a frame, after load has returned.
        QTRY_VERIFY(root()->property("paintCount").toInt() >= 1);
        // The count so far is taken as the base, since showing and resizing the window may paint
        // more than once.
        const int painted = root()->property("paintCount").toInt();
        // The painter's C++ class is not included here, so the signal is named by its text. A
        // wrong name shows up when the test runs, not when it is built.
        QSignalSpy changed(root(), SIGNAL(changed()));
        root()->setProperty("progress", 0.5);
        // Writes the value that active already has. Neither this nor the repeated 0.5 may announce
        // a change, or playback would repaint the bar without need.
        root()->setProperty("active", false);
        QCOMPARE(changed.count(), 0);
        QTest::qWait(50);
        QCOMPARE(root()->property("paintCount").toInt(), painted);
        root()->setProperty("progress", 0.6);
        // One real change must lead to one more painting, counted from the base.
        QTRY_COMPARE(root()->property("paintCount").toInt(), painted + 1);
    }

    void mutingHidesTheVolumeSlider() {
        QVERIFY(
            load("PlayerTopBar { width: 1200; item: ({ Name: \"Film\", SeriesName: \"Show\" }) }"));
        QVERIFY(shown(QStringLiteral("playerVolumeSlider")));
        // With both names given, the title is that of the series and not of the episode.
        QCOMPARE(text(QStringLiteral("playerTitleText")), QStringLiteral("Show"));
        root()->setProperty("muted", true);
        QTRY_VERIFY(!shown(QStringLiteral("playerVolumeSlider")));
        // The slider has to come back after unmuting, so hiding it must not be a one-way step.
        root()->setProperty("muted", false);
        QTRY_VERIFY(shown(QStringLiteral("playerVolumeSlider")));
    }

    void theSliderTooltipReadsTheEnds() {
        // The plain Item takes the stretching, which leaves the slider its own size. The offset of
        // 100 gives room for points outside it on either side.
        QVERIFY(load("Item { VolumeSliderBar { objectName: \"slider\"; x: 100; y: 100 } }"));
        QQuickItem* slider = find(QStringLiteral("slider"));
        QQuickItem* tooltip = find(QStringLiteral("volumeSliderTooltip"));
        // Dragged to the right end (and past it): 200 %, the volume set to 2.
        QSignalSpy volumes(slider, SIGNAL(volumeRequested(double)));
        // The press on the slider starts a drag, which is why the move to 150 below still counts
        // although it lies past the right end.
        QTest::mousePress(_view.get(), Qt::LeftButton, Qt::NoModifier, centre(slider));
        QTest::mouseMove(_view.get(), slider->mapToScene(QPointF(150, 10)).toPoint());
        QTRY_COMPARE(text(QStringLiteral("volumeTooltipText")), QStringLiteral("200%"));
        QVERIFY(tooltip->isVisible());
        QVERIFY(tooltip->mapToItem(slider, QPointF(tooltip->width(), 0)).x() <= slider->width());
        QTest::mouseRelease(_view.get(), Qt::LeftButton, Qt::NoModifier,
                            slider->mapToScene(QPointF(150, 10)).toPoint());
        QTRY_VERIFY(!volumes.isEmpty());
        // The last request is what matters, since the press and the move may ask for volumes as
        // well. Past the end the volume stays at 2.
        QCOMPARE(volumes.last().value(0).toDouble(), 2.0);
        // No button is down now: the tooltip follows the pointer and reads 0 % there, although the
        // drag last asked for 200 %.
        hover(slider->mapToScene(QPointF(0, 10)).toPoint());
        QTRY_COMPARE(text(QStringLiteral("volumeTooltipText")), QStringLiteral("0%"));
        QVERIFY(tooltip->mapToItem(slider, QPointF()).x() >= 0);
    }

    void theIndicators_data() {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("label");
        QTest::addColumn<double>("fill");
        // The track is 100 wide, so a fill width reads as a percentage: 0.49 gives 49, and 1.5
        // stops at 100 while the label says 150 %.
        QTest::newRow("1.5") << QByteArray("PlayerVolumeIndicator { volume: 1.5 }") << "volumeUp"
                             << "150%" << 100.0;
        QTest::newRow("0.49") << QByteArray("PlayerVolumeIndicator { volume: 0.49 }")
                              << "volumeDown"
                              << "49%" << 49.0;
        QTest::newRow("0") << QByteArray("PlayerVolumeIndicator { volume: 0 }") << "volumeOff"
                           << "0%" << 0.0;
        QTest::newRow("muted at 0.8")
            << QByteArray("PlayerVolumeIndicator { volume: 0.8; muted: true }") << "volumeOff"
            << "80%" << 80.0;
        // The label rounds 12.5 up to 13 %, but the bar keeps the exact 12.5.
        QTest::newRow("brightness 0.125")
            << QByteArray("PlayerBrightnessIndicator { brightness: 0.125 }") << "brightnessLow"
            << "13%" << 12.5;
    }
    void theIndicators() {
        QFETCH(QByteArray, qml);
        QFETCH(QString, icon);
        QFETCH(QString, label);
        QFETCH(double, fill);
        QVERIFY(load("Item { " + qml + " }"));
        QCOMPARE(find(QStringLiteral("indicatorIcon"))->property("name").toString(), icon);
        QCOMPARE(text(QStringLiteral("indicatorText")), label);
        QCOMPARE(find(QStringLiteral("indicatorFill"))->width(), fill);
    }

    void aNamelessNextEpisodeShowsHeaderAndBar() {
        QVERIFY(
            load("Item { NextEpisodePrompt { objectName: \"prompt\"; countdown: 0.5; "
                 "episodeNumber: 3 } }"));
        // The prompt is given a number but no name, so the name line must go instead of leaving an
        // empty gap.
        QVERIFY(!shown(QStringLiteral("nextEpisodeName")));
        QQuickItem* fill = find(QStringLiteral("countdownFill"));
        // Measured against the fill's parent, so the check holds at whatever width the prompt has.
        QCOMPARE(fill->width(), fill->parentItem()->width() / 2);
        find(QStringLiteral("prompt"))->setProperty("countdown", 1.0);
        // A countdown of 1 means an empty bar, as in countdownFill. This settles the direction,
        // which the half above leaves open.
        QTRY_COMPARE(fill->width(), 0.0);
    }

    void theSkipOverlayPrefersTheIntroAndIgnoresAPressWhileFading() {
        // Both are offered at once, and two separate counters show which request a press sends.
        QVERIFY(
            load("PlayerSkipOverlay { introOffered: true; creditsOffered: true\n"
                 "  property int intros: 0\n  property int credits: 0\n"
                 "  onSkipIntroRequested: intros++\n  onSkipCreditsRequested: credits++\n}"));
        // This is a translated text, so it depends on load having set up the L10n singleton, and
        // it changes with the catalogue.
        QCOMPARE(text(QStringLiteral("skipOverlayLabel")), QStringLiteral("Skip Intro"));
        QQuickItem* button = find(QStringLiteral("skipOverlayButton"));
        // Waits until the overlay has faded in, so that the press meets a fully shown button.
        QTRY_COMPARE(root()->opacity(), 1.0);
        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier, centre(button));
        QTRY_COMPARE(root()->property("intros").toInt(), 1);
        QCOMPARE(root()->property("credits").toInt(), 0);
        // Withdrawn: it fades out over 300 ms and a press meanwhile does nothing.
        root()->setProperty("creditsOffered", false);
        // Credits were withdrawn first on purpose of the order: with the intro gone while credits
        // were still offered, the label would turn to the credits for a moment, and the check for
        // "Skip Intro" below could not hold.
        root()->setProperty("introOffered", false);
        // 100 ms falls inside the 300 ms fade, and the next line makes sure of it: at opacity 0 or
        // 1 the press would prove nothing about fading.
        QTest::qWait(100);
        QVERIFY(root()->opacity() > 0 && root()->opacity() < 1);
        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier, centre(button));
        // Long enough for a wrong signal to arrive, short enough to leave the overlay within its
        // fade.
        QTest::qWait(20);
        QCOMPARE(root()->property("intros").toInt(), 1);
        QCOMPARE(root()->property("credits").toInt(), 0);
        // Nothing is offered any more, yet the label must stay readable until the overlay is gone.
        QCOMPARE(text(QStringLiteral("skipOverlayLabel")), QStringLiteral("Skip Intro"));
        QTRY_COMPARE(root()->opacity(), 0.0);
    }

    void aParentLogoLoadsUnderItsItem() {
        QVERIFY(
            load("PlayerLogoTitle { width: 400\n"
                 "  item: ({ Id: \"ep-1\", Name: \"Pilot\", SeriesName: \"Show\",\n"
                 "           ParentLogoImageTag: \"tag-9\", ParentLogoItemId: \"series-1\" })\n"
                 "  logoAddress: function (id, tag) { return \"http://127.0.0.1:9/\" + id + "
                 "\"/\" + tag }\n}"));
        // The address is built from the parent's id with the parent's tag. The episode's own id,
        // "ep-1", would pair the tag with an item it does not belong to.
        QCOMPARE(root()->property("imageUrl").toString(),
                 QStringLiteral("http://127.0.0.1:9/series-1/tag-9"));
        QVERIFY(shown(QStringLiteral("playerLogoImage")));
        // Without a logo: the series name.
        root()->setProperty("item", QVariantMap{{QStringLiteral("Name"), QStringLiteral("Pilot")}});
        QTRY_VERIFY(shown(QStringLiteral("playerTitleText")));
        // This item has no series name either, so the title falls back to its own name.
        QCOMPARE(text(QStringLiteral("playerTitleText")), QStringLiteral("Pilot"));
    }

    void tvFocusesPlayPauseAndDarkensTheFocusedContent() {
        // Has to come before load, so that the controls are created in TV mode and take their
        // focus as they appear.
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        QVERIFY(load("PlayerPlaybackControls { width: 1800; hasNextEpisode: true }",
                     QSize(1920, 1080)));
        // Items receive active focus just in an active window, so without this the waits for
        // "focused" could run out.
        _view->requestActivate();
        QVERIFY(!find(QStringLiteral("playerControl_fullscreen")));
        QQuickItem* play = find(QStringLiteral("playerControl_playPause"));
        // Nobody has pressed a key: the button takes the focus by itself, as playPauseTakesFocus
        // decides for TV.
        QTRY_VERIFY(play->property("focused").toBool());
        QVERIFY(!find(QStringLiteral("playerControl_next"))->property("focused").toBool());
        // White and not the translucent dim of the desktop, since an unfocused TV button takes the
        // full colour.
        QCOMPARE(
            find(QStringLiteral("playerControl_next"))->property("contentColor").value<QColor>(),
            QColor(Qt::white));
    }

    void tvPromptsFocusTheirPrimaryButton_data() {
        QTest::addColumn<QByteArray>("qml");
        QTest::addColumn<QString>("primary");
        // The primary button of this prompt is the one named nextEpisodeSkip. Each prompt stands
        // alone in its scene, so no other control competes for the focus.
        QTest::newRow("next episode") << QByteArray("NextEpisodePrompt {}") << "nextEpisodeSkip";
        QTest::newRow("still watching")
            << QByteArray("StillWatchingPrompt {}") << "stillWatchingContinue";
    }
    void tvPromptsFocusTheirPrimaryButton() {
        QFETCH(QByteArray, qml);
        QFETCH(QString, primary);
        ProcessLayoutMode::instance().setMode(QStringLiteral("tv"));
        QVERIFY(load("Item { " + qml + " }", QSize(1920, 1080)));
        _view->requestActivate();
        QQuickItem* button = find(primary);
        QTRY_VERIFY(button->property("focused").toBool());
        // The button exposes its label item as a property, so the drawn colour can be read without
        // searching by name.
        QQuickItem* label = button->property("label").value<QQuickItem*>();
        // The same dark as in the rules test: black at alpha 0.87, about 222 of 255, which is de
        // in hexadecimal. Comparing the 8-bit name avoids differences in QColor's finer 16-bit
        // channels.
        QCOMPARE(label->property("color").value<QColor>().name(QColor::HexArgb),
                 QStringLiteral("#de000000"));
    }
};

ZIRV_TEST_VIEW_MAIN(TestPlayerControlsViews)
#include "tst_player_controls_views.moc"
