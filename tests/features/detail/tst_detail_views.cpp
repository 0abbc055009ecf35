#include <QClipboard>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QSignalSpy>
#include <QTest>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>

#include <QtQml/qqmlextensionplugin.h>

#include "core/api/emby_api.h"
#include "core/cache/app_image_cache_manager.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/home_rows_fixture.h"
#include "core/providers/item_detail_provider.h"
#include "core/providers/layout_mode.h"
#include "core/utils/zirv_config.h"
#include "features/detail/detail_page_view_model.h"
#include "platform/url_opener.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/popup_stack.h"
#include "shared/widgets/zirv_image_provider.h"
#include "support/fake_detail_routes.h"
#include "support/pending_task.h"
#include "support/quick_item_search.h"
#include "support/view_test_main.h"

Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)
Q_IMPORT_QML_PLUGIN(Zirv_DetailPlugin)

namespace {

QQuickItem* findItem(QQuickItem* root, const QString& name) {
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name)
            return child;
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

void clickCentre(QQuickWindow* window, QQuickItem* item) {
    const QPointF centre = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier, centre.toPoint());
}

bool shown(QQuickItem* item) {
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        if (!i->isVisible())
            return false;
    }
    return item != nullptr;
}

// Shown at full opacity: no fade (a popup's entry) runs over it any more.
bool opaque(QQuickItem* item) {
    for (QQuickItem* i = item; i; i = i->parentItem()) {
        if (!i->isVisible() || i->opacity() < 1.0)
            return false;
    }
    return item != nullptr;
}

// Its whole height inside a window `height` high.
bool insideWindow(QQuickItem* item, double height) {
    const double top = item->mapToScene(QPointF(0, 0)).y();
    return top >= 0 && top + item->height() <= height;
}

}  // namespace

// The detail page's views over the view model: the layout and frame each
// window gets, the poster panel, the plain background and the phone
// backdrop sections.
class TestDetailViews : public QObject {
    Q_OBJECT

    std::unique_ptr<HomeRowsFixture> _world;
    std::unique_ptr<ProviderScope> _scope;
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<QQuickView> _view;

