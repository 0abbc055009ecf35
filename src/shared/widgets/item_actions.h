#pragma once

#include <QPointer>
#include <QString>
#include <exception>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/media_item.h"
#include "core/logging/app_logger.h"
#include "core/utils/external_player.h"
#include "shared/widgets/item_services.h"
#include "shared/widgets/page_guard.h"

// What the shared item buttons and menus do once pressed, each after its
// menu has closed. They never change what a view shows: they send the
// request or open the dialog, then run the caller's change action, so that
// the caller reloads. Work that outlives the menu reports (toasts, the
// error texts) only while the page that opened it is shown.
//
// Failures "of the exception kind" (a server or network failure, the plain
// "User not authenticated" error, any runtime failure) are handled as each
// action says; a programming error (std::logic_error) is not caught and
// reaches the caller's fire-and-forget log.
namespace item_actions {

using Action = std::function<void()>;

enum class Mark { favorite, played };

// The favourite or played button: the target is the opposite of the mark the
// caller passed. On success the cache keeps the new mark (the services'
// keepChange), `onChanged` runs, then, while `button` is on screen, the
// success toast. On failure the warning ("收藏操作失败" or
// "标记已看操作失败") on "UI" and the error on the app's error channel; no
// change action, no toast.
QCoro::Task<> toggleMark(ItemActionServices services, QPointer<QObject> button, Mark mark,
                         QString itemId, bool current, Action onChanged);
// The target a press sends.
bool toggleTarget(bool current);

// The menu's favourite row: like the button, but the toast waits for the
// page, and the warning is "菜单收藏操作失败".
QCoro::Task<> toggleFavoriteFromMenu(ItemActionServices services, PageGuard page, QString itemId,
                                     bool isFavorite, Action onFavoriteChanged);

// The episode after `itemId` in its season, played through the player; "No
// more episodes" for 2 s after the last one. A failure (of the search or of
// the launch) while the page is shown: the error "播放下一集失败: " + the id
// of `item` ("null" without one) on "UI" and "Failed to get next episode: …"
// for 2 s.
QCoro::Task<> playNextEpisode(ItemActionServices services, PageGuard page, QString seriesId,
                              QString itemId, std::optional<QString> ownId);

// A "Play with" row: the launch starts without waiting for it, and the toast
// "Play with <name>" shows for 2 s at once, whatever the launch does.
void playWith(ItemActionServices services, ExternalPlayer player, QString itemId);

// The server's model of the item the editors take: `item`'s JSON form read
// back as the server's, else a new one with the id, name and type.
api::MediaItem editorItem(const std::optional<domain::MediaItem>& item, const QString& itemId,
                          const QString& itemName, const QString& itemType);

enum class MetadataDialog { refresh, edit, imageEdit, identify };
// Opens the dialog over the page; `onMetadataChanged` runs when it answers true.
QCoro::Task<> openMetadataDialog(ItemActionServices services, PageGuard page, MetadataDialog dialog,
                                 QString itemId, QString itemName, QString itemType,
                                 std::optional<domain::MediaItem> item, Action onMetadataChanged);

// The library menu's rows that work after the menu closed, anchored at the
// context of the component that opened it.
QCoro::Task<> refreshLibraryMetadata(ItemActionServices services, PageGuard anchor,
                                     QString libraryId);
// getItem of the library, then the image editor; a true answer invalidates
// the library pages. A failure while the anchor is shown: "Unable to get
// item info" for 2 s.
QCoro::Task<> editLibraryImages(ItemActionServices services, PageGuard anchor, QString libraryId);
// Asks the server to scan every library; "Library scan submitted" while the
// anchor is shown, or "Error: …" with the default duration on failure.
QCoro::Task<> scanLibraryFiles(ItemActionServices services, PageGuard anchor);

// Whether the shared actions handle this failure themselves.
bool isHandledFailure(const std::exception_ptr& error);
// Logs `message` with the failure's own text at `level`.
void logFailure(Logger& logger, LogLevel level, const QString& message,
                const std::exception_ptr& error);

}  // namespace item_actions
