#pragma once

#include <QString>
#include <memory>

#include "core/api/emby_api.h"
#include "core/providers/core_providers.h"
#include "core/providers/database_providers.h"
#include "core/providers/home_rows_fixture.h"
#include "features/detail/detail_page_view_model.h"

// A detail page started the way its view starts it, for the page's tests.
namespace detail_test {

inline std::unique_ptr<DetailPageViewModel> openPage(ProviderScope& scope, const QString& id,
                                                     double width = 1280) {
    auto page = std::make_unique<DetailPageViewModel>(scope);
    page->setWindowWidth(width);
    page->setItemId(id);
    page->start();
    return page;
}

// The page has the provider's item (not only the opener's): the fixtures'
// replies all carry an entity tag.
inline bool loaded(const DetailPageViewModel& page) {
    return page.hasItem() && !page.shown()->etag.value_or(QString()).isEmpty();
}

// A scope over the fixture's database, server context and client.
inline std::unique_ptr<ProviderScope> scopeOver(HomeRowsFixture& world) {
    return world.base.makeScope({databaseProvider.overrideWith(world.database),
                                 serverIdContextProvider.overrideWith(world.context),
                                 embyApiProvider.overrideWith(world.api)});
}

// How many requests of that method and path the fake server has had.
inline int requestCount(const FakeEmbyServer& server, const QString& method, const QString& path) {
    int n = 0;
    for (const RecordedRequest& r : server.requests()) {
        if (r.method == method && r.path() == path)
            ++n;
    }
    return n;
}

}  // namespace detail_test