    ProviderScope& scope() {
        if (!_scope) {
            _scope = _world->base.makeScope({databaseProvider.overrideWith(_world->database),
                                             serverIdContextProvider.overrideWith(_world->context),
                                             embyApiProvider.overrideWith(_world->api)});
            _app = std::make_unique<AppScope>(*_scope);
        }
        return *_scope;
    }
    QQuickItem* item(const QString& name) const { return findItem(_view->rootObject(), name); }
    // Also in the window's layers over the page (popups).
    QQuickItem* anywhere(const QString& name) const { return findItem(_view->contentItem(), name); }
    // Where `item` lies in the window once the next frame is drawn, if it
    // lies there before that frame too: the layouts have placed it (they do
    // before each frame) and nothing loading has moved it since. None when
    // it moved, or when no frame came.
    std::optional<QPointF> settledAt(QQuickItem* item) {
        const QPointF before = item->mapToScene(QPointF(0, 0));
        QSignalSpy drawn(_view.get(), &QQuickWindow::frameSwapped);
        _view->update();
        if (!drawn.wait(5000))
            return std::nullopt;
        const QPointF after = item->mapToScene(QPointF(0, 0));
        return after == before ? std::optional<QPointF>(after) : std::nullopt;
    }
    // Revealed by `section`, and settled inside the window `height` high.
    bool revealedInside(QQuickItem* section, QQuickItem* item, double height) {
        QVariant revealed;
        QMetaObject::invokeMethod(section, "revealInView", Q_RETURN_ARG(QVariant, revealed));
        const std::optional<QPointF> at = settledAt(item);
        return revealed.toBool() && at && insideWindow(item, height);
    }
    PopupStack* popups() const {
        return _view->engine()->singletonInstance<PopupStack*>(
            qmlTypeId("Zirv.Ui", 1, 0, "PopupStack"));
    }
    DetailPageViewModel* viewModel() const {
        return _view->rootObject()->findChild<DetailPageViewModel*>();
    }
    void load(const QString& itemId, QSize size) {
        scope();
        _view = std::make_unique<QQuickView>();
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        ZirvImageProvider::install(*_view->engine());
        _view->setResizeMode(QQuickView::SizeRootObjectToView);
        _view->setInitialProperties({{QStringLiteral("itemId"), itemId}});
        _view->resize(size);
        _view->setSource(QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/Page.qml")));
        QVERIFY2(_view->status() == QQuickView::Ready,
                 qPrintable(QDebug::toString(_view->errors())));
        _view->show();
        QVERIFY(QTest::qWaitForWindowExposed(_view.get()));
        QTRY_VERIFY(viewModel() && viewModel()->hasItem() && viewModel()->shown()->etag);
    }
    void setDisplay(bool poster, bool posterBackground) {
        DisplaySettingsNotifier& display = scope().read(displaySettingsProvider);
        resultOf(display.setShowPoster(poster));
        resultOf(display.setUsePosterAsDetailBackground(posterBackground));
    }

private Q_SLOTS:
    void init() {
        _world = std::make_unique<HomeRowsFixture>();
        fake_detail::installDetail(_world->server);
    }
    void cleanup() {
        _view.reset();
        _app.reset();
        _scope.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        _world.reset();
        ProcessLayoutMode::instance().setMode(QStringLiteral("auto"));
    }

    void layoutAndFrame_data() {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<int>("width");
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("frame");
        QTest::newRow("auto 1023") << "auto" << 1023 << "detailMobileLayout"
                                   << "detailAppFrame";
        QTest::newRow("auto 1024") << "auto" << 1024 << "detailDesktopLayout"
                                   << "detailAppFrame";
        QTest::newRow("auto 599") << "auto" << 599 << "detailMobileLayout"
                                  << "detailPhoneFrame";
        QTest::newRow("desktop 500") << "desktop" << 500 << "detailDesktopLayout"
                                     << "detailPhoneFrame";
        QTest::newRow("tv 500") << "tv" << 500 << "detailDesktopLayout"
                                << "detailAppFrame";
    }
    void layoutAndFrame() {
        QFETCH(QString, mode);
        QFETCH(int, width);
        QFETCH(QString, layout);
        QFETCH(QString, frame);
        _world->base.settings.config().setString(QStringLiteral("layout_mode"), mode);
        ProcessLayoutMode::instance().setMode(mode);
        load(fake_detail::kMovie, QSize(width, 800));
        QTRY_VERIFY(shown(item(layout)));
        QVERIFY(shown(item(frame)));
    }

    // Without the poster there is no panel and no 48-px gap.
    void posterPanel() {
        load(fake_detail::kMovie, QSize(1280, 800));
        QQuickItem* info = item(QStringLiteral("detailInfoPanel"));
        QTRY_COMPARE(info->x(), 320.0 + 48);
        QVERIFY(shown(item(QStringLiteral("detailPosterPanel"))));
        setDisplay(false, false);
        QTRY_COMPARE(info->x(), 0.0);
        QVERIFY(!shown(item(QStringLiteral("detailPosterPanel"))));
        QVERIFY(!shown(item(QStringLiteral("detailPosterGap"))));
        QCOMPARE(item(QStringLiteral("detailPanelRow"))->x(), 48.0);
    }

    // An item with no backdrop: the plain 0xFF151515 under the gradient and
    // the layer over it.
    void plainBackground() {
        load(fake_detail::kPlain, QSize(1280, 800));
        // (The bottom's middle holds the stream cards: the left margin beside them.)
        const auto colours = [this] {
            const QImage frame = _view->grabWindow();
            QStringList out;
            for (const QPoint at : {QPoint(1270, 790), QPoint(1270, 10), QPoint(20, 780)})
                out << QColor(frame.pixel(at)).name(QColor::HexArgb);
            return out;
        };
        QTRY_COMPARE(colours(), QStringList(3, QStringLiteral("#ff151515")));
    }

    // Phone widths with the setting on: the poster background; from 600 px
    // the backdrop section in its regular form.
    void phoneBackdrop_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("poster");
        QTest::newRow("599") << 599 << true;
        QTest::newRow("600") << 600 << false;
    }
    void phoneBackdrop() {
        QFETCH(int, width);
        QFETCH(bool, poster);
        setDisplay(true, true);
        load(fake_detail::kMovie, QSize(width, 800));
        QTRY_VERIFY(shown(item(poster ? QStringLiteral("detailPosterBackground")
                                      : QStringLiteral("detailBackdropPicture"))));
        QVERIFY(!item(poster ? QStringLiteral("detailBackdropPicture")
                             : QStringLiteral("detailPosterBackground")));
        if (!poster)
            QCOMPARE(item(QStringLiteral("detailBackdropPicture"))->height(), 800 * 0.55);
    }

