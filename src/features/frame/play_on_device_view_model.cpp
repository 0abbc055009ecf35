/*
 * Backs the cast button and its device menu. Each play-on-device state change passes through
 * rebuild(), which filters the sessions with CastRules, labels them and hands them to the row
 * model; only then is changed() emitted, so getters that look at the rows see the new ones.
 * Selecting or disconnecting writes to the provider, and the menu follows from the state change
 * that results. Toasts are injected callbacks, and an empty one is skipped.
 */
#include "features/frame/play_on_device_view_model.h"

#include "core/api/emby_api.h"
#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/providers/play_on_device_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/providers/websocket_providers.h"
#include "core/utils/app_localizations.h"
#include "core/utils/fire_and_forget.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/cast_rules.h"
#include "shared/widgets/toast_queue.h"

namespace {

Logger& log() {
    return AppLogger::player();
}

// Passed to CastRules::label as a function, which leaves the translation lookup on this side.
QString nowPlaying(const QString& title) {
    return AppLocalizations::fill(qtTrId("playOnDeviceNowPlaying"), {title});
}

}  // namespace

CastToasts CastToasts::app() {
    return CastToasts{[](const QString& text) { ToastQueue::instance().showInfo(text); },
                      [](const QString& text) { ToastQueue::instance().showSuccess(text); },
                      [](const QString& text) { ToastQueue::instance().show(ToastEntry{text}); }};
}

// --- the device rows ------------------------------------------------------------

int CastDeviceModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: rows themselves have no children, so a valid parent gets 0.
    return parent.isValid() ? 0 : int(_sessions.size());
}

QVariant CastDeviceModel::data(const QModelIndex& index, int role) const {
    // Keeps the at() below within bounds; an index that doesn't belong to this model or is out of
    // range yields an invalid QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const api::SessionSessionInfo& session = _sessions.at(index.row());
    switch (role) {
        case SessionIdRole:
            return session.id.value_or(QString());
        case LabelRole:
            // value() gives an empty string if there are fewer labels than sessions, where at()
            // would assert.
            return _labels.value(index.row());
        case IconRole:
            return CastRules::deviceIcon(session.deviceType.value_or(QString()));
        case SelectedRole:
            // Without the empty check, a session with no id would match "nothing selected" and be
            // marked as the target.
            return !_selectedId.isEmpty() && session.id.value_or(QString()) == _selectedId;
    }
    return {};
}

// QML delegates bind to these names, so renaming one here means changing the delegates.
QHash<int, QByteArray> CastDeviceModel::roleNames() const {
    return {{SessionIdRole, "sessionId"},
            {LabelRole, "deviceLabel"},
            {IconRole, "deviceIcon"},
            {SelectedRole, "isTarget"}};
}

void CastDeviceModel::setSessions(QList<api::SessionSessionInfo> sessions, QStringList labels,
                                  QString selectedId) {
    // A reset makes views recreate their delegates, so identical rows are left untouched.
    if (sessions == _sessions && labels == _labels && selectedId == _selectedId)
        return;
    const int before = count();
    beginResetModel();
    _sessions = std::move(sessions);
    _labels = std::move(labels);
    _selectedId = std::move(selectedId);
    endResetModel();
    // Emitted after the reset has ended, so that listeners read the new count from a consistent
    // model.
    if (before != count())
        Q_EMIT countChanged();
}

// --- the button and its menu ----------------------------------------------------

PlayOnDeviceViewModel::PlayOnDeviceViewModel(QObject* parent)
    : PlayOnDeviceViewModel(AppScope::instance()->scope(), CastToasts::app(), parent) {}

PlayOnDeviceViewModel::PlayOnDeviceViewModel(ProviderScope& scope, CastToasts toasts,
                                             QObject* parent)
    : QObject(parent), _scope(&scope), _toasts(std::move(toasts)) {
    connect(&scope.read(playOnDeviceProvider), &NotifierBase::stateChanged, this, [this] {
        // The order matters: showsNoDevices() counts the rows, so they must be updated before QML
        // is told to read again.
        rebuild();
        Q_EMIT changed();
    });
    rebuild();
}

PlayOnDeviceViewModel::~PlayOnDeviceViewModel() = default;

bool PlayOnDeviceViewModel::isCasting() const {
    return _scope && _scope->read(playOnDeviceProvider).state().isCasting;
}

QString PlayOnDeviceViewModel::castingName() const {
    // Also covers a missing scope, which is why _scope is used below without another check.
    if (!isCasting())
        return QString();
    const auto& selected = _scope->read(playOnDeviceProvider).state().selectedSession;
    return selected ? selected->deviceName.value_or(QString()) : QString();
}

// The name is empty both when not casting and when the selected session reports none; either way
// the general title is shown.
QString PlayOnDeviceViewModel::headerTitle() const {
    const QString name = castingName();
    return name.isEmpty() ? qtTrId("resumeCast") : name;
}

