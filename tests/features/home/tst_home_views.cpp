/*
 * Shows the QML host pages in a real window over the fixture's fake server, then checks what is on
 * screen and which requests went out. A test sets its routes and the layout mode first and then
 * calls load, which fills _app and _view; after that it finds items by their object names. Rows
 * are built and filled over many turns of the event loop, so a result is waited for, and a thing
 * that must not happen is given some time before it is checked.
 */
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSet>
#include <QTest>
#include <memory>
#include <optional>

#include <QtQml/qqmlextensionplugin.h>

#include "core/foundation/ordered_json.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/layout_mode.h"
#include "core/providers/locale_notifier.h"
#include "features/home/home_fixture.h"
#include "features/home/home_view_host.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/zirv_image_provider.h"
#include "support/quick_items.h"
#include "support/view_test_main.h"

// The macro refers to the plugin of a statically linked QML module. Without it the linker may drop
// the plugin, and the engine would not find the module's types.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_HomePlugin)

using Json = HomeFixture::Json;

// The standard layout on screen: rows far below are not built, nor asked
// for, until the list comes near them; an empty or failed row takes no room.
class TestHomeViews : public QObject {
    Q_OBJECT

    std::optional<HomeFixture> _f;
    // Declared between the fixture and the view: members are destroyed in reverse order, so the
    // view goes before the app scope and the scope before the fixture, as in cleanup.
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<QQuickView> _view;

    // Showing the page sends the first requests, so routes that a test replaces must be in place
    // before this call.
    bool load(const QString& host = QStringLiteral("StandardHost.qml")) {
        return showHomeHost(*_f, _app, _view, QStringLiteral(ZIRV_QML_DIR "/") + host);
    }
    // The libraries whose latest items were asked for. A set, so a repeated request for one row
    // counts once and the size is the number of rows that asked. A request without a ParentId
    // would show up as an empty id.
    QSet<QString> latestAsked() const {
        QSet<QString> ids;
        for (const RecordedRequest& r :
             _f->server.requestsTo(_f->userPath(QStringLiteral("/Items/Latest"))))
            ids << r.queryValue(QStringLiteral("ParentId")).value_or(QString());
        return ids;
    }
    QQuickItem* find(const QString& name) const { return findNamedItem(_view->rootObject(), name); }
    // Ids are the prefix and the index: latest("a", 4) gives a0 to a3. A count of 0 gives an empty
    // list, which is how a test serves an empty row.
    static Json latest(const QString& prefix, int count) {
        Json list = Json::array();
        for (int i = 0; i < count; ++i)
            list.push_back(HomeFixture::serverItem(prefix + QString::number(i), QString(),
                                                   QString(), QString()));
        return list;
    }

    // The user's home sections on the server: `first`, then none.
    void onlyTheFirstSection(const std::string& first) {
        Json custom = Json::object();
        custom["homesection0"] = first;
        // The other six slots are written out as "none", so no slot is left to a default.
        for (int i = 1; i < 7; ++i)
            custom["homesection" + std::to_string(i)] = "none";
        _f->server.on("GET", QStringLiteral("/emby/DisplayPreferences/{id}"))
            .reply(200, Json{{"Id", "user-1"}, {"CustomPrefs", custom}});
    }

private Q_SLOTS:
    void init() { _f.emplace(); }
    void cleanup() {
        // The items on screen may still use the app scope and the fixture's providers, so the view
        // goes first and the fixture last.
        _view.reset();
        _app.reset();
        // The mode belongs to the process; a test that chose TV would otherwise pass it on to the
        // next one.
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
        QVERIFY(dropHomeFixture(_f));
    }

