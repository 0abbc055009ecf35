#include <SQLiteCpp/Database.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "core/cache/app_database.h"
#include "core/cache/blocking_wait.h"
#include "support/test_main.h"

// The same executable started again plays the other process: with ZIRV_DB_CHILD
// set to "write" or "read" it works on the file in ZIRV_DB_FILE and exits.
namespace {

constexpr int kRounds = 300;

QCoro::Task<int> writer(AppDatabase& db, QString tag) {
    for (int i = 0; i < kRounds; ++i) {
        co_await db.cacheMediaItem(tag + QString::number(i), QStringLiteral("{\"Id\":1}"),
                                   QStringLiteral("n"), QStringLiteral("S"),
                                   QStringLiteral("movie"));
    }
    co_return 0;
}

QCoro::Task<int> reader(AppDatabase& db) {
    int seen = 0;
    for (int i = 0; i < kRounds; ++i) {
        if (co_await db.getMediaItem(QStringLiteral("seed"), QStringLiteral("S")))
            ++seen;
    }
    co_return seen == kRounds ? 0 : 3;
}

QCoro::Task<int> writeOnce(AppDatabase& db) {
    co_await db.cacheMediaItem(QStringLiteral("from-child"), QStringLiteral("{}"),
                               QStringLiteral("n"), QStringLiteral("S"), QStringLiteral("movie"));
    co_return 0;
}

int runChild(const QByteArray& role) {
    AppDatabase db(nullptr, QString::fromLocal8Bit(qgetenv("ZIRV_DB_FILE")));
    try {
        if (role == "write-once")
            return cache::blockingWait(writeOnce(db));
        return cache::blockingWait(role == "write" ? writer(db, QStringLiteral("child"))
                                                   : reader(db));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "child failed: %s\n", e.what());
        return 2;
    }
}

}  // namespace

class TwoProcessesTest : public QObject {
    Q_OBJECT

    QTemporaryDir _dir;

    QProcess* startChild(const QString& role, const QString& file) {
        auto* p = new QProcess(this);
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZIRV_DB_CHILD"), role);
        env.insert(QStringLiteral("ZIRV_DB_FILE"), file);
        p->setProcessEnvironment(env);
        p->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        p->start(QCoreApplication::applicationFilePath(), {});
        return p;
    }

private Q_SLOTS:
    void oneWritesWhileTheOtherReads_data() {
        QTest::addColumn<QString>("childRole");
        QTest::newRow("child writes") << "write";
        QTest::newRow("child reads") << "read";
    }
    void oneWritesWhileTheOtherReads() {
        QFETCH(QString, childRole);
        const QString file = _dir.filePath(childRole + u".sqlite");
        AppDatabase db(nullptr, file);
        cache::blockingWait(db.cacheMediaItem(QStringLiteral("seed"), QStringLiteral("{}"),
                                              QStringLiteral("n"), QStringLiteral("S"),
                                              QStringLiteral("movie")));
        QProcess* child = startChild(childRole, file);
        QVERIFY(child->waitForStarted());
        const int mine = cache::blockingWait(
            childRole == u"write" ? reader(db) : writer(db, QStringLiteral("parent")));
        // A child that is already done makes waitForFinished() report false.
        if (child->state() != QProcess::NotRunning)
            QVERIFY(child->waitForFinished(60000));
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        QCOMPARE(child->exitCode(), 0);
        QCOMPARE(mine, 0);
        const auto counted = cache::blockingWait(
            db.selectInteger(QStringLiteral("SELECT count(*) FROM media_items")));
        QCOMPARE(*counted, int64_t(kRounds + 1));
    }

    // A row whose date does not parse, met by every reader of a row: each gives a
    // miss, and afterwards this process still writes once another has written
    // (a reader that left its statement stepping kept an old snapshot, and every
    // later write failed at once with "database is locked").
    void aBadRowLeavesTheConnectionWriting() {
        const QString file = _dir.filePath(QStringLiteral("bad-row.sqlite"));
        AppDatabase db(nullptr, file);
        for (const char* id : {"bad", "good"}) {
            const QString i = QString::fromLatin1(id);
            cache::blockingWait(db.cacheMediaItem(i, QStringLiteral("{}"), i, QStringLiteral("S"),
                                                  QStringLiteral("movie")));
            cache::blockingWait(
                db.cacheEpisode(i, 1, QStringLiteral("{}"), i, QStringLiteral("sr")));
            cache::blockingWait(
                db.cacheSeason(i, 1, QStringLiteral("{}"), i, QStringLiteral("sr")));
            cache::blockingWait(db.cacheApiResponse(QStringLiteral("{}"), i));
        }
        {
            SQLite::Database raw(file.toStdString(), SQLite::OPEN_READWRITE);
            for (const char* table : {"media_items", "episodes", "seasons"})
                raw.exec(std::string("UPDATE ") + table +
                         " SET cached_at = 'garbage' WHERE id = 'bad'");
            raw.exec("UPDATE api_cache SET cached_at = 'garbage' WHERE cache_key = 'default:bad'");
        }
        QVERIFY(!cache::blockingWait(db.getMediaItem(QStringLiteral("bad"), QStringLiteral("S"))));
        QCOMPARE(cache::blockingWait(db.getEpisodesBySeries(QStringLiteral("sr"))).size(), 1);
        QCOMPARE(cache::blockingWait(db.getSeasonsBySeries(QStringLiteral("sr"))).size(), 1);
        QVERIFY(!cache::blockingWait(db.getApiCache(QStringLiteral("bad"))));

        QProcess* child = startChild(QStringLiteral("write-once"), file);
        QVERIFY(child->waitForFinished(60000));
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        QCOMPARE(child->exitCode(), 0);
        cache::blockingWait(db.cacheMediaItem(QStringLiteral("from-parent"), QStringLiteral("{}"),
                                              QStringLiteral("n"), QStringLiteral("S"),
                                              QStringLiteral("movie")));
        const auto counted = cache::blockingWait(
            db.selectInteger(QStringLiteral("SELECT count(*) FROM media_items")));
        QCOMPARE(*counted, int64_t(3));  // good, from-child, from-parent
    }
};

int main(int argc, char** argv) {
    zirv_test::prepareEnvironment();
    QCoreApplication app(argc, argv);
    const QByteArray role = qgetenv("ZIRV_DB_CHILD");
    if (!role.isEmpty())
        return runChild(role);
    TwoProcessesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_database_two_processes.moc"
