/*
 * Decides by layout where a panel opens and carries the choices made in it to the player. In TV
 * mode the buttons toggle drawer tabs directly, except for the information panel; otherwise
 * signals ask the view to open a popup or side panel. Choices run as coroutines started through
 * run, which nobody waits for, so code after a wait checks that the presenter still exists. The
 * rows are computed on each read from the provider scope and the page's callbacks, and the single
 * listsChanged signal makes bound views read them all again. Opening and closing the drawer also
 * steers the controls' hide timer.
 */
#include "features/player/widgets/player_panel_presenter.h"

#include <QVariantMap>

#include "core/providers/playback_state_notifier.h"
#include "core/providers/player_state_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/utils/fire_and_forget.h"
#include "features/player/engine/player_engine.h"
#include "features/player/playback/player_drawer_controller.h"
#include "features/player/widgets/player_panel_rules.h"
#include "shared/widgets/toast_queue.h"

// _drawer is initialised from _options, not from the moved-from parameter; this relies on _options
// being declared first in the class. After construction the drawer is reached through the
// QPointer, which turns null if the drawer is destroyed.
PlayerPanelPresenter::PlayerPanelPresenter(Options options, QObject* parent)
    : QObject(parent),
      LogMixin(QStringLiteral("Player")),
      _options(std::move(options)),
      _drawer(_options.drawer) {
    // Guarantees a queue, which is why showPlaylistPanel uses toasts without a check and
    // missingOptions does not list it.
    if (!_options.toasts)
        _options.toasts = &ToastQueue::instance();
    // The playlist rows come from plain callbacks that have no signal of their own, so a drawer
    // change also makes bound views read the lists again.
    if (_drawer)
        connect(_drawer, &PlayerDrawerController::changed, this, [this] {
            Q_EMIT drawerChanged();
            Q_EMIT listsChanged();
        });
    // Speed, display mode and track state feed the rows below; a change made elsewhere in the
    // application therefore also moves the selection marks.
    if (_options.scope) {
        PlaybackStateNotifier& playback = _options.scope->read(playbackStateProvider);
        connect(&playback, &PlaybackStateNotifier::playbackSpeedChanged, this,
                &PlayerPanelPresenter::listsChanged);
        connect(&playback, &PlaybackStateNotifier::displayModeChanged, this,
                &PlayerPanelPresenter::listsChanged);
        PlayerTrackNotifier& tracks = _options.scope->read(playerTrackProvider);
        connect(&tracks, &PlayerTrackNotifier::stateChanged, this,
                &PlayerPanelPresenter::listsChanged);
    }
}

AppLocalizations PlayerPanelPresenter::texts() const {
    return _options.localizations ? _options.localizations() : AppLocalizations::english();
}

// Starts the task without waiting for it; `what` is the message that goes to the logger, at
// warning level, when it fails.
void PlayerPanelPresenter::run(QCoro::Task<> task, const QString& what) {
    fireAndForget(std::move(task), logger(), what, LogLevel::Warning);
}

// True only in TV mode with an open tab. The choose methods use it to tell whether a popup has to
// be closed, so an unset isTvMode counts as the popup layout.
bool PlayerPanelPresenter::drawerActive() const {
    return _options.isTvMode && _options.isTvMode() && _drawer && _drawer->isOpen();
}

// Without a scope this is false, and the hide timer is then not started either.
bool PlayerPanelPresenter::playing() const {
    return _options.scope && _options.scope->read(playbackStateProvider).isPlaying();
}

// Expects the drawer to be in its new state already, so it runs after the toggle. When the drawer
// has closed, the hide timer restarts only during playback; while paused the controls stay
// visible.
void PlayerPanelPresenter::afterDrawerChange() {
    if (!_drawer)
        return;
    if (!_drawer->isOpen()) {
        if (playing() && _options.startHideTimer)
            _options.startHideTimer();
    } else if (_options.cancelHideTimer) {
        // The controls stay while a tab is open.
        _options.cancelHideTimer();
    }
}

