/*
 * Finds the media library an item belongs to, trying the cheapest source first: the libraries
 * already at hand, then the item's ancestors from the server, then a fallback built from the item
 * itself. The coroutine does the search and knows nothing of QObjects. LibraryResolver starts it
 * at most once, keeps the answer and announces it by signal. The object may be destroyed while the
 * search is suspended, so the running task works on its own copies and touches the object only
 * after checking that it still exists.
 */
#include "features/detail/library_resolver.h"

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/utils/fire_and_forget.h"
#include "features/detail/detail_rules.h"

namespace detail_library {

namespace {

Logger& log() {
    return AppLogger::ui();
}

QString orNull(const std::optional<QString>& text) {
    return text ? *text : QStringLiteral("null");
}

}  // namespace

QCoro::Task<api::MediaLibrary> resolveLibraryFor(domain::MediaItem item,
                                                 QList<domain::MediaLibrary> libraries,
                                                 std::shared_ptr<EmbyApi> api, CancelToken cancel) {
    // A match by identity ends the search here, before any request is sent.
    if (const std::optional<api::MediaLibrary> match =
            detail_rules::matchLibraryByIdentity(item, libraries)) {
        log().info(QStringLiteral("类型/出品跳转: 媒体库匹配 item=") + item.id +
                   QStringLiteral(", lib=") + match->id);
        co_return *match;
    }
    try {
        QCoro::Task<QList<api::MediaLibrary>> asking = api->getItemAncestors(item.id, cancel);
        const QList<api::MediaLibrary> ancestors = co_await std::move(asking);
        const api::MediaLibrary* library = nullptr;
        // The first ancestor with a non-empty collection type wins, so the order of the server's
        // list decides between several; plain folders carry no type and are passed over.
        for (const api::MediaLibrary& ancestor : ancestors) {
            if (ancestor.collectionType && !ancestor.collectionType->isEmpty()) {
                library = &ancestor;
                break;
            }
        }
        // The pointer refers into `ancestors`, which lives until the function returns. A library
        // without an id counts as not found and goes on to the fallback.
        if (library && !library->id.isEmpty()) {
            log().info(QStringLiteral("类型/出品跳转: Ancestors 定位 item=") + item.id +
                       QStringLiteral(", parentId=") + orNull(item.parentId) +
                       QStringLiteral(", lib=") + library->id + QLatin1Char(' ') + library->name +
                       QStringLiteral(" (") + orNull(library->collectionType) +
                       QStringLiteral(")"));
            co_return *library;
        }
        QStringList parents;
        for (const api::MediaLibrary& ancestor : ancestors)
            parents << ancestor.id + QLatin1Char(':') + ancestor.name + QLatin1Char(':') +
                           orNull(ancestor.collectionType);
        log().warning(QStringLiteral("类型/出品跳转: Ancestors 未找到媒体库 item=") + item.id +
                      QStringLiteral(", parents=") + parents.join(QLatin1Char(',')));
    } catch (const std::exception& e) {
        // The error is logged and swallowed, so control reaches the fallback below instead of
        // leaving through the caller's co_await.
        log().warning(QStringLiteral("类型/出品跳转: Ancestors 查询失败 ") + item.id, e);
    }
    log().warning(QStringLiteral("类型/出品跳转: 兜底 parentId=") + orNull(item.parentId) +
                  QStringLiteral(" collectionName=") + orNull(item.collectionName));
    co_return detail_rules::fallbackLibrary(item);
}

QVariantMap toVariant(const api::MediaLibrary& library) {
    return {{QStringLiteral("id"), library.id},
            {QStringLiteral("name"), library.name},
            {QStringLiteral("collectionType"), library.collectionType.value_or(QString())}};
}

}  // namespace detail_library

LibraryResolver::LibraryResolver(domain::MediaItem item, QList<domain::MediaLibrary> libraries,
                                 std::shared_ptr<EmbyApi> api, std::stop_token cancel,
                                 QObject* parent)
    : QObject(parent),
      _item(std::move(item)),
      _libraries(std::move(libraries)),
      _api(std::move(api)),
      _cancel(std::move(cancel)) {}

QVariantMap LibraryResolver::library() const {
    return _library ? detail_library::toVariant(*_library) : QVariantMap();
}

void LibraryResolver::resolve() {
    if (_started)
        return;
    // Set before the task starts, so a second call does nothing even while the first is still
    // waiting for its answer.
    _started = true;
    fireAndForget(run(this, _item, _libraries, _api, _cancel), AppLogger::ui(),
                  QStringLiteral("类型/出品跳转失败"));
}

QCoro::Task<> LibraryResolver::run(QPointer<LibraryResolver> self, domain::MediaItem item,
                                   QList<domain::MediaLibrary> libraries,
                                   std::shared_ptr<EmbyApi> api, std::stop_token cancel) {
    QCoro::Task<api::MediaLibrary> resolving =
        detail_library::resolveLibraryFor(std::move(item), std::move(libraries), api, cancel);
    const api::MediaLibrary library = co_await std::move(resolving);
    // Null when the resolver was destroyed during the await; the answer is then dropped without a
    // signal.
    if (!self)
        co_return;
    // Stored before the signal, so a handler that reads `isResolved` or `library` already sees the
    // answer.
    self->_library = library;
    Q_EMIT self->resolved(detail_library::toVariant(library));
}

#include "moc_library_resolver.cpp"
