#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <functional>

class ProviderScope;
class QJSEngine;
class QQmlEngine;

// The app-wide values the frame's views draw: whether another device is
// being controlled (the play-on-device bar), whether backdrops are shown,
// the update badge's two sources and the connected server's name.
class FrameState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool casting READ casting NOTIFY castingChanged)
    Q_PROPERTY(bool backdropsEnabled READ backdropsEnabled NOTIFY backdropsEnabledChanged)
    // "idle", "downloading", "paused", "applying", "done", "error".
    Q_PROPERTY(QString updatePhase READ updatePhase NOTIFY updateChanged)
    Q_PROPERTY(double updateProgress READ updateProgress NOTIFY updateChanged)
    Q_PROPERTY(bool hasRelease READ hasRelease NOTIFY updateChanged)
    // The version the feed names; "" without a release.
    Q_PROPERTY(QString releaseVersion READ releaseVersion NOTIFY updateChanged)
    // The release itself (a LatestRelease), for the update dialog; none without one.
    Q_PROPERTY(QVariant release READ release NOTIFY updateChanged)
    Q_PROPERTY(QString serverName READ serverName NOTIFY serverNameChanged)
public:
    explicit FrameState(ProviderScope* scope, QObject* parent = nullptr);
    static FrameState* create(QQmlEngine* engine, QJSEngine* script);

    bool casting() const;
    bool backdropsEnabled() const;
    QString updatePhase() const;
    double updateProgress() const;
    bool hasRelease() const;
    QString releaseVersion() const;
    QVariant release() const;
    QString serverName() const;

Q_SIGNALS:
    void castingChanged();
    void backdropsEnabledChanged();
    void updateChanged();
    void serverNameChanged();

private:
    QPointer<ProviderScope> _scope;
};

// The drawer's sign-out: after the confirmation, only on an exact yes, the
// drawer is closed first and then the sign-out starts (not waited for).
class DrawerViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
public:
    explicit DrawerViewModel(QObject* parent = nullptr);
    DrawerViewModel(std::function<void()> logout, QObject* parent = nullptr);

    // The confirmation's answer: true signs out; anything else does nothing.
    Q_INVOKABLE void signOutAnswered(const QVariant& answer, bool hasValue);

Q_SIGNALS:
    void closeRequested();

private:
    std::function<void()> _logout;
};
