#pragma once

#include <QString>
#include <memory>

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

}  // namespace detail_test