    // The poster background of a phone window: 0.65 of the window high; the
    // near-black colour without a poster; an episode's series name as text
    // even with the logo setting on; without taglines the meta row 8 px
    // under the title.
    void posterBackground_data() {
        QTest::addColumn<QString>("itemId");
        QTest::addColumn<bool>("logo");
        QTest::addColumn<QString>("title");
        QTest::addColumn<bool>("taglines");
        QTest::newRow("movie with its logo") << fake_detail::kMovie << true << "" << true;
        QTest::newRow("movie, logo setting off")
            << fake_detail::kMovie << false << "The Long Voyage" << true;
        QTest::newRow("episode, logo setting on")
            << fake_detail::kEpisode << true << "Harbour Lights" << true;
        QTest::newRow("no poster, no taglines")
            << fake_detail::kPosterless << false << "The Long Voyage" << false;
        QTest::newRow("no taglines, under the logo")
            << fake_detail::kPosterless << true << "" << false;
    }
    void posterBackground() {
        QFETCH(QString, itemId);
        QFETCH(bool, logo);
        QFETCH(QString, title);
        QFETCH(bool, taglines);
        setDisplay(true, true);
        resultOf(scope().read(displaySettingsProvider).setShowLogoAsTitle(logo));
        load(itemId, QSize(400, 800));
        QQuickItem* block = item(QStringLiteral("detailPosterBackground"));
        QTRY_VERIFY(shown(block));
        QCOMPARE(block->height(), 520.0);
        QQuickItem* text = item(QStringLiteral("posterBackgroundTitle"));
        QQuickItem* logoTitle = item(QStringLiteral("posterBackgroundLogo"));
        QCOMPARE(shown(text), !title.isEmpty());
        QCOMPARE(shown(logoTitle), title.isEmpty());
        if (!title.isEmpty())
            QCOMPARE(text->property("text").toString(), title);
        QCOMPARE(shown(item(QStringLiteral("posterBackgroundTaglines"))), taglines);
        QQuickItem* meta =
            item(itemId == fake_detail::kEpisode ? QStringLiteral("posterBackgroundEpisodeMeta")
                                                 : QStringLiteral("posterBackgroundMeta"));
        QTRY_VERIFY(shown(meta));
        QQuickItem* above = shown(text) ? text : logoTitle;
        // Under the logo: its 12 px, then the gap.
        const double logoGap = shown(logoTitle) ? 12 : 0;
        if (!taglines)
            QTRY_COMPARE(meta->y(), above->y() + above->height() + logoGap + 8);
        QQuickItem* fill = item(QStringLiteral("posterBackgroundFill"));
        if (itemId == fake_detail::kPosterless) {
            // Without a poster nothing is fetched: the colour is there at once.
            QCOMPARE(fill->property("color").value<QColor>().rgba(), 0xFF151515u);
            QVERIFY(item(QStringLiteral("posterBackgroundPicture"))
                        ->property("imageUrl")
                        .toString()
                        .isEmpty());
        }
    }

