#pragma once

#include <QObject>
#include <utility>

// The QObject half of every notifier. A template cannot carry Q_OBJECT, so the
// change signal lives here and each concrete notifier, derived from the typed
// holder below, declares its property itself:
//
//     class MaintenanceModeNotifier : public Notifier<MaintenanceModeState> {
//         Q_OBJECT
//         Q_PROPERTY(MaintenanceModeState state READ state NOTIFY stateChanged)
//         ...
//
// QML then binds `notifier.state.someField`.
class NotifierBase : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

Q_SIGNALS:
    // The published state is a different value now.
    void stateChanged();
};

// Holds one immutable state record (a Q_GADGET with a defaulted ==) and
// publishes compare-assign-emit: a value equal to the current one is neither
// stored nor announced, so bindings over an unchanged state stay quiet.
template <typename State>
class Notifier : public NotifierBase {
public:
    using StateType = State;

    explicit Notifier(QObject* parent = nullptr) : NotifierBase(parent) {}
    explicit Notifier(State initial, QObject* parent = nullptr)
        : NotifierBase(parent), _state(std::move(initial)) {}

    const State& state() const { return _state; }

protected:
    // True when the value differed and was published.
    bool setState(State next) {
        if (next == _state) {
            return false;
        }
        _state = std::move(next);
        Q_EMIT stateChanged();
        return true;
    }

private:
    State _state;
};
