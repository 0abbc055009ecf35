#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <memory>

#include <QCoro/QCoroTask>

#include "features/player/engine/mpv_controller.h"

class PlayerInitializationHelper;
class PlayerStreamListenerManager;

// The engine of one player page and what readies it: the page's own libmpv
// engine, its log subscription, and the open of a local file, with the local
// or network option set chosen by the file's address. The page hands
// `engine` to its video item; closing the page releases the engine first.
class PlayerPageSession : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The launch record (or the in-app request) the page was opened with.
    Q_PROPERTY(QVariantMap record READ record WRITE setRecord NOTIFY recordChanged)
    // The page's engine; none until a local file is opened, and after the release.
    Q_PROPERTY(MpvController* engine READ engine NOTIFY engineChanged)
    // The user's buffer mode (0 .. 3) for network opens.
    Q_PROPERTY(int bufferMode READ bufferMode WRITE setBufferMode NOTIFY bufferModeChanged)
public:
    explicit PlayerPageSession(QObject* parent = nullptr);
    ~PlayerPageSession() override;

    const QVariantMap& record() const { return _record; }
    void setRecord(const QVariantMap& record);
    MpvController* engine() const { return _engine.get(); }
    int bufferMode() const { return _bufferMode; }
    void setBufferMode(int mode);

    void classBegin() override {}
    void componentComplete() override;

    // Opens a file of this machine on the page's engine (made on first use).
    Q_INVOKABLE void openLocalFile(const QString& path);
    // Releases the engine; `released` follows (at once when there is none).
    Q_INVOKABLE void release();

Q_SIGNALS:
    void recordChanged();
    void engineChanged();
    void bufferModeChanged();
    void released();
    // The engine could not open what it was given.
    void openFailed(const QString& error);

private:
    void ensureEngine();
    QCoro::Task<> open(QString path);
    static QCoro::Task<> releaseAndDelete(std::unique_ptr<MpvController> engine);

    QVariantMap _record;
    int _bufferMode = 1;
    bool _complete = false;
    std::unique_ptr<MpvController> _engine;
    std::unique_ptr<PlayerStreamListenerManager> _listeners;
    std::unique_ptr<PlayerInitializationHelper> _helper;
};
