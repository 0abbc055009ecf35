/*
 * Checks what a signed-in user can change about the account: avatar, password and name, along with
 * the avatar address. Each test gets a new fake Emby server from init(), makes its calls and then
 * reads the recorded requests and the captured log. The name change is the one edit that takes two
 * requests, as it reads the user before writing it back. All the edits raise when refused and need
 * a user, while the avatar address is built without asking the server.
 */
#include <QTest>

#include "core/api/user_api_mixin.h"
#include "core/foundation/ordered_json.h"
#include "support/api_failure.h"
#include "support/api_fixture.h"
#include "support/fake_auth_routes.h"
#include "support/fake_emby_server.h"
#include "support/log_capture.h"
#include "support/pending_task.h"
#include "support/settle_void.h"
#include "support/test_clock.h"
#include "support/test_main.h"

using nlohmann::ordered_json;

// Compares JSON values through their compact text, so a failure shows both.
#define QCOMPARE_JSON(actual, expected)                                        \
    QCOMPARE(QByteArray::fromStdString(nlohmann::ordered_json(actual).dump()), \
             QByteArray::fromStdString(nlohmann::ordered_json(expected).dump()))
using Api = EmbyApiWith<UserApiMixin>;

class TestUserApi : public QObject {
    Q_OBJECT

    std::optional<ApiFixture> _fixture;

    std::unique_ptr<Api> client(bool withUser = true) {
        return _fixture->client<Api>({.signedIn = withUser});
    }

private Q_SLOTS:
    void init() {
        _fixture.emplace();
        fake_routes::installSignIn(_fixture->server);
        fake_routes::installUserSettings(_fixture->server);
    }

    // The address is put together from the client's own fields and has no /emby part, unlike the
    // paths of the edits. Without a token it is still returned, with an empty api_key; without a
    // user id the result is an empty string.
    void avatarAddress() {
        auto api = client();
        QCOMPARE(api->getUserImageUrl(),
                 _fixture->server.url() +
                     QStringLiteral(
                         "/Users/user-1/Images/Primary?maxWidth=200&quality=90&api_key=token-1"));
        // The token goes first, because once the user id is gone the whole address is empty and
        // the ending could no longer be seen.
        api->accessToken.reset();
        QVERIFY(api->getUserImageUrl().endsWith(QStringLiteral("&api_key=")));
        api->userId.reset();
        QCOMPARE(api->getUserImageUrl(), QString());
    }

    void avatarEdits() {
        const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a");
        auto api = client();
        LogCapture log;
        QVERIFY(!settleVoid(api->uploadUserImage(png, QStringLiteral("image/png"))).failed());
        RecordedRequest r = _fixture->server.requests().last();
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.rawPath, QByteArray("/emby/Users/user-1/Images/Primary"));
        // The image is sent as Base64 text, not as raw bytes: the 8 bytes become 12 characters,
        // the last one padding. Content-Type still names the image type and not text.
        QCOMPARE(r.body, QByteArray("iVBORw0KGgo="));
        QCOMPARE(r.header("Content-Type"), QByteArray("image/png"));
        QCOMPARE(log.linesContaining(QStringLiteral("用户头像已上传: user-1")).size(), 1);

