#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QVariantMap>
#include <memory>

#include <QCoro/QCoroTask>

#include "features/player/engine/mpv_controller.h"
#include "features/player/player_page_controllers.h"
#include "features/player/player_page_host.h"

class PlayerPageControllers;
class ProviderScope;

// The player page's C++ side until the player page exists: opens what the
// page was given (the launch record of a player window, or an in-app
// request waiting under its "pageRequestId") through PlayerPageControllers,
// hands the engine to the video item, shows the open's error and retries it,
// replaces its playback on an episode switch, and releases the engine when
// the page closes.
class PlayerPageSession : public QObject, public QQmlParserStatus {
    Q_OBJECT
    QML_ELEMENT
    Q_INTERFACES(QQmlParserStatus)
    // The launch record (or the in-app request's map) the page was opened with.
    Q_PROPERTY(QVariantMap record READ record WRITE setRecord NOTIFY recordChanged)
    // The page's engine; none before an open, and after the release.
    Q_PROPERTY(MpvController* engine READ engine NOTIFY engineChanged)
    // The item playing now (an episode switch changes it).
    Q_PROPERTY(QString itemId READ itemId NOTIFY engineChanged)
    // The open's error text, empty without one; its kind ("network", "source" ...).
    Q_PROPERTY(QString errorText READ errorText NOTIFY stateChanged)
    Q_PROPERTY(QString errorType READ errorType NOTIFY stateChanged)
    // The page is ready (the first frame plays, or the wait for it is over).
    Q_PROPERTY(bool initialized READ initialized NOTIFY stateChanged)
public:
    explicit PlayerPageSession(QObject* parent = nullptr);
    ~PlayerPageSession() override;

    const QVariantMap& record() const { return _record; }
    void setRecord(const QVariantMap& record);
    MpvController* engine() const;
    QString itemId() const;
    QString errorText() const;
    QString errorType() const;
    bool initialized() const;

    void classBegin() override {}
    void componentComplete() override;

    // Opens a file of this machine on a new playback of the page.
    Q_INVOKABLE void openLocalFile(const QString& path);
    // The open again, from the error state.
    Q_INVOKABLE void retry();
    // Leaves the playback (its stop report, the engine released); `released` follows.
    Q_INVOKABLE void release();

    // The scope a page uses when the app has none (tests); null: AppScope's.
    static void setScopeForTesting(ProviderScope* scope);
    PlayerPageControllers* controllers() const { return _controllers; }
    // What a page's map opens: the waiting in-app request it names, else
    // the launch record it is (a local file's item id is its path).
    static PlayerPageRequest requestFromRecord(const QVariantMap& record);

Q_SIGNALS:
    void recordChanged();
    void engineChanged();
    void stateChanged();
    void released();
    // The page asks for its route to be popped (no media source to play).
    void closeRequested();

private:
    ProviderScope* scope() const;
    void openRecord();
    void begin(PlayerPageRequest request);
    void replaceWith(PlayerPageRequest request);
    void listenToStates();

    QVariantMap _record;
    bool _complete = false;
    bool _released = false;
    bool _begun = false;
    QPointer<PlayerPageControllers> _controllers;
    QList<QMetaObject::Connection> _stateSubscriptions;
};
