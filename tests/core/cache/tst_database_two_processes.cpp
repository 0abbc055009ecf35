/*
 * Checks that several processes can use one database file at once without losing rows or locking
 * each other out. The test starts its own executable again as the child; main() looks at the
 * environment and runs either one role through runChild() or the test cases. Parent and child
 * share only the database file, the barrier file, the environment, the exit code and the child's
 * output. The parent checks exit codes and then counts rows, so writers of one file must use ids
 * that no other writer uses.
 */
#include <SQLiteCpp/Database.h>

#include <QCoreApplication>
#include <QCoroTask>
#include <QDateTime>
#include <QFile>
#include <QProcess>
#include <QThread>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <limits>

#include "core/cache/app_database.h"
#include "core/cache/blocking_wait.h"
#include "support/test_main.h"

// The same executable started again plays the other process: with ZIRV_DB_CHILD
// set to "write" or "read" it works on the file in ZIRV_DB_FILE and exits.
// "write-at-barrier" waits for the file ZIRV_DB_BARRIER, writes its rounds
// tagged ZIRV_DB_TAG (after its first, once all ZIRV_DB_WRITERS have written
// theirs) and prints when it began and ended (ms since the epoch).
namespace {

// Parent and child run the same binary, so both sides work with the same number, and the expected
// row totals are derived from it.
constexpr int kRounds = 300;

// Writes one row per round under the id tag plus number: tag "w2-" with from = 1 gives "w2-1" to
// "w2-299", 299 rows. The 0 it returns serves as the child's exit code. The task holds db by
// reference, so the caller has to wait for it while db still exists.
QCoro::Task<int> writer(AppDatabase& db, QString tag, int from = 0) {
    for (int i = from; i < kRounds; ++i) {
        co_await db.cacheMediaItem(tag + QString::number(i), QStringLiteral("{\"Id\":1}"),
                                   QStringLiteral("n"), QStringLiteral("S"),
                                   QStringLiteral("movie"));
    }
    co_return 0;
}

// A single miss turns the result from 0 into 3, so a read disturbed by the other process's writes
// shows up in the exit code.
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

int writeAtBarrier(AppDatabase& db) {
    const QString barrier = qEnvironmentVariable("ZIRV_DB_BARRIER");
    // At most 6000 waits of 5 ms, about 30 seconds. Without a barrier by then the child ends with
    // 4 instead of hanging.
    for (int i = 0; i < 6000 && !QFile::exists(barrier); ++i)
        QThread::msleep(5);
    if (!QFile::exists(barrier))
        return 4;
    const QString tag = qEnvironmentVariable("ZIRV_DB_TAG");
    const qint64 began = QDateTime::currentMSecsSinceEpoch();
    cache::blockingWait(db.cacheMediaItem(tag + u'0', QStringLiteral("{\"Id\":1}"),
                                          QStringLiteral("n"), QStringLiteral("S"),
                                          QStringLiteral("movie")));
    // Each goes on once every writer has its first row in, so however the
    // machine schedules them, their writing overlaps.
    const int writers = qEnvironmentVariableIntValue("ZIRV_DB_WRITERS");
    for (int i = 0; i < 6000; ++i) {
        // The pattern has to end in "-0", so it counts first rows only: "w1-0" matches, "w1-10"
        // does not. The count is therefore the number of writers that have got their first row in.
        const auto firsts = cache::blockingWait(db.selectInteger(
            QStringLiteral("SELECT count(*) FROM media_items WHERE id LIKE 'w%-0'")));
        if (firsts && *firsts >= writers)
            break;
        QThread::msleep(5);
    }
    // Starts at 1 because row 0 is already written: 1 + 299 gives the 300 rows the parent expects
    // for each tag.
    const int result = cache::blockingWait(writer(db, tag, 1));
    const qint64 ended = QDateTime::currentMSecsSinceEpoch();
    // Two numbers with one space between them, the form the parent splits. Anything more on
    // standard output would break its check for exactly two parts.
    std::printf("%lld %lld\n", static_cast<long long>(began), static_cast<long long>(ended));
    std::fflush(stdout);
    return result;
}

// The result becomes the exit code: 0 for success, 2 for an exception, whose text goes to the
// error channel, 3 for a missed read, 4 for a barrier that never came.
int runChild(const QByteArray& role) {
    AppDatabase db(nullptr, QString::fromLocal8Bit(qgetenv("ZIRV_DB_FILE")));
    try {
        if (role == "write-at-barrier")
            return writeAtBarrier(db);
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

    // The process is owned by the test object and gets the parent's whole environment plus the
    // role, the file and the extra variables. Only its error channel is forwarded, so messages
    // from a failing child appear in the test output while its standard output stays readable for
    // the parent.
    QProcess* startChild(const QString& role, const QString& file,
                         const QList<std::pair<QString, QString>>& more = {}) {
        auto* p = new QProcess(this);
        auto env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("ZIRV_DB_CHILD"), role);
        env.insert(QStringLiteral("ZIRV_DB_FILE"), file);
        for (const auto& [name, value] : more)
            env.insert(name, value);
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
        // The parent begins its own half only once the child has started, or its 300 rounds could
        // be over before the child exists.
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
        // The seed row plus the 300 rows of whichever side wrote: 301 in both cases.
        QCOMPARE(*counted, int64_t(kRounds + 1));
    }

    // Several processes released together write into one file at once: each
    // ends well, their writing overlapped, and every row of each is there.
    void writersStartedTogetherKeepEveryRow() {
        constexpr int kWriters = 4;
        const QString file = _dir.filePath(QStringLiteral("writers.sqlite"));
        const QString barrier = _dir.filePath(QStringLiteral("go"));
        {
            AppDatabase db(nullptr, file);  // the schema, before anyone writes
            QVERIFY(cache::blockingWait(db.selectInteger(QStringLiteral("SELECT 1"))));
        }
        QList<QProcess*> writers;
        for (int k = 0; k < kWriters; ++k) {
            writers.append(startChild(QStringLiteral("write-at-barrier"), file,
                                      {{QStringLiteral("ZIRV_DB_BARRIER"), barrier},
                                       {QStringLiteral("ZIRV_DB_WRITERS"),
                                        QString::number(kWriters)},
                                       {QStringLiteral("ZIRV_DB_TAG"),
                                        QStringLiteral("w%1-").arg(k)}}));
        }
        // All children are started before the barrier file is created. Its mere existence is the
        // signal, so it stays empty.
        for (QProcess* w : writers)
            QVERIFY(w->waitForStarted());
        QVERIFY(QFile(barrier).open(QIODevice::WriteOnly));

        qint64 lastBegan = 0;
        // Begins at the largest value so that the first end time read replaces it.
        qint64 firstEnded = std::numeric_limits<qint64>::max();
        for (QProcess* w : writers) {
            if (w->state() != QProcess::NotRunning)
                QVERIFY(w->waitForFinished(120000));
            QCOMPARE(w->exitStatus(), QProcess::NormalExit);
            QCOMPARE(w->exitCode(), 0);
            const QList<QByteArray> times = w->readAllStandardOutput().trimmed().split(' ');
            QCOMPARE(times.size(), 2);
            lastBegan = std::max(lastBegan, times[0].toLongLong());
            firstEnded = std::min(firstEnded, times[1].toLongLong());
        }
        // All the intervals share a moment exactly when the latest start comes before the earliest
        // end. Starts 10, 12, 15 with ends 40, 38, 45 give 15 < 38, an overlap; had one writer
        // ended at 14, the check would fail.
        QVERIFY2(lastBegan < firstEnded, "the writers never wrote at the same time");

        AppDatabase db(nullptr, file);
        for (int k = 0; k < kWriters; ++k) {
            // arg() replaces only %1 and leaves the last % as the SQL wildcard, so k = 2 gives
            // 'w2-%'.
            const auto counted = cache::blockingWait(db.selectInteger(
                QStringLiteral("SELECT count(*) FROM media_items WHERE id LIKE 'w%1-%'").arg(k)));
            QCOMPARE(*counted, int64_t(kRounds));
        }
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
            // SQLiteCpp opens a file read-only unless told otherwise, hence the flag. The block
            // closes this connection before the reads below.
            SQLite::Database raw(file.toStdString(), SQLite::OPEN_READWRITE);
            for (const char* table : {"media_items", "episodes", "seasons"})
                raw.exec(std::string("UPDATE ") + table +
                         " SET cached_at = 'garbage' WHERE id = 'bad'");
            // The stored key carries the server prefix, here "default:", although the cache calls
            // pass just "bad".
            raw.exec("UPDATE api_cache SET cached_at = 'garbage' WHERE cache_key = 'default:bad'");
        }
        QVERIFY(!cache::blockingWait(db.getMediaItem(QStringLiteral("bad"), QStringLiteral("S"))));
        // Two rows were written for this series. The bad one is left out without costing the good
        // one.
        QCOMPARE(cache::blockingWait(db.getEpisodesBySeries(QStringLiteral("sr"))).size(), 1);
        QCOMPARE(cache::blockingWait(db.getSeasonsBySeries(QStringLiteral("sr"))).size(), 1);
        QVERIFY(!cache::blockingWait(db.getApiCache(QStringLiteral("bad"))));

        // The order matters: the other process's commit has to fall between the reads above and
        // the write below, because only then would a snapshot held since those reads be out of
        // date.
        QProcess* child = startChild(QStringLiteral("write-once"), file);
        QVERIFY(child->waitForFinished(60000));
        QCOMPARE(child->exitStatus(), QProcess::NormalExit);
        QCOMPARE(child->exitCode(), 0);
        cache::blockingWait(db.cacheMediaItem(QStringLiteral("from-parent"), QStringLiteral("{}"),
                                              QStringLiteral("n"), QStringLiteral("S"),
                                              QStringLiteral("movie")));
        const auto counted = cache::blockingWait(
            db.selectInteger(QStringLiteral("SELECT count(*) FROM media_items")));
        // Two seeded rows and two later writes would make four, so this count also shows that the
        // bad row did not stay in the table.
        QCOMPARE(*counted, int64_t(3));  // good, from-child, from-parent
    }
};

int main(int argc, char** argv) {
    zirv_test::prepareEnvironment();
    QCoreApplication app(argc, argv);
    // Looked at before any test runs; otherwise a child would run the whole suite and start
    // children of its own.
    const QByteArray role = qgetenv("ZIRV_DB_CHILD");
    if (!role.isEmpty())
        return runChild(role);
    TwoProcessesTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_database_two_processes.moc"
