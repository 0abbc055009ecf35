/*
 * Checks the player's state records and the notifiers that own them. A notifier's setters replace
 * fields of its record, and a change is announced by one general stateChanged signal and, for the
 * playback state, by a signal for the field itself. The helper fieldSignals runs a change and
 * reports which field signals came out of it. Other tests cover the copyWith rules, the reset
 * values, the readable properties and the log line an error writes.
 */
#include <QSignalSpy>
#include <QTest>
#include <functional>

#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "support/log_capture.h"
#include "support/test_main.h"

using namespace std::chrono_literals;

namespace {

// A record with every field away from its default.
PlaybackState everythingSet() {
    // A field left at its default would hide a copy that loses it, since the lost value and the
    // default would compare equal.
    PlaybackState s;
    s.isPlaying = true;
    s.position = 12s;
    s.duration = 40s;
    s.bufferedPosition = 20s;
    s.isBuffering = true;
    s.showBufferingUI = true;
    s.bufferingPercentage = 55.5;
    s.cacheSpeed = 1'000'000;
    s.playbackSpeed = 1.5;
    s.displayMode = domain::PlayerDisplayMode::fill;
    s.hoverPosition = 7s;
    s.isHovering = true;
    s.frozenPlayProgress = 0.3;
    s.progressSyncFailed = true;
    return s;
}

// The names of the field signals a notifier emitted while `change` ran.
QStringList fieldSignals(PlaybackStateNotifier& notifier, const std::function<void()>& change) {
    // The result lists signals in the order of this array, not in the order they were emitted, so
    // expected lists must be written in this order too.
    const char* names[] = {
        "isPlayingChanged",           "positionChanged",          "durationChanged",
        "bufferedPositionChanged",    "isBufferingChanged",       "showBufferingUIChanged",
        "bufferingPercentageChanged", "cacheSpeedChanged",        "playbackSpeedChanged",
        "displayModeChanged",         "hoverPositionChanged",     "isHoveringChanged",
        "frozenPlayProgressChanged",  "progressSyncFailedChanged"};
    // QSignalSpy can be neither copied nor moved, so the vector holds pointers to the spies.
    std::vector<std::unique_ptr<QSignalSpy>> spies;
    for (const char* name : names) {
        // QSignalSpy takes the form the SIGNAL macro produces, a 2 in front of the signature. For
        // example, isPlayingChanged becomes 2isPlayingChanged().
        const QByteArray signature = QByteArray("2") + QByteArray(name) + QByteArray("()");
        spies.push_back(std::make_unique<QSignalSpy>(&notifier, signature.constData()));
    }
    // The spies must be connected before the change runs, or its signals would be missed.
    change();
    QStringList fired;
    for (std::size_t i = 0; i < spies.size(); ++i) {
        // Only asks whether a signal came at all, so one emitted twice still appears once in the
        // result.
        if (!spies[i]->isEmpty())
            fired.append(QString::fromLatin1(names[i]));
    }
    return fired;
}

}  // namespace

