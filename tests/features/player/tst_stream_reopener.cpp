#include <QTest>

#include "fake_player_engine.h"
#include "features/player/playback/player_stream_reopener.h"
#include "support/log_capture.h"
#include "support/test_main.h"

namespace {

// The reopener over the fake engine, after one open with a header.
struct Reopening {
    FakePlayerEngine engine;
    int giveUps = 0;
    int reopened = 0;
    bool disposed = false;
    std::unique_ptr<PlayerStreamReopener> reopener;

    Reopening() {
        EngineOpenOptions options;
        options.httpHeaders = {{"X-Emby-Token", "token-1"}};
        options.userAgent = "Zirv";
        PlayerStreamReopener::Callbacks callbacks;
        callbacks.lifetime = PlayerPageLifetime([this] { return disposed; }, [] { return true; });
        callbacks.giveUp = [this] { ++giveUps; };
        callbacks.reopened = [this] { ++reopened; };
        reopener = std::make_unique<PlayerStreamReopener>(engine, std::move(callbacks));
        auto opening = engine.open("http://127.0.0.2:8096/emby/Videos/1/stream", options);
        engine.calls.clear();
        engine.reportPosition(600.5);
    }
    QList<FakePlayerEngine::Call> opens() const {
        QList<FakePlayerEngine::Call> out;
        for (const auto& call : engine.calls) {
            if (call.kind == u"open")
                out.append(call);
        }
        return out;
    }
    void starve() {
        reopener->onBufferStarved();
        QCoreApplication::processEvents();
    }
};

}  // namespace

// Re-opening a starved stream: at its position with its own headers, three
// times at most, a failed open counted as one, and the tries given back once
// it plays on.
class TestStreamReopener : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reopensAtThePositionWithTheSameHeaders() {
        Reopening r;
        LogCapture console;
        r.starve();
        const auto opens = r.opens();
        QCOMPARE(opens.size(), 1);
        QCOMPARE(opens[0].name, QStringLiteral("http://127.0.0.2:8096/emby/Videos/1/stream"));
        QCOMPARE(opens[0].options.startSeconds, std::optional<double>(600.5));
        QCOMPARE(opens[0].options.httpHeaders.value(0).second, QStringLiteral("token-1"));
        QCOMPARE(opens[0].options.userAgent, QStringLiteral("Zirv"));
        QCOMPARE(r.engine.written("pause"), QStringLiteral("no"));
        QCOMPARE(console.linesContaining("重新打开流: position=600s (1/3)").size(), 1);
        // A second starve while the first re-open loads does nothing more.
        r.starve();
        QCOMPARE(r.opens().size(), 1);
        // Its first frame ends the buffering the starve showed, once.
        Q_EMIT r.engine.playbackRestarted();
        QCOMPARE(r.reopened, 0);
        Q_EMIT r.engine.fileLoaded();
        Q_EMIT r.engine.playbackRestarted();
        Q_EMIT r.engine.playbackRestarted();
        QCOMPARE(r.reopened, 1);
    }

    // The open refused, or the file failed to load: each counts, and the
    // next try follows at once; after the third the page gets its error.
    void failedReopensCount_data() {
        QTest::addColumn<bool>("refused");
        QTest::newRow("the engine refuses the open") << true;
        QTest::newRow("the file fails to load") << false;
    }
    void failedReopensCount() {
        QFETCH(bool, refused);
        Reopening r;
        LogCapture console;
        if (refused)
            r.engine.openFailure = EngineStatus::failure(-13, "loading failed");
        r.starve();
        for (int i = 0; i < 3 && !refused; ++i) {
            EngineEndFile end;
            end.reason = EngineEndReason::error;
            end.errorText = "loading failed";
            Q_EMIT r.engine.fileEnded(end);
            QCoreApplication::processEvents();
        }
        QTRY_COMPARE(r.giveUps, 1);
        QCOMPARE(r.opens().size(), 3);
        for (int n = 1; n <= 3; ++n)
            QVERIFY(!console.linesContaining(QString("(%1/3)").arg(n)).isEmpty());
        // Given up: a further starve re-opens nothing.
        r.starve();
        QCOMPARE(r.opens().size(), 3);
        QCOMPARE(r.giveUps, 1);
    }

    void playingOnGivesTheTriesBack() {
        Reopening r;
        for (int i = 0; i < 2; ++i) {
            r.starve();
            Q_EMIT r.engine.fileLoaded();
        }
        QCOMPARE(r.reopener->reopens(), 2);
        r.engine.reportPosition(605.0);
        QCOMPARE(r.reopener->reopens(), 2);
        r.engine.reportPosition(610.6);
        QCOMPARE(r.reopener->reopens(), 0);
        for (int i = 0; i < 3; ++i) {
            r.starve();
            Q_EMIT r.engine.fileLoaded();
        }
        QCOMPARE(r.giveUps, 0);
        r.starve();
        QCOMPARE(r.giveUps, 1);
        // A retry of the page starts the count again.
        r.reopener->reset();
        r.starve();
        QCOMPARE(r.opens().size(), 6);
    }

    void nothingOnAClosedPage() {
        Reopening r;
        r.disposed = true;
        r.starve();
        QVERIFY(r.opens().isEmpty());
        r.disposed = false;
        r.reopener->dispose();
        r.starve();
        QVERIFY(r.opens().isEmpty());
        QCOMPARE(r.giveUps, 0);
    }
};

ZIRV_TEST_MAIN(TestStreamReopener)
#include "tst_stream_reopener.moc"
