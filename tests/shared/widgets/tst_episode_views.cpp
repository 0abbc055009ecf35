/*
 * Loads EpisodeWidgets.qml in a window for each test and inspects the items it finds by object
 * name, through their properties, widths and visibility and not through pixels. init builds the
 * view and cleanup drops it, so a property set in one test or row does not reach the next. Text
 * measuring, list items and picture loading can take some turns of the event loop, hence the QTRY
 * checks. The scene supplies the broken picture, the playlist entry and the progress value, so
 * object names and values there must stay in step with these tests.
 */
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>

#include <QtQml/qqmlextensionplugin.h>

#include "core/utils/app_localizations.h"
#include "support/view_test_main.h"

// A statically linked QML plugin has to be imported by name in the executable; otherwise the
// linker may drop it and its types would not be registered.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)

// The episode widgets under a real (offscreen) window: what the search box
// reports, a season row whose choice is outside the list, a thumbnail whose
// picture fails and a playlist entry.
class TestEpisodeViews : public QObject {
    Q_OBJECT

    std::unique_ptr<QQuickView> _view;

    // Searches depth first through the visual children, which include items made by repeaters, and
    // returns the first match or null. Without a starting item the search covers the whole window,
    // so names used by several widgets need the right parent passed in.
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
    // Returns a copy of the list as it is now, so an earlier result can be kept to compare with
    // later ones.
    QStringList reports() const { return _view->rootObject()->property("reports").toStringList(); }

private Q_SLOTS:
    void init() {
        _view = std::make_unique<QQuickView>();
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        _view->setSource(QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/EpisodeWidgets.qml")));
        // Loading has to have succeeded before the window is shown. On failure the first QML error
        // becomes the message, which names the line at fault in the scene.
        QVERIFY2(_view->status() == QQuickView::Ready,
                 qPrintable(_view->errors().value(0).toString()));
        _view->show();
        QVERIFY(QTest::qWaitForWindowExposed(_view.get()));
    }
    void cleanup() { _view.reset(); }

    // Two letters: two reports; a cursor move: the same text again; clearing: "".
    void theSearchBoxReportsEveryChange() {
        QQuickItem* field = find(QStringLiteral("episodeSearchField"));
        QVERIFY(field);
        // Key clicks go to the window, which passes them to the item with active focus.
        field->forceActiveFocus();
        // Lets reports caused by taking focus arrive before the list is copied, so that the counts
        // below start from a settled number.
        QTest::qWait(50);
        const QStringList before = reports();
        QTest::keyClick(_view.get(), Qt::Key_A);
        // Waiting after each key ties every report to its key press. All sizes are relative to the
        // copy, so reports made before it do not matter.
        QTRY_COMPARE(reports().size(), before.size() + 1);
        QTest::keyClick(_view.get(), Qt::Key_B);
        QTRY_COMPARE(reports().size(), before.size() + 2);
        QCOMPARE(reports().mid(before.size()), (QStringList{"a", "ab"}));
        QTest::keyClick(_view.get(), Qt::Key_Left);
        QTRY_COMPARE(reports().size(), before.size() + 3);
        QCOMPARE(reports().last(), QString("ab"));
        QMetaObject::invokeMethod(field, "clear");
        QTRY_COMPARE(reports().last(), QString());
        // Clearing adds exactly one report: two letters, one cursor move and one clear make 4.
        QCOMPARE(reports().size(), before.size() + 4);
    }

    // The box grows from 140 to hold the episode search hint whole in every
    // language; with less room than that it stops there and cuts the hint.
    void theSearchHintFitsItsBox_data() {
        QTest::addColumn<QString>("locale");
        // Rows come from the supported locales, so a newly added language is checked without
        // touching this test.
        for (const QString& locale : AppLocalizations::supportedLocales())
            QTest::addRow("%s", qPrintable(locale)) << locale;
    }
    void theSearchHintFitsItsBox() {
        QFETCH(QString, locale);
        QQuickItem* box = find(QStringLiteral("search"));
        QQuickItem* hint = find(QStringLiteral("episodeSearchHint"), box);
        QVERIFY(box && hint);
        box->setProperty("hint", AppLocalizations(locale).text("detailSearchEpisodes"));
        // An implicit width above 0 shows that the new text has been measured; the checks below
        // would mean little before that.
        QTRY_VERIFY(hint->property("implicitWidth").toDouble() > 0);
        QVERIFY(box->property("boxWidth").toDouble() >= 140);
        QVERIFY2(!hint->property("truncated").toBool(),
                 qPrintable(hint->property("text").toString()));
        QVERIFY(hint->width() >= hint->property("implicitWidth").toDouble());

        // A limit of 100 lies under the smallest width of 140, and the smallest width wins.
        box->setProperty("maxWidth", 100);
        QCOMPARE(box->property("boxWidth").toDouble(), 140.0);
        box->setProperty("maxWidth", 320);
    }

    void aChoiceOutsideTheListSelectsNoChip() {
        QQuickItem* seasons = find(QStringLiteral("seasons"));
        // Chip 1 is the second of the two looked at below, so its arrival is awaited before the
        // loop.
        QTRY_VERIFY(find(QStringLiteral("seasonChip_1"), seasons));
        for (int i = 0; i < 2; ++i) {
            QQuickItem* chip = find(QStringLiteral("seasonChip_%1").arg(i), seasons);
            QVERIFY(chip);
            QVERIFY(!chip->property("chosen").toBool());
        }
    }

    // A season's name grows its chip up to 240 px; a longer one is cut with
    // an ellipsis there, the chip beside it keeps its name whole.
    void aLongSeasonNameIsCutAtTheChipsWidest() {
        QQuickItem* seasons = find(QStringLiteral("seasons"));
        seasons->setProperty("seasons",
                             QStringList{QStringLiteral("Season 1"),
                                         QStringLiteral("Season 2: The Long Voyage "
                                                        "Home Across the Northern Sea")});
        QQuickItem* label = nullptr;
        // The assignment sits inside the retried condition because replacing the names can replace
        // the chips, so the label is looked up again on each try.
        QTRY_VERIFY((label = find(QStringLiteral("seasonChipLabel"),
                                  find(QStringLiteral("seasonChip_1"), seasons))));
        QTRY_VERIFY(label->property("truncated").toBool());
        QCOMPARE(label->parentItem()->width(), 240.0);
        // The implicit width is what the whole name would need; being narrower than that proves
        // the cut came from the limit.
        QVERIFY(label->width() < label->implicitWidth());
        QQuickItem* first =
            find(QStringLiteral("seasonChipLabel"), find(QStringLiteral("seasonChip_0"), seasons));
        QVERIFY(!first->property("truncated").toBool());
        QCOMPARE(first->width(), first->implicitWidth());
    }

    void aFailedPictureShowsTheNoImageBox() {
        QQuickItem* thumb = find(QStringLiteral("brokenThumb"));
        // Visibility is read only once the box exists, as it may appear only after the load has
        // failed. Ten seconds leave room for a slow failure.
        QTRY_VERIFY_WITH_TIMEOUT(find(QStringLiteral("episodeNoImage"), thumb) &&
                                     find(QStringLiteral("episodeNoImage"), thumb)->isVisible(),
                                 10000);
    }

    void aPlaylistEntryHasNoHoverLayer() {
        QQuickItem* entry = find(QStringLiteral("playlistEntry"));
        QVERIFY(entry);
        QQuickItem* layer = find(QStringLiteral("episodeHoverLayer"), entry);
        QVERIFY(layer);
        QVERIFY(!layer->isVisible());
        QVERIFY(!find(QStringLiteral("episodeMoreButton"), entry)->isVisible());
        // The thumbnail outside the playlist is the counterpart: its layer is visible, so the
        // hidden one above is due to the playlist entry.
        QQuickItem* thumb = find(QStringLiteral("brokenThumb"));
        QVERIFY(find(QStringLiteral("episodeHoverLayer"), thumb)->isVisible());
    }

    // A progress past 100 fills the bar; without a remaining time the bar stands alone.
    void continueWatchingInfo() {
        QQuickItem* info = find(QStringLiteral("continueInfo"));
        QQuickItem* bar = find(QStringLiteral("continueWatchingBar"), info);
        QVERIFY(bar);
        // The fill is taken to be the first child of the bar, so an item added before it in the
        // QML would change what is measured here.
        QCOMPARE(bar->childItems().first()->width(), bar->width());
        QVERIFY(!find(QStringLiteral("continueWatchingRemaining"), info)->isVisible());
    }
};

ZIRV_TEST_VIEW_MAIN(TestEpisodeViews)
#include "tst_episode_views.moc"
