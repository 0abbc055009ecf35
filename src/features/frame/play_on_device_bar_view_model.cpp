/*
 * Keeps one computed view of the controlled session and sends the user's commands to it. Provider
 * and locale changes lead to rebuild(), which computes the view anew and emits changed() only if
 * it differs. A slider goes through move, commit and send: the held value overrides the reported
 * one in rebuild() until a later state change or a failed command clears it. Commands run as
 * coroutines that may outlive this object, so what follows the wait checks that it still exists.
 */
#include "features/frame/play_on_device_bar_view_model.h"

#include "core/api/emby_api.h"
#include "core/api/localize_error.h"
#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/play_on_device_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/providers/websocket_providers.h"
#include "core/utils/app_localizations.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/lifetime_guard.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/image_address.h"
#include "shared/widgets/toast_queue.h"

namespace {

Logger& log() {
    return AppLogger::player();
}

// The poster is drawn at most 60 px wide (TV scale); twice that stays sharp
// on a dense screen.
constexpr int kPictureWidth = 120;

}  // namespace

PlayOnDeviceBarViewModel::PlayOnDeviceBarViewModel(QObject* parent)
    : PlayOnDeviceBarViewModel(
          AppScope::instance()->scope(),
          [](const QString& text) { ToastQueue::instance().showError(text); }, parent) {}

PlayOnDeviceBarViewModel::PlayOnDeviceBarViewModel(ProviderScope& scope, ErrorToast errorToast,
                                                   QObject* parent)
    : QObject(parent), _scope(&scope), _errorToast(std::move(errorToast)) {
    connect(&scope.read(playOnDeviceProvider), &NotifierBase::stateChanged, this,
            &PlayOnDeviceBarViewModel::onStateChanged);
    // The view holds translated text, such as the line for nothing playing, so a new language
    // needs a rebuild as well.
    connect(&scope.read(localeProvider), &NotifierBase::stateChanged, this,
            &PlayOnDeviceBarViewModel::rebuild);
    // Fills the view at once; otherwise the bar would show defaults until the first change.
    rebuild();
}

PlayOnDeviceBarViewModel::~PlayOnDeviceBarViewModel() = default;

QString PlayOnDeviceBarViewModel::pictureUrl() const {
    if (!_scope || _view.pictureItemId.isEmpty())
        return QString();
    return ImageAddress::withoutAccessToken(
        _scope->read(embyApiProvider)
            .getOptimizedImageUrl(_view.pictureItemId, _view.pictureTag, QStringLiteral("Primary"),
                                  std::nullopt, kPictureWidth));
}

// A value still being dragged is not marked sent and survives, so reports that arrive during a
// drag don't move the slider under the user's finger.
void PlayOnDeviceBarViewModel::onStateChanged() {
    // The target has reported: what it says now replaces a move sent before.
    if (_seek && _seek->sent)
        _seek.reset();
    if (_volume && _volume->sent)
        _volume.reset();
    rebuild();
}

void PlayOnDeviceBarViewModel::rebuild() {
    if (!_scope)
        return;
    const AppLocalizations texts(_scope->read(localeProvider).interfaceLocaleCode());
    PlayOnDeviceBarView next =
        play_on_device_bar::view(_scope->read(playOnDeviceProvider).state(), texts,
                                 _seek ? std::optional(_seek->value) : std::nullopt,
                                 _volume ? std::optional(_volume->value) : std::nullopt);
    // States can change in ways the bar doesn't show; stopping here spares QML from reading every
    // property again.
    if (next == _view)
        return;
    _view = std::move(next);
    Q_EMIT changed();
}

// An empty result means there is no one to send to: no scope, not casting, no session selected or
// a session without an id. The commands use it as their guard.
QString PlayOnDeviceBarViewModel::targetId() const {
    if (!_scope)
        return QString();
    const PlayOnDeviceState& state = _scope->read(playOnDeviceProvider).state();
    if (!state.isCasting || !state.selectedSession)
        return QString();
    return state.selectedSession->id.value_or(QString());
}

void PlayOnDeviceBarViewModel::playPause() {
    const QString id = targetId();
    if (id.isEmpty() || !_view.playing)
        return;
    // Chosen from the provider's current state rather than the view, whose paused flag cannot tell
    // "playing" from "not reported".
    const QString command =
        play_on_device_bar::playPauseCommand(_scope->read(playOnDeviceProvider).state());
    send(command, _scope->read(embyApiProvider).sendPlaystateCommand(id, command));
}

void PlayOnDeviceBarViewModel::stop() {
    const QString id = targetId();
    if (id.isEmpty() || !_view.playing)
        return;
    send(QStringLiteral("Stop"),
         _scope->read(embyApiProvider).sendPlaystateCommand(id, QStringLiteral("Stop")));
}

