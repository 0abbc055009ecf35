#pragma once

#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QVariantList>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/domain/episode.h"
#include "core/domain/playback_info.h"
#include "core/domain/player_display_mode.h"
#include "core/logging/app_logger.h"
#include "core/utils/app_localizations.h"

class PlayerDrawerController;
class PlayerEngine;
class ProviderScope;
class ToastQueue;

// Opens the player's six panels (playback settings, speed, audio track,
// subtitle, playlist, playback information) in the form of the layout and
// turns the choices made in them into actions on the player. In TV mode
// every panel but the information one is a tab of the bottom drawer;
// elsewhere settings, speed, audio and subtitle open in a popup above the
// pressed button, the playlist and the information in a side panel. The
// views open what the signals ask for and bind the lists below.
class PlayerPanelPresenter : public QObject, private LogMixin {
    Q_OBJECT
    Q_PROPERTY(bool drawerActive READ drawerActive NOTIFY drawerChanged)
    // A side panel (playlist or information) is open: the view tells.
    Q_PROPERTY(bool sidePanelOpen READ sidePanelOpen WRITE setSidePanelOpen NOTIFY drawerChanged)
    // {label, speed, selected} for the eight speeds.
    Q_PROPERTY(QVariantList speedRows READ speedRows NOTIFY listsChanged)
    // The TV button that takes the focus in the speed list.
    Q_PROPERTY(int speedFocusIndex READ speedFocusIndex NOTIFY listsChanged)
    // {label, index, selected}; empty without a source.
    Q_PROPERTY(QVariantList audioRows READ audioRows NOTIFY listsChanged)
    // {label, index, selected}, "off" (-1) first; empty without a source.
    Q_PROPERTY(QVariantList subtitleRows READ subtitleRows NOTIFY listsChanged)
    // {id, label, selected}
    Q_PROPERTY(QVariantList sourceRows READ sourceRows NOTIFY listsChanged)
    Q_PROPERTY(QString displayMode READ displayMode NOTIFY listsChanged)
    // {id, name, label, current}
    Q_PROPERTY(QVariantList playlistRows READ playlistRows NOTIFY listsChanged)
    Q_PROPERTY(int playlistCurrentIndex READ playlistCurrentIndex NOTIFY listsChanged)
public:
    struct Options {
        PlayerEngine* engine = nullptr;
        // Playback state, track state and the playback settings.
        ProviderScope* scope = nullptr;
        PlayerDrawerController* drawer = nullptr;
        std::function<bool()> isTvMode;
        std::function<bool()> isFullscreen;
        // The controls' auto-hide timer.
        std::function<void()> startHideTimer;
        std::function<void()> cancelHideTimer;
        // The episode navigator's list and where the playing one stands.
        std::function<QList<domain::Episode>()> episodes;
        std::function<int()> currentIndex;
        // The track controller's and subtitle service's actions.
        std::function<QCoro::Task<>(domain::MediaSource)> changeMediaSource;
        std::function<QCoro::Task<>(domain::PlayerDisplayMode)> applyAspectRatio;
        std::function<QCoro::Task<>(int)> changeAudioTrack;
        std::function<QCoro::Task<>(int)> changeSubtitle;
        // The page's playlist switch (episode, currentFullscreen).
        std::function<void(domain::Episode, bool)> playlistSwitch;
        // The page re-reads its behaviour settings.
        std::function<void()> playbackSettingsChanged;
        // Hands an episode id to the playback-information prefetcher.
        std::function<void(QString)> prefetch;
        // The process's queue when unset.
        ToastQueue* toasts = nullptr;
        std::function<AppLocalizations()> localizations;
    };

    explicit PlayerPanelPresenter(Options options, QObject* parent = nullptr);

    bool drawerActive() const;
    bool sidePanelOpen() const { return _sidePanelOpen; }
    void setSidePanelOpen(bool open);
    // The names of the options the page left unset (all are needed).
    QStringList missingOptions() const;
    // Closes the open TV drawer tab, else the side panel.
    void closePanels();

    // The buttons' actions; `anchor` is the pressed button (it places the popup).
    Q_INVOKABLE void showSettingsPanel(QObject* anchor = nullptr);
    Q_INVOKABLE void showPlaybackSpeedPanel(QObject* anchor = nullptr);
    Q_INVOKABLE void showAudioTrackPanel(QObject* anchor = nullptr);
    Q_INVOKABLE void showSubtitlePanel(QObject* anchor = nullptr);
    Q_INVOKABLE void showPlaylistPanel();
    Q_INVOKABLE void showInfoPanel();
    Q_INVOKABLE void closeDrawer();
    // A side panel (playlist or information) was closed by any means.
    Q_INVOKABLE void sidePanelClosed();

    // The lists' choices.
    QCoro::Task<> applySpeed(double speed);
    Q_INVOKABLE void chooseSpeed(double speed);
    Q_INVOKABLE void chooseMediaSource(const QString& sourceId);
    Q_INVOKABLE void chooseDisplayMode(const QString& mode);
    Q_INVOKABLE void chooseAudioTrack(int index);
    Q_INVOKABLE void chooseSubtitle(int index);
    Q_INVOKABLE void openSubtitleSearch();
    Q_INVOKABLE void choosePlaylistEpisode(int row);
    Q_INVOKABLE void skipModesChanged() {
        if (_options.playbackSettingsChanged)
            _options.playbackSettingsChanged();
    }
    // The playlist drawer opened at, or moved to, `current`: its neighbours
    // (five each side) are handed to the prefetcher once per drawer.
    Q_INVOKABLE void prefetchNeighbours(int current);
    Q_INVOKABLE void resetPrefetchWindow() { _handed.clear(); }
    // A playlist card became visible.
    Q_INVOKABLE void prefetchVisible(int row);

    QVariantList speedRows() const;
    int speedFocusIndex() const;
    QVariantList audioRows() const;
    QVariantList subtitleRows() const;
    QVariantList sourceRows() const;
    QString displayMode() const;
    QVariantList playlistRows() const;
    int playlistCurrentIndex() const;

Q_SIGNALS:
    void drawerChanged();
    void listsChanged();
    // A popup above `anchor`: kind "settings", "speed", "audio" or "subtitle".
    void popupRequested(const QString& kind, QObject* anchor, const QString& title,
                        double maxWidth);
    // A side panel: kind "playlist" or "info".
    void sidePanelRequested(const QString& kind, const QString& title);
    void closePopupRequested();
    void closeSidePanelRequested();
    // The subtitle search opens: at once, or after the next frame (when a
    // popup closed first).
    void subtitleSearchRequested(bool afterFrame);

private:
    bool playing() const;
    void toggleTab(int tab);
    void afterDrawerChange();
    std::optional<domain::MediaSource> currentSource() const;
    AppLocalizations texts() const;
    void run(QCoro::Task<> task, const QString& what);

    Options _options;
    QPointer<PlayerDrawerController> _drawer;
    QSet<QString> _handed;
    bool _sidePanelOpen = false;
};
