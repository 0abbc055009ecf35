/*
 * Checks which API client PlayerContext::forLaunchRecord chooses for a launch record. A record
 * with a non-empty text address gets a client built from its own address, user and token, while a
 * record without one falls back to the client the scope holds under embyApiProvider. Both tests
 * override the configuration provider with a settings fixture, so the scope and the checks look at
 * the same settings.
 */
#include <QTest>

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"
#include "core/providers/player_context.h"
#include "core/providers/provider_scope.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

class TestPlayerContext : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void anotherServersItemGetsAClientOfItsOwn() {
        SettingsFixture settings;
        ProviderScope scope({zirvConfigProvider.overrideWith(settings.shared())});
        const auto context =
            PlayerContext::forLaunchRecord({{"itemId", "7"},
                                            {"serverUrl", "http://other.example:8096"},
                                            {"userId", "u2"},
                                            {"accessToken", "tok2"}},
                                           scope);
        QVERIFY(context->hasOwnClient());
        // Compares addresses, since two separate clients could still carry equal values.
        QVERIFY(&context->api() != &scope.read(embyApiProvider));
        // The client adds /emby to the address given in the record.
        QCOMPARE(context->api().baseUrl(), QStringLiteral("http://other.example:8096/emby"));
        QCOMPARE(context->api().userId, std::optional<QString>(QStringLiteral("u2")));
        QCOMPARE(context->api().accessToken, std::optional<QString>(QStringLiteral("tok2")));
        // Its device id is its own, never the app's stored one.
        const QString appDevice = settings.config().getString("device_id").value_or(QString());
        // With an empty stored id the next check would pass for whatever id the client has, so it
        // must be present first.
        QVERIFY(!appDevice.isEmpty());
        QVERIFY(context->api().deviceId() != appDevice);
    }

    void otherRecordsUseTheAppWideClient_data() {
        QTest::addColumn<QVariantMap>("record");
        QTest::newRow("no address") << QVariantMap{{"itemId", "7"}};
        QTest::newRow("empty address") << QVariantMap{{"itemId", "7"}, {"serverUrl", ""}};
        // The number 5 is present but is no string, so this row covers a wrong type rather than a
        // missing key.
        QTest::newRow("address that is no text") << QVariantMap{{"itemId", "7"}, {"serverUrl", 5}};
    }
    void otherRecordsUseTheAppWideClient() {
        QFETCH(QVariantMap, record);
        SettingsFixture settings;
        ProviderScope scope({zirvConfigProvider.overrideWith(settings.shared())});
        const auto context = PlayerContext::forLaunchRecord(record, scope);
        QVERIFY(!context->hasOwnClient());
        // The context must hand out the very client of the scope, not an equal one.
        QCOMPARE(&context->api(), &scope.read(embyApiProvider));
    }
};

ZIRV_TEST_MAIN(TestPlayerContext, zirv_test::Setup::PathsAndLogger)
#include "tst_player_context.moc"
