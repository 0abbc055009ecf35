#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickView>
#include <QTest>
#include <memory>
#include <optional>

#include <QtQml/qqmlextensionplugin.h>

#include "core/api/emby_api.h"
#include "core/cache/app_image_cache_manager.h"
#include "core/providers/app_theme_flags.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/provider_scope.h"
#include "shared/ui/app_scope.h"
#include "shared/ui/app_theme.h"
#include "shared/widgets/broken_image_icon.h"
#include "shared/widgets/image_address.h"
#include "shared/widgets/zirv_image_provider.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/png_picture.h"
#include "support/settings_fixture.h"
#include "support/view_test_main.h"

// A statically linked QML module needs this reference, otherwise the linker may drop its plugin
// and the QML import fails.
Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)

namespace {

// Odd enough not to turn up by chance, so the contains() checks on addresses, the index file and
// the log prove something.
const QString kToken = QStringLiteral("tok3nSecret42");

QByteArray poster(QSize size, QColor color) {
    return pngOf(size, color);
}

// Searches the visual children depth first and leaves out the root itself. A match counts only
// while it is visible, which includes its ancestors, so null means "not there or not shown" and
// the tests can use it to tell which state is drawn.
QQuickItem* findItem(QQuickItem* root, const QString& name) {
    for (QQuickItem* child : root->childItems()) {
        if (child->objectName() == name && child->isVisible())
            return child;
        if (QQuickItem* found = findItem(child, name))
            return found;
    }
    return nullptr;
}

// Qt's own warnings ("QML Image: ..."), which go wherever the handler sends them.
QStringList g_qtMessages;
// Set only after qInstallMessageHandler() returns, so it is still null if a message arrives in
// between. Passing messages on keeps the usual output working.
QtMessageHandler g_previousHandler = nullptr;
void recordQtMessage(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    g_qtMessages << text;
    if (g_previousHandler)
        g_previousHandler(type, context, text);
}

}  // namespace

class TestNetworkImage : public QObject {
    Q_OBJECT

    std::optional<FakeEmbyServer> _server;
    // The order of these members follows their dependencies: the scope takes the settings, the app
    // scope takes the provider scope, and the view's pictures use both the cache and the server.
    std::optional<SettingsFixture> _settings;
    std::unique_ptr<ProviderScope> _scope;
    std::unique_ptr<AppScope> _app;
    std::unique_ptr<QQuickView> _view;

    // The query is already open here, so extra has to begin with "&". The server sees these paths
    // under /emby, which is why the replies are registered with that prefix.
    QString address(const QString& id, const QString& extra = QString()) const {
        return _server->url() + QStringLiteral("/Items/") + id +
               QStringLiteral("/Images/Primary?maxWidth=600&quality=90") + extra;
    }
    AppImageCacheManager& images() { return _scope->read(imageCacheManagerProvider); }
    // Looks through QObject children by objectName, unlike findItem(), and hidden items count too.
    // It needs load() first, and the callers use the result without a null check, so the name has
    // to exist in the QML file.
    QQuickItem* image(const char* name) const {
        return _view->rootObject()->findChild<QQuickItem*>(QLatin1String(name));
    }
    // The numbers are those of QML's Image.status: 0 Null, 1 Ready, 2 Loading, 3 Error.
    int status(const char* name) const { return image(name)->property("status").toInt(); }
    void load() {
        _view = std::make_unique<QQuickView>();
        // The import path and the image provider have to be on the engine before setSource(),
        // which resolves the imports and creates the items at once.
        _view->engine()->addImportPath(QStringLiteral("qrc:/"));
        ZirvImageProvider::install(*_view->engine());
        _view->setSource(QUrl::fromLocalFile(QStringLiteral(ZIRV_QML_DIR "/NetworkImages.qml")));
        QVERIFY2(_view->status() == QQuickView::Ready,
                 qPrintable(QDebug::toString(_view->errors())));
        _view->show();
        QVERIFY(QTest::qWaitForWindowExposed(_view.get()));
    }

private Q_SLOTS:
    void initTestCase() { g_previousHandler = qInstallMessageHandler(recordQtMessage); }
    void cleanupTestCase() { qInstallMessageHandler(g_previousHandler); }

    void init() {
        AppThemeFlags::instance().reset();
        g_qtMessages.clear();
        _server.emplace();
        _settings.emplace();
        _scope = std::make_unique<ProviderScope>(
            std::vector<ProviderOverride>{zirvConfigProvider.overrideWith(_settings->shared())});
        _app = std::make_unique<AppScope>(*_scope);
        // Signed in to the fake server.
        EmbyApi& api = _scope->read(embyApiProvider);
        // The signed-in server's origin decides who gets the token: requests to this address carry
        // it, and those to another origin do not.
        api.updateServerUrl(_server->url());
        api.accessToken = kToken;
        api.userId = QStringLiteral("user-1");
        // Entries left by an earlier test would upset the checks that count downloads and cache
        // entries.
        resultOf(images().clearCache());
    }
    // Takes things down in the reverse order of init(): the view goes first because its pictures
    // may still be loading through the scope's cache, and the server goes last.
    void cleanup() {
        _view.reset();
        _app.reset();
        _scope.reset();
        _settings.reset();
        _server.reset();
    }

