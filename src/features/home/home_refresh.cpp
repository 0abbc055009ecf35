/*
 * Runs a single-shot timer that schedule() starts over, then refreshes the home providers and
 * emits fired(). The timer comes from the scope's clock provider, so that clock decides when it
 * ends.
 */
#include "home_refresh.h"

#include "core/providers/core_providers.h"
#include "core/providers/home_row_notifiers.h"
#include "core/providers/latest_items_providers.h"
#include "core/providers/next_up_providers.h"
#include "core/providers/provider_scope.h"
#include "core/utils/clock.h"

HomeRefreshSchedule::HomeRefreshSchedule(ProviderScope& scope, QObject* parent)
    : QObject(parent), _scope(&scope), _timer(scope.read(clockProvider).createTimer()) {
    _timer->setSingleShot(true);
    connect(_timer.get(), &Timer::timeout, this, [this] {
        // The scope may be gone by the time the timer ends; then nothing is refreshed, but fired()
        // is still emitted.
        if (_scope) {
            refreshHome(*_scope);
        }
        Q_EMIT fired();
    });
}

// Defined here because the header only forward-declares Timer, which unique_ptr needs complete to
// delete.
HomeRefreshSchedule::~HomeRefreshSchedule() = default;

void HomeRefreshSchedule::schedule() {
    _timer->start(kDelay);
}

void HomeRefreshSchedule::cancel() {
    _timer->stop();
}

bool HomeRefreshSchedule::isPending() const {
    return _timer->isActive();
}

void HomeRefreshSchedule::invalidateAfterPlayback(ProviderScope& scope) {
    scope.invalidate(resumeItemsProvider);
    scope.invalidate(nextUpProvider);
}

void HomeRefreshSchedule::refreshHome(ProviderScope& scope) {
    scope.read(resumeItemsProvider).requestRefresh();
    scope.read(heroItemsProvider).requestRefresh();
    scope.invalidate(latestItemsProvider);
    scope.invalidate(nextUpProvider);
}

#include "moc_home_refresh.cpp"