    void aLatestRowFarBelowIsAskedForOnlyWhenNear() {
        QStringList ids;
        // Padded to two digits, lib00 to lib11, so that no id is the beginning of another.
        for (int i = 0; i < 12; ++i)
            ids << QStringLiteral("lib%1").arg(i, 2, 10, QLatin1Char('0'));
        Json views = Json::object();
        views["Items"] = Json::array();
        for (const QString& id : ids) {
            Json v = Json::object();
            v["Id"] = id.toStdString();
            v["Name"] = id.toStdString();
            v["CollectionType"] = "movies";
            views["Items"].push_back(v);
        }
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Views")).reply(200, views);
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/Latest"))
            .handle([](const RecordedRequest& r) {
                // Six items for every library, so that no row is empty. Empty rows take no room,
                // and the last row would then lie near the start and be asked for at once.
                return FakeReply::json(
                    200, latest(r.queryValue(QStringLiteral("ParentId")).value_or(QString()), 6));
            });
        QVERIFY(load());
        QVERIFY(HomeFixture::waitUntil([&] { return latestAsked().contains(ids.first()); }));
        // Time for further rows to ask. Without it the next check would only show that the last
        // row had not asked yet.
        QTest::qWait(300);
        QVERIFY2(!latestAsked().contains(ids.last()), "the last row was asked for at once");
        QVERIFY(latestAsked().size() < ids.size());
        auto* list = qobject_cast<QQuickItem*>(find(QStringLiteral("list")));
        QVERIFY(list);
        // Called by name, since this is a method of the QML list without a public C++ class. It
        // brings the last row near, and its request must follow.
        QMetaObject::invokeMethod(list, "positionViewAtEnd");
        QVERIFY(HomeFixture::waitUntil([&] { return latestAsked().contains(ids.last()); }));
    }

    // A showcase that grows (or shrinks) while the list is at its start
    // stays whole at the list's top; one scrolled away stays where it was.
    void aShowcaseThatChangesItsHeightStaysWholeAtTheStart_data() {
        QTest::addColumn<double>("height");
        QTest::newRow("grows by the banner's dots") << 132.0;
        QTest::newRow("shrinks") << 60.0;
    }
    void aShowcaseThatChangesItsHeightStaysWholeAtTheStart() {
        QFETCH(double, height);
        QVERIFY(load(QStringLiteral("ShowcaseHost.qml")));
        QQuickItem* list = find(QStringLiteral("list"));
        QQuickItem* showcase = nullptr;
        // The item does not exist until the list has built it, so each try looks it up again and
        // keeps what it found.
        QTRY_VERIFY((showcase = find(QStringLiteral("showcase"))));
        // While the rows under it are being built.
        _view->rootObject()->setProperty("showcaseHeight", height);
        // A library card shows that the rows under the showcase are there; their arrival is what
        // could move the list's content.
        QVERIFY(HomeFixture::waitUntil([&] { return find(QStringLiteral("libraryCard0")); }));
        QTRY_COMPARE(showcase->height(), height);
        // Leaves the list time for a late move after the height has settled.
        QTest::qWait(100);
        // The showcase's top in the list's own coordinates: 0 is whole at the top, a negative
        // value would mean that its upper part is cut off.
        QCOMPARE(showcase->mapToItem(list, QPointF(0, 0)).y(), 0.0);
        QVERIFY(!list->property("scrolledUnder").toBool());
    }