    // The cache of the views is the scope's, and AppImageCacheManager's instance.
    void theProviderCacheIsTheInstance() {
        QCOMPARE(AppImageCacheManager::instance().get(), &images());
    }

    // QML is handed the address without its token; the provider id keeps the
    // address exactly, whatever it holds.
    void theViewsAddressHasNoToken() {
        const QString withToken = address("7", "&tag=ab%2Fc&api_key=" + kToken);
        const QString source = ImageAddress::imageSource(withToken);
        QVERIFY(source.startsWith("image://zirv/"));
        QVERIFY(!source.contains(kToken));
        // Cuts the id out as Qt does before it calls an image provider: without scheme and host,
        // "/<id>" is left, and mid(1) drops the slash. The escaped "%2F" in the tag has to survive
        // this trip, or a different picture would be asked for.
        const QString id = QUrl(source).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
        QCOMPARE(ImageAddress::addressOfImageId(id), address("7", "&tag=ab%2Fc"));
        QCOMPARE(ImageAddress::imageSource(QString()), QString());
    }

    // Two addresses that differ only in "api_key", shown at once: one GET,
    // with the token as a header and not in the address, and one cache entry.
    void addressesThatDifferOnlyInTheTokenShareOneDownload() {
        // The 200 ms delay keeps the first download running while the second address is set, so
        // this covers joining a running request and not just a hit in a filled cache.
        _server->on("GET", "/emby/Items/{id}/Images/Primary")
            .reply(
                FakeReply::raw(200, poster({400, 600}, Qt::darkCyan), "image/png").withDelay(200));
        load();
        image("first")->setProperty("imageUrl", address("41", "&api_key=" + kToken));
        image("second")->setProperty("imageUrl", address("41", "&api_key=another"));
        QTRY_COMPARE(status("first"), 1 /* Image.Ready */);
        QTRY_COMPARE(status("second"), 1);
        const auto requests = _server->requestsTo("/emby/Items/41/Images/Primary");
        QCOMPARE(requests.size(), 1);
        // The header holds the signed-in token, although one of the two addresses carried a
        // different one: the value in the address is dropped, not forwarded.
        QCOMPARE(requests[0].header("X-Emby-Token"), std::optional<QByteArray>(kToken.toUtf8()));
        QVERIFY(!requests[0].hasQueryKey("api_key"));
        QVERIFY(!requests[0].rawTarget.contains(kToken.toUtf8()));
        QCOMPARE(images().manager()->entryCount(), 1);
        QVERIFY(!images().manager()->entries().first().key.contains("api_key"));
    }

    // A picture of another server gets no token at all.
    void anotherOriginGetsNoToken() {
        FakeEmbyServer other;
        other.on("GET", "/emby/Items/{id}/Images/Primary")
            .reply(FakeReply::raw(200, poster({40, 60}, Qt::red), "image/png"));
        load();
        image("first")->setProperty(
            "imageUrl",
            QString(other.url() + QStringLiteral("/Items/9/Images/Primary?maxWidth=600")));
        QTRY_COMPARE(status("first"), 1);
        const auto requests = other.requestsTo("/emby/Items/9/Images/Primary");
        QCOMPARE(requests.size(), 1);
        // nullopt means that the header is absent, which is stricter than an empty value.
        QCOMPARE(requests[0].header("X-Emby-Token"), std::nullopt);
        QVERIFY(requests[0].authorization().isEmpty());
    }

    // While the reply is on its way: the content-surface box; then the
    // picture, decoded at memCacheWidth (150 of 400) in its proportions.
    void loadingThenThePicture() {
        // The delay leaves time to see the loading state before the reply arrives.
        _server->on("GET", "/emby/Items/{id}/Images/Primary")
            .reply(FakeReply::raw(200, poster({400, 600}, Qt::darkGreen), "image/png")
                       .withDelay(1500));
        load();
        image("first")->setProperty("imageUrl", address("5"));
        QTRY_VERIFY(findItem(image("first"), "networkPictureLoadingBox"));
        QQuickItem* box = findItem(image("first"), "networkPictureLoadingBox");
        QCOMPARE(box->property("color").value<QColor>().rgba(),
                 AppTheme::contentSurface(false).rgba());
        QCOMPARE(status("first"), 2 /* Image.Loading */);
        // findItem() skips hidden items, so this also holds if the picture exists but is not shown
        // yet.
        QVERIFY(!findItem(image("first"), "networkPicture"));

        QTRY_COMPARE_WITH_TIMEOUT(status("first"), 1, 10000);
        QQuickItem* picture = findItem(image("first"), "networkPicture");
        QVERIFY(picture);
        // An Image's implicit size is that of the decoded picture, so it shows the scaling took
        // place while decoding: 600 × 150 / 400 = 225.
        QCOMPARE(picture->implicitWidth(), 150.0);
        QCOMPARE(picture->implicitHeight(), 225.0);
        QVERIFY(!findItem(image("first"), "networkPictureLoadingBox"));
    }

