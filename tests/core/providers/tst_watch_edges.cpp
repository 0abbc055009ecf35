/*
 * Checks how ProviderScope carries an invalidation along the edges that providers declare with
 * watch(). The builders ahead of the test class form a small graph and mostly count their builds
 * in one shared table, so a test can tell from a value's text or its counter whether it was
 * rebuilt. Plain values are dropped and built again at the next read, while the async value is
 * restarted in its slot during the invalidation. The shared counters and switches are reset before
 * each test.
 */
#include <QSignalSpy>
#include <QTest>
#include <algorithm>
#include <memory>

#include "core/providers/provider_scope.h"
#include "scripted_builds.h"
#include "support/test_main.h"

struct CounterState {
    Q_GADGET
    Q_PROPERTY(int count MEMBER count)
public:
    int count = 0;
    bool operator==(const CounterState&) const = default;
};

class CounterNotifier : public Notifier<CounterState> {
    Q_OBJECT
    Q_PROPERTY(CounterState state READ state NOTIFY stateChanged)
public:
    void set(int count) { setState(CounterState{count}); }
};

namespace {

// How often each provider has been built; a value's text names its build.
QHash<QString, int> builds;

// Counts the build before naming it, so the first root is "root1" and the one after an
// invalidation "root2". The key is the bare name without "Provider", which the tests have to match
// when they look a count up.
std::shared_ptr<QString> version(const char* name) {
    return std::make_shared<QString>(QString::fromLatin1(name) +
                                     QString::number(++builds[QString::fromLatin1(name)]));
}

// root <- mid <- leaf, root <- leaf, root <- side; other stands alone.
std::shared_ptr<QString> makeRoot(ProviderScope&) {
    return version("root");
}
inline const Provider<QString> rootProvider{"rootProvider", &makeRoot};

// Declared ahead of the provider, which needs the function's address, while the body below needs
// the provider itself for watch(); the other watching builders follow the same pattern.
std::shared_ptr<QString> makeMid(ProviderScope& scope);
inline const Provider<QString> midProvider{"midProvider", &makeMid};
std::shared_ptr<QString> makeMid(ProviderScope& scope) {
    scope.watch(midProvider, {&rootProvider});
    scope.read(rootProvider);
    return version("mid");
}

std::shared_ptr<QString> makeLeaf(ProviderScope& scope);
inline const Provider<QString> leafProvider{"leafProvider", &makeLeaf};
std::shared_ptr<QString> makeLeaf(ProviderScope& scope) {
    // root reaches leaf twice, directly and through mid, which is the case where one invalidation
    // could be passed on two times.
    scope.watch(leafProvider, {&rootProvider, &midProvider});
    scope.read(midProvider);
    return version("leaf");
}

std::shared_ptr<QString> makeSide(ProviderScope& scope);
inline const Provider<QString> sideProvider{"sideProvider", &makeSide};
std::shared_ptr<QString> makeSide(ProviderScope& scope) {
    // Watches root without reading it: the edge alone has to bring the invalidation here.
    scope.watch(sideProvider, {&rootProvider});
    return version("side");
}

std::shared_ptr<QString> makeOther(ProviderScope&) {
    return version("other");
}
inline const Provider<QString> otherProvider{"otherProvider", &makeOther};

const QList<const Provider<QString>*> everyProvider{&rootProvider, &midProvider, &leafProvider,
                                                    &sideProvider, &otherProvider};

// An async value watching root and mid (which watches root too); each build
// notes the mid it read when it started.
ScriptedBuilds* scripted = nullptr;
QStringList midsSeen;
QCoro::Task<int> buildTotal(ProviderScope& scope, std::stop_token cancel);
inline const FutureProvider<int> totalProvider{"totalProvider", &buildTotal};
QCoro::Task<int> buildTotal(ProviderScope& scope, std::stop_token cancel) {
    scope.watch(totalProvider, {&rootProvider, &midProvider});
    // Runs before the first suspension, as a QCoro task starts at once, so the list shows which
    // mid was current when the build began.
    midsSeen.append(scope.read(midProvider));
    // The stop token goes to the script, where the test can see whether this run was told to stop.
    // scripted must point at a live object before totalProvider is first read.
    QCoro::Task<int> pending = scripted->start(std::move(cancel));
    co_return co_await std::move(pending);
}

std::shared_ptr<CounterNotifier> makeCounter(ProviderScope&) {
    return std::make_shared<CounterNotifier>();
}
inline const Provider<CounterNotifier> counterProvider{"counterProvider", &makeCounter};

std::shared_ptr<QString> makeLabel(ProviderScope& scope);
inline const Provider<QString> labelProvider{"labelProvider", &makeLabel};
std::shared_ptr<QString> makeLabel(ProviderScope& scope) {
    scope.watch(labelProvider, {&counterProvider});
    return std::make_shared<QString>(QStringLiteral("count=") +
                                     QString::number(scope.read(counterProvider).state().count));
}

// Watches root only while told to.
bool watchRoot = true;
std::shared_ptr<QString> makeSwitching(ProviderScope& scope);
inline const Provider<QString> switchingProvider{"switchingProvider", &makeSwitching};
std::shared_ptr<QString> makeSwitching(ProviderScope& scope) {
    if (watchRoot) {
        scope.watch(switchingProvider, {&rootProvider});
    }
    return version("switching");
}

// Two providers that share a name are still two providers.
std::shared_ptr<QString> makeTwin(ProviderScope&) {
    return version("twin");
}
// Same name and same builder; the provider object itself is what sets the two apart. Both count
// their builds under "twin".
inline const Provider<QString> twinA{"twinProvider", &makeTwin};
inline const Provider<QString> twinB{"twinProvider", &makeTwin};
std::shared_ptr<QString> makeTwinWatcher(ProviderScope& scope);
inline const Provider<QString> twinWatcherProvider{"twinWatcherProvider", &makeTwinWatcher};
std::shared_ptr<QString> makeTwinWatcher(ProviderScope& scope) {
    scope.watch(twinWatcherProvider, {&twinA});
    return version("twinWatcher");
}

}  // namespace

