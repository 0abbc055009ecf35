#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QVariantMap>
#include <functional>
#include <memory>
#include <optional>

#include "app/network_error_toast.h"
#include "core/websocket/websocket_message.h"
#include "features/player/page/player_page_host.h"

class AppLocalizations;
class ProviderScope;
class QJSEngine;
class QQmlEngine;
namespace websocket {
struct RemotePlayCommand;
}

// A playback the root view asks for: from a remote "Play", a file the system
// opened, or the launch record of a player window.
struct PlayerOpenRequest {
    QString itemId;
    std::optional<qint64> startPositionTicks;
    bool forceLandscape = false;
    bool isRemotePlayed = false;
    QString localFilePath;
};

// The root view's decisions, with the QML of Main.qml only binding and
// animating: which page is the root (login, home or the player), what the
// app-wide keys do, when the network-error toast shows and with which text,
// and, in the main window only, what arrives from outside the page stack
// (opened files, the player window's host messages, remote play commands and
// server messages).
class RootViewModel : public QObject, public PlayerPageHost {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // "login", "home" or "player".
    Q_PROPERTY(QString rootPage READ rootPage NOTIFY rootPageChanged)
    // The player page's arguments, read from the launch record.
    Q_PROPERTY(QVariantMap playerPageArgs READ playerPageArgs CONSTANT)
    Q_PROPERTY(bool isMainWindow READ isMainWindow CONSTANT)
    // layoutModeProvider says "tv", or the process's layout mode does (a
    // stored "tv" counts from the first frame).
    Q_PROPERTY(bool tvLayout READ tvLayout NOTIFY tvLayoutChanged)
    // Set by the view once its home or login page is built; the toast needs it.
    Q_PROPERTY(bool homeContextReady READ homeContextReady WRITE setHomeContextReady NOTIFY
                   homeContextReadyChanged)
public:
    // What the root view calls beyond the scope: the player launcher and the
    // open-file bridge. Start-up gives the real ones; tests record the calls.
    struct Services {
        // Starts a playback; `finished` runs when the launcher's future ends.
        std::function<void(const PlayerOpenRequest& request, std::function<void()> finished)>
            openPlayer;
        std::function<void()> releaseOpenFiles;
        // The window facility's fullscreen toggle; gives the new state.
        std::function<bool()> toggleFullscreen;
        std::function<void()> minimizeWindow;
        // Ends a player or local-file window (PlayerLauncher::finishDesktopPlayer).
        std::function<void()> finishPlayerWindow;
    };

    RootViewModel(ProviderScope& scope, std::optional<QVariantMap> launchRecord, Services services,
                  QObject* parent = nullptr);
    ~RootViewModel() override;

    QString rootPage() const;
    const QVariantMap& playerPageArgs() const { return _playerPageArgs; }
    bool isMainWindow() const { return !_launchRecord.has_value(); }
    bool tvLayout() const;
    bool homeContextReady() const { return _homeContextReady; }
    void setHomeContextReady(bool ready);

    // The instance start-up made; QML's engine receives it through create().
    static RootViewModel* create(QQmlEngine* engine, QJSEngine* script);

    // A key that no focused control took: runs the app-wide intent's own
    // effects (minimise, full screen) and tells QML what is left to do:
    // "pop", "search", "consume" (taken, nothing more) or "" (not ours).
    Q_INVOKABLE QString handleKey(int key, int modifiers, bool canPop);

    // The ids of a "Play" message's "ItemIds": a list gives the text of each
    // element, a string its comma-separated parts trimmed, a number its text;
    // empty parts are dropped.
    static QStringList itemIdsFrom(const websocket::Json* value);
    // The in-app player page goes on the root navigator (QML pushes it on
    // openPlayerPageRequested and reports its end with playerPageClosed()).
    QObject* hostObject() override;
    QCoro::Task<> pushPlayerPage(PlayerPageRequest request) override;
    Q_INVOKABLE void playerPageClosed();
    // The root player page of a player or local-file window has closed (its
    // engine released): the window ends.
    Q_INVOKABLE void finishPlayerWindow();

    // The native host's calls about a player window: "onPlayerFinished" and
    // "onPlayerLog"; other methods are ignored.
    void handleHostCall(const QString& method, const QVariantMap& arguments);
    // The detail page of an item goes on the root navigator (QML pushes it
    // on detailPageRequested); `item` is the opener's domain::MediaItem,
    // shown until the page has the full item.
    Q_INVOKABLE void openDetail(const QString& itemId, const QVariant& item = QVariant());
    // The page of a person (QML pushes it on personPageRequested).
    Q_INVOKABLE void openPerson(const QString& personId);
    // The episodes page of a series, opening on the season with that index
    // number (-1: the first); QML pushes it on episodesPageRequested.
    Q_INVOKABLE void openEpisodes(const QString& seriesId, int seasonNumber = -1);
    // The library page (the library, its title, preset genres and studios,
    // a resolver of the library to use, whether it filters), on
    // libraryPageRequested; search on searchPageRequested.
    Q_INVOKABLE void openLibrary(const QVariantMap& args);
    Q_INVOKABLE void openSearch();
    // Back to the first page of the stack.
    Q_INVOKABLE void popToFirstPage();
    // Back to the first page, whose shell then shows its settings tab.
    Q_INVOKABLE void openSettingsTab();

    // A file the system asked the running main window to open.
    void navigateToLocalFile(const QString& path);
    // A player window ended.
    void onPlayerProcessExited(const QString& itemId);

Q_SIGNALS:
    void rootPageChanged();
    void tvLayoutChanged();
    void homeContextReadyChanged();
    // A sign-out: every route above the root page goes.
    void popToRootRequested();
    void toastRequested(const QString& text);
    void openPlayerPageRequested(const QVariantMap& args);
    void detailPageRequested(const QString& itemId, const QVariant& item);
    void personPageRequested(const QString& personId);
    void episodesPageRequested(const QString& seriesId, int seasonNumber);
    void libraryPageRequested(const QVariantMap& args);
    void searchPageRequested();
    void playerPageFinished();

private:
    void listenInMainWindow();
    void onServerMessage(const websocket::WebSocketMessage& message);
    void onPlayCommand(const websocket::RemotePlayCommand& command);
    void navigateToPlayer(const QString& itemId, std::optional<qint64> ticks);
    void invalidatePlayerItem(const QString& itemId);
    void onNetworkErrorPosted(const std::optional<QString>& kind);
    // Announces the root page when it is another one, or when the home page
    // is now the one of another server.
    void decideRootPage(bool activeServerChanged);

    ProviderScope& _scope;
    std::optional<QVariantMap> _launchRecord;
    QVariantMap _playerPageArgs;
    Services _services;
    NetworkErrorToast _toast;
    bool _homeContextReady = false;
    bool _signedIn = false;
    QString _activeServerId;
    QString _shownPage;
    QList<QMetaObject::Connection> _subscriptions;

    friend class TestRootViewModel;
};
