#pragma once

#include <QObject>
#include <QPointer>
#include <functional>

class PlayerShortcutHandler;
class QKeyEvent;
class QQuickItem;
class QQuickWindow;

// Where the keyboard focus of the window stands, seen from the player page.
enum class PlayerKeyFocus {
    // Nothing in particular: no item, the page itself, or an item around it
    // (the route stack, the window's root) that took the focus when the
    // page was pushed, or a control no longer shown.
    page,
    // A control inside the page (a TV-focusable button, the seek bar).
    control,
    // A text field: it takes its typing.
    textInput,
    // Something that is not the page: a popup, a dialog, another page.
    elsewhere,
};

// Who gets a key of the player's window first.
enum class PlayerKeyRoute {
    // The shortcut layer; a key it does not take goes on as usual.
    shortcuts,
    // The focused item; what it leaves reaches the page, whose own key
    // handler hands it to the shortcut layer.
    focusedItem,
};

namespace player_key_rules {

// The arrows and the select keys move and press the TV focus; every other
// key of a focused control goes to the shortcut layer first, so Space plays
// and pauses whichever control was last pressed.
bool isFocusKey(int qtKey);
// `surfaceOpen`: a modal surface (a popup, a dialog) is open over the page:
// its keys are its own, and the app's back key closes it.
PlayerKeyRoute route(PlayerKeyFocus focus, bool tv, int qtKey, bool surfaceOpen = false);

}  // namespace player_key_rules

// Watches the player page's window: hands its keys to the shortcut layer
// before the window delivers them, whatever item holds the focus (a freshly
// pushed route often leaves it on the route stack, where the app's keys
// would take Escape), by the rules above; and tells of every press and wheel
// turn over the page, whichever control takes it.
class PlayerInputRouter : public QObject {
    Q_OBJECT
public:
    enum class Phase { press, repeat, release };

    // `controlKey` hears of every key pressed on a shown control of the page
    // in the TV layout, which the shortcut layer never sees: moving among
    // the controls keeps them on screen.
    PlayerInputRouter(std::function<bool()> isTvMode, std::function<void()> pointerActivity,
                      std::function<void()> controlKey = {}, QObject* parent = nullptr);

    // The shortcut layer of the playback on the page (none between playbacks).
    void setShortcuts(PlayerShortcutHandler* shortcuts) { _shortcuts = shortcuts; }
    ~PlayerInputRouter() override;

    // The page whose window is watched (null: none).
    void setPage(QQuickItem* page);
    // Where `item` stands, seen from `page`.
    static PlayerKeyFocus focusOf(const QQuickItem* item, const QQuickItem* page);
    // The mouse pointer over the page: hidden with the controls.
    void setPointerVisible(bool visible);
    // A key the page's own handler received (left by the focused item).
    bool handleFromPage(Phase phase, int qtKey, int modifiers);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void watch(QQuickWindow* window);
    bool surfaceOpen() const;

    bool handle(Phase phase, int qtKey, int modifiers);

    QPointer<PlayerShortcutHandler> _shortcuts;
    std::function<bool()> _isTvMode;
    std::function<void()> _pointerActivity;
    std::function<void()> _controlKey;
    QPointer<QQuickItem> _page;
    QPointer<QQuickWindow> _window;
    QMetaObject::Connection _windowChange;
    bool _pointerVisible = true;
};
