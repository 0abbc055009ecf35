#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/api/models/media_item.h"
#include "core/domain/media_item.h"
#include "core/providers/detail_user_data.h"
#include "core/providers/playback_launcher.h"
#include "core/providers/provider.h"
#include "core/utils/external_player.h"

class EmbyApi;
class ExternalPlayerListNotifier;
class LibraryInvalidationNotifier;
class NetworkErrorNotifier;
class ProviderScope;
class ToastQueue;

// The four metadata dialogs of the search-and-metadata subsystem, as the
// menus open them: each future completes with true when the dialog changed
// something, with false or none otherwise.
class MetadataDialogs {
public:
    virtual ~MetadataDialogs() = default;
    virtual QCoro::Task<std::optional<bool>> showRefresh(QPointer<QObject> context,
                                                         QString itemId) = 0;
    virtual QCoro::Task<std::optional<bool>> showEdit(QPointer<QObject> context,
                                                      api::MediaItem item) = 0;
    virtual QCoro::Task<std::optional<bool>> showImageEdit(QPointer<QObject> context,
                                                           api::MediaItem item) = 0;
    virtual QCoro::Task<std::optional<bool>> showIdentify(QPointer<QObject> context, QString itemId,
                                                          QString name,
                                                          std::optional<int64_t> year) = 0;
};

// Stands in for the metadata dialogs until their issue comes: nothing is
// shown; each call is recorded and answered with the next answer scripted
// for its dialog, or at once with none when none is scripted. A scripted
// answer may be held back (`held`) until release() lets it go, so a test can
// close the page while a dialog is open.
class ScriptedMetadataDialogs final : public QObject, public MetadataDialogs {
    Q_OBJECT
public:
    // "refresh", "edit", "imageEdit", "identify".
    struct Call {
        QString dialog;
        QString itemId;
        QString name;
        QString type;
        std::optional<int64_t> year;
        bool withContext = false;
    };

    void script(const QString& dialog, std::optional<bool> answer, bool held = false);
    // Lets the held answers go, in the order they were asked for.
    void release();
    const QList<Call>& calls() const { return _calls; }

    QCoro::Task<std::optional<bool>> showRefresh(QPointer<QObject> context,
                                                 QString itemId) override;
    QCoro::Task<std::optional<bool>> showEdit(QPointer<QObject> context,
                                              api::MediaItem item) override;
    QCoro::Task<std::optional<bool>> showImageEdit(QPointer<QObject> context,
                                                   api::MediaItem item) override;
    QCoro::Task<std::optional<bool>> showIdentify(QPointer<QObject> context, QString itemId,
                                                  QString name,
                                                  std::optional<int64_t> year) override;

Q_SIGNALS:
    void released();

private:
    struct Answer {
        std::optional<bool> value;
        bool held = false;
    };
    QCoro::Task<std::optional<bool>> answer(Call call);

    QList<Call> _calls;
    QHash<QString, QList<Answer>> _script;
};

std::shared_ptr<MetadataDialogs> createMetadataDialogs(ProviderScope& scope);
inline const Provider<MetadataDialogs> metadataDialogsProvider{"metadataDialogsProvider",
                                                               &createMetadataDialogs};

// Everything the shared item buttons and menus act through, taken from the
// scope when the action starts and held until it ends: the app's client
// (read when asked, as the actions read it), the error channel, the toasts,
// the external players and their launch, the player (PlaybackLauncher), the metadata dialogs,
// the library pages' invalidation, the cache that keeps an accepted mark,
// and the locale of the texts.
struct ItemActionServices {
    std::function<std::shared_ptr<EmbyApi>()> api;
    std::shared_ptr<NetworkErrorNotifier> errors;
    ToastQueue* toasts = nullptr;
    std::shared_ptr<ExternalPlayerListNotifier> players;
    std::shared_ptr<PlaybackLauncher> playback;
    std::shared_ptr<MetadataDialogs> dialogs;
    std::shared_ptr<LibraryInvalidationNotifier> libraryInvalidation;
    // The launch of a "Play with" row; nobody waits for it.
    std::function<QCoro::Task<>(ExternalPlayer player, QString itemId,
                                std::shared_ptr<EmbyApi> api)>
        launchPlayer;
    // Puts a mark the server accepted into the cached item and the cached
    // lists that hold it (applyUserDataChange); none keeps nothing.
    std::function<QCoro::Task<>(QString itemId, UserDataChange change)> keepChange;
    // "en", "ja", "ko", "zh" or "zh_TW".
    QString localeName = QStringLiteral("en");

    // Over the scope's providers and the app's toast queue.
    static ItemActionServices fromScope(ProviderScope& scope, ToastQueue& toasts);
};