class TestWatchEdges : public QObject {
    Q_OBJECT

    static void readAll(ProviderScope& scope) {
        // Reading builds what the scope does not hold and leaves the rest alone, so a second pass
        // raises just the counters of dropped values.
        for (const Provider<QString>* provider : everyProvider) {
            scope.read(*provider);
        }
    }

private Q_SLOTS:
    void init() {
        builds.clear();
        midsSeen.clear();
        watchRoot = true;
        scripted = nullptr;
    }

    void anInvalidationReachesEveryDependant_data() {
        QTest::addColumn<QString>("invalidated");
        QTest::addColumn<QStringList>("reached");
        // The expected names are in alphabetical order, because the body sorts what it was told
        // before comparing; the order of the signals themselves is not checked.
        QTest::newRow("the root, and through mid the leaf again")
            << "rootProvider"
            << QStringList{"leafProvider", "midProvider", "rootProvider", "sideProvider"};
        QTest::newRow("a middle one")
            << "midProvider" << QStringList{"leafProvider", "midProvider"};
        QTest::newRow("a leaf") << "leafProvider" << QStringList{"leafProvider"};
        QTest::newRow("one nobody watches") << "otherProvider" << QStringList{"otherProvider"};
    }
    void anInvalidationReachesEveryDependant() {
        QFETCH(QString, invalidated);
        QFETCH(QStringList, reached);
        ProviderScope scope;
        readAll(scope);
        QSignalSpy spy(&scope, &ProviderScope::invalidated);
        const auto* target = *std::find_if(
            everyProvider.begin(), everyProvider.end(),
            [&](const Provider<QString>* p) { return invalidated == QLatin1String(p->name()); });
        scope.invalidate(*target);

        QStringList told;
        for (const QList<QVariant>& args : spy) {
            told.append(args.at(0).toString());
        }
        QCOMPARE(told.size(), reached.size());  // each one once
        told.sort();
        QCOMPARE(told, reached);
        for (const Provider<QString>* provider : everyProvider) {
            QCOMPARE(scope.has(*provider), !reached.contains(QLatin1String(provider->name())));
        }
        // Read again, each is built once more.
        readAll(scope);
        for (const Provider<QString>* provider : everyProvider) {
            const QString name = QString::fromLatin1(provider->name()).remove("Provider");
            // Invalidating mid, for example, leaves root, side and other at 1 and brings mid and
            // leaf to 2.
            QCOMPARE(builds.value(name), reached.contains(QLatin1String(provider->name())) ? 2 : 1);
        }
    }