bool PlayOnDeviceViewModel::isLoadingDevices() const {
    return _scope && _scope->read(playOnDeviceProvider).state().isLoadingDevices;
}

// Only a first load replaces the list; a reload with sessions already known keeps showing the
// rows.
bool PlayOnDeviceViewModel::showsLoadingView() const {
    return isLoadingDevices() &&
           _scope->read(playOnDeviceProvider).state().availableSessions.isEmpty();
}

// Counts the filtered rows, not the provider's sessions: if it knows two sessions and both are
// rejected, this is true once loading ends.
bool PlayOnDeviceViewModel::showsNoDevices() const {
    return !isLoadingDevices() && _devices.count() == 0;
}

void PlayOnDeviceViewModel::setMenuOpen(bool open) {
    if (open == _menuOpen)
        return;
    // Set before rebuild(), which reads it to decide whether to log rejected sessions.
    _menuOpen = open;
    Q_EMIT menuOpenChanged();
    if (open)
        rebuild();
}

QString PlayOnDeviceViewModel::deviceId() const {
    return _scope ? _scope->read(embyApiProvider).deviceId() : QString();
}

void PlayOnDeviceViewModel::rebuild() {
    if (!_scope)
        return;
    const PlayOnDeviceState& state = _scope->read(playOnDeviceProvider).state();
    CastRules::Candidates candidates = CastRules::candidates(state.availableSessions, deviceId());
    // Rebuilds also happen with the menu closed, on each state change; logging the rejections then
    // would flood the log with repeats.
    if (_menuOpen) {
        for (const QString& line : std::as_const(candidates.rejections))
            log().debug(line);
    }
    // Built in the order of the sessions, because the model pairs a label with its session by row.
    // This must be done before the sessions are moved out below.
    QStringList labels;
    for (const api::SessionSessionInfo& session : std::as_const(candidates.sessions))
        labels.append(CastRules::label(session, &nowPlaying));
    // A selected session counts only while casting; otherwise the id is empty and no row is
    // marked.
    const QString selectedId = state.isCasting && state.selectedSession
                                   ? state.selectedSession->id.value_or(QString())
                                   : QString();
    _devices.setSessions(std::move(candidates.sessions), std::move(labels), selectedId);
}

void PlayOnDeviceViewModel::opening() {
    if (!_scope)
        return;
    PlayOnDeviceNotifier& notifier = _scope->read(playOnDeviceProvider);
    const PlayOnDeviceState& state = notifier.state();
    log().info(CastRules::openLogLine(state.availableSessions));
    // A load already under way is passed in along with the session count, so the rule can take
    // both into account.
    if (CastRules::loadsOnOpen(int(state.availableSessions.size()), state.isLoadingDevices)) {
        log().debug(QStringLiteral("[PlayOnDevice] 设备列表仍为空，重新加载"));
        // Not waited for: the menu opens at once and the rows follow through stateChanged.
        fireAndForget(notifier.loadSessions(), log(),
                      QStringLiteral("[PlayOnDevice] 加载设备列表"));
    }
}

void PlayOnDeviceViewModel::selectCurrentDevice() {
    if (!_scope)
        return;
    log().info(QStringLiteral("[PlayOnDevice] 切换回当前设备（本地播放）"));
    if (_toasts.info)
        _toasts.info(qtTrId("playOnDeviceCurrent"));
    // No session stands for this device, so playback returns here.
    _scope->read(playOnDeviceProvider).selectSession(std::nullopt);
}

void PlayOnDeviceViewModel::selectDevice(int row) {
    // The row comes from QML and may be stale if the list shrank since it was drawn.
    if (!_scope || row < 0 || row >= _devices.count())
        return;
    // A copy, not a reference: selectSession() can change the state, and the rebuild that follows
    // replaces the model's list while the session is still in use.
    const api::SessionSessionInfo session = _devices.sessions().at(row);
    const QString name = session.deviceName.value_or(QString());
    log().info(QStringLiteral("[PlayOnDevice] 选中设备: ") + name + QStringLiteral(" (") +
               session.client.value_or(QString()) + QLatin1Char(')'));
    if (_toasts.success)
        _toasts.success(AppLocalizations::fill(qtTrId("playOnDeviceConnected"), {name}));
    _scope->read(playOnDeviceProvider).selectSession(session);
}

void PlayOnDeviceViewModel::disconnectDevice() {
    if (!_scope)
        return;
    log().info(QStringLiteral("[PlayOnDevice] 用户主动断开远程播放连接"));
    if (_toasts.plain)
        _toasts.plain(qtTrId("playOnDeviceDisconnect"));
    _scope->read(playOnDeviceProvider).disconnectDevice();
}

#include "moc_play_on_device_view_model.cpp"
