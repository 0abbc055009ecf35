#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "core/providers/core_providers.h"
#include "core/providers/provider_scope.h"
#include "support/settings_fixture.h"
#include "support/test_clock.h"

// A value the scope hands out but does not own (a test's clock, say).
template <typename T>
std::shared_ptr<T> unowned(T& value) {
    return std::shared_ptr<T>(&value, [](T*) {});
}

// What a provider-scope test starts from: its own settings file, the fake
// clock and scripted random numbers, handed to each scope it makes as
// overrides (with any of the test's own after them).
class ScopeFixture {
public:
    TestClock clock;
    ScriptedRandom random;
    SettingsFixture settings;

    std::vector<ProviderOverride> overrides(std::vector<ProviderOverride> more = {}) {
        std::vector<ProviderOverride> all{
            clockProvider.overrideWith(unowned<Clock>(clock)),
            randomSourceProvider.overrideWith(unowned<RandomSource>(random)),
            zirvConfigProvider.overrideWith(settings.shared())};
        for (auto& o : more) {
            all.push_back(std::move(o));
        }
        return all;
    }
    std::unique_ptr<ProviderScope> makeScope(std::vector<ProviderOverride> more = {}) {
        return std::make_unique<ProviderScope>(overrides(std::move(more)));
    }
};
