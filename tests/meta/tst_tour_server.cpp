/*
 * Runs the API client and plain HTTP requests against a local server filled with the built-in tour
 * library, and checks the replies. Each test gets a new server and a signed-out client from
 * init(), so a test that needs a user's rows signs in first and puts the token and user id on the
 * client itself. Typed calls go through resultOf(), or through settle() where a failure is
 * expected. Images go through fetch(), because status, content type and pixels matter there.
 */
#include <QGuiApplication>
#include <QImage>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSet>
#include <QTest>

#include "core/api/auth_api_mixin.h"
#include "core/api/items_api_mixin.h"
#include "core/api/tv_api_mixin.h"
#include "support/api_fixture.h"
#include "support/pending_task.h"
#include "support/test_main.h"
#include "support/tour_server.h"

using Api = EmbyApiWith<AuthApiMixin, ItemsApiMixin, TvApiMixin>;

// The tour's data set as the client reads it: the app under the tour signs in
// and fills its rows from these replies, so they must be what the client's own
// requests understand.
class TestTourServer : public QObject {
    Q_OBJECT

    std::optional<ApiFixture> _fixture;
    // Declared after the fixture, so the client is destroyed first even where cleanup() has not
    // reset it.
    std::unique_ptr<Api> _api;

    struct Fetched {
        int status = 0;
        QByteArray contentType;
        QByteArray body;
    };

    // Sends a GET outside the API client and without a token. The path is appended to the server's
    // address as it stands, so it starts with a slash and may carry a query.
    Fetched fetch(const QString& path) {
        QNetworkAccessManager manager;
        // Declared after the manager, so the reply is deleted while the manager that made it still
        // exists.
        std::unique_ptr<QNetworkReply> reply(
            manager.get(QNetworkRequest(QUrl(_fixture->server.url() + path))));
        // The wait runs the event loop, which the reply needs to make progress. On a time-out the
        // status stays 0, which matches neither the 200 nor the 404 the tests expect.
        if (!QTest::qWaitFor([&] { return reply->isFinished(); }, 20000))
            return {};
        return {reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                reply->header(QNetworkRequest::ContentTypeHeader).toByteArray(), reply->readAll()};
    }

private Q_SLOTS:
    void init() {
        _fixture.emplace();
        tour::TourLibrary::install(tour::TourLibrary::builtIn(), _fixture->server);
        _api = _fixture->client<Api>({.signedIn = false});
    }
    // The client goes before the fixture that made it. QTest also calls this after a failed test,
    // so the next init() starts from nothing.
    void cleanup() {
        _api.reset();
        _fixture.reset();
    }

    void theServerAndItsUsersAreShownBeforeSigningIn() {
        const api::PublicSystemInfo info = resultOf(_api->getPublicSystemInfo());
        QCOMPARE(info.serverName, QStringLiteral("Harbour Media"));
        // The expected address comes from the running server, not from a constant. A missing
        // address becomes an empty string and fails the comparison.
        QCOMPARE(info.localAddress.value_or(QString()), _fixture->server.origin());
        const QList<api::PublicUser> users = resultOf(_api->getPublicUsers());
        // A wrong count leaves the test here, before the indexing below could run past the end.
        QCOMPARE(users.size(), 3);
        QCOMPARE(users[0].name, QStringLiteral("Alice"));
        QVERIFY(users[0].hasPassword);
        QVERIFY(users[0].primaryImageTag);
        QVERIFY(!users[1].hasPassword);
    }

    void signingInGivesTheUsersTokenAndAWrongPasswordIsRefused() {
        const api::AuthResult auth =
            resultOf(_api->authenticate(QStringLiteral("Alice"), QStringLiteral("alice")));
        QCOMPARE(auth.accessToken, QStringLiteral("tour-token-alice"));
        QVERIFY(auth.user.isAdministrator);
        // resultOf() would throw the task's exception out of the test; settle() keeps it in the
        // returned object, where it can be asked for.
        auto refused = settle(_api->authenticate(QStringLiteral("Alice"), QStringLiteral("wrong")));
        QVERIFY(refused.failed());
    }