    // The media information of a movie: its rows, chips that call the page,
    // and the stream row's arrows only on desktop widths.
    void mediaInfo_data() {
        QTest::addColumn<int>("width");
        QTest::newRow("desktop") << 1280;
        QTest::newRow("narrow") << 800;
    }
    void mediaInfo() {
        QFETCH(int, width);
        load(fake_detail::kMovie, QSize(width, 800));
        QQuickItem* section = item(QStringLiteral("BottomMediaInfoSection"));
        QTRY_VERIFY(shown(section));
        for (const char* row : {"mediaInfoRow_studios", "mediaInfoRow_genres", "mediaInfoRow_file",
                                "mediaInfoRow_spec", "mediaInfoRow_added", "mediaInfoRow_links"})
            QVERIFY2(shown(item(QString::fromLatin1(row))), row);
        QTRY_VERIFY(shown(item(QStringLiteral("mediaStreamRow"))));
        QCOMPARE(item(QStringLiteral("streamScrollRight")) != nullptr, width >= 1024);
        QCOMPARE(item(QStringLiteral("streamScrollLeft")) != nullptr, width >= 1024);

        // A chip is pressed once its section, scrolled into view, shows it
        // inside the window and stays: sections still loading above move it,
        // so the section is revealed again until it does.
        const auto tap = [&](const QString& name) {
            QQuickItem* chip = item(name);
            QVERIFY2(chip, qPrintable(name));
            QTRY_VERIFY(revealedInside(section, chip, 800));
            clickCentre(_view.get(), chip);
        };
        QSignalSpy library(viewModel(), &DetailPageViewModel::filteredLibraryRequested);
        QSignalSpy links(viewModel(), &DetailPageViewModel::externalLinkRequested);
        tap(QStringLiteral("mediaInfoChip_genres_1"));
        QTRY_COMPARE(library.size(), 1);
        QCOMPARE(library[0][2].toStringList(), QStringList{QStringLiteral("Crime")});
        QCOMPARE(library[0][3].toStringList(), QStringList{});
        tap(QStringLiteral("mediaInfoChip_studios_0"));
        QTRY_COMPARE(library.size(), 2);
        QCOMPARE(library[1][2].toStringList(), QStringList{});
        QCOMPARE(library[1][3].toStringList().size(), 1);
        tap(QStringLiteral("mediaInfoChip_links_0"));
        QTRY_COMPARE(links.size(), 1);
        QVERIFY(links[0][0].toString().startsWith(QStringLiteral("http")));
        QVERIFY(!links[0][1].toString().isEmpty());
    }

    // On a phone the cast's title keeps the 16 px margin, every label of the
    // media information and the stream cards stays on one line, and a
    // section scrolled into view starts below the floating header, over which
    // the band of the page's colour has faded in.
    void phoneTextsAndHeader() {
        // Short enough that the page scrolls to its media information.
        load(fake_detail::kMovie, QSize(400, 500));
        _view->rootObject()->setProperty("headerInset", 56);
        QQuickItem* root = _view->rootObject();
        QQuickItem* castTitle = item(QStringLiteral("castTitle"));
        QTRY_VERIFY(shown(castTitle));
        QCOMPARE(castTitle->mapToItem(root, QPointF(0, 0)).x(), 16.0);

        QQuickItem* band = item(QStringLiteral("detailHeaderBand"));
        QVERIFY(band);
        QCOMPARE(band->height(), 56.0);
        QVERIFY(!band->isVisible());

        QQuickItem* section = item(QStringLiteral("BottomMediaInfoSection"));
        QTRY_VERIFY(shown(section));
        QTRY_VERIFY(shown(item(QStringLiteral("mediaStreamRow"))));
        // Revealed again until it stays: sections still loading above move it.
        QQuickItem* layout = item(QStringLiteral("detailMobileLayout"));
        QQuickItem* heading = item(QStringLiteral("mediaInfoHeading"));
        const auto revealed = [&] {
            if (!revealedInside(section, heading, 500))
                return false;
            const double y = heading->mapToItem(root, QPointF(0, 0)).y();
            return layout->property("contentY").toDouble() > 48 && y >= 56;
        };
        QTRY_VERIFY(revealed());
        QTRY_VERIFY(band->isVisible());
        QCOMPARE(band->opacity(), 1.0);

        const QList<QQuickItem*> labels = findQuickItems(root, QStringLiteral("mediaInfoLabel")) +
                                          findQuickItems(root, QStringLiteral("streamLabel"));
        QVERIFY(labels.size() > 10);
        for (QQuickItem* label : labels) {
            QVERIFY2(label->property("lineCount").toInt() == 1,
                     qPrintable(label->property("text").toString()));
        }
    }