    // A 404: the broken-picture box; neither the index file nor any log line
    // (Qt's own warning of the failed picture included) holds the token.
    void aMissingPictureShowsTheBrokenBoxAndLeaksNoToken() {
        // Has to exist before the first request, so that no line about the failing download is
        // missed.
        LogCapture logs;
        _server->on("GET", "/emby/Items/{id}/Images/Primary").reply(FakeReply::text(404, "no"));
        _server->on("GET", "/emby/Items/{id}/Images/Backdrop")
            .reply(FakeReply::raw(200, poster({64, 36}, Qt::blue), "image/png"));
        load();
        image("first")->setProperty("imageUrl", address("404", "&api_key=" + kToken));
        // A stored picture too, so that the index file has an entry to look at.
        image("second")->setProperty(
            "imageUrl",
            QString(_server->url() + "/Items/3/Images/Backdrop?maxWidth=64&api_key=" + kToken));
        QTRY_COMPARE(status("first"), 3 /* Image.Error */);
        QTRY_COMPARE(status("second"), 1);

        QQuickItem* box = findItem(image("first"), "networkPictureErrorBox");
        QVERIFY(box);
        QCOMPARE(box->property("color").value<QColor>().rgba(),
                 AppTheme::contentSurface(false).rgba());
        auto* icon = qobject_cast<BrokenImageIcon*>(findItem(box, "brokenPictureIcon"));
        QVERIFY(icon);
        QCOMPARE(QSizeF(icon->width(), icon->height()), QSizeF(32, 32));
        QCOMPARE(icon->color(), withOpacity(Qt::white, 0.24));

        // The entries have to be written out before the file is read, otherwise the checks below
        // would look at an old index or none.
        QVERIFY(images().manager()->flush());
        QFile index(images().manager()->indexFilePath());
        QVERIFY(index.open(QIODevice::ReadOnly));
        const QByteArray stored = index.readAll();
        // Proves that the file really holds an entry; without it, the two checks for absence would
        // pass on an empty file.
        QVERIFY(stored.contains("Backdrop"));
        QVERIFY(!stored.contains(kToken.toUtf8()));
        QVERIFY(!stored.contains("api_key"));
        const QString everything = logs.lines().join('\n') + '\n' + g_qtMessages.join('\n');
        QVERIFY2(!everything.contains(kToken), qPrintable(everything));
        // Qt did report the failure, with the token-free address.
        QVERIFY2(g_qtMessages.join('\n').contains("/Items/404/Images/Primary"),
                 qPrintable(g_qtMessages.join('\n')));
    }

    // A new address never shows the previous picture while it loads.
    void aNewAddressStartsFromTheLoadingBox() {
        _server->on("GET", "/emby/Items/1/Images/Primary")
            .reply(FakeReply::raw(200, poster({40, 60}, Qt::red), "image/png"));
        _server->on("GET", "/emby/Items/2/Images/Primary")
            .reply(FakeReply::raw(200, poster({40, 60}, Qt::blue), "image/png").withDelay(1500));
        load();
        image("first")->setProperty("imageUrl", address("1"));
        QTRY_COMPARE(status("first"), 1);
        QQuickItem* old = findItem(image("first"), "networkPicture");
        image("first")->setProperty("imageUrl", address("2"));
        // Compared without waiting: the state has to change in the same call that sets the
        // address, or the old picture would stay for a frame.
        QCOMPARE(status("first"), 2);
        // The old pointer is only compared, never followed, because its item may be gone by now.
        QVERIFY(findItem(image("first"), "networkPicture") != old);
        QTRY_VERIFY(findItem(image("first"), "networkPictureLoadingBox"));
        QTRY_COMPARE_WITH_TIMEOUT(status("first"), 1, 10000);
    }

    // A 0 in the requested size means "follow from the other side": 108 high from 1920 × 1080
    // gives 108 × 1920 / 1080 = 192 wide. A request larger than the file scales up, 100 × 50 to
    // 300 × 150. With no size asked the result is an invalid QSize, not the original size.
    void decodeSizes_data() {
        QTest::addColumn<QSize>("original");
        QTest::addColumn<QSize>("requested");
        QTest::addColumn<QSize>("decoded");
        QTest::newRow("a width") << QSize(400, 600) << QSize(150, 0) << QSize(150, 225);
        QTest::newRow("a height only") << QSize(1920, 1080) << QSize(0, 108) << QSize(192, 108);
        QTest::newRow("wider than the file") << QSize(100, 50) << QSize(300, 0) << QSize(300, 150);
        QTest::newRow("nothing asked") << QSize(100, 50) << QSize() << QSize();
    }
    void decodeSizes() {
        QFETCH(QSize, original);
        QFETCH(QSize, requested);
        QFETCH(QSize, decoded);
        QCOMPARE(ZirvImageProvider::decodeSize(original, requested), decoded);
    }
};

ZIRV_TEST_VIEW_MAIN(TestNetworkImage, zirv_test::Setup::PathsAndLogger)
#include "tst_network_image.moc"