// `tab` is the numeric value of a PlayerDrawerTab. Without a drawer nothing opens, since the
// callers return here and do not fall back to a popup.
void PlayerPanelPresenter::toggleTab(int tab) {
    if (!_drawer)
        return;
    _drawer->toggle(PlayerDrawerTab(tab));
    afterDrawerChange();
}

void PlayerPanelPresenter::showSettingsPanel(QObject* anchor) {
    logInfo(QStringLiteral("面板: 设置"));
    // Asked at each press, so a layout change takes effect with the next button.
    if (_options.isTvMode && _options.isTvMode())
        return toggleTab(int(PlayerDrawerTab::settings));
    Q_EMIT popupRequested(QStringLiteral("settings"), anchor, texts().playerPlaybackSettings(),
                          320);
}

void PlayerPanelPresenter::showPlaybackSpeedPanel(QObject* anchor) {
    logInfo(QStringLiteral("面板: 播放速度"));
    if (_options.isTvMode && _options.isTvMode())
        return toggleTab(int(PlayerDrawerTab::speed));
    Q_EMIT popupRequested(QStringLiteral("speed"), anchor, QString(), 0);
}

void PlayerPanelPresenter::showAudioTrackPanel(QObject* anchor) {
    logInfo(QStringLiteral("面板: 音轨"));
    if (_options.isTvMode && _options.isTvMode())
        return toggleTab(int(PlayerDrawerTab::audio));
    Q_EMIT popupRequested(QStringLiteral("audio"), anchor, texts().playerAudioTrack(), 0);
}

void PlayerPanelPresenter::showSubtitlePanel(QObject* anchor) {
    logInfo(QStringLiteral("面板: 字幕"));
    if (_options.isTvMode && _options.isTvMode())
        return toggleTab(int(PlayerDrawerTab::subtitle));
    Q_EMIT popupRequested(QStringLiteral("subtitle"), anchor, texts().playerSubtitle(), 0);
}

void PlayerPanelPresenter::showPlaylistPanel() {
    logInfo(QStringLiteral("面板: 播放列表"));
    // Tested before the layout, so an empty series shows the message in TV mode too and does not
    // open an empty tab.
    if (!_options.episodes || _options.episodes().isEmpty()) {
        _options.toasts->showInfo(texts().playerNoEpisodesInSeries());
        return;
    }
    if (_options.isTvMode && _options.isTvMode())
        return toggleTab(int(PlayerDrawerTab::playlist));
    Q_EMIT sidePanelRequested(QStringLiteral("playlist"), texts().playerPlaylist());
}

// Has no drawer tab: in TV mode it opens as a side panel as well, so drawerActive can be false
// while this panel is showing.
void PlayerPanelPresenter::showInfoPanel() {
    logInfo(QStringLiteral("面板: 信息"));
    Q_EMIT sidePanelRequested(QStringLiteral("info"), texts().playerPlaybackInfo());
}

// Restarts the hide timer during playback even when there was no drawer to close.
void PlayerPanelPresenter::closeDrawer() {
    if (_drawer)
        _drawer->close();
    if (playing() && _options.startHideTimer)
        _options.startHideTimer();
}

// Only records what the view reports and notifies through the shared drawerChanged. The hide timer
// is left alone here; restarting it is up to sidePanelClosed.
void PlayerPanelPresenter::setSidePanelOpen(bool open) {
    if (_sidePanelOpen == open)
        return;
    _sidePanelOpen = open;
    Q_EMIT drawerChanged();
}

void PlayerPanelPresenter::sidePanelClosed() {
    if (playing() && _options.startHideTimer)
        _options.startHideTimer();
}

QCoro::Task<> PlayerPanelPresenter::applySpeed(double speed) {
    QPointer<PlayerPanelPresenter> self(this);
    // Set before the engine is told, so the speed rows mark the new value at once instead of after
    // the engine's answer.
    if (_options.scope)
        _options.scope->read(playbackStateProvider).setPlaybackSpeed(speed);
    if (_options.engine) {
        auto write = _options.engine->setSpeed(speed);
        co_await std::move(write);
    }
    // The self test has to come first: after the wait, _options may have gone with the presenter.
    if (!self || !_options.scope)
        co_return;
    PlaybackSettingsStore& settings = _options.scope->read(playbackSettingsStoreProvider);
    // The speed is saved only when the user's setting asks for it, and only after the engine write
    // has finished; a write that throws leaves the saved speed as it was.
    if (settings.getRememberPlaybackSpeed())
        settings.setSavedPlaybackSpeed(speed);
}