        QVERIFY(!settleVoid(api->deleteUserImage()).failed());
        QCOMPARE(_fixture->server.requests().last().method, QByteArray("DELETE"));
        QCOMPARE(log.linesContaining(QStringLiteral("用户头像已删除: user-1")).size(), 1);
    }

    // The capture starts before the call so that it sees each line written on the way.
    void password() {
        auto api = client();
        LogCapture log;
        QVERIFY(
            !settleVoid(api->updateUserPassword(QStringLiteral("old-pw"), QStringLiteral("new-pw")))
                 .failed());
        const RecordedRequest r = _fixture->server.requests().last();
        QCOMPARE(r.rawPath, QByteArray("/emby/Users/user-1/Password"));
        QCOMPARE(r.body, QByteArray(R"({"CurrentPw":"old-pw","NewPw":"new-pw"})"));
        QCOMPARE(log.linesContaining(QStringLiteral("密码已更新: user-1")).size(), 1);
        // The success line names only the user id. Neither password may appear in the log.
        QVERIFY(log.linesContaining(QStringLiteral("new-pw")).isEmpty());
        QVERIFY(log.linesContaining(QStringLiteral("old-pw")).isEmpty());
    }

    // After a time-out the server may already hold the new password; a
    // repeat with the old one would be refused and the change shown as failed.
    void passwordIsNotRepeatedAfterATimeout() {
        // The second reply would accept the change, so a repeat would show as a success and a
        // count of 2.
        _fixture->server.on("POST", QStringLiteral("/emby/Users/{userId}/Password"))
            .sequence({FakeReply::hanging(), FakeReply::empty(204)});
        auto api = client();
        PendingTask<bool> pending =
            startVoid(api->updateUserPassword(QStringLiteral("a"), QStringLiteral("b")));
        QTRY_COMPARE(_fixture->server.requestCount(), 1);
        // The time-out has to be armed before the clock can be moved to it; the request alone does
        // not prove that.
        QTRY_VERIFY(_fixture->clock.activeTimers() == 1);
        QVERIFY(_fixture->clock.advanceToNextTimer());
        QCOMPARE(failure(pending).kind(), NetworkErrorType::timeout);
        QCOMPARE(_fixture->server.requestCount(), 1);
    }

    // The server gets the whole user object back, not just the new name. The client therefore
    // reads the user first, changes Name and posts the result, which makes two requests.
    void nameChangeKeepsTheRestOfTheUser() {
        auto api = client();
        LogCapture log;
        QVERIFY(!settleVoid(api->updateUserName(QStringLiteral("Alice B."))).failed());
        QCOMPARE(_fixture->server.requestCount(), 2);
        QCOMPARE(_fixture->server.requests().at(0).method, QByteArray("GET"));
        const RecordedRequest r = _fixture->server.requests().at(1);
        QCOMPARE(r.method, QByteArray("POST"));
        QCOMPARE(r.rawPath, QByteArray("/emby/Users/user-1"));
        // Built from the default fake account, then changed in the one field. Assigning to an
        // existing key keeps its place, so the text comparison below also covers the key order.
        ordered_json expected = fake_routes::userDto(FakeAccount());
        expected["Name"] = "Alice B.";
        QCOMPARE_JSON(r.jsonBody(), expected);
        QCOMPARE(log.linesContaining(QStringLiteral("用户名称已更新: user-1 -> Alice B.")).size(),
                 1);
    }

    // A 200 answer that is not JSON stops the change after the GET. The count of 1 shows that no
    // POST with an incomplete user follows.
    void nameChangeWithoutUserObject() {
        _fixture->server.on("GET", QStringLiteral("/emby/Users/{userId}"))
            .replyText(200, QStringLiteral("<html>"));
        auto api = client();
        auto done = settleVoid(api->updateUserName(QStringLiteral("X")));
        QCOMPARE(done.errorText(), QStringLiteral("获取用户信息失败"));
        // The server did answer with a success status, so this is a plain error with its own
        // message and not an ApiException.
        QVERIFY(!done.error<ApiException>());
        QCOMPARE(_fixture->server.requestCount(), 1);
    }

    void refusedChangesRaise() {
        // Only POST is refused on these paths. The GET for the user still works, so
        // updateUserName() gets as far as its POST and the refusal comes from there.
        for (const char* path : {"/emby/Users/{userId}/Images/Primary",
                                 "/emby/Users/{userId}/Password", "/emby/Users/{userId}"}) {
            _fixture->server.on("POST", QString::fromLatin1(path))
                .replyText(403, QStringLiteral("no"));
        }
        _fixture->server.on("DELETE", QStringLiteral("/emby/Users/{userId}/Images/Primary"))
            .replyText(403, QStringLiteral("no"));
        auto api = client();
        LogCapture log;
        QList<PendingTask<bool>> tasks = {
            settleVoid(api->uploadUserImage("x", QStringLiteral("image/jpeg"))),
            settleVoid(api->deleteUserImage()),
            settleVoid(api->updateUserPassword(QStringLiteral("a"), QStringLiteral("b"))),
            settleVoid(api->updateUserName(QStringLiteral("X"))),
        };
        for (PendingTask<bool>& t : tasks)
            QCOMPARE(failure(t).kind(), NetworkErrorType::permissionDenied);
        // This text is part of the success lines for both the password and the name, so neither
        // may be written after a refusal.
        QVERIFY(log.linesContaining(QStringLiteral("已更新")).isEmpty());
    }

    void needsAUser() {
        auto api = client(false);
        QCOMPARE(settleVoid(api->uploadUserImage("x", QStringLiteral("image/png"))).errorText(),
                 QStringLiteral("User not authenticated"));
        QCOMPARE(settleVoid(api->deleteUserImage()).errorText(),
                 QStringLiteral("User not authenticated"));
        QCOMPARE(settleVoid(api->updateUserPassword(QStringLiteral("a"), QStringLiteral("b")))
                     .errorText(),
                 QStringLiteral("User not authenticated"));
        // The name change stops before its first step too: not even the GET is sent, as the count
        // of 0 shows.
        QCOMPARE(settleVoid(api->updateUserName(QStringLiteral("X"))).errorText(),
                 QStringLiteral("User not authenticated"));
        QCOMPARE(_fixture->server.requestCount(), 0);
    }
};

ZIRV_TEST_MAIN(TestUserApi, zirv_test::Setup::PathsAndLogger)
#include "tst_user_api.moc"
