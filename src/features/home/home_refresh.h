#pragma once

#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>

class ProviderScope;
class Timer;

// The home refresh after the user comes back: a one-shot wait on the scope's
// clock that every schedule() starts again, so several returns in a row give
// one refresh, kDelay after the last of them. When it fires, continue
// watching and the hero items refresh (not awaited), and every latest row and
// next up are invalidated. Dropped, unfired, with its owner.
class HomeRefreshSchedule : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds kDelay{10'000};

    explicit HomeRefreshSchedule(ProviderScope& scope, QObject* parent = nullptr);
    ~HomeRefreshSchedule() override;

    void schedule();
    void cancel();
    bool isPending() const;

    // What a finished playback changes at once: continue watching and next up load again.
    static void invalidateAfterPlayback(ProviderScope& scope);
    // The refresh itself.
    static void refreshHome(ProviderScope& scope);

Q_SIGNALS:
    void fired();

private:
    QPointer<ProviderScope> _scope;
    std::unique_ptr<Timer> _timer;
};