// Closes the popup before the change is applied; a TV drawer tab stays open, so another speed can
// be tried.
void PlayerPanelPresenter::chooseSpeed(double speed) {
    if (!drawerActive())
        Q_EMIT closePopupRequested();
    run(applySpeed(speed), QStringLiteral("播放速度设置失败"));
}

// Returns a copy. A filled result also proves that the scope is set, which the track lists rely
// on.
std::optional<domain::MediaSource> PlayerPanelPresenter::currentSource() const {
    if (!_options.scope)
        return std::nullopt;
    return _options.scope->read(playerTrackProvider).state().currentMediaSource;
}

// Looks the id up in the current track state. An unknown id does nothing and leaves the popup
// open; the first match ends the search, even when no changeMediaSource callback is set.
void PlayerPanelPresenter::chooseMediaSource(const QString& sourceId) {
    if (!_options.scope)
        return;
    const auto& sources = _options.scope->read(playerTrackProvider).state().mediaSources;
    for (const domain::MediaSource& source : sources) {
        if (source.id != sourceId)
            continue;
        if (!drawerActive())
            Q_EMIT closePopupRequested();
        logInfo(QStringLiteral("面板: 切换媒体源 id=") + source.id);
        if (_options.changeMediaSource)
            run(_options.changeMediaSource(source), QStringLiteral("切换媒体源失败"));
        return;
    }
}

void PlayerPanelPresenter::chooseDisplayMode(const QString& name) {
    // A name that matches no mode is ignored before anything is logged or applied.
    const std::optional<domain::PlayerDisplayMode> mode = domain::playerDisplayModeFromName(name);
    if (!mode)
        return;
    logInfo(QStringLiteral("画面比例: ") + name);
    QPointer<PlayerPanelPresenter> self(this);
    // Captures nothing on purpose of lifetime: captures would live in the closure, which is gone
    // when this method returns, while parameters are copied into the coroutine's frame and survive
    // the wait.
    auto apply = [](QPointer<PlayerPanelPresenter> self, Options* options,
                    domain::PlayerDisplayMode mode) -> QCoro::Task<> {
        if (options->applyAspectRatio) {
            auto applying = options->applyAspectRatio(mode);
            co_await std::move(applying);
        }
        // Here the state follows the player, the reverse of applySpeed, so displayMode changes
        // only once the ratio has been applied. `options` points into the presenter, hence the
        // self test before it is read.
        if (self && options->scope)
            options->scope->read(playbackStateProvider).setDisplayMode(mode);
    };
    run(apply(self, &_options, *mode), QStringLiteral("画面比例设置失败"));
}

// `index` is the stream's own index as given in audioRows, not the position of the row.
void PlayerPanelPresenter::chooseAudioTrack(int index) {
    if (!drawerActive())
        Q_EMIT closePopupRequested();
    if (_options.changeAudioTrack)
        run(_options.changeAudioTrack(index), QStringLiteral("切换音轨失败"));
}

// The "off" row sends -1, which is passed on unchanged. No popup is asked to close here, unlike
// for an audio track.
void PlayerPanelPresenter::chooseSubtitle(int index) {
    if (_options.changeSubtitle)
        run(_options.changeSubtitle(index), QStringLiteral("切换字幕失败"));
}

void PlayerPanelPresenter::openSubtitleSearch() {
    logInfo(QStringLiteral("面板: 搜索字幕"));
    // The drawer is closed directly, so the search can open at once. A popup belongs to the view
    // and is only asked to close, so the search is told to wait a frame.
    if (drawerActive()) {
        closeDrawer();
        Q_EMIT subtitleSearchRequested(false);
    } else {
        Q_EMIT closePopupRequested();
        Q_EMIT subtitleSearchRequested(true);
    }
}

