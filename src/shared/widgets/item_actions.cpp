/*
 * Carries out what item buttons and menu rows ask for, mostly as coroutines that own copies of
 * their services and arguments and so can outlive the menu. Server work gets its client through
 * clientOf(), and a toast that follows an await waits on a check that the page or button is still
 * there. Where an action catches failures, isHandledFailure() sorts them: handled ones end in the
 * action, the others are rethrown into its task. After a favourite or played change, keep()
 * updates the cache before the change action lets the caller reload.
 */
#include "shared/widgets/item_actions.h"

#include <stdexcept>

#include "core/api/emby_api.h"
#include "core/api/localize_error.h"
#include "core/media_server/emby_item_mapper.h"
#include "core/providers/favorite_providers.h"
#include "core/providers/network_error_notifier.h"
#include "core/utils/app_localizations.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/json_dom.h"
#include "core/utils/json_parse.h"
#include "core/utils/json_read.h"
#include "shared/widgets/toast_queue.h"
#include "shared/widgets/widget_texts.h"

namespace item_actions {

namespace {

// Two seconds, for brief notes; a toast() call that names no duration gets the queue's default
// instead.
constexpr std::chrono::milliseconds kShortToast{2000};

const AppLocalizations& textsFor(const QString& localeName) {
    return widgetTexts(localeName);
}

// An unset getter and a getter that returns null end in the same runtime_error. isHandledFailure()
// accepts that type, so being signed out takes the same path as a failed request, provided the
// call sits inside the action's try block.
std::shared_ptr<EmbyApi> clientOf(const ItemActionServices& s) {
    std::shared_ptr<EmbyApi> api = s.api ? s.api() : nullptr;
    if (!api)
        throw std::runtime_error("User not authenticated");
    return api;
}

// Without a toast queue this does nothing, so the actions need no check of their own before
// reporting.
void toast(const ItemActionServices& s, const QString& message,
           std::chrono::milliseconds duration = ToastQueue::kDefaultDuration) {
    if (!s.toasts)
        return;
    ToastEntry entry;
    entry.message = message;
    entry.duration = duration;
    s.toasts->show(std::move(entry));
}

void success(const ItemActionServices& s, const QString& message) {
    if (s.toasts)
        s.toasts->showSuccess(message);
}

// An empty action is a normal case, for instance when the view set no callback; calling an empty
// std::function would throw std::bad_function_call.
void run(const Action& action) {
    if (action)
        action();
}

QString errorText(const ItemActionServices& s, const std::exception_ptr& error) {
    return localizeError(textsFor(s.localeName), error);
}

// The server has the mark: the cache keeps it before the caller reloads. A
// cache that cannot take it is logged; the change itself stands.
QCoro::Task<> keep(const ItemActionServices& s, QString itemId, Mark mark, bool target) {
    // The services are held by reference across the await below, so a caller must own them and
    // await this task to its end. Both callers take theirs by value, which keeps them in the
    // caller's coroutine frame.
    if (!s.keepChange)
        co_return;
    // Just the field of the pressed mark is written; with Mark::favorite and a target of true,
    // change.played keeps its default.
    UserDataChange change;
    (mark == Mark::favorite ? change.favorite : change.played) = target;
    try {
        auto keeping = s.keepChange(std::move(itemId), change);
        co_await std::move(keeping);
    } catch (const std::exception& e) {
        AppLogger::ui().warning(QStringLiteral("更新缓存失败"), e);
    }
}

}  // namespace

bool toggleTarget(bool current) {
    return !current;
}

// The order of the handlers decides the answer: std::logic_error derives from std::exception and
// must be caught first, or it would count as handled. So std::runtime_error gives true,
// std::out_of_range gives false, and a thrown value outside std::exception gives false. The
// pointer must hold an exception, since rethrowing a null one is undefined.
bool isHandledFailure(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::logic_error&) {
        return false;
    } catch (const std::exception&) {
        return true;
    } catch (...) {
        return false;
    }
}

// Rethrows to get the exception's type back, because an exception_ptr can't be inspected directly.
// As in isHandledFailure(), the pointer must not be null.
void logFailure(Logger& logger, LogLevel level, const QString& message,
                const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        logger.log(level, message, e);
    } catch (...) {
        logger.log(level, message, QStringLiteral("unknown error"));
    }
}

