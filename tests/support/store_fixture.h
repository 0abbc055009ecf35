#pragma once

#include <optional>

#include "core/foundation/state_error.h"
#include "core/providers/core_providers.h"
#include "core/providers/provider_scope.h"
#include "support/settings_fixture.h"

// A settings store over settings of its own, made afresh for every test
// function (call fresh() from init() and drop() from cleanup()).
template <typename Store>
class StoreFixture {
protected:
    void fresh() {
        _store.reset();
        _settings.emplace();
        _store.emplace(config());
    }
    void drop() {
        _store.reset();
        _settings.reset();
    }
    Store& store() { return *_store; }
    ZirvConfig& config() { return _settings->config(); }
    SettingsFixture& settings() { return *_settings; }

    // The store a scope builds is over the scope's settings, once per scope,
    // and a scope without settings raises their state error. `write` changes a
    // value through the scope's store, for the test to find in config().
    template <typename Write>
    bool scopeBuildsItOverItsSettings(const Provider<Store>& provider, Write write) {
        ProviderScope without;
        try {
            (void)without.read(provider);
            return false;
        } catch (const StateError&) {
        }
        ProviderScope scope({zirvConfigProvider.overrideWith(_settings->shared())});
        Store& scoped = scope.read(provider);
        if (&scope.read(provider) != &scoped)
            return false;
        write(scoped);
        return true;
    }

private:
    std::optional<SettingsFixture> _settings;
    std::optional<Store> _store;
};
