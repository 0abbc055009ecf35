/*
 * Checks that notifiers publish their state only when it changes and that the state can be read
 * the way a QML binding reads it. A small counter notifier covers the plain change rule. A table
 * then builds several kinds of notifier and reads each through its meta-object, from the `state`
 * property and its NOTIFY signal down to the fields of the gadget inside. The last tests count
 * signals for repeated reports and repeated registrations. Rows hold a factory instead of a
 * finished notifier, so each one is built inside the test function over its own fresh
 * collaborators.
 */
#include <QMetaProperty>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <memory>

#include "core/api/emby_api.h"
#include "core/media_server/emby_server.h"
#include "core/providers/maintenance_mode_notifier.h"
#include "core/providers/notifier.h"
#include "core/providers/play_on_device_notifier.h"
#include "core/providers/server_registry.h"
#include "core/providers/websocket_providers.h"
#include "core/websocket/remote_command_bus.h"
#include "core/websocket/websocket_manager.h"
#include "support/pending_task.h"
#include "support/settle_void.h"
#include "support/test_clock.h"
#include "support/test_main.h"

struct CounterState {
    Q_GADGET
    Q_PROPERTY(int count MEMBER count)
public:
    int count = 0;
    bool operator==(const CounterState&) const = default;
};

// moc does not process class templates, so the property is declared here on the concrete class and
// not on `Notifier<CounterState>`. Without it the meta-object of this class would have no `state`
// to look up.
class CounterNotifier : public Notifier<CounterState> {
    Q_OBJECT
    Q_PROPERTY(CounterState state READ state NOTIFY stateChanged)
public:
    bool set(int count) { return setState(CounterState{count}); }
};

namespace {

// Answers every call at once with no token, no sessions and nothing to report, which is enough for
// rows that never load devices.
struct NoSessions : PlayOnDeviceSessions {
    bool hasAccessToken() const override { return false; }
    QCoro::Task<QList<api::SessionSessionInfo>> getSessions() override { co_return {}; }
    QCoro::Task<> reportCapabilities() override { co_return; }
};

// What the notifiers of one row are built over.
struct Parts {
    // Members are built in declaration order and `manager` takes `clock` and `random` in its
    // initializer, so these two have to stay above it. Destruction runs in reverse, so the manager
    // goes before them.
    TestClock clock;
    ScriptedRandom random;
    websocket::WebSocketManager manager{clock, random};
    websocket::RemoteCommandBus bus;
    NoSessions sessions;
};

using MakeNotifier = std::function<std::unique_ptr<QObject>(Parts&)>;

}  // namespace

// Lets the factory type travel as a test data column. The macro specialises a Qt template and so
// has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(MakeNotifier)

class TestNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void publishesOnlyADifferentValue_data() {
        QTest::addColumn<QList<int>>("published");
        QTest::addColumn<int>("changes");
        QTest::newRow("the initial value again") << QList<int>{0} << 0;
        QTest::newRow("a new value") << QList<int>{3} << 1;
        // Starting from 0: 1 is a change, 1 is quiet, 2 is a change, two more 2s are quiet, and
        // the return to 1 is a change again, which makes 3. Only the current value counts, not
        // values seen earlier.
        QTest::newRow("repeats are quiet") << QList<int>{1, 1, 2, 2, 2, 1} << 3;
    }
    void publishesOnlyADifferentValue() {
        QFETCH(QList<int>, published);
        QFETCH(int, changes);
        CounterNotifier notifier;
        QSignalSpy spy(&notifier, &CounterNotifier::stateChanged);
        int accepted = 0;
        for (int value : published) {
            // The return value is counted apart from the signal, since both have to tell the same
            // story.
            accepted += notifier.set(value) ? 1 : 0;
            QCOMPARE(notifier.state().count, value);
        }
        QCOMPARE(spy.count(), changes);
        QCOMPARE(accepted, changes);
    }

    // What a QML binding `notifier.state.field` goes through: the notifier's
    // `state` property, its NOTIFY signal, and the gadget's own properties.
    void theStateIsReadableThroughTheMetaObject_data() {
        QTest::addColumn<MakeNotifier>("make");
        QTest::addColumn<QVariantMap>("fields");
        QTest::newRow("a notifier of the test") << MakeNotifier([](Parts&) {
            auto n = std::make_unique<CounterNotifier>();
            n->set(7);
            return std::unique_ptr<QObject>(std::move(n));
        }) << QVariantMap{{"count", 7}};
        QTest::newRow("maintenance mode") << MakeNotifier([](Parts&) {
            auto n = std::make_unique<MaintenanceModeNotifier>();
            n->report(QStringLiteral("系统升级"));
            return std::unique_ptr<QObject>(std::move(n));
        }) << QVariantMap{{"active", true}, {"message", QStringLiteral("系统升级")}};
        QTest::newRow("server registry") << MakeNotifier([](Parts&) {
            auto n = std::make_unique<ServerRegistryNotifier>();
            n->addServer("a", std::make_shared<EmbyServer>(std::make_shared<EmbyApi>()));
            n->addServer("b", std::make_shared<EmbyServer>(std::make_shared<EmbyApi>()));
            // The task has to finish before the notifier is handed over, or the row could read the
            // old active id. "b" is the second server added, so taking simply the first one would
            // fail the row.
            settleVoid(n->setActiveServer("b"));
            return std::unique_ptr<QObject>(std::move(n));
        }) << QVariantMap{{"activeServerId", "b"}, {"serverIds", QStringList{"a", "b"}}};
        QTest::newRow("play on device")
            << MakeNotifier([](Parts& parts) {
                   auto n = std::make_unique<PlayOnDeviceNotifier>(parts.manager, parts.bus,
                                                                   parts.sessions);
                   api::SessionSessionInfo target;
                   target.id = QStringLiteral("t1");
                   n->selectSession(target);
                   return std::unique_ptr<QObject>(std::move(n));
               })
            << QVariantMap{
                   {"isCasting", true}, {"isLoadingDevices", false}, {"availableSessionCount", 0}};
        // Nothing is reported to this notifier, so the row pins its starting state: loading, and
        // not connected.
        QTest::newRow("connection state before the first report") << MakeNotifier([](Parts& parts) {
            return std::unique_ptr<QObject>(
                std::make_unique<ConnectionStateNotifier>(parts.manager));
        }) << QVariantMap{{"isLoading", true}, {"isConnected", false}};
    }
    void theStateIsReadableThroughTheMetaObject() {
        QFETCH(MakeNotifier, make);
        QFETCH(QVariantMap, fields);
        // Declared before the notifier so that it is destroyed after it; some rows build their
        // notifier on references into `parts`.
        Parts parts;
        const std::unique_ptr<QObject> notifier = make(parts);

        const QMetaObject* meta = notifier->metaObject();
        const int index = meta->indexOfProperty("state");
        // A missing property gives -1, which must not reach `property()` as an index.
        QVERIFY(index >= 0);
        const QMetaProperty property = meta->property(index);
        QVERIFY(property.isReadable());
        QVERIFY(property.hasNotifySignal());
        QCOMPARE(property.notifySignal().methodSignature(), QByteArray("stateChanged()"));

        const QVariant state = property.read(notifier.get());
        QVERIFY(state.isValid());
        // This is null for a type without a meta-object, so it is verified before the fields are
        // looked up in it.
        const QMetaObject* gadget = state.metaType().metaObject();
        QVERIFY(gadget);
        for (auto it = fields.cbegin(); it != fields.cend(); ++it) {
            const int field = gadget->indexOfProperty(it.key().toLatin1().constData());
            QVERIFY2(field >= 0, qPrintable(it.key()));
            // The gadget is read in place inside the variant, so `state` has to live as long as
            // this loop.
            QCOMPARE(gadget->property(field).readOnGadget(state.constData()), it.value());
        }
    }

    // A binding listens on the property's NOTIFY signal found by the meta-object.
    void theNotifySignalFiresOnAChange() {
        MaintenanceModeNotifier notifier;
        const QMetaProperty property =
            notifier.metaObject()->property(notifier.metaObject()->indexOfProperty("state"));
        QSignalSpy spy(&notifier, property.notifySignal());
        // A report without a message still switches the mode on, so the first call is a change.
        // The second gives an equal state and stays quiet.
        notifier.report(std::nullopt);
        notifier.report(std::nullopt);
        QCOMPARE(spy.count(), 1);
        const QVariant state = property.read(&notifier);
        QCOMPARE(state.value<MaintenanceModeState>(), (MaintenanceModeState{true, std::nullopt}));
    }

    // Every publication of the registry is a new state, even with the same entries.
    void everyRegistryPublicationIsAChange() {
        ServerRegistryNotifier registry;
        QSignalSpy spy(&registry, &ServerRegistryNotifier::stateChanged);
        const ServerRegistryState before = registry.state();
        const auto server = std::make_shared<EmbyServer>(std::make_shared<EmbyApi>());
        registry.addServer("a", server);
        // The same key with the same server object: still a second signal, yet the registry holds
        // one server afterwards.
        registry.addServer("a", server);
        QCOMPARE(spy.count(), 2);
        QVERIFY(registry.state() != before);
        QCOMPARE(registry.state()->servers().size(), 1);
    }
};

ZIRV_TEST_MAIN(TestNotifier)
#include "tst_notifier.moc"