QCoro::Task<> toggleMark(ItemActionServices s, QPointer<QObject> button, Mark mark, QString itemId,
                         bool current, Action onChanged) {
    // Worked out once before the first await; the request, the cache entry and the toast must
    // agree on it. With current false, the server is sent true, the cache keeps true and the toast
    // tells of the mark being set.
    const bool target = toggleTarget(current);
    std::exception_ptr failure;
    try {
        std::shared_ptr<EmbyApi> api = clientOf(s);
        if (mark == Mark::favorite) {
            auto request = api->toggleFavorite(itemId, target);
            co_await std::move(request);
        } else {
            auto request = api->markPlayed(itemId, target);
            co_await std::move(request);
        }
    } catch (...) {
        failure = std::current_exception();
        // A bare throw is only valid inside the handler, so the sorting happens here and the
        // reporting follows below.
        if (!isHandledFailure(failure))
            throw;
    }
    if (failure) {
        logFailure(AppLogger::ui(), LogLevel::Warning,
                   mark == Mark::favorite ? QStringLiteral("收藏操作失败")
                                          : QStringLiteral("标记已看操作失败"),
                   failure);
        if (s.errors)
            s.errors->emitError(failure);
        // Leaving here keeps the cache and the view on the old mark, which the server still has.
        co_return;
    }
    auto keeping = keep(s, itemId, mark, target);
    co_await std::move(keeping);
    // Runs after the cache write, so that a reload reads the new mark, and before the screen
    // check, so that a vanished button costs only the toast.
    run(onChanged);
    if (!PageGuard::onScreen(button.data()))
        co_return;
    const AppLocalizations& texts = textsFor(s.localeName);
    if (mark == Mark::favorite) {
        success(s, target ? texts.actionAddFavorite() : texts.actionRemoveFavorite());
    } else {
        success(s, target ? texts.detailMarkPlayed() : texts.detailMarkUnplayed());
    }
}

// Follows the same steps as toggleMark(), with the page in place of the button for the toast. The
// argument is the state before the press: with isFavorite true the server and the cache get false,
// and the toast tells of the removal.
QCoro::Task<> toggleFavoriteFromMenu(ItemActionServices s, PageGuard page, QString itemId,
                                     bool isFavorite, Action onFavoriteChanged) {
    std::exception_ptr failure;
    try {
        std::shared_ptr<EmbyApi> api = clientOf(s);
        auto request = api->toggleFavorite(itemId, toggleTarget(isFavorite));
        co_await std::move(request);
    } catch (...) {
        failure = std::current_exception();
        if (!isHandledFailure(failure))
            throw;
    }
    if (failure) {
        logFailure(AppLogger::ui(), LogLevel::Warning, QStringLiteral("菜单收藏操作失败"), failure);
        if (s.errors)
            s.errors->emitError(failure);
        co_return;
    }
    auto keeping = keep(s, itemId, Mark::favorite, toggleTarget(isFavorite));
    co_await std::move(keeping);
    run(onFavoriteChanged);
    if (page.shown()) {
        const AppLocalizations& texts = textsFor(s.localeName);
        success(s, isFavorite ? texts.actionRemoveFavorite() : texts.actionAddFavorite());
    }
}

QCoro::Task<> playNextEpisode(ItemActionServices s, PageGuard page, QString seriesId,
                              QString itemId, std::optional<QString> ownId) {
    std::exception_ptr failure;
    try {
        std::shared_ptr<EmbyApi> api = clientOf(s);
        auto search = api->getNextEpisode(seriesId, itemId);
        const std::optional<api::MediaItem> next = co_await std::move(search);
        // The search may end after the user has left; returning here keeps an episode from
        // starting over another page.
        if (!page.shown())
            co_return;
        // An empty result is the end of the episodes and not a failure, so it has its own toast
        // and skips the log.
        if (!next) {
            toast(s, textsFor(s.localeName).playerNoMoreEpisodes(), kShortToast);
            co_return;
        }
        PlaybackOpenRequest request;
        request.itemId = next->id;
        request.mediaItem = EmbyItemMapper::toDomain(*next);
        request.seriesId = seriesId;
        // The season and episode numbers are set only when the server sent them; otherwise the
        // request keeps its defaults.
        if (next->parentIndexNumber)
            request.seasonNumber = *next->parentIndexNumber;
        if (next->indexNumber)
            request.episodeNumber = *next->indexNumber;
        // Thrown inside the try block, so a missing player is logged and shown like a launch that
        // failed.
        if (!s.playback)
            throw std::runtime_error("no player");
        auto open = s.playback->open(std::move(request));
        co_await std::move(open);
    } catch (...) {
        failure = std::current_exception();
        if (!isHandledFailure(failure))
            throw;
    }
    // Reached after a successful launch too. A failure that arrives once the page is gone ends
    // here, with neither log line nor toast.
    if (!failure || !page.shown())
        co_return;
    logFailure(AppLogger::ui(), LogLevel::Error,
               QStringLiteral("播放下一集失败: ") + ownId.value_or(QStringLiteral("null")),
               failure);
    toast(s, textsFor(s.localeName).playerNoNextEpisode(errorText(s, failure)), kShortToast);
}

void playWith(ItemActionServices s, ExternalPlayer player, QString itemId) {
    // Built first, because the player is moved into the launch below and its name can't be read
    // afterwards.
    const QString message =
        textsFor(s.localeName).commonPlayWith() + QLatin1Char(' ') + player.name;
    if (s.launchPlayer) {
        // Unlike clientOf(), a missing client is no error here: the launcher receives a null
        // pointer.
        std::shared_ptr<EmbyApi> api = s.api ? s.api() : nullptr;
        fireAndForget(s.launchPlayer(std::move(player), std::move(itemId), std::move(api)),
                      AppLogger::ui(), QStringLiteral("外部播放器启动失败"));
    }
    toast(s, message, kShortToast);
}