    // In the stream cards a value wraps at its words: a word too wide for
    // its column breaks only where its own words meet in camel case, or is
    // cut with an ellipsis (a file's name in its middle, keeping the
    // extension; a codec profile at its end); nothing runs past its column.
    void aLongWordInAStreamCardIsCutNotBroken() {
        nlohmann::ordered_json movie = fake_detail::movieWithVersions(fake_detail::kMovie, "v1");
        nlohmann::ordered_json& streams = movie["MediaSources"][0]["MediaStreams"];
        for (auto& stream : streams) {
            if (stream["Type"] == "Video")
                stream["Profile"] = "high_throughput_444_16_intra";
            if (stream["Type"] == "Subtitle") {
                stream["IsExternal"] = true;
                stream["Path"] = "/subs/The.Long.Voyage.2019.1080p.BluRay.x264.English.SDH.srt";
            }
        }
        _world->server.on("GET", QStringLiteral("/emby/Users/{userId}/Items/{itemId}"))
            .reply(200, movie);
        load(fake_detail::kMovie, QSize(1280, 800));
        QQuickItem* section = item(QStringLiteral("BottomMediaInfoSection"));
        QTRY_VERIFY(shown(section));
        QTRY_VERIFY(shown(item(QStringLiteral("mediaStreamCard_subtitle"))));
        const auto valueOf = [&](const QString& start) -> QQuickItem* {
            for (QQuickItem* value : findQuickItems(item(QStringLiteral("mediaStreamRow")),
                                                    QStringLiteral("streamValue"))) {
                if (value->property("text").toString().startsWith(start))
                    return value;
            }
            return nullptr;
        };
        QQuickItem* file = nullptr;
        QTRY_VERIFY((file = valueOf(QStringLiteral("The.L"))));
        const QString fileText = file->property("text").toString();
        QVERIFY2(fileText.contains(u'…') && fileText.endsWith(u".srt"), qPrintable(fileText));
        QCOMPARE(file->property("lineCount").toInt(), 1);
        QQuickItem* profile = valueOf(QStringLiteral("high_"));
        QVERIFY(profile);
        QVERIFY(profile->property("text").toString().endsWith(u'…'));
        QCOMPARE(profile->property("lineCount").toInt(), 1);
        QQuickItem* location = valueOf(QStringLiteral("Internal"));
        QVERIFY(location);
        QVERIFY(!location->property("text").toString().contains(u'…'));
        QCOMPARE(location->property("lineCount").toInt(), 2);
        for (QQuickItem* value : findQuickItems(item(QStringLiteral("mediaStreamRow")),
                                                QStringLiteral("streamValue"))) {
            QVERIFY2(value->property("contentWidth").toDouble() <= value->width() + 0.5,
                     qPrintable(value->property("text").toString()));
        }
    }