// The methods skip an unset callback silently, so a forgotten one shows up only as a button
// without effect; this list makes it visible by name. Callbacks need the bool() cast because
// std::function converts to bool only explicitly.
QStringList PlayerPanelPresenter::missingOptions() const {
    QStringList missing;
    const auto need = [&missing](bool set, const char* name) {
        if (!set)
            missing << QString::fromLatin1(name);
    };
    const Options& o = _options;
    need(o.engine, "engine");
    need(o.scope, "scope");
    need(o.drawer, "drawer");
    need(bool(o.isTvMode), "isTvMode");
    need(bool(o.isFullscreen), "isFullscreen");
    need(bool(o.startHideTimer), "startHideTimer");
    need(bool(o.cancelHideTimer), "cancelHideTimer");
    need(bool(o.episodes), "episodes");
    need(bool(o.currentIndex), "currentIndex");
    need(bool(o.changeMediaSource), "changeMediaSource");
    need(bool(o.applyAspectRatio), "applyAspectRatio");
    need(bool(o.changeAudioTrack), "changeAudioTrack");
    need(bool(o.changeSubtitle), "changeSubtitle");
    need(bool(o.playlistSwitch), "playlistSwitch");
    need(bool(o.playbackSettingsChanged), "playbackSettingsChanged");
    need(bool(o.prefetch), "prefetch");
    need(bool(o.localizations), "localizations");
    return missing;
}

// An open TV tab takes precedence; with both a tab and the information panel open, one call closes
// only the tab.
void PlayerPanelPresenter::closePanels() {
    if (drawerActive())
        closeDrawer();
    else
        Q_EMIT closeSidePanelRequested();
}

void PlayerPanelPresenter::choosePlaylistEpisode(int row) {
    const QList<domain::Episode> list =
        _options.episodes ? _options.episodes() : QList<domain::Episode>();
    // The row comes from the view and the list is fetched fresh, so it may have shrunk: with 5
    // episodes, rows 0 to 4 pass and 5 is ignored.
    if (row < 0 || row >= list.size())
        return;
    const int current = _options.currentIndex ? _options.currentIndex() : -1;
    // Choosing the playing episode only closes the panel and does not restart playback. An unknown
    // current index is -1, which no valid row equals.
    if (row == current) {
        closePanels();
        return;
    }
    if (_options.playlistSwitch)
        _options.playlistSwitch(list[row], _options.isFullscreen && _options.isFullscreen());
}

void PlayerPanelPresenter::prefetchNeighbours(int current) {
    const QList<domain::Episode> list =
        _options.episodes ? _options.episodes() : QList<domain::Episode>();
    QStringList ids;
    for (const domain::Episode& e : list)
        ids.append(e.id);
    // The window gives positions in `ids`, not ids. _handed carries over between calls until
    // resetPrefetchWindow clears it, so moving from episode 10 to 11 need not hand the shared
    // neighbours over again.
    for (int i : player_panels::neighbourWindow(current, ids, _handed)) {
        if (_options.prefetch)
            _options.prefetch(ids[i]);
    }
}

// Does not consult _handed, so an id can reach the prefetcher here as well as through
// prefetchNeighbours.
void PlayerPanelPresenter::prefetchVisible(int row) {
    const QList<domain::Episode> list =
        _options.episodes ? _options.episodes() : QList<domain::Episode>();
    if (row >= 0 && row < list.size() && _options.prefetch)
        _options.prefetch(list[row].id);
}

QVariantList PlayerPanelPresenter::speedRows() const {
    // Without a scope normal speed is assumed; speedFocusIndex uses the same default, so mark and
    // focus agree.
    const double current =
        _options.scope ? _options.scope->read(playbackStateProvider).playbackSpeed() : 1.0;
    QVariantList out;
    for (double speed : player_panels::playbackSpeeds())
        out.append(QVariantMap{
            {QStringLiteral("label"), player_panels::speedLabel(speed)},
            {QStringLiteral("speed"), speed},
            {QStringLiteral("selected"), player_panels::speedSelected(speed, current)}});
    return out;
}

int PlayerPanelPresenter::speedFocusIndex() const {
    const double current =
        _options.scope ? _options.scope->read(playbackStateProvider).playbackSpeed() : 1.0;
    return player_panels::speedFocusIndex(current);
}

