/*
 * Checks the wording that localizeError gives to failures, by comparing or searching the text it
 * returns for a chosen AppLocalizations catalogue. Qt Test runs each function ending in _data
 * first, then calls its partner once per row, and the partner fetches the columns by name. One
 * table pins exact English sentences per error kind, while a second builds many exceptions,
 * crosses them with four locales and looks only for text that must not leak through. The remaining
 * tests cover placeholder filling, plain and non-standard exceptions, playback refusals and
 * catalogue lookup. No state is shared between test functions, so they can run alone or in any
 * order.
 */
#include <QRegularExpression>
#include <QTest>
#include <stdexcept>

#include "core/api/api_exception.h"
#include "core/api/emby_api.h"
#include "core/api/localize_error.h"
#include "support/test_main.h"

// QTest carries column values as QVariant, so these types must be registered as metatypes before
// addColumn and QFETCH can use them. The declarations have to stay at namespace scope, ahead of
// the first use.
Q_DECLARE_METATYPE(std::optional<NetworkErrorType>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<int>)
Q_DECLARE_METATYPE(std::exception_ptr)

class TestLocalizeError : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kinds_data() {
        using K = NetworkErrorType;
        using OK = std::optional<NetworkErrorType>;
        using OS = std::optional<QString>;
        using OI = std::optional<int>;
        // Values are streamed into each row in this column order, and the types must match those
        // named in the QFETCH calls of kinds(), since a mismatch fails at run time rather than at
        // compile time.
        QTest::addColumn<OK>("kind");
        QTest::addColumn<OS>("serverMessage");
        QTest::addColumn<OI>("status");
        QTest::addColumn<QString>("expected");
        // Rows that pass words yet expect a fixed sentence, such as timeout or serverError, show
        // that the server's message is dropped for that kind.
        const OS none;
        const OS words = QStringLiteral("User is locked");

