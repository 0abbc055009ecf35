#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "features/player/engine/mpv_controller.h"
#include "features/player/page/player_page_rules.h"
#include "features/player/player_page_controllers.h"
#include "features/player/player_page_host.h"

class ProviderScope;

// The player page's C++ side. It opens what the page was given (the launch
// record of a player window, or an in-app request waiting under its
// "pageRequestId") through PlayerPageControllers, or sends it to the
// selected device when play-on-device is casting; hands the engine to the
// video item and opens the media only once that item draws (an open before
// the render context exists shows no picture); and decides what the page
// shows: the layer, the picture's fit, the error overlay's look, the
// buffering text, the subtitle line and the season and episode label. The
// QML page only binds these and lays them out.
class PlayerPageController : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The launch record (or the in-app request's map) the page was opened with.
    Q_PROPERTY(QVariantMap record READ record WRITE setRecord NOTIFY recordChanged)
    // The page's engine; none before an open, after the release and when remote only.
    Q_PROPERTY(MpvController* engine READ engine NOTIFY engineChanged)
    // The item playing now (an episode switch changes it).
    Q_PROPERTY(QString itemId READ itemId NOTIFY engineChanged)
    // "remoteOnly", "error", "player" or "loading".
    Q_PROPERTY(QString layer READ layer NOTIFY stateChanged)
    Q_PROPERTY(bool remoteOnly READ remoteOnly NOTIFY stateChanged)
    // The open's error text, empty without one; its kind ("network", "source" ...).
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString errorType READ errorType NOTIFY stateChanged)
    // The error overlay: its icon, its title's message key, and whether it offers a retry.
    Q_PROPERTY(QString errorIcon READ errorIcon NOTIFY stateChanged)
    Q_PROPERTY(QString errorTitleKey READ errorTitleKey NOTIFY stateChanged)
    Q_PROPERTY(bool errorShowsRetry READ errorShowsRetry NOTIFY stateChanged)
    // The page is ready (the first frame plays, or the wait for it is over).
    Q_PROPERTY(bool initialized READ initialized NOTIFY stateChanged)
    Q_PROPERTY(bool playing READ playing NOTIFY stateChanged)
    // The buffering box shows (after a while of buffering), with its text.
    Q_PROPERTY(bool showBufferingUI READ showBufferingUI NOTIFY stateChanged)
    Q_PROPERTY(QString bufferingText READ bufferingText NOTIFY stateChanged)
    // "contain", "cover" or "fill", from the display mode.
    Q_PROPERTY(QString videoFit READ videoFit NOTIFY stateChanged)
    // The text subtitle overlay: the engine's current line ("sub-text") and its style.
    Q_PROPERTY(bool subtitleVisible READ subtitleVisible NOTIFY stateChanged)
    Q_PROPERTY(QString subtitleText READ subtitleText NOTIFY subtitleTextChanged)
    Q_PROPERTY(double subtitleFontSize READ subtitleFontSize NOTIFY stateChanged)
    Q_PROPERTY(QString subtitleColor READ subtitleColor NOTIFY stateChanged)
    Q_PROPERTY(QString subtitleBackground READ subtitleBackground NOTIFY stateChanged)
    Q_PROPERTY(double subtitleBottomPadding READ subtitleBottomPadding NOTIFY stateChanged)
    // "S1:E3", or empty (a movie).
    Q_PROPERTY(QString episodeLabel READ episodeLabel NOTIFY stateChanged)
    // The loading backdrop's picture; empty when there is none to show.
    Q_PROPERTY(QString backdropUrl READ backdropUrl NOTIFY stateChanged)
    // The media is open (or is opening): the page waits no longer for its video output.
    Q_PROPERTY(bool videoOutputReady READ videoOutputReady NOTIFY videoOutputReadyChanged)