    void aSignedInUserSeesLibrariesRowsAndSeries() {
        const api::AuthResult auth = resultOf(_api->authenticate(QStringLiteral("Ben"), QString()));
        // The client was made signed out, so the calls below depend on these two values from the
        // sign-in reply.
        _api->accessToken = auth.accessToken;
        _api->userId = auth.user.id;

        const QList<api::MediaLibrary> views = resultOf(_api->getUserViews());
        QCOMPARE(views.size(), 3);
        QCOMPARE(views[1].name, QStringLiteral("TV Shows"));
        QCOMPARE(views[1].collectionType.value_or(QString()), QStringLiteral("tvshows"));

        const QList<api::MediaItem> latest = resultOf(_api->getLatestItems(QStringLiteral("101")));
        QVERIFY(!latest.isEmpty());
        QCOMPARE(latest[0].name, QStringLiteral("Glass Meridian"));  // the newest first

        const QList<api::MediaItem> resume = resultOf(_api->getResumeItems());
        QVERIFY(!resume.isEmpty());
        // Each entry must hold a real position: an absent one counts as 0 and fails.
        for (const api::MediaItem& item : resume)
            QVERIFY(item.userData->playbackPositionTicks.value_or(0) > 0);

        const api::ItemsResult next = resultOf(_api->getNextUp());
        QCOMPARE(next.items.size(), 5);  // one per series begun and not finished
        QCOMPARE(next.items[0].name, QStringLiteral("Low Water"));
        QCOMPARE(next.items[0].seriesName.value_or(QString()),
                 QStringLiteral("The Lighthouse Keepers"));

        const QList<api::Season> seasons = resultOf(_api->getSeasons(QStringLiteral("2001")));
        QCOMPARE(seasons.size(), 2);
        QCOMPARE(seasons[1].indexNumber.value_or(0), 2);
        // Only the series id is given, so the eight episodes are counted over the whole series.
        const QList<api::Episode> episodes = resultOf(_api->getEpisodes(QStringLiteral("2001")));
        QCOMPARE(episodes.size(), 8);

        // The favourites tab's collections and people.
        for (const char* type : {"BoxSet", "Person"}) {
            // One round per type. Checking both the type and the favourite mark of each item
            // catches a server that ignores either part of the filter, and the non-empty check
            // keeps an empty reply from passing.
            ItemsFilter favourites;
            favourites.includeItemTypes = QStringList{QString::fromLatin1(type)};
            favourites.recursive = true;
            favourites.isFavorite = true;
            const api::ItemsResult found = resultOf(_api->getItems(50, favourites));
            QVERIFY2(!found.items.isEmpty(), type);
            for (const api::MediaItem& item : found.items) {
                QCOMPARE(item.type, QString::fromLatin1(type));
                QVERIFY(item.userData && item.userData->isFavorite);
            }
        }

        const api::MediaItem movie = resultOf(_api->getItem(QStringLiteral("1001")));
        QCOMPARE(movie.name, QStringLiteral("The Quiet Harbour"));
        QVERIFY(movie.mediaSources && !movie.mediaSources->isEmpty());
        QVERIFY(movie.backdropImageTag);
    }

    // With one bound the other side follows from the picture's shape: maxHeight=300 gives a 200 by
    // 300 poster, maxWidth=1280 a backdrop 720 high. The logo and avatar rows ask for no size and
    // expect the picture's own.
    void imagesArePicturesAtTheAskedSize_data() {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QSize>("size");
        QTest::newRow("poster") << "/Items/1001/Images/Primary?maxHeight=300"
                                << QByteArray("image/jpeg") << QSize(200, 300);
        QTest::newRow("backdrop") << "/Items/2001/Images/Backdrop/0?maxWidth=1280"
                                  << QByteArray("image/jpeg") << QSize(1280, 720);
        QTest::newRow("episode") << "/Items/20010202/Images/Primary?fillWidth=320&fillHeight=180"
                                 << QByteArray("image/jpeg") << QSize(320, 180);
        QTest::newRow("logo, transparent")
            << "/Items/1005/Images/Logo" << QByteArray("image/png") << QSize(800, 300);
        QTest::newRow("avatar") << "/Users/1a2b3c4d5e6f40718293a4b5c6d7e8f9/Images/Primary"
                                << QByteArray("image/jpeg") << QSize(300, 300);
    }
    void imagesArePicturesAtTheAskedSize() {
        QFETCH(QString, path);
        QFETCH(QByteArray, contentType);
        QFETCH(QSize, size);
        const Fetched got = fetch(path);
        QCOMPARE(got.status, 200);
        QCOMPARE(got.contentType, contentType);
        const QImage image = QImage::fromData(got.body);
        QCOMPARE(image.size(), size);
        // Drawn, not a flat fill: a gradient and a title give many colours.
        QSet<QRgb> colours;
        // Every fourth pixel each way is enough: a 200 by 300 poster gives 50 × 75 = 3750 samples.
        // The size was compared above, so the coordinates lie inside the image.
        for (int y = 0; y < size.height(); y += 4) {
            for (int x = 0; x < size.width(); x += 4)
                colours.insert(image.pixel(x, y));
        }
        QVERIFY2(colours.size() > 16, qPrintable(QString::number(colours.size())));
        // JPEG has no alpha channel, so only the PNG logo can show that its background, sampled at
        // the corner, is transparent.
        if (contentType == "image/png")
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
    }

    // Some rows sit close to pictures that exist: item 1001 has a backdrop at index 0 but none at
    // index 1, so falling back to another image would fail here.
    void anImageTheItemDoesNotHaveIsNotFound_data() {
        QTest::addColumn<QString>("path");
        QTest::newRow("a season's logo") << "/Items/200101/Images/Logo";
        QTest::newRow("a second backdrop") << "/Items/1001/Images/Backdrop/1";
        QTest::newRow("an unknown item") << "/Items/999/Images/Primary";
        QTest::newRow("a user without a picture")
            << "/Users/2b3c4d5e6f708192a3b4c5d6e7f80910/Images/Primary";
    }
    void anImageTheItemDoesNotHaveIsNotFound() {
        QFETCH(QString, path);
        QCOMPARE(fetch(path).status, 404);
    }
};

ZIRV_TEST_GUI_MAIN(TestTourServer, zirv_test::Setup::PathsAndLogger)
#include "tst_tour_server.moc"