    // The links dialog: copying leaves it open; Open closes it first and
    // then hands the link to the system's opener.
    void externalLinkDialog() {
        load(fake_detail::kMovie, QSize(1280, 800));
        const QString link = QStringLiteral("https://www.themoviedb.org/movie/7");
        QStringList opened;
        UrlOpener::setOpen([this, &opened](const QUrl& url) {
            const bool dialogGone = !anywhere(QStringLiteral("detailExternalLinkDialog"));
            opened << url.toString() + (dialogGone ? QString() : QStringLiteral(" (dialog open)"));
            return true;
        });
        QVERIFY(QMetaObject::invokeMethod(_view->rootObject(), "openExternalLink",
                                          Q_ARG(QVariant, link),
                                          Q_ARG(QVariant, QStringLiteral("TheMovieDb"))));
        QTRY_VERIFY(shown(anywhere(QStringLiteral("detailExternalLinkDialog"))));
        // Its entry has faded in.
        QTRY_VERIFY(opaque(anywhere(QStringLiteral("detailExternalLinkCopy"))));
        clickCentre(_view.get(), anywhere(QStringLiteral("detailExternalLinkCopy")));
        QTRY_COMPARE(QGuiApplication::clipboard()->text(), link);
        QCOMPARE(popups()->depth(), 1);
        QVERIFY(opaque(anywhere(QStringLiteral("detailExternalLinkDialog"))));
        QVERIFY(opened.isEmpty());
        clickCentre(_view.get(), anywhere(QStringLiteral("detailExternalLinkOpen")));
        QTRY_COMPARE(opened, QStringList{link});
        QTRY_VERIFY(!anywhere(QStringLiteral("detailExternalLinkDialog")));
        UrlOpener::resetOpen();
    }

    // The seasons row on a series page: a card's played toggle goes through
    // the page's episode toggle to the server, and a tap on the title asks
    // for the episodes page of the series at the chosen season; the cards
    // that come into the window are prefetched.
    void seasonsRowToggleAndTitle() {
        fake_detail::installSeries(_world->server);
        load(fake_detail::kSeries, QSize(1280, 800));
        QQuickItem* section = item(QStringLiteral("SeasonsSection"));
        QVERIFY(section);
        QTRY_VERIFY(shown(item(QStringLiteral("episodeStrip"))));
        QQuickItem* card = nullptr;
        QTRY_VERIFY((card = item(QStringLiteral("episodeCard"))));
        QJSValue toggle = card->property("togglePlayedAction").value<QJSValue>();
        QVERIFY(toggle.isCallable());
        toggle.call();
        const QString path =
            QStringLiteral("/PlayedItems/") + fake_detail::kSeries + QStringLiteral("-s1e1");
        auto asked = [this, &path] {
            for (const RecordedRequest& r : _world->server.requests()) {
                if (r.path().endsWith(path))
                    return true;
            }
            return false;
        };
        QTRY_VERIFY(asked());

        QSignalSpy requested(section, SIGNAL(episodesPageRequested(QString, int)));
        QVariant revealed;
        QVERIFY(
            QMetaObject::invokeMethod(section, "revealInView", Q_RETURN_ARG(QVariant, revealed)));
        QVERIFY(revealed.toBool());
        // In the window now: the cards in view are prefetched.
        const QString info = QStringLiteral("/emby/Items/") + fake_detail::kSeries +
                             QStringLiteral("-s1e1/PlaybackInfo");
        QTRY_VERIFY(!_world->server.requestsTo(info).isEmpty());
        QQuickItem* title = item(QStringLiteral("seasonsTitle"));
        QTRY_VERIFY(shown(title) && revealedInside(section, title, 800));
        clickCentre(_view.get(), title);
        QTRY_COMPARE(requested.size(), 1);
        QCOMPARE(requested.at(0).at(0).toString(), fake_detail::kSeries);
        QCOMPARE(requested.at(0).at(1).toInt(), 1);
    }
};

ZIRV_TEST_VIEW_MAIN(TestDetailViews, zirv_test::Setup::PathsAndLogger)
#include "tst_detail_views.moc"
