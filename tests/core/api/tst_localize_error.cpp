#include <QTest>
#include <stdexcept>

#include "core/api/api_exception.h"
#include "core/api/localize_error.h"
#include "support/test_main.h"

Q_DECLARE_METATYPE(std::optional<NetworkErrorType>)
Q_DECLARE_METATYPE(std::optional<QString>)
Q_DECLARE_METATYPE(std::optional<int>)

class TestLocalizeError : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void kinds_data() {
        using K = NetworkErrorType;
        using OK = std::optional<NetworkErrorType>;
        using OS = std::optional<QString>;
        using OI = std::optional<int>;
        QTest::addColumn<OK>("kind");
        QTest::addColumn<OS>("serverMessage");
        QTest::addColumn<OI>("status");
        QTest::addColumn<QString>("expected");
        const OS none;
        const OS words = QStringLiteral("User is locked");

        QTest::newRow("no kind, no server message") << OK() << none << OI() << "raw message";
        QTest::newRow("no kind, server message") << OK() << words << OI() << "User is locked";
        QTest::newRow("unknown unchanged") << OK(K::unknown) << none << OI(500) << "raw message";
        QTest::newRow("unknown, empty server message")
            << OK(K::unknown) << OS(QString()) << OI() << "raw message";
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
        QTest::newRow("badResponse, server message")
            << OK(K::badResponse) << words << OI(502) << "Login failed: User is locked";
        QTest::newRow("badResponse 502")
            << OK(K::badResponse) << none << OI(502)
            << "Server returned an unexpected response (status code: 502)";
        QTest::newRow("badResponse without status")
            << OK(K::badResponse) << none << OI()
            << "Server returned an unexpected response (status code: )";
        QTest::newRow("requestFailed")
            << OK(K::requestFailed) << words << OI() << "Request failed: raw message";
    }
    void kinds() {
        QFETCH(std::optional<NetworkErrorType>, kind);
        QFETCH(std::optional<QString>, serverMessage);
        QFETCH(std::optional<int>, status);
        QFETCH(QString, expected);
        const ApiException e(QStringLiteral("raw message"), QStringLiteral("detail"), status,
                             serverMessage, kind);
        QCOMPARE(localizeError(AppLocalizations::english(), e), expected);
        // Reached as a plain exception, the same text.
        const std::exception& plain = e;
        QCOMPARE(localizeError(AppLocalizations::english(), plain), expected);
    }

    void argumentsAreNotExpandedTwice() {
        const ApiException e(QStringLiteral("m"), QString(), 400, QStringLiteral("bad {0} %1"),
                             NetworkErrorType::badRequest);
        QCOMPARE(localizeError(AppLocalizations::english(), e),
                 QStringLiteral("Login failed: bad {0} %1"));
    }

    void otherErrorsShowTheirOwnText() {
        const auto& en = AppLocalizations::english();
        QCOMPARE(localizeError(en, std::runtime_error("disk full")), QStringLiteral("disk full"));
        QCOMPARE(localizeError(en, std::make_exception_ptr(std::logic_error("No item"))),
                 QStringLiteral("No item"));
        QCOMPARE(localizeError(en, std::make_exception_ptr(42)), QString());
        QCOMPARE(localizeError(en, std::exception_ptr()), QString());
    }

    // Other catalogues word the same kinds in their language; a key the
    // catalogue lacks shows as itself.
    void otherLanguagesAndUnknownKeys() {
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
        QCOMPARE(AppLocalizations::fill(QStringLiteral("%2-%1-%3-%x"), {"a", "b"}),
                 QStringLiteral("b-a-%3-%x"));
    }
};

ZIRV_TEST_MAIN(TestLocalizeError)
#include "tst_localize_error.moc"