public:
    explicit PlayerPageController(QObject* parent = nullptr);
    ~PlayerPageController() override;

    const QVariantMap& record() const { return _record; }
    void setRecord(const QVariantMap& record);
    MpvController* engine() const;
    QString itemId() const;
    QString layer() const { return player_page_rules::layerName(_view.layer); }
    bool remoteOnly() const { return _remoteOnly; }
    QString errorText() const { return _view.errorText; }
    QString errorType() const { return _view.errorType; }
    QString errorIcon() const { return _view.errorLook.icon; }
    QString errorTitleKey() const { return _view.errorLook.titleKey; }
    bool errorShowsRetry() const { return _view.errorLook.showsRetry; }
    bool initialized() const { return _view.initialized; }
    bool playing() const { return _view.playing; }
    bool showBufferingUI() const { return _view.showBufferingUI; }
    QString bufferingText() const { return _view.bufferingText; }
    QString videoFit() const { return player_page_rules::fitName(_view.fit); }
    bool subtitleVisible() const { return _view.subtitleVisible; }
    QString subtitleText() const { return _subtitleText; }
    double subtitleFontSize() const { return _view.subtitleFontSize; }
    QString subtitleColor() const { return _view.subtitleColor; }
    QString subtitleBackground() const { return _view.subtitleBackground; }
    double subtitleBottomPadding() const { return _view.subtitleBottomPadding; }
    QString episodeLabel() const { return _view.episodeLabel; }
    QString backdropUrl() const { return _view.backdropUrl; }
    bool videoOutputReady() const { return _videoOutputReady; }

    void classBegin() override {}
    void componentComplete() override;

    // The video item draws (its render context is made): the open may start.
    Q_INVOKABLE void setVideoOutputReady();
    // Opens a file of this machine on a new playback of the page.
    Q_INVOKABLE void openLocalFile(const QString& path);
    // The error overlay's retry: the open again.
    Q_INVOKABLE void retry();
    // The centre play button and the page's play/pause.
    Q_INVOKABLE void togglePlayPause();
    // After a layout pass of the player's interface: the subtitle view takes
    // the current subtitle settings again (nothing once the page is released).
    Q_INVOKABLE void layoutPassed();
    // Leaves the playback (its stop report, the engine released); `released` follows.
    Q_INVOKABLE void release();
    // The centre play button's diameter and icon size on a screen `width` wide.
    Q_INVOKABLE double centerPlayDiameter(double width, bool mobile, bool tv) const;
    Q_INVOKABLE double centerPlayIconSize(double width, bool mobile, bool tv) const;
    // What the loading backdrop draws ("none", "image" or "black") while its
    // picture is at `imageStatus` (Image.status).
    Q_INVOKABLE QString backdropLayer(int imageStatus) const;
    // The backdrop's decode width: the screen's width in device pixels.
    Q_INVOKABLE int backdropDecodeWidth(double screenWidth, double devicePixelRatio) const;
    // The overlays' size factor.
    Q_INVOKABLE double overlayScale(bool tv) const;

    // The scope a page uses when the app has none (tests); null: AppScope's.
    static void setScopeForTesting(ProviderScope* scope);
    // Off: pages open without waiting for their video output (tests without
    // an OpenGL window). On by default.
    static void setVideoOutputWaitForTesting(bool wait);
    PlayerPageControllers* controllers() const { return _controllers; }
    // What a page's map opens: the waiting in-app request it names, else
    // the launch record it is (a local file's item id is its path).
    static PlayerPageRequest requestFromRecord(const QVariantMap& record);
    // How long the page waits for its video output before it opens anyway.
    static constexpr std::chrono::milliseconds kVideoOutputWait{5000};

Q_SIGNALS:
    void recordChanged();
    void engineChanged();
    void stateChanged();
    void subtitleTextChanged();
    void videoOutputReadyChanged();
    void released();
    // The page asks for its route to be popped.
    void closeRequested();

private:
    struct View {
        player_page_rules::PageLayer layer = player_page_rules::PageLayer::loading;
        QString errorText;
        QString errorType;
        player_page_rules::ErrorOverlayLook errorLook;
        bool initialized = false;
        bool playing = false;
        bool showBufferingUI = false;
        QString bufferingText;
        player_page_rules::VideoFit fit = player_page_rules::VideoFit::contain;
        bool subtitleVisible = false;
        double subtitleFontSize = 24;
        QString subtitleColor;
        QString subtitleBackground;
        double subtitleBottomPadding = 0;
        QString episodeLabel;
        QString backdropUrl;
        bool operator==(const View&) const;
    };

    ProviderScope* scope() const;
    void openRecord();
    void begin(PlayerPageRequest request);
    // The play-on-device branch: true when the request went to another device.
    bool playOnDevice(const PlayerPageRequest& request);
    void replaceWith(PlayerPageRequest request);
    void listenToStates();
    void refresh();
    void watchSubtitleText();

    QVariantMap _record;
    bool _complete = false;
    bool _released = false;
    bool _begun = false;
    bool _remoteOnly = false;
    bool _videoOutputReady = false;
    QPointer<PlayerPageControllers> _controllers;
    QList<QMetaObject::Connection> _stateSubscriptions;
    QMetaObject::Connection _subtitleSubscription;
    QString _subtitleText;
    View _view;
};
