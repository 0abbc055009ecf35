#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMutex>
#include <QPointer>
#include <QQuickFramebufferObject>
#include <memory>

#include "features/player/engine/mpv_controller.h"
#include "features/player/engine/player_keep_awake.h"

// Asks a video item for a new frame from any thread, for as long as the item
// lives.
class VideoUpdateRelay {
public:
    explicit VideoUpdateRelay(QQuickItem* item) : _item(item) {}
    void requestUpdate();
    // The item goes: later requests are dropped.
    void detach();

private:
    QMutex _lock;
    QQuickItem* _item;
};

// The player's picture: draws the frames of its engine's core through an
// OpenGL render context on the scene graph's render thread (the window must
// use OpenGL, which start-up sets before the first window).
//
// It only draws, and keeps the screen awake while its engine plays
// (PlayerKeepAwake). Once its render context is made it has the engine send the
// picture to it (MpvController::attachVideoOutput); it reads no setting and
// stores nothing. A released engine, or a new one, is let go of on the next
// frame.
class PlayerVideoItem : public QQuickFramebufferObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(MpvController* engine READ engine WRITE setEngine NOTIFY engineChanged)
    // The engine draws into this item.
    Q_PROPERTY(bool attached READ isAttached NOTIFY attachedChanged)
    // How the picture fills the item: "contain" (whole picture, letterboxed),
    // "cover" (fills the item, cropped) or "fill" (stretched).
    Q_PROPERTY(QString fit READ fit WRITE setFit NOTIFY fitChanged)
public:
    explicit PlayerVideoItem(QQuickItem* parent = nullptr);
    ~PlayerVideoItem() override;

    Renderer* createRenderer() const override;

    MpvController* engine() const { return _engine.data(); }
    void setEngine(MpvController* engine);
    bool isAttached() const { return _attached; }
    const QString& fit() const { return _fit; }
    void setFit(const QString& fit);

    // The renderer's side, read while the scene graph synchronises (this
    // thread waits then): the core to draw, and where its updates go.
    MpvHandlePtr coreForRenderer() const { return _core; }
    std::shared_ptr<VideoUpdateRelay> updateRelay() const { return _relay; }
    // The renderer made its context for `core` (queued to this thread).
    void onRendererAttached(const MpvHandle* core);

Q_SIGNALS:
    void engineChanged();
    void attachedChanged();
    void fitChanged();
    // The first video frame of the attached engine is on screen.
    void firstFrameDrawn();

private:
    void dropCore();
    void setAttached(bool attached);
    void applyFit();

    QPointer<MpvController> _engine;
    MpvHandlePtr _core;
    std::shared_ptr<VideoUpdateRelay> _relay;
    QMetaObject::Connection _releaseConnection;
    PlayerKeepAwake _keepAwake;
    bool _attached = false;
    QString _fit = QStringLiteral("contain");
};