// The player's state records: the playback state with its fields as
// properties of their own, and the page's UI, controls and error states.
class TestPlayerStateRecords : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theRecordsAreTheScopes() {
        ProviderScope scope;
        // Two reads must give the same notifier, otherwise views reading the provider would not
        // share one state.
        QCOMPARE(&scope.read(playbackStateProvider), &scope.read(playbackStateProvider));
        QCOMPARE(scope.read(playbackStateProvider).state(), PlaybackState{});
        QCOMPARE(scope.read(playerUiStateProvider).state(), PlayerUiState{});
        QCOMPARE(scope.read(playerControlsProvider).state(), PlayerControlsState{});
        QCOMPARE(scope.read(playerErrorProvider).state(), PlayerErrorState{});
    }

    void aResetGivesEveryDefault() {
        PlaybackStateNotifier notifier;
        // Each field is moved away from its default first, so a field the reset forgets would fail
        // one of the checks below.
        notifier.setPlaying(true);
        notifier.updatePosition(3s);
        notifier.updateDuration(40s);
        notifier.updateBufferedPosition(9s);
        notifier.setBufferingInfo(true, true, 40);
        notifier.setCacheSpeed(99);
        notifier.setPlaybackSpeed(2);
        notifier.setDisplayMode(domain::PlayerDisplayMode::stretch);
        notifier.setHoverPosition(5s);
        notifier.setHovering(true);
        notifier.setFrozenPlayProgress(0.5);
        notifier.setProgressSyncFailed(true);
        notifier.reset();
        const PlaybackState& s = notifier.state();
        // Comparing with initialState alone would also pass if that state itself were wrong, so
        // the fields are checked against plain values as well.
        QCOMPARE(s, PlaybackStateNotifier::initialState());
        QVERIFY(!s.isPlaying);
        QCOMPARE(s.position, 0us);
        QCOMPARE(s.duration, 0us);
        QCOMPARE(s.bufferedPosition, 0us);
        QVERIFY(!s.isBuffering);
        QVERIFY(!s.showBufferingUI);
        QCOMPARE(s.bufferingPercentage, 0.0);
        QCOMPARE(s.cacheSpeed, 0);
        QCOMPARE(s.playbackSpeed, 1.0);
        QCOMPARE(s.displayMode, domain::PlayerDisplayMode::auto_);
        QVERIFY(!s.hoverPosition);
        QVERIFY(!s.isHovering);
        QCOMPARE(s.frozenPlayProgress, 0.0);
        QVERIFY(!s.progressSyncFailed);
    }

    void aHoverPositionStaysUntilAReset() {
        PlaybackStateNotifier notifier;
        // Leaving the hover area clears only the flag. The position stays readable, here 5 s as
        // 5000 ms, and goes away with the reset.
        notifier.setHoverPosition(5s);
        notifier.setHovering(true);
        notifier.setHovering(false);
        QCOMPARE(notifier.state().hoverPosition, std::optional<PlaybackState::Duration>(5s));
        QCOMPARE(notifier.hoverPositionMs(), 5000);
        notifier.reset();
        QVERIFY(!notifier.hasHoverPosition());
    }

    void anEmptyCopyIsEqual() {
        const PlaybackState s = everythingSet();
        QCOMPARE(s.copyWith(), s);
        // An empty hoverPosition counts as not given, so the copy keeps the 7 s. This copy
        // therefore cannot clear a hover position.
        QCOMPARE(s.copyWith({.hoverPosition = std::nullopt}), s);
        // A field that is given does replace the old value, here 1,000,000 by 5.
        QCOMPARE(s.copyWith({.cacheSpeed = 5}).cacheSpeed, 5);
    }

    void bufferingInfoChangesItsThreeFields() {
        PlaybackStateNotifier notifier;
        // Gives the record a value outside the buffering fields, so the comparison at the end can
        // show that it is left alone.
        notifier.updatePosition(4s);
        const PlaybackState before = notifier.state();
        QSignalSpy changed(&notifier, &NotifierBase::stateChanged);
        const QStringList fired =
            fieldSignals(notifier, [&] { notifier.setBufferingInfo(true, false, 37.5); });
        // showBufferingUI is set to false, which it already was, so its signal stays out.
        QCOMPARE(fired, (QStringList{"isBufferingChanged", "bufferingPercentageChanged"}));
        // The fields are stored in one step: two field signals, but a single stateChanged.
        QCOMPARE(changed.size(), 1);
        // Building the expectation from the earlier state also proves that no other field moved.
        PlaybackState expected = before;
        expected.isBuffering = true;
        expected.showBufferingUI = false;
        expected.bufferingPercentage = 37.5;
        QCOMPARE(notifier.state(), expected);
    }

    // Each field announces itself: a view of the position is not woken by
    // the cache speed.
    void eachFieldHasItsOwnSignal_data() {
        // The number is the index of the operation to run. isBufferingChanged and
        // showBufferingUIChanged have no row, as no operation in the test changes either of them.
        QTest::addColumn<int>("operation");
        QTest::addColumn<QString>("signal");
        const QStringList names{"isPlayingChanged",
                                "positionChanged",
                                "durationChanged",
                                "bufferedPositionChanged",
                                "bufferingPercentageChanged",
                                "cacheSpeedChanged",
                                "playbackSpeedChanged",
                                "displayModeChanged",
                                "hoverPositionChanged",
                                "isHoveringChanged",
                                "frozenPlayProgressChanged",
                                "progressSyncFailedChanged"};
        // The position of a name doubles as the index into the operations, so both lists must keep
        // the same order. Row 5, for example, pairs cacheSpeedChanged with setCacheSpeed(5).
        for (int i = 0; i < names.size(); ++i)
            QTest::newRow(qPrintable(names[i])) << i << names[i];
    }
    void eachFieldHasItsOwnSignal() {
        QFETCH(int, operation);
        QFETCH(QString, signal);
        PlaybackStateNotifier notifier;
        // The values all differ from the defaults of a fresh notifier. With an equal value the
        // first run would announce nothing and the test would fail.
        const std::function<void()> operations[] = {
            [&] { notifier.setPlaying(true); },
            [&] { notifier.updatePosition(1s); },
            [&] { notifier.updateDuration(2s); },
            [&] { notifier.updateBufferedPosition(3s); },
            [&] { notifier.setBufferingPercentage(4); },
            [&] { notifier.setCacheSpeed(5); },
            [&] { notifier.setPlaybackSpeed(1.25); },
            [&] { notifier.setDisplayMode(domain::PlayerDisplayMode::classic4x3); },
            [&] { notifier.setHoverPosition(6s); },
            [&] { notifier.setHovering(true); },
            [&] { notifier.setFrozenPlayProgress(0.7); },
            [&] { notifier.setProgressSyncFailed(true); },
        };
        // Comparing the whole list shows both that the field's signal came and that no other field
        // signal did.
        QCOMPARE(fieldSignals(notifier, operations[operation]), QStringList{signal});
        // The same value again announces nothing.
        QCOMPARE(fieldSignals(notifier, operations[operation]), QStringList{});
    }

    void thePropertiesReadTheRecord() {
        PlaybackStateNotifier notifier;
        notifier.updatePosition(1500ms);
        notifier.setDisplayMode(domain::PlayerDisplayMode::wide16x9);
        // Reads by name through the meta-object, as QML does. Durations come out as whole
        // milliseconds, so 1500ms reads as 1500.
        QCOMPARE(notifier.property("positionMs").toLongLong(), 1500);
        // The enum reads as the name of its value and not as a number.
        QCOMPARE(notifier.property("displayMode").toString(), QStringLiteral("wide16x9"));
        // A field that was never set reads as its default through the property too.
        QCOMPARE(notifier.property("playbackSpeed").toDouble(), 1.0);
    }

    void theUiStateKeepsWhatIsNotGiven() {
        PlayerUiStateNotifier ui;
        // A fixed instant in UTC keeps the test independent of the clock and the time zone.
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(1'700'000'000'000, Qt::UTC);
        ui.setLastSeekTime(at);
        // Starting and ending a seek must not disturb the time of the last one.
        ui.setSeeking(true);
        ui.setSeeking(false);
        QCOMPARE(ui.state().lastSeekTime, std::optional<QDateTime>(at));
        ui.setPendingResumePosition(90s);
        QCOMPARE(ui.state().pendingResumePosition, std::optional<PlayerUiState::Duration>(90s));
        // Here an empty value clears the field, unlike the hover position in a copy of the
        // playback state.
        ui.setPendingResumePosition(std::nullopt);
        QVERIFY(!ui.state().pendingResumePosition);
        ui.setPlayStartTime(at);
        ui.setFirstFrameLogged(true);
        // Clearing the start time must leave the first-frame flag as it is, since the two are set
        // separately.
        ui.setPlayStartTime(std::nullopt);
        QVERIFY(!ui.state().playStartTime);
        QVERIFY(ui.state().firstFrameLogged);
        ui.reset();
        QCOMPARE(ui.state(), PlayerUiState{});
    }

    void theUiCopyTellsAbsentFromNone() {
        PlayerUiState s;
        s.lastSeekTime = QDateTime::fromMSecsSinceEpoch(5, Qt::UTC);
        s.pendingResumePosition = 3s;
        // A field left out of the copy keeps its value.
        QCOMPARE(s.copyWith({.isSeeking = true}).lastSeekTime, s.lastSeekTime);
        // An empty optional that is given explicitly clears the field, which is how a caller tells
        // "none" from "not mentioned".
        QVERIFY(!s.copyWith({.lastSeekTime = std::optional<QDateTime>()}).lastSeekTime);
        // Clearing one optional field leaves the other, here still 3 s.
        QCOMPARE(s.copyWith({.lastSeekTime = std::optional<QDateTime>()}).pendingResumePosition,
                 s.pendingResumePosition);
    }

    void theControlsResetToShown() {
        PlayerControlsNotifier controls;
        controls.setShowControls(false);
        controls.setCursorVisible(false);
        QCOMPARE(controls.state(), (PlayerControlsState{false, false}));
        // The two flags are independent: bringing the cursor back does not bring the controls
        // back.
        controls.setCursorVisible(true);
        QVERIFY(!controls.showControls());
        controls.reset();
        // Shown controls and a visible cursor are the defaults, so a reset does not leave the page
        // without either.
        QCOMPARE(controls.state(), (PlayerControlsState{true, true}));
    }

    void anErrorKeepsTheReadyFlag() {
        PlayerErrorNotifier errors;
        // Set before the error, so the checks below can show that neither setting nor clearing an
        // error takes the flag away.
        errors.setInitialized(true);
        {
            LogCapture log;
            // Without a type the error counts as unknown, and that type also appears in the logged
            // line.
            errors.setError("x");
            const QStringList lines = log.linesContaining("播放错误");
            QCOMPARE(lines.size(), 1);
            // Matches only the end of the line, because the start varies from run to run.
            QVERIFY2(lines[0].endsWith("[error] [Player] 播放错误: x (PlayerErrorType.unknown)"),
                     qPrintable(lines[0]));
        }
        QCOMPARE(errors.state().initError, std::optional<QString>("x"));
        QCOMPARE(errors.state().type, PlayerErrorType::unknown);
        QVERIFY(errors.state().isInitialized);
        // Clearing drops the message and the type together. Only the full reset also takes back
        // the ready flag.
        errors.clearError();
        QVERIFY(!errors.state().initError);
        QCOMPARE(errors.state().type, PlayerErrorType::none);
        QVERIFY(errors.state().isInitialized);
        errors.reset();
        QVERIFY(!errors.state().isInitialized);
    }

    void theErrorTypesTextForm_data() {
        // The enum value travels as an int and is cast back in the test.
        QTest::addColumn<int>("type");
        QTest::addColumn<QString>("text");
        QTest::newRow("none") << int(PlayerErrorType::none) << "PlayerErrorType.none";
        QTest::newRow("network") << int(PlayerErrorType::network) << "PlayerErrorType.network";
        QTest::newRow("source") << int(PlayerErrorType::source) << "PlayerErrorType.source";
        QTest::newRow("unknown") << int(PlayerErrorType::unknown) << "PlayerErrorType.unknown";
    }
    void theErrorTypesTextForm() {
        QFETCH(int, type);
        QFETCH(QString, text);
        QCOMPARE(playerErrorTypeText(PlayerErrorType(type)), text);
        LogCapture log;
        PlayerErrorNotifier errors;
        errors.setError("open failed", PlayerErrorType(type));
        // The text form is also what setError writes after the message. A type passed explicitly
        // is kept as it is, even none together with a message.
        QVERIFY(log.lines().join('\n').contains("播放错误: open failed (" + text + ")"));
        QCOMPARE(errors.state().type, PlayerErrorType(type));
    }
};

ZIRV_TEST_MAIN(TestPlayerStateRecords, zirv_test::Setup::PathsAndLogger)
#include "tst_player_state_records.moc"