QVariantList PlayerPanelPresenter::audioRows() const {
    QVariantList out;
    const std::optional<domain::MediaSource> source = currentSource();
    if (!source)
        return out;
    // Read without a null check because currentSource returns a source only when the scope is set.
    const int selected = _options.scope->read(playerTrackProvider).state().selectedAudioIndex;
    const AppLocalizations l10n = texts();
    // Each row carries the stream's index: two tracks with indexes 1 and 2 sit in rows 0 and 1 but
    // report 1 and 2. The numbered text is supplied as the label's fallback.
    for (const domain::MediaStream& stream : source->audioStreams)
        out.append(QVariantMap{
            {QStringLiteral("label"),
             player_panels::audioTrackLabel(stream, l10n.playerAudioTrackN(int(stream.index)))},
            {QStringLiteral("index"), int(stream.index)},
            {QStringLiteral("selected"), stream.index == selected}});
    return out;
}

QVariantList PlayerPanelPresenter::subtitleRows() const {
    QVariantList out;
    const std::optional<domain::MediaSource> source = currentSource();
    if (!source)
        return out;
    const int selected = _options.scope->read(playerTrackProvider).state().selectedSubtitleIndex;
    const AppLocalizations l10n = texts();
    // Any negative selection marks "off", not just -1.
    out.append(QVariantMap{{QStringLiteral("label"), l10n.settingsOff()},
                           {QStringLiteral("index"), -1},
                           {QStringLiteral("selected"), selected < 0}});
    for (const domain::MediaStream& stream : source->subtitleStreams) {
        // The label is the display title, else the title, else the language, else a numbered text.
        // The language is used only when there is no title at all: a title that is present but
        // empty leads straight to the numbered text.
        QString label = stream.displayTitle.value_or(QString());
        if (label.isEmpty())
            label = stream.title.value_or(stream.language.value_or(QString()));
        if (label.isEmpty())
            label = l10n.playerSubtitleFallback(int(stream.index));
        out.append(QVariantMap{{QStringLiteral("label"), label},
                               {QStringLiteral("index"), int(stream.index)},
                               {QStringLiteral("selected"), stream.index == selected}});
    }
    return out;
}

QVariantList PlayerPanelPresenter::sourceRows() const {
    QVariantList out;
    if (!_options.scope)
        return out;
    const PlayerTrackState state = _options.scope->read(playerTrackProvider).state();
    const QString current = state.currentMediaSource ? state.currentMediaSource->id : QString();
    for (const domain::MediaSource& source : state.mediaSources)
        out.append(QVariantMap{{QStringLiteral("id"), source.id},
                               {QStringLiteral("label"), source.name.value_or(source.id)},
                               {QStringLiteral("selected"), source.id == current}});
    return out;
}

QString PlayerPanelPresenter::displayMode() const {
    if (!_options.scope)
        return QStringLiteral("auto");
    return _options.scope->read(playbackStateProvider).displayMode();
}

QVariantList PlayerPanelPresenter::playlistRows() const {
    QVariantList out;
    const QList<domain::Episode> list =
        _options.episodes ? _options.episodes() : QList<domain::Episode>();
    const int current = playlistCurrentIndex();
    for (int i = 0; i < list.size(); ++i) {
        const domain::Episode& e = list[i];
        QString label = QStringLiteral("E%1").arg(e.indexNumber);
        // Tests whether a season number is present, not whether it is non-zero: season 2, episode
        // 5 gives "S2E5", season 0 still gives "S0E3", and no season gives "E5".
        if (e.parentIndexNumber)
            label = QStringLiteral("S%1").arg(*e.parentIndexNumber) + label;
        out.append(QVariantMap{{QStringLiteral("id"), e.id},
                               {QStringLiteral("name"), e.name},
                               {QStringLiteral("label"), label},
                               {QStringLiteral("current"), i == current}});
    }
    return out;
}

// -1 means that no playing episode is known, so playlistRows marks no row as current.
int PlayerPanelPresenter::playlistCurrentIndex() const {
    return _options.currentIndex ? _options.currentIndex() : -1;
}

#include "moc_player_panel_presenter.cpp"