void PlayOnDeviceBarViewModel::moveSeek(double fraction) {
    if (!_view.canSeek)
        return;
    // A fresh Held replaces any earlier one, with sent false and serial 0. Sends number from 1, so
    // the failure of an earlier seek cannot clear this new drag.
    _seek = Held{fraction};
    rebuild();
}

void PlayOnDeviceBarViewModel::moveVolume(double level) {
    if (!_view.playing)
        return;
    _volume = Held{level};
    rebuild();
}

// Shared by both sliders; `held` is a pointer to the member to work on. Committing twice sends
// once, because a slider already sent is skipped.
void PlayOnDeviceBarViewModel::commit(HeldSlider held, QString what,
                                      std::function<QCoro::Task<>(QString, double)> make) {
    std::optional<Held>& slider = this->*held;
    if (!slider || slider->sent)
        return;
    const QString id = targetId();
    // The target went away during the drag, so the held value is dropped and the slider returns to
    // the reported one.
    if (id.isEmpty()) {
        slider.reset();
        rebuild();
        return;
    }
    // Both marks are set before the command is made, since a QCoro task starts running at once and
    // a failure may be handled before send() returns.
    slider->sent = true;
    // If seek 1 is still pending when the user drags again and sends seek 2, a failure of 1 finds
    // serial 2 on the slider and leaves it alone.
    slider->serial = ++_serial;
    send(std::move(what), make(id, slider->value), held);
}

void PlayOnDeviceBarViewModel::commitSeek() {
    const std::optional<qint64> ticks =
        _seek && _scope ? play_on_device_bar::seekTicks(_scope->read(playOnDeviceProvider).state(),
                                                        _seek->value)
                        : std::nullopt;
    // Nothing is held, or the run time has gone since the drag began; either way there is no
    // position to send.
    if (!ticks) {
        _seek.reset();
        rebuild();
        return;
    }
    // The lambda is no coroutine, it only returns the task, so its captures needn't outlive the
    // call. It ignores the fraction because the ticks are already computed.
    commit(&PlayOnDeviceBarViewModel::_seek, QStringLiteral("Seek"),
           [this, ticks](QString id, double) {
               return _scope->read(embyApiProvider)
                   .sendPlaystateCommand(std::move(id), QStringLiteral("Seek"), ticks);
           });
}

void PlayOnDeviceBarViewModel::commitVolume() {
    commit(&PlayOnDeviceBarViewModel::_volume, QStringLiteral("SetVolume"),
           [this](QString id, double level) {
               // Rounded to the same whole number the bar shows: 49.6 is sent as 50.
               return _scope->read(embyApiProvider)
                   .sendGeneralCommand(std::move(id), api::GeneralCommand::setVolume(
                                                          play_on_device_bar::volumeLevel(level)));
           });
}

void PlayOnDeviceBarViewModel::disconnectDevice() {
    // Unlike the playback commands, this doesn't ask for a playing item, so an idle target can be
    // left too.
    if (!_scope)
        return;
    log().info(QStringLiteral("[PlayOnDevice] 从控制条断开远程播放连接"));
    _scope->read(playOnDeviceProvider).disconnectDevice();
}

void PlayOnDeviceBarViewModel::send(QString what, QCoro::Task<> command, HeldSlider held) {
    log().info(QStringLiteral("[PlayOnDevice] 发送控制命令 ") + what);
    // The device name is copied now, so an error toast names the device the command went to even
    // if another is selected meanwhile.
    fireAndForget(awaitCommand(std::move(command), what, _view.deviceName, held, _serial), log(),
                  QStringLiteral("[PlayOnDevice] 控制命令 ") + what);
}

QCoro::Task<> PlayOnDeviceBarViewModel::awaitCommand(QCoro::Task<> command, QString what,
                                                     QString device, HeldSlider held, int serial) {
    // Taken before the wait, while the object surely exists. The parameters are passed by value so
    // that they live in the coroutine's frame rather than with the caller.
    const LifetimeGuard guard = guardOf(this);
    try {
        co_await std::move(command);
    } catch (const std::exception& error) {
        log().warning(QStringLiteral("[PlayOnDevice] 控制命令 ") + what + QStringLiteral(" 失败: "),
                      error);
        // The failure is logged in any case, but from here on members are used, so the guard must
        // be tested before _scope.
        if (!guard || !_scope)
            co_return;
        const AppLocalizations texts(_scope->read(localeProvider).interfaceLocaleCode());
        if (_errorToast)
            _errorToast(texts.playOnDeviceCommandFailed(device, localizeError(texts, error)));
        // The slider goes back to what the target last reported.
        if (held && (this->*held) && (this->*held)->serial == serial) {
            (this->*held).reset();
            // Needed because a failed command need not change the provider's state, and then
            // nothing else would redraw the slider.
            rebuild();
        }
    }
}

#include "moc_play_on_device_bar_view_model.cpp"