api::MediaItem editorItem(const std::optional<domain::MediaItem>& item, const QString& itemId,
                          const QString& itemName, const QString& itemType) {
    if (item) {
        // The item passes through JSON text because the two models are separate types. A root that
        // isn't an object throws JsonTypeError out of this function to the caller.
        return JsonRead::parse(item->toJsonText().toUtf8(), [](json::Element root) {
            if (!root.is_object())
                throw JsonTypeError("expected a Map, got " +
                                    JsonRead::typeName(root).toStdString());
            return api::MediaItem::fromJson(json::Object(root.get_object()));
        });
    }
    api::MediaItem made;
    made.id = itemId;
    made.name = itemName;
    made.type = itemType;
    return made;
}

QCoro::Task<> openMetadataDialog(ItemActionServices s, PageGuard page, MetadataDialog dialog,
                                 QString itemId, QString itemName, QString itemType,
                                 std::optional<domain::MediaItem> item, Action onMetadataChanged) {
    if (!s.dialogs)
        co_return;
    // A QPointer turns null if the page is destroyed, so the dialog call never receives a dangling
    // pointer.
    QPointer<QObject> context(page.page());
    std::optional<bool> changed;
    switch (dialog) {
        case MetadataDialog::refresh: {
            auto shown = s.dialogs->showRefresh(context, itemId);
            changed = co_await std::move(shown);
            break;
        }
        case MetadataDialog::edit: {
            auto shown = s.dialogs->showEdit(context, editorItem(item, itemId, itemName, itemType));
            changed = co_await std::move(shown);
            break;
        }
        case MetadataDialog::imageEdit: {
            auto shown =
                s.dialogs->showImageEdit(context, editorItem(item, itemId, itemName, itemType));
            changed = co_await std::move(shown);
            break;
        }
        case MetadataDialog::identify: {
            // The year comes from the full item alone; without one the identify dialog gets the
            // id, the name and no year.
            std::optional<int64_t> year = item ? item->productionYear : std::nullopt;
            auto shown = s.dialogs->showIdentify(context, itemId, itemName, year);
            changed = co_await std::move(shown);
            break;
        }
    }
    // No answer counts as false, so a dialog that closes without a result triggers no reload.
    if (changed.value_or(false))
        run(onMetadataChanged);
}

QCoro::Task<> refreshLibraryMetadata(ItemActionServices s, PageGuard anchor, QString libraryId) {
    if (!s.dialogs)
        co_return;
    // The dialog's answer is awaited but not used, as this action has no change callback.
    auto shown = s.dialogs->showRefresh(QPointer<QObject>(anchor.page()), libraryId);
    co_await std::move(shown);
}

QCoro::Task<> editLibraryImages(ItemActionServices s, PageGuard anchor, QString libraryId) {
    std::exception_ptr failure;
    try {
        std::shared_ptr<EmbyApi> api = clientOf(s);
        auto read = api->getItem(libraryId);
        api::MediaItem library = co_await std::move(read);
        // The dialog needs the page as its context, so the wait for getItem is followed by a check
        // before it opens.
        if (!anchor.shown())
            co_return;
        if (!s.dialogs)
            co_return;
        auto shown = s.dialogs->showImageEdit(QPointer<QObject>(anchor.page()), std::move(library));
        const std::optional<bool> changed = co_await std::move(shown);
        // The page isn't checked here: the changed images concern the library pages even if the
        // anchor has gone.
        if (changed.value_or(false) && s.libraryInvalidation)
            s.libraryInvalidation->invalidate();
    } catch (...) {
        failure = std::current_exception();
        if (!isHandledFailure(failure))
            throw;
    }
    // The try block spans the read and the dialog, so a handled failure of either one shows this
    // toast.
    if (failure && anchor.shown())
        toast(s, textsFor(s.localeName).playerNoItemInfo(), kShortToast);
}

QCoro::Task<> scanLibraryFiles(ItemActionServices s, PageGuard anchor) {
    std::exception_ptr failure;
    try {
        std::shared_ptr<EmbyApi> api = clientOf(s);
        auto scan = api->refreshLibrary();
        co_await std::move(scan);
    } catch (...) {
        failure = std::current_exception();
        if (!isHandledFailure(failure))
            throw;
    }
    // Covers both outcomes: once the anchor is gone, a submitted scan and a handled failure are
    // equally silent.
    if (!anchor.shown())
        co_return;
    const AppLocalizations& texts = textsFor(s.localeName);
    if (failure) {
        toast(s, texts.commonError() + QStringLiteral(": ") + errorText(s, failure));
    } else {
        success(s, texts.libraryScanSubmitted());
    }
}

}  // namespace item_actions
