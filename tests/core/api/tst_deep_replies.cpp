#include <QTest>

#include "core/api/items_api_mixin.h"
#include "core/utils/json_dom.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_read.h"
#include "support/fake_emby_server.h"
#include "support/pending_task.h"
#include "support/test_main.h"

using Api = EmbyApiWith<ItemsApiMixin>;

namespace {

// A library list whose one library holds a member nested `levels` deep in
// total, `padding` spaces before it. A value's level counts the containers
// around it and itself: the reply, its list, the library, then the nested
// arrays (the innermost empty) or objects (a number in the innermost).
QByteArray views(int levels, const QByteArray& open, const QByteArray& close,
                 qsizetype padding = 0) {
    const bool objects = open.startsWith('{');
    const int inner = levels - 3 - (objects ? 1 : 0);
    QByteArray nested =
        open.repeated(inner) + QByteArray(objects ? "1" : "") + close.repeated(inner);
    return QByteArray(padding, ' ') + R"({"Items":[{"Id":"l","Name":"L","X":)" + nested + "}]}";
}

}  // namespace

// Replies of the server are read by simdjson, which refuses a document nested
// deeper than its limit of 1024 levels: the reply reads as no JSON, and the
// request gives what it gives for a reply that is not JSON, without a crash.
class TestDeepReplies : public QObject {
    Q_OBJECT

    std::unique_ptr<FakeEmbyServer> _server;
    std::unique_ptr<Api> _api;

private Q_SLOTS:
    void init() {
        _server = std::make_unique<FakeEmbyServer>();
        _api = std::make_unique<Api>(_server->url(), EmbyApiOptions{.deviceId = "dev"});
        _api->userId = QStringLiteral("u1");
        _api->accessToken = QStringLiteral("tok");
    }

    void nesting_data() {
        QTest::addColumn<QByteArray>("open");
        QTest::addColumn<QByteArray>("close");
        QTest::addColumn<int>("levels");
        QTest::addColumn<bool>("read");
        QTest::newRow("arrays at the limit") << QByteArray("[") << QByteArray("]") << 1024 << true;
        QTest::newRow("arrays one deeper") << QByteArray("[") << QByteArray("]") << 1025 << false;
        QTest::newRow("objects at the limit")
            << QByteArray("{\"a\":") << QByteArray("}") << 1024 << true;
        QTest::newRow("objects one deeper")
            << QByteArray("{\"a\":") << QByteArray("}") << 1025 << false;
        QTest::newRow("tens of thousands") << QByteArray("[") << QByteArray("]") << 100000 << false;
    }
    // Read in place and on a worker (a body past the inline limit).
    void nesting() {
        QFETCH(QByteArray, open);
        QFETCH(QByteArray, close);
        QFETCH(int, levels);
        QFETCH(bool, read);
        for (const qsizetype padding : {qsizetype(0), JsonRead::kInlineParseLimit + 1}) {
            const QByteArray body = views(levels, open, close, padding);
            QString error;
            try {
                JsonRead::parse(body, [](json::Element) { return 0; });
            } catch (const JsonParseError& e) {
                error = QString::fromUtf8(e.what());
            }
            QCOMPARE(error.isEmpty(), read);
            if (!read)
                QVERIFY2(error.contains(u"too deep"), qPrintable(error));

            _server->on("GET", "/emby/Users/{userId}/Views").reply(FakeReply::rawJson(200, body));
            auto got = settle(_api->getUserViews());
            QVERIFY(!got.failed());
            QCOMPARE(got.value().size(), read ? 1 : 0);
        }
    }
};

ZIRV_TEST_MAIN(TestDeepReplies)
#include "tst_deep_replies.moc"
