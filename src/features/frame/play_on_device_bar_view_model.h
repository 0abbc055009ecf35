#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include <QCoro/QCoroTask>

#include "features/frame/play_on_device_bar_rules.h"

class ProviderScope;

// The bar of the session controlled on another device, over
// playOnDeviceProvider: what it shows (play_on_device_bar's rules) and the
// commands it sends to the target through the server. A command changes no
// state here; the target's reports do. A failed one shows one error toast.
// While the user holds a slider, and after the move is sent until the target
// reports again, the slider stays where it was left instead of jumping back.
class PlayOnDeviceBarViewModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool playing READ playing NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString subtitle READ subtitle NOTIFY changed)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    // The picture's address without its token, for AppNetworkImage; "" for none.
    Q_PROPERTY(QString pictureUrl READ pictureUrl NOTIFY changed)
    Q_PROPERTY(bool paused READ paused NOTIFY changed)
    Q_PROPERTY(bool canSeek READ canSeek NOTIFY changed)
    Q_PROPERTY(double fraction READ fraction NOTIFY changed)
    Q_PROPERTY(QString positionText READ positionText NOTIFY changed)
    Q_PROPERTY(QString durationText READ durationText NOTIFY changed)
    // 0 to 100.
    Q_PROPERTY(int volume READ volume NOTIFY changed)
    Q_PROPERTY(bool muted READ muted NOTIFY changed)
public:
    using ErrorToast = std::function<void(const QString&)>;

    explicit PlayOnDeviceBarViewModel(QObject* parent = nullptr);
    PlayOnDeviceBarViewModel(ProviderScope& scope, ErrorToast errorToast,
                             QObject* parent = nullptr);
    ~PlayOnDeviceBarViewModel() override;

    const PlayOnDeviceBarView& view() const { return _view; }
    bool playing() const { return _view.playing; }
    QString title() const { return _view.title; }
    QString subtitle() const { return _view.subtitle; }
    QString deviceName() const { return _view.deviceName; }
    QString pictureUrl() const;
    bool paused() const { return _view.paused; }
    bool canSeek() const { return _view.canSeek; }
    double fraction() const { return _view.fraction; }
    QString positionText() const { return _view.positionText; }
    QString durationText() const { return _view.durationText; }
    int volume() const { return _view.volume; }
    bool muted() const { return _view.muted; }

    Q_INVOKABLE void playPause();
    Q_INVOKABLE void stop();
    // The seek slider is held at `fraction` (0 to 1); commitSeek sends it.
    Q_INVOKABLE void moveSeek(double fraction);
    Q_INVOKABLE void commitSeek();
    // The volume slider is held at `level` (0 to 100); commitVolume sends it.
    Q_INVOKABLE void moveVolume(double level);
    Q_INVOKABLE void commitVolume();
    // Ends play-on-device, as the cast menu's disconnect does.
    Q_INVOKABLE void disconnectDevice();

Q_SIGNALS:
    void changed();

private:
    // A slider position the user set: held while dragging, then until the
    // target reports after it was sent.
    struct Held {
        double value = 0;
        bool sent = false;
        int serial = 0;  // which send it waits for
    };
    using HeldSlider = std::optional<Held> PlayOnDeviceBarViewModel::*;

    void rebuild();
    void onStateChanged();
    QString targetId() const;
    // Sends a command to the target; `held` is the slider it moves, if any.
    void send(QString what, QCoro::Task<> command, HeldSlider held = nullptr);
    QCoro::Task<> awaitCommand(QCoro::Task<> command, QString what, QString device, HeldSlider held,
                               int serial);
    void commit(HeldSlider held, QString what, std::function<QCoro::Task<>(QString, double)> make);

    QPointer<ProviderScope> _scope;
    ErrorToast _errorToast;
    PlayOnDeviceBarView _view;
    std::optional<Held> _seek;
    std::optional<Held> _volume;
    int _serial = 0;
};
