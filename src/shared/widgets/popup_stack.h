#pragma once

#include <QtQml/qqmlregistration.h>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QVariant>
#include <coroutine>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QQuickItem;
class ModalShield;

// What an open surface closed with: a value, or none when it was dismissed
// (the close button, a tap outside, Escape, its view going away).
using PopupResult = std::optional<QVariant>;

// One open modal surface. It completes exactly once: the QML surface hears
// `closed`, a C++ caller co_awaits result(). A handle that goes away before
// it completed completes with no value first, so no caller waits forever.
class PopupHandle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("PopupStack.open makes the handles")
    // "dialog", "menu", "sheet", "above", "below" or "confirm": for logs and tests.
    Q_PROPERTY(QString kind READ kind CONSTANT)
    Q_PROPERTY(bool done READ isDone NOTIFY closed)
    // The surface's content item: an item inside it closes this handle
    // through PopupStack.closeFor.
    Q_PROPERTY(
        QQuickItem* contentItem READ contentItem WRITE setContentItem NOTIFY contentItemChanged)
public:
    explicit PopupHandle(QString kind, QObject* parent = nullptr);
    ~PopupHandle() override;

    QString kind() const { return _kind; }
    bool isDone() const { return _state->done; }
    QQuickItem* contentItem() const;
    void setContentItem(QQuickItem* item);

    // The content closed its surface with a value; an invalid (undefined)
    // value counts as none. Later calls do nothing.
    Q_INVOKABLE void close(const QVariant& value);
    // Closed with no value.
    Q_INVOKABLE void dismiss();

    // The result once done, none before.
    PopupResult result() const { return _state->result; }

    struct Awaiter;
    // Awaitable: resumes with the result once the surface closed (at once
    // when it already has). Safe to await after the handle has gone.
    Awaiter wait() const;

Q_SIGNALS:
    // Once. `hasValue` tells a value from none (QML cannot tell undefined
    // from a missing argument).
    void closed(const QVariant& value, bool hasValue);
    void contentItemChanged();

private:
    struct State {
        bool done = false;
        PopupResult result;
        std::vector<std::coroutine_handle<>> waiters;
    };
    void complete(PopupResult result);

    friend class PopupStack;
    // Runs once, before the handle completes: the stack closes the surfaces
    // above it there.
    std::function<void()> _beforeComplete;
    QString _kind;
    std::shared_ptr<State> _state;
    QPointer<QQuickItem> _contentItem;

public:
    struct Awaiter {
        std::shared_ptr<State> state;
        bool await_ready() const noexcept { return state->done; }
        void await_suspend(std::coroutine_handle<> waiter) { state->waiters.push_back(waiter); }
        PopupResult await_resume() const { return state->result; }
    };
};

// The open modal surfaces of the app, bottom to top. The top one is the one
// Escape closes: the root view's back key asks the stack first, so Escape
// closes only the top surface, with no value, whatever its dismissal rules
// and wherever the focus is. A surface closing closes the ones above it
// first (a confirmation opened over a dialog never outlives the dialog).
// While a window shows one, the page beneath hears no pointer and no key.
class PopupStack : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(int depth READ depth NOTIFY depthChanged)
    Q_PROPERTY(PopupHandle* top READ top NOTIFY depthChanged)
public:
    explicit PopupStack(QObject* parent = nullptr);
    ~PopupStack() override;

    int depth() const { return int(_handles.size()); }
    PopupHandle* top() const;
    QList<PopupHandle*> handles() const;

    // A new handle on top. The stack owns it and deletes it soon after it
    // completed.
    Q_INVOKABLE PopupHandle* open(const QString& kind);
    // Escape: the top surface closes with no value; false when none is open.
    Q_INVOKABLE bool dismissTop();
    // A key a surface's content did not take: the app's back key closes the
    // top surface. True when it was taken.
    Q_INVOKABLE bool handleKey(int key, int modifiers);
    // The surface whose content holds `item` (the top one when none does).
    Q_INVOKABLE PopupHandle* handleFor(QQuickItem* item) const;
    // Closes the surface that holds `item` with `value` (none when undefined).
    Q_INVOKABLE bool closeFor(QQuickItem* item, const QVariant& value);
    // TV mode: the first focus inside a surface goes to the shown focus point
    // that asks for it (autofocus), else to the group's first control.
    Q_INVOKABLE bool focusInitial(QQuickItem* group);

Q_SIGNALS:
    void depthChanged();

private:
    void closeAbove(PopupHandle* handle);
    void remove(PopupHandle* handle);
    // Shields every window that shows a surface, and only those.
    void updateShield();

    QList<QPointer<PopupHandle>> _handles;
    ModalShield* _shield;
};