        QTest::newRow("no kind, no server message")
            << OK() << none << OI() << "An unexpected error occurred";
        QTest::newRow("no kind, server message") << OK() << words << OI() << "User is locked";
        QTest::newRow("unknown") << OK(K::unknown) << none << OI(500)
                                 << "An unexpected error occurred";
        QTest::newRow("unknown, server message")
            << OK(K::unknown) << words << OI(500) << "User is locked";
        // The optional here is engaged but holds an empty string. It must count as no message, so
        // testing has_value() alone would give a blank text instead of the default.
        QTest::newRow("unknown, empty server message")
            << OK(K::unknown) << OS(QString()) << OI() << "An unexpected error occurred";
        QTest::newRow("maintenance, server message")
            << OK(K::maintenance) << OS("Back at 5") << OI(503) << "Back at 5";
        QTest::newRow("maintenance default")
            << OK(K::maintenance) << none << OI(503)
            << "Server is in maintenance mode. Please try again later.";
        QTest::newRow("timeout") << OK(K::timeout) << words << OI()
                                 << "Request timed out, please check your network";
        QTest::newRow("networkUnavailable")
            << OK(K::networkUnavailable) << none << OI() << "Cannot connect to server";
        QTest::newRow("cancelled") << OK(K::cancelled) << none << OI() << "Request cancelled";
        QTest::newRow("invalidCredentials")
            << OK(K::invalidCredentials) << words << OI(401)
            << "Authentication failed: incorrect username or password";
        QTest::newRow("accountDisabled") << OK(K::accountDisabled) << none << OI(403)
                                         << "This account is disabled or has no login permission";
        QTest::newRow("permissionDenied")
            << OK(K::permissionDenied) << none << OI(403) << "Insufficient permissions";
        // Unlike maintenance, which shows the server's message alone, this kind puts a prefix
        // before it: "User is locked" becomes "Login failed: User is locked".
        QTest::newRow("badRequest, server message")
            << OK(K::badRequest) << words << OI(400) << "Login failed: User is locked";
        QTest::newRow("badRequest")
            << OK(K::badRequest) << none << OI(400)
            << "Request parameters are incorrect, please check username and password";
        QTest::newRow("endpointNotFound")
            << OK(K::endpointNotFound) << none << OI(404)
            << "Login endpoint not found, please check the server address";
        QTest::newRow("serverError")
            << OK(K::serverError) << words << OI(500) << "Server error, please try again later";
        QTest::newRow("badResponseHtml")
            << OK(K::badResponseHtml) << none << OI(200)
            << "Server returned an invalid response format, the server address may be incorrect";
        // With both a message and a status present, the message wins and 502 does not appear.
        QTest::newRow("badResponse, server message")
            << OK(K::badResponse) << words << OI(502) << "Login failed: User is locked";
        QTest::newRow("badResponse 502")
            << OK(K::badResponse) << none << OI(502)
            << "Server returned an unexpected response (status code: 502)";
        // With no status the placeholder is filled with nothing, leaving "(status code: )" rather
        // than a 0 or an unfilled marker.
        QTest::newRow("badResponse without status")
            << OK(K::badResponse) << none << OI()
            << "Server returned an unexpected response (status code: )";
        // This kind wraps a second sentence. A status of 502 yields the badResponse text after
        // "Request failed: ", while no status yields the networkUnavailable text, even though the
        // next row also supplies a server message.
        QTest::newRow("requestFailed with a status")
            << OK(K::requestFailed) << none << OI(502)
            << "Request failed: Server returned an unexpected response (status code: 502)";
        QTest::newRow("requestFailed without a reply")
            << OK(K::requestFailed) << words << OI() << "Request failed: Cannot connect to server";
    }
    void kinds() {
        QFETCH(std::optional<NetworkErrorType>, kind);
        QFETCH(std::optional<QString>, serverMessage);
        QFETCH(std::optional<int>, status);
        QFETCH(QString, expected);
        // The message and detail are the same for every row and occur in no expected text, so a
        // result that used either would fail the comparison.
        const ApiException e(QStringLiteral("raw message"), QStringLiteral("detail"), status,
                             serverMessage, kind);
        QCOMPARE(localizeError(AppLocalizations::english(), e), expected);
        // Reached as a plain exception, the same text.
        const std::exception& plain = e;
        // The static type is now std::exception, so the kind, status and server message are found
        // only if localizeError looks at the dynamic type.
        QCOMPARE(localizeError(AppLocalizations::english(), plain), expected);
    }

    // Whatever the client's mapping or the sign-in mapping made of a failure,
    // the user reads the catalogue's words: never the exception's own message
    // (the client's Chinese log text with the network layer's description in
    // it), never that description, and in English no Chinese at all.
    void theTextIsTheCataloguesWords_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<std::exception_ptr>("error");
        QTest::addColumn<QString>("own");  // the error's own message
        // The word "Protocol" is the marker that theTextIsTheCataloguesWords() searches for, so it
        // must stay in this string for the check to mean anything.
        const QString raw = QStringLiteral("Protocol \"\" is unknown");
        struct Row {
            const char* name;
            std::exception_ptr error;
            QString own;
        };
        QList<Row> rows;
        // Transfers as the client maps them.
        const EmbyApi api(QStringLiteral("https://media.example.com"));
        using K = HttpFailureKind;
        // The last number is the HTTP status. Zero means that no reply arrived, and the loop below
        // then leaves the response unset.
        const QList<std::tuple<const char*, K, int>> transfers{
            {"connect timeout", K::connectTimeout, 0}, {"send timeout", K::sendTimeout, 0},
            {"receive timeout", K::receiveTimeout, 0}, {"bad certificate", K::badCertificate, 0},
            {"status 502", K::badResponse, 502},       {"status 404", K::badResponse, 404},
            {"status 401", K::badResponse, 401},       {"status 403", K::badResponse, 403},
            {"cancel", K::cancel, 0},                  {"connection error", K::connectionError, 0},
            {"other", K::other, 0},
        };
        for (const auto& [name, kind, status] : transfers) {
            HttpFailure f;
            f.kind = kind;
            f.request.path = QStringLiteral("/Items");
            f.message = raw;
            if (status) {
                ApiResponse r;
                r.statusCode = status;
                // The body carries the marker word too, so a leak from the reply is caught as well
                // as one from the failure's message.
                r.body = "Protocol error";
                f.response = r;
            }
            // The message is read back from the mapped exception instead of being spelled out
            // here, so the check follows whatever handleError writes. It must not be empty,
            // because QString::contains() is true for an empty string and the row would fail.
            const ApiException e = api.handleError(f);
            rows.append({name, std::make_exception_ptr(e), e.message()});
        }
        // Every kind as the sign-in mapping may raise it, with a Chinese
        // message that carries the raw description.
        const QString chinese = QStringLiteral("请求失败：") + raw;
        // These are the same fourteen kinds as in kinds_data(). The list is kept by hand, so a new
        // kind needs adding here to be covered.
        for (const char* name :
             {"accountDisabled", "badRequest", "badResponse", "badResponseHtml", "cancelled",
              "endpointNotFound", "invalidCredentials", "maintenance", "networkUnavailable",
              "permissionDenied", "requestFailed", "serverError", "timeout", "unknown"}) {
            const ApiException e(chinese, QStringLiteral("detail"), std::nullopt, std::nullopt,
                                 networkErrorTypeFromName(QString::fromLatin1(name)));
            rows.append({name, std::make_exception_ptr(e), chinese});
        }
        rows.append({"no kind", std::make_exception_ptr(ApiException(chinese)), chinese});
        rows.append({"no sign-in", std::make_exception_ptr(std::runtime_error("User not authenticated")),
                     QStringLiteral("User not authenticated")});
        // Crosses 27 errors (11 transfers, 14 kinds and 2 extras) with 4 locales, giving 108 rows.
        // The locale goes into the row name to keep names distinct.
        for (const char* locale : {"en", "ja", "ko", "zh_TW"}) {
            for (const Row& row : rows)
                QTest::addRow("%s, %s", locale, row.name) << locale << row.error << row.own;
        }
    }
    void theTextIsTheCataloguesWords() {
        QFETCH(QString, locale);
        QFETCH(std::exception_ptr, error);
        QFETCH(QString, own);
        const QString text = localizeError(AppLocalizations(locale), error);
        QVERIFY(!text.isEmpty());
        QVERIFY2(!text.contains(own), qPrintable(text));
        QVERIFY2(!text.contains(QLatin1String("Protocol")), qPrintable(text));
        // Chinese wording is expected for zh_TW, so only the other locales are searched for this
        // fragment of the raw message.
        if (!locale.startsWith(QLatin1String("zh")))
            QVERIFY2(!text.contains(QStringLiteral("请求")), qPrintable(text));
        if (locale == u"en") {
            // Covers kana and CJK punctuation, ideographs, Hangul and full-width forms. The last
            // range catches even a stray "：" left over from a Chinese message. Being static, the
            // pattern is built once for all rows.
            static const QRegularExpression cjk(QStringLiteral(
                "[\\x{3000}-\\x{30FF}\\x{3400}-\\x{9FFF}\\x{AC00}-\\x{D7AF}\\x{FF00}-\\x{FFEF}]"));
            QVERIFY2(!cjk.match(text).hasMatch(), qPrintable(text));
        }
    }

    // The server message itself holds placeholder-like text. It must come out verbatim, which
    // would break if the filled sentence were scanned again for markers.
    void argumentsAreNotExpandedTwice() {
        const ApiException e(QStringLiteral("m"), QString(), 400, QStringLiteral("bad {0} %1"),
                             NetworkErrorType::badRequest);
        QCOMPARE(localizeError(AppLocalizations::english(), e),
                 QStringLiteral("Login failed: bad {0} %1"));
    }

    void otherErrorsShowTheirOwnText() {
        const auto& en = AppLocalizations::english();
        QCOMPARE(localizeError(en, std::runtime_error("disk full")), QStringLiteral("disk full"));
        // A request made without a sign-in says so.
        QCOMPARE(localizeError(en, std::runtime_error("User not authenticated")),
                 QStringLiteral("Not signed in, please sign in first"));
        // Both "Not authenticated" and "User not authenticated" lead to the sign-in sentence, here
        // through the exception_ptr overload and in Japanese.
        QCOMPARE(localizeError(AppLocalizations(QStringLiteral("ja")),
                               std::make_exception_ptr(std::runtime_error("Not authenticated"))),
                 QStringLiteral("ログインしていません。先にログインしてください"));
        QCOMPARE(localizeError(en, std::make_exception_ptr(std::logic_error("No item"))),
                 QStringLiteral("No item"));
        // A thrown int has no what() to show, so the result is empty. A null pointer gives the
        // same, and it has to be caught before any rethrow, since std::rethrow_exception on null
        // is undefined.
        QCOMPARE(localizeError(en, std::make_exception_ptr(42)), QString());
        QCOMPARE(localizeError(en, std::exception_ptr()), QString());
    }

    // A playback-information refusal keeps its log text but is worded from
    // its code in the interface language.
    void playbackRefusalsAreWordedFromTheirCode_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");
        QTest::newRow("en not allowed") << "en" << "NotAllowed"
                                        << "You are not allowed to play this item";
        QTest::newRow("en rate limit") << "en" << "RateLimitExceeded"
                                       << "Too many requests, please try again later";
        // A code without its own sentence falls back to a general one that quotes the code, so
        // "Teapot" stays visible to the user.
        QTest::newRow("en other code") << "en" << "Teapot"
                                       << "Could not get the playback information (Teapot)";
        QTest::newRow("ja no stream")
            << "ja" << "NoCompatibleStream"
            << "サーバーにこの動画と互換性のあるストリームがありません。ファイルまたはサーバーのトランス"
               "コード設定を確認してください";
        QTest::newRow("zh not allowed") << "zh" << "NotAllowed" << "没有播放权限";
    }

    void playbackRefusalsAreWordedFromTheirCode() {
        QFETCH(QString, locale);
        QFETCH(QString, code);
        QFETCH(QString, expected);
        const PlaybackInfoError refusal(code);
        // The text in what() is UTF-8 and equals handlePlaybackError(code) whatever the row's
        // locale; only the localizeError result below varies with it.
        QCOMPARE(QString::fromUtf8(refusal.what()), PlaybackApiMixin::handlePlaybackError(code));
        QCOMPARE(localizeError(AppLocalizations(locale), std::make_exception_ptr(refusal)),
                 expected);
    }

    // Other catalogues word the same kinds in their language; a key the
    // catalogue lacks shows as itself.
    void otherLanguagesAndUnknownKeys() {
        // The region suffix must not matter: "ja_JP" has to find the Japanese catalogue.
        const AppLocalizations ja(QStringLiteral("ja_JP"));
        const ApiException timeout(QStringLiteral("m"), QString(), std::nullopt, std::nullopt,
                                   NetworkErrorType::timeout);
        QCOMPARE(
            localizeError(ja, timeout),
            QStringLiteral("リクエストがタイムアウトしました。ネットワークを確認してください"));
        QCOMPARE(ja.errorRequestCancelled(), QStringLiteral("リクエストはキャンセルされました"));
        const ApiException status(QStringLiteral("m"), QString(), 502, std::nullopt,
                                  NetworkErrorType::badResponse);
        QCOMPARE(localizeError(AppLocalizations(QStringLiteral("zh")), status),
                 QStringLiteral("服务器返回了意外的响应（状态码：502）"));
        QCOMPARE(ja.text("noSuchKey"), QStringLiteral("noSuchKey"));
        // Markers count from 1, so %1 takes "a" and %2 takes "b" in whatever order they stand. %3
        // has no argument and %x is no number, so both stay as written.
        QCOMPARE(AppLocalizations::fill(QStringLiteral("%2-%1-%3-%x"), {"a", "b"}),
                 QStringLiteral("b-a-%3-%x"));
    }
};

// The .moc include below is needed because the Q_OBJECT class is defined in a .cpp file, and it
// must come after the class.
ZIRV_TEST_MAIN(TestLocalizeError)
#include "tst_localize_error.moc"