    // The async value is rebuilt once, after mid is gone, so its build reads
    // the new mid and not the one about to be dropped.
    void aDependantIsRebuiltAfterWhatItWatches() {
        // Declared before the scope, so it is destroyed after it and stays alive for as long as
        // the scope holds the async build.
        ScriptedBuilds total;
        scripted = &total;
        ProviderScope scope;
        FutureSlot<int>& slot = scope.read(totalProvider);
        QCOMPARE(midsSeen, QStringList{"mid1"});

        scope.invalidate(rootProvider);
        // total watches both root and mid, so the invalidation reaches it by two paths, yet one
        // new run starts, without anybody reading the slot again. That run's read of mid builds
        // mid2.
        QCOMPARE(total.started(), 2);
        QCOMPARE(slot.generation(), quint64(2));
        QCOMPARE(midsSeen, (QStringList{"mid1", "mid2"}));
        QVERIFY(total.at(0).cancel.stop_requested());
        total.succeed(1, 4);
        QCOMPARE(slot.state().value, std::optional(4));

        // Its state changing passes nothing back up.
        QCOMPARE(builds.value("root"), 2);
        QCOMPARE(builds.value("mid"), 2);
    }

    void aNotifiersNewStateReachesItsWatchers() {
        ProviderScope scope;
        CounterNotifier& counter = scope.read(counterProvider);
        QCOMPARE(scope.read(labelProvider), QStringLiteral("count=0"));
        QSignalSpy spy(&scope, &ProviderScope::invalidated);

        counter.set(0);  // the same state: nothing changes
        QVERIFY(scope.has(labelProvider));
        // A changed state drops the watcher but not the counter itself, which keeps its address
        // and so its count of 3.
        counter.set(3);
        QVERIFY(!scope.has(labelProvider));
        QCOMPARE(&scope.read(counterProvider), &counter);
        QCOMPARE(scope.read(labelProvider), QStringLiteral("count=3"));
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("labelProvider"));
    }

    // The edges a value declared go with it; its next creation declares its own.
    void edgesGoWithTheirValue() {
        ProviderScope scope;
        scope.read(switchingProvider);
        scope.read(rootProvider);
        // Takes effect at the next build; the value that exists still has the edge it declared.
        watchRoot = false;
        scope.invalidate(rootProvider);
        QVERIFY(!scope.has(switchingProvider));
        scope.read(switchingProvider);  // built again, not watching now
        // With the old edge left behind, this would drop switching a second time, and the has()
        // check below would fail.
        scope.invalidate(rootProvider);
        QVERIFY(scope.has(switchingProvider));
        QCOMPARE(builds.value("switching"), 2);
    }

    void anOverriddenValuePassesNothingOn() {
        ProviderScope scope({rootProvider.overrideWith(std::make_shared<QString>("given"))});
        scope.read(midProvider);
        // The given value is fixed, so there is nothing to build again, and mid, which was built
        // on it, stays in the scope.
        scope.invalidate(rootProvider);
        QCOMPARE(scope.read(rootProvider), QStringLiteral("given"));
        QVERIFY(scope.has(midProvider));
    }

    void providersAreToldApartByThemselvesNotByTheirNames() {
        ProviderScope scope;
        scope.read(twinA);
        scope.read(twinB);
        scope.read(twinWatcherProvider);
        // twinWatcher watches twinA; telling providers apart by name would drop it here already.
        scope.invalidate(twinB);
        QVERIFY(scope.has(twinWatcherProvider));
        scope.invalidate(twinA);
        QVERIFY(!scope.has(twinWatcherProvider));
    }
};

ZIRV_TEST_MAIN(TestWatchEdges)
#include "tst_watch_edges.moc"
