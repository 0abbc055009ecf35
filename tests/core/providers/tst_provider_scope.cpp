/*
 * Checks how a ProviderScope creates, keeps, replaces and destroys the objects of its providers.
 * The small providers below return named objects, or fail on purpose, and record their work in two
 * globals: a count of creations and a list of destroyed names. The tests read the providers
 * through a scope and then look at object identity, at those globals and at what the failure
 * observer was told.
 */
#include <QSignalSpy>
#include <QTest>
#include <stdexcept>

#include "core/providers/provider_scope.h"
#include "support/test_main.h"

namespace {

// Counts the runs of makeFirst alone; makeSecond does not touch it.
int built = 0;
// Filled by the destructor of Named, so it holds the names in the order the objects died.
QStringList disposed;

struct Named {
    explicit Named(QString n) : name(std::move(n)) {}
    ~Named() { disposed.append(name); }
    QString name;
};

std::shared_ptr<Named> makeFirst(ProviderScope&) {
    ++built;
    return std::make_shared<Named>(QStringLiteral("first"));
}
inline const Provider<Named> firstProvider{"firstProvider", &makeFirst};

std::shared_ptr<Named> makeSecond(ProviderScope& scope) {
    // Depends on the first, so it is created after it.
    return std::make_shared<Named>(scope.read(firstProvider).name + QStringLiteral("+second"));
}
inline const Provider<Named> secondProvider{"secondProvider", &makeSecond};

std::shared_ptr<Named> makeFailing(ProviderScope&) {
    throw std::runtime_error("no settings");
}
inline const Provider<Named> failingProvider{"failingProvider", &makeFailing};

// Declared ahead because the provider needs the function's address while its body needs the
// provider.
std::shared_ptr<Named> makeLoop(ProviderScope& scope);
inline const Provider<Named> loopProvider{"loopProvider", &makeLoop};
std::shared_ptr<Named> makeLoop(ProviderScope& scope) {
    // This nested read throws, so the return below is not reached.
    scope.read(loopProvider);
    return nullptr;
}

}  // namespace

class TestProviderScope : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this before each test function, so counts and names left by one test do not
    // reach the next.
    void init() {
        built = 0;
        disposed.clear();
    }

    void createsOnFirstReadAndKeeps() {
        ProviderScope scope;
        QVERIFY(!scope.has(firstProvider));
        Named& a = scope.read(firstProvider);
        Named& b = scope.read(firstProvider);
        QCOMPARE(&a, &b);
        QCOMPARE(built, 1);
        QVERIFY(scope.has(firstProvider));
        QCOMPARE(scope.read(secondProvider).name, QStringLiteral("first+second"));
        // Building the second read the first again and found the kept object, so the count did not
        // rise.
        QCOMPARE(built, 1);
    }

    void destroysInReverseOrder() {
        {
            ProviderScope scope;
            // Reading the second builds the first along the way. The first is complete earlier and
            // so must be destroyed later, as the second may still depend on it.
            scope.read(secondProvider);
        }
        QCOMPARE(disposed, (QStringList{"first+second", "first"}));
    }

    void anOverrideTakesThePlaceOfCreation() {
        auto given = std::make_shared<Named>(QStringLiteral("given"));
        ProviderScope scope({firstProvider.overrideWith(given)});
        QCOMPARE(&scope.read(firstProvider), given.get());
        // Dependents see the override as well: the name is built from "given" and not from
        // "first".
        QCOMPARE(scope.read(secondProvider).name, QStringLiteral("given+second"));
        QCOMPARE(built, 0);
        scope.invalidate(firstProvider);  // an override stays
        QCOMPARE(&scope.read(firstProvider), given.get());
    }

    void invalidateBuildsAgain() {
        ProviderScope scope;
        QSignalSpy spy(&scope, &ProviderScope::invalidated);
        // Holding a shared pointer lets the old object outlive its removal from the scope.
        std::shared_ptr<Named> old = scope.readShared(firstProvider);
        scope.invalidate(firstProvider);
        QCOMPARE(spy.count(), 1);
        QCOMPARE(spy.at(0).at(0).toString(), QStringLiteral("firstProvider"));
        QVERIFY(disposed.isEmpty());  // the holder keeps it alive
        // As the old object is still alive, the new one cannot have its address, so the comparison
        // is a reliable sign of a new object.
        QVERIFY(scope.readShared(firstProvider) != old);
        QCOMPARE(built, 2);
        scope.invalidate(secondProvider);  // never built: nothing happens
        QCOMPARE(spy.count(), 1);
    }

    void aFailureIsObservedAndRaised() {
        QStringList failed;
        QString why;
        // The observer writes to the two locals by reference, so they are declared before the
        // scope and outlive it.
        ProviderScope scope({}, [&](const QString& name, std::exception_ptr error) {
            failed.append(name);
            try {
                std::rethrow_exception(error);
            } catch (const std::exception& e) {
                why = QString::fromUtf8(e.what());
            }
        });
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, scope.read(failingProvider));
        QCOMPARE(failed, QStringList{"failingProvider"});
        QCOMPARE(why, QStringLiteral("no settings"));
        // A failed creation leaves nothing behind in the scope.
        QVERIFY(!scope.has(failingProvider));
        // The next read tries again.
        QVERIFY_THROWS_EXCEPTION(std::runtime_error, scope.read(failingProvider));
        QCOMPARE(failed.size(), 2);
    }

    void aProviderCannotReadItself() {
        QStringList failed;
        ProviderScope scope({},
                            [&](const QString& name, std::exception_ptr) { failed.append(name); });
        QVERIFY_THROWS_EXCEPTION(std::logic_error, scope.read(loopProvider));
        // Looks only for the name, because the inner and the outer read may each report the
        // failure.
        QVERIFY(failed.contains("loopProvider"));
    }
};

ZIRV_TEST_MAIN(TestProviderScope)
#include "tst_provider_scope.moc"
