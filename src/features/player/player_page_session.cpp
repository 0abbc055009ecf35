#include "features/player/player_page_session.h"

#include <algorithm>

#include "core/logging/app_logger.h"
#include "core/utils/fire_and_forget.h"
#include "core/utils/lifetime_guard.h"
#include "features/player/player_initialization_helper.h"
#include "features/player/player_stream_listener_manager.h"

PlayerPageSession::PlayerPageSession(QObject* parent) : QObject(parent) {}

PlayerPageSession::~PlayerPageSession() {
    _listeners.reset();
    _helper.reset();
    if (_engine)
        fireAndForget(releaseAndDelete(std::move(_engine)), AppLogger::player(),
                      QStringLiteral("释放播放器失败"));
}

void PlayerPageSession::setRecord(const QVariantMap& record) {
    if (_record == record)
        return;
    _record = record;
    Q_EMIT recordChanged();
}

void PlayerPageSession::setBufferMode(int mode) {
    mode = std::clamp(mode, 0, 3);
    if (_bufferMode == mode)
        return;
    _bufferMode = mode;
    Q_EMIT bufferModeChanged();
}

void PlayerPageSession::componentComplete() {
    _complete = true;
    const QVariant file = _record.value(QStringLiteral("localFilePath"));
    if (file.typeId() == QMetaType::QString && !file.toString().isEmpty())
        openLocalFile(file.toString());
}

void PlayerPageSession::ensureEngine() {
    if (_engine)
        return;
    _engine = std::make_unique<MpvController>();
    _listeners = std::make_unique<PlayerStreamListenerManager>(*_engine);
    _listeners->setup();
    PlayerInitializationHelper::Options options;
    options.bufferMode = [this] { return static_cast<BufferMode>(_bufferMode); };
    _helper = std::make_unique<PlayerInitializationHelper>(*_engine, std::move(options));
    Q_EMIT engineChanged();
}

void PlayerPageSession::openLocalFile(const QString& path) {
    ensureEngine();
    fireAndForget(open(path), AppLogger::player(), QStringLiteral("打开本地文件失败"));
}

QCoro::Task<> PlayerPageSession::open(QString path) {
    const LifetimeGuard guard = guardOf(this);
    auto configuring =
        _helper->configurePlayerNetwork(PlayerInitializationHelper::isLocalMediaUrl(path));
    co_await std::move(configuring);
    if (!guard || !_engine)
        co_return;
    auto opening = _engine->open(path, {});
    const EngineStatus opened = co_await std::move(opening);
    if (!guard || !_engine)
        co_return;
    if (!opened.ok()) {
        AppLogger::player().warning(QStringLiteral("打开本地文件失败: ") + opened.error);
        Q_EMIT openFailed(opened.error);
        co_return;
    }
    auto playing = _engine->writeProperty(QStringLiteral("pause"), QStringLiteral("no"));
    co_await std::move(playing);
}

void PlayerPageSession::release() {
    _listeners.reset();
    _helper.reset();
    if (!_engine) {
        Q_EMIT released();
        return;
    }
    std::unique_ptr<MpvController> engine = std::move(_engine);
    Q_EMIT engineChanged();
    const QPointer<PlayerPageSession> self(this);
    fireAndForget(
        [](std::unique_ptr<MpvController> owned,
           QPointer<PlayerPageSession> session) -> QCoro::Task<> {
            auto releasing = releaseAndDelete(std::move(owned));
            co_await std::move(releasing);
            if (session)
                Q_EMIT session->released();
        }(std::move(engine), self),
        AppLogger::player(), QStringLiteral("释放播放器失败"));
}

QCoro::Task<> PlayerPageSession::releaseAndDelete(std::unique_ptr<MpvController> engine) {
    MpvController* raw = engine.release();
    auto releasing = raw->release();
    co_await std::move(releasing);
    raw->deleteLater();
}