    // The user's layout from the server: latest rows only, in the user's
    // library order, without the excluded library.
    void theRowsFollowTheConfiguredLayout() {
        // The order names c, "gone" and a, and b is excluded from the latest rows. "gone" belongs
        // to no library and b drops out, which leaves the row of c above the row of a.
        Json user = Json::object();
        user["Id"] = "user-1";
        user["Name"] = "User";
        user["Configuration"] = {{"OrderedViews", {"c", "gone", "a"}},
                                 {"LatestItemsExcludes", {"b"}},
                                 {"MyMediaExcludes", Json::array()}};
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}")).reply(200, user);
        onlyTheFirstSection("latestmedia");
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/Latest"))
            .handle([](const RecordedRequest& r) {
                return FakeReply::json(
                    200, latest(r.queryValue(QStringLiteral("ParentId")).value_or(QString()), 3));
            });
        QVERIFY(load());
        QQuickItem* first = nullptr;
        QQuickItem* second = nullptr;
        // The wait also covers the absence of the my-media row, which may be on screen until the
        // user's own layout has arrived. The card names hold the library's id and the card's
        // index.
        QVERIFY(HomeFixture::waitUntil([&] {
            first = find(QStringLiteral("latestSection_cCard0"));
            second = find(QStringLiteral("latestSection_aCard0"));
            return first && second && !find(QStringLiteral("myMediaSection"));
        }));
        // The cards lie in different rows, so their positions can be compared only in the scene's
        // coordinates.
        QVERIFY(first->mapToScene({0, 0}).y() < second->mapToScene({0, 0}).y());
        QVERIFY(!find(QStringLiteral("latestSection_b")));
    }

    // The favourites are fetched once when shown; a resize, the theme or the
    // language fetch nothing again.
    void theFavouritesAreNotFetchedAgainOnAResizeOrTheme() {
        // Other requests use the same path, so only those that ask for favourites count, by the
        // parameter or by the filter. A request with both still adds one.
        const auto asked = [&] {
            int n = 0;
            for (const RecordedRequest& r :
                 _f->server.requestsTo(_f->userPath(QStringLiteral("/Items"))))
                n += r.queryValue(QStringLiteral("IsFavorite")).has_value() ||
                     r.queryValue(QStringLiteral("Filters"))
                         .value_or(QString())
                         .contains(u"IsFavorite");
            return n;
        };
        QVERIFY(load(QStringLiteral("FavoritesHost.qml")));
        // One full load of the page is six requests. The later comparison with 6 therefore fails
        // as soon as a single one is repeated.
        QVERIFY(HomeFixture::waitUntil([&] { return asked() == 6; }));
        _view->resize(420, 700);
        QCoro::Task<> theme =
            _f->scope().read(displaySettingsProvider).setTheme(QStringLiteral("light"));
        resultOf(std::move(theme));
        QCoro::Task<> language =
            _f->scope().read(localeProvider).setLocaleByCode(QStringLiteral("ja"));
        resultOf(std::move(language));
        // A repeated fetch would need a moment to go out; comparing at once could miss it.
        QTest::qWait(300);
        QCOMPARE(asked(), 6);
    }

    // Every card of the my-media row shows its library's name under its
    // picture, whole and within the row, in both forms of the row (the
    // buttons' row is the lower), at phone, desktop and TV sizes. The
    // showcase's compact row shows the pictures only, each whole in its row.
    void everyLibraryCardShowsItsName_data() {
        QTest::addColumn<QString>("host");
        QTest::addColumn<QString>("form");
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("width");
        const QString standard = QStringLiteral("StandardHost.qml");
        const QString showcase = QStringLiteral("LibraryShowcaseHost.qml");
        const QString tiles = QStringLiteral("smalllibrarytiles");
        const QString buttons = QStringLiteral("librarybuttons");
        const QString automatic = QStringLiteral("auto");
        const QString tv = QStringLiteral("tv");
        QTest::newRow("tiles, phone") << standard << tiles << automatic << 400;
        QTest::newRow("tiles, desktop") << standard << tiles << automatic << 1280;
        QTest::newRow("tiles, TV") << standard << tiles << tv << 1920;
        QTest::newRow("buttons, phone") << standard << buttons << automatic << 400;
        QTest::newRow("buttons, desktop") << standard << buttons << automatic << 1280;
        QTest::newRow("buttons, wide desktop") << standard << buttons << automatic << 1820;
        QTest::newRow("buttons, TV") << standard << buttons << tv << 1920;
        QTest::newRow("showcase, desktop") << showcase << tiles << automatic << 1280;
        QTest::newRow("showcase, wide desktop") << showcase << buttons << automatic << 1820;
        QTest::newRow("showcase, TV") << showcase << tiles << tv << 1920;
    }
    void everyLibraryCardShowsItsName() {
        QFETCH(QString, host);
        QFETCH(QString, form);
        QFETCH(QString, mode);
        QFETCH(int, width);
        // Decides both what is expected and which object name the cards have: the standard page
        // shows names, the showcase's compact row does not.
        const bool named = host == u"StandardHost.qml";
        // The mode and the section are set before load, so the page is built with them from the
        // start.
        ProcessLayoutMode::instance().setMode(mode);
        onlyTheFirstSection(form.toStdString());
        QVERIFY(load(host));
        // Makes the root item follow the window; otherwise the resize below would change the
        // window and leave the page at its old width.
        _view->setResizeMode(QQuickView::SizeRootObjectToView);
        // Widths above 1280 get a window 1080 high, the others 800. The 1280 row itself is thus
        // still 800 high.
        _view->resize(width, width > 1280 ? 1080 : 800);
        const QString card = named ? QStringLiteral("libraryCard")
                                   : QStringLiteral("bottomLibraryCard");
        // One card for each of the three libraries a, b and c.
        for (int i = 0; i < 3; ++i) {
            QQuickItem* tile = nullptr;
            QVERIFY(HomeFixture::waitUntil([&] {
                // Looked up anew on each try, as the card may not be built yet or may be replaced
                // while the page takes its new size.
                tile = find(card + QString::number(i));
                return tile && quickItemShown(tile);
            }));
            // The showcase's cards have risen into their places.
            QTRY_COMPARE(tile->opacity(), 1.0);
            QQuickItem* picture = findNamedItem(tile, QStringLiteral("mediaCardPicture"));
            // Walks up from the card to the list that holds it. If no parent has that name the
            // loop ends at null, and the check after it fails.
            QQuickItem* row = tile->parentItem();
            while (row && row->objectName() != u"rowList")
                row = row->parentItem();
            QVERIFY(picture && row);
            // The boxes are all mapped to the scene, because the card, its picture and the row
            // each have coordinates of their own.
            const QRectF rowBox = row->mapRectToScene(row->boundingRect());
            const QRectF pictureBox = picture->mapRectToScene(picture->boundingRect());
            QQuickItem* name = findNamedItem(tile, QStringLiteral("mediaCardTitle"));
            if (!named) {
                // Both are fine for the compact row: no title item at all, or one that is not
                // shown.
                QVERIFY(!name || !quickItemShown(name));
                QVERIFY2(pictureBox.bottom() <= rowBox.bottom() && pictureBox.top() >= rowBox.top(),
                         qPrintable(QDebug::toString(pictureBox) + QDebug::toString(rowBox)));
                // The checks after this are about the name, which these cards do not show.
                continue;
            }
            QVERIFY(name);
            QTRY_VERIFY(quickItemShown(name));
            // The index gives the letter: card 0 is "Library a", card 2 "Library c". This also
            // checks the order of the cards.
            QCOMPARE(name->property("text").toString(),
                     QStringLiteral("Library ") + QChar(u'a' + i));
            // The text property keeps the full string even when the label is cut short on screen,
            // so the comparison above cannot tell.
            QVERIFY(!name->property("truncated").toBool());
            // Under the picture, inside the card and inside the row, which clips.
            const QRectF text = name->mapRectToScene(name->boundingRect());
            const QRectF cardBox = tile->mapRectToScene(tile->boundingRect());
            // A label without height would pass the position checks and still show nothing.
            QVERIFY(text.height() > 0);
            QVERIFY(text.top() >= pictureBox.bottom());
            // Checks the sides as well as top and bottom; a name wider than its card fails here.
            QVERIFY2(cardBox.contains(text), qPrintable(QDebug::toString(text)));
            QVERIFY2(text.bottom() <= rowBox.bottom() && text.top() >= rowBox.top(),
                     qPrintable(QDebug::toString(text) + QDebug::toString(rowBox)));
        }
    }

    void anEmptyOrFailedRowIsGoneTitleIncluded() {
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/Latest"))
            .handle([](const RecordedRequest& r) {
                // Three libraries, three answers: a gets four items, b a server error, c an empty
                // list.
                const QString id = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
                if (id == u"b")
                    return FakeReply::text(500, QStringLiteral("broken"));
                return FakeReply::json(200, latest(id, id == u"a" ? 4 : 0));
            });
        QVERIFY(load());
        QQuickItem* failed = nullptr;
        QQuickItem* empty = nullptr;
        // The sections of b and c can be found by name even when hidden, so the test waits until
        // they exist and then looks at their state.
        QVERIFY(HomeFixture::waitUntil([&] {
            failed = find(QStringLiteral("latestSection_b"));
            empty = find(QStringLiteral("latestSection_c"));
            return find(QStringLiteral("latestSection_aCard0")) && failed && empty;
        }));
        // Hidden alone is not enough: a list places its rows by their height, so a hidden row that
        // kept its height would leave a gap.
        QVERIFY(HomeFixture::waitUntil([&] {
            return !failed->isVisible() && failed->implicitHeight() == 0 && !empty->isVisible() &&
                   empty->implicitHeight() == 0;
        }));
        // The good row between them must not go the way of the others.
        QVERIFY(find(QStringLiteral("latestSection_a"))->isVisible());
    }

    // A modal dialog takes every event of the page beneath: a click on its
    // button over a card opens nothing and asks the server nothing for the
    // card's item, and keys go to the dialog even when a control of the page
    // took the focus back. Once it closed, the page hears both again.
    void aModalDialogTakesEveryEventOfThePageBeneath() {
        _f->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/Latest"))
            .handle([](const RecordedRequest& r) {
                const QString id = r.queryValue(QStringLiteral("ParentId")).value_or(QString());
                // Only a has cards, so its first card is the one to click.
                return FakeReply::json(200, latest(id, id == u"a" ? 4 : 0));
            });
        QVERIFY(load(QStringLiteral("ModalDialogHost.qml")));
        QQuickItem* card = nullptr;
        QVERIFY(HomeFixture::waitUntil([&] {
            card = find(QStringLiteral("latestSection_aCard0"));
            return card && card->isVisible() && card->width() > 0;
        }));
        QObject* host = _view->rootObject();
        // Counts requests for the item a0 itself and for paths below it, such as a0/ followed by
        // something more.
        const auto forItem = [&] {
            int n = 0;
            for (const RecordedRequest& r : _f->server.requests())
                n += r.path().endsWith(u"/a0") || r.path().contains(u"/a0/");
            return n;
        };
        // The page may have asked for something of this item while it was built, so the count from
        // before the click is the measure and not zero.
        const int asked = forItem();
        // The middle of the card's width, a third down from its top. Taken before the dialog opens
        // and used again after it has closed, so both clicks hit the same spot.
        const QPoint onCard =
            card->mapToScene(QPointF(card->width() / 2, card->height() / 3)).toPoint();

        QMetaObject::invokeMethod(host, "openDialog");
        QQuickItem* button = nullptr;
        QVERIFY(HomeFixture::waitUntil([&] {
            // Searched from the window's content item, which lies above the root object that find
            // starts from, so a dialog placed outside the page is found too.
            button = findNamedItem(_view->contentItem(), QStringLiteral("dialogButton"));
            return button && button->isVisible();
        }));
        const QRectF buttonRect(button->mapToScene(QPointF(0, 0)), button->size());
        // The test depends on this: if the button did not lie over the card at that point, the
        // click would say nothing about events getting through.
        QVERIFY2(buttonRect.contains(onCard), "the dialog's button does not cover the card");
        // The pointer comes over the spot before the click, as with a real mouse, so hovering is
        // part of the test.
        QTest::mouseMove(_view.get(), onCard);
        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier, onCard);
        // Shows that the click has arrived and gone to the button; only then does the missing tap
        // on the card mean something.
        QTRY_COMPARE(host->property("buttonTaps").toInt(), 1);
        // Time for a late tap or request from the page to show itself.
        QTest::qWait(200);
        QCOMPARE(host->property("itemTaps").toInt(), 0);
        QVERIFY(_f->launcher->opened.isEmpty());
        QCOMPARE(forItem(), asked);

        // Gives the focus back to a control of the page while the dialog is open, the case in
        // which keys would most easily reach the page.
        QMetaObject::invokeMethod(host, "focusPage");
        // Keys that press a control, keys that move the focus and a letter, since a page may
        // handle them in different places.
        for (int key : {int(Qt::Key_Return), int(Qt::Key_Space), int(Qt::Key_Right),
                        int(Qt::Key_Down), int(Qt::Key_F)})
            sendQuickKey(*_view, key);
        QCOMPARE(host->property("pageKeys").toInt(), 0);
        // The dialog is still open, so the zero above was counted under it for all five keys.
        QVERIFY(findNamedItem(_view->contentItem(), QStringLiteral("dialogButton")));

        // Escape closes the dialog; then the page takes keys and clicks again.
        sendQuickKey(*_view, Qt::Key_Escape);
        QTRY_VERIFY(!findNamedItem(_view->contentItem(), QStringLiteral("dialogButton")));
        QMetaObject::invokeMethod(host, "focusPage");
        sendQuickKey(*_view, Qt::Key_Space);
        // The same control and one of the same keys as before, now heard once. So the earlier zero
        // was the dialog's doing and not a page that is deaf to keys.
        QCOMPARE(host->property("pageKeys").toInt(), 1);
        QTest::mouseClick(_view.get(), Qt::LeftButton, Qt::NoModifier, onCard);
        // The same point that went to the button now reaches the card: the first tap it has
        // counted in this test.
        QTRY_COMPARE(host->property("itemTaps").toInt(), 1);
    }
};

ZIRV_TEST_VIEW_MAIN(TestHomeViews, zirv_test::Setup::PathsAndLogger)
#include "tst_home_views.moc"
