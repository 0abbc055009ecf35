/*
 * Decides for each key that reaches the player's window whether it acts as a player shortcut or
 * goes on to the focused item. The router filters the events of whichever window holds the page
 * and follows the page when it changes windows. For a key, focusOf() sorts the focused item by its
 * place relative to the page, route() combines that with TV mode and open popups, and handle()
 * gives shortcut keys to the handler. A key is swallowed only if the handler took it. Mouse, touch
 * and wheel events are merely reported and pass on.
 */
#include "features/player/input/player_input_router.h"

#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>

#include "features/player/input/player_shortcut_handler.h"
#include "shared/ui/app_shortcut_manager.h"
#include "shared/widgets/popup_stack.h"

namespace player_key_rules {

// The keys that move the focus or press the focused item; in TV mode a focused control needs them
// for itself.
bool isFocusKey(int qtKey) {
    switch (qtKey) {
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_Return:
        case Qt::Key_Enter:
        case Qt::Key_Select:
            return true;
        default:
            return false;
    }
}

PlayerKeyRoute route(PlayerKeyFocus focus, bool tv, int qtKey, bool surfaceOpen) {
    // Comes before the focus is looked at: while a popup is open, no key may act on the player
    // behind it.
    if (surfaceOpen)
        return PlayerKeyRoute::focusedItem;
    switch (focus) {
        case PlayerKeyFocus::page:
            return PlayerKeyRoute::shortcuts;
        case PlayerKeyFocus::control:
            // With a button focused in TV mode, Left goes to the button but Space still goes to
            // the shortcuts. Outside TV mode both go to the shortcuts.
            return tv && isFocusKey(qtKey) ? PlayerKeyRoute::focusedItem
                                           : PlayerKeyRoute::shortcuts;
        case PlayerKeyFocus::textInput:
        case PlayerKeyFocus::elsewhere:
            return PlayerKeyRoute::focusedItem;
    }
    return PlayerKeyRoute::focusedItem;
}

}  // namespace player_key_rules

PlayerInputRouter::PlayerInputRouter(std::function<bool()> isTvMode,
                                     std::function<void()> pointerActivity,
                                     std::function<void()> controlKey, QObject* parent)
    : QObject(parent),
      _isTvMode(std::move(isTvMode)),
      _pointerActivity(std::move(pointerActivity)),
      _controlKey(std::move(controlKey)) {}

PlayerInputRouter::~PlayerInputRouter() {
    if (_window)
        _window->removeEventFilter(this);
}

void PlayerInputRouter::setPage(QQuickItem* page) {
    if (_page == page)
        return;
    // The old page must stop reporting its window, or its later moves would shift the filter away
    // from the new page's window.
    disconnect(_windowChange);
    _page = page;
    // The pointer state outlives the page, so a page set while the pointer is hidden starts with a
    // blank cursor.
    if (page)
        page->setCursor(_pointerVisible ? Qt::ArrowCursor : Qt::BlankCursor);
    if (page)
        _windowChange = connect(page, &QQuickItem::windowChanged, this,
                                [this](QQuickWindow* window) { watch(window); });
    // windowChanged tells only of later changes, so a page already in a window is picked up here.
    // A null page removes the filter.
    watch(page ? page->window() : nullptr);
}

void PlayerInputRouter::setPointerVisible(bool visible) {
    _pointerVisible = visible;
    if (_page)
        _page->setCursor(visible ? Qt::ArrowCursor : Qt::BlankCursor);
}

void PlayerInputRouter::watch(QQuickWindow* window) {
    if (_window == window)
        return;
    // The filter sits on one window at a time; left on the old one, it would go on receiving that
    // window's events.
    if (_window)
        _window->removeEventFilter(this);
    _window = window;
    if (window)
        window->installEventFilter(this);
}

PlayerKeyFocus PlayerInputRouter::focusOf(const QQuickItem* item, const QQuickItem* page) {
    if (!item || !page || item == page)
        return PlayerKeyFocus::page;
    // A hidden item keeps the focus it had (the controls' buttons when the
    // controls fade out): no key may press or move what is not on screen.
    if (!item->isVisible())
        return PlayerKeyFocus::page;
    // Tested before the parent walk, since a text field inside the page would otherwise count as a
    // control and lose its typing to the shortcuts.
    if (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"))
        return PlayerKeyFocus::textInput;
    // Walks up from the focused item: meeting the page means the item lies inside it.
    for (const QQuickItem* up = item->parentItem(); up; up = up->parentItem()) {
        if (up == page)
            return PlayerKeyFocus::control;
    }
    // The item holds the page (the route stack, the window's root).
    for (const QQuickItem* up = page->parentItem(); up; up = up->parentItem()) {
        if (up == item)
            return PlayerKeyFocus::page;
    }
    // Neither inside the page nor around it, such as an item in a neighbouring branch of the
    // window; its keys are left to it.
    return PlayerKeyFocus::elsewhere;
}

bool PlayerInputRouter::surfaceOpen() const {
    // The popup stack is a QML singleton of the page's engine. Without a page or an engine there
    // is no stack to ask, and no popup counts as open.
    QQmlEngine* engine = _page ? qmlEngine(_page) : nullptr;
    if (!engine)
        return false;
    static const int type = qmlTypeId("Zirv.Ui", 1, 0, "PopupStack");
    auto* stack = type >= 0 ? engine->singletonInstance<PopupStack*>(type) : nullptr;
    return stack && stack->depth() > 0;
}

bool PlayerInputRouter::handleFromPage(Phase phase, int qtKey, int modifiers) {
    // Keys handed over by the page don't pass through route(), so the popup test is made here.
    return !surfaceOpen() && handle(phase, qtKey, modifiers);
}

bool PlayerInputRouter::handle(Phase phase, int qtKey, int modifiers) {
    if (!_shortcuts)
        return false;
    const auto keyPhase = phase == Phase::press    ? PlayerShortcutHandler::KeyPhase::press
                          : phase == Phase::repeat ? PlayerShortcutHandler::KeyPhase::repeat
                                                   : PlayerShortcutHandler::KeyPhase::release;
    return _shortcuts->handleKeyEvent(keyPhase, qtKey, modifiers);
}

bool PlayerInputRouter::eventFilter(QObject* watched, QEvent* event) {
    // A hidden page takes no keys, and pointer events over it don't count as activity.
    if (watched != _window || !_page || !_page->isVisible())
        return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::TouchBegin:
        case QEvent::Wheel:
            if (_pointerActivity)
                _pointerActivity();
            return false;
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            break;
        default:
            return false;
    }
    if (!_shortcuts)
        return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Media keys go through the app-wide hook, which hands them to the page.
    if (AppShortcutManager::isMediaKey(key->key()))
        return false;
    const PlayerKeyFocus focus = focusOf(_window->activeFocusItem(), _page);
    const bool tv = _isTvMode && _isTvMode();
    if (player_key_rules::route(focus, tv, key->key(), surfaceOpen()) !=
        PlayerKeyRoute::shortcuts) {
        // The key is about to go to a focused control, so its press, repeats included, is reported
        // before the event passes on.
        if (focus == PlayerKeyFocus::control && event->type() == QEvent::KeyPress && _controlKey)
            _controlKey();
        return false;
    }
    const Phase phase = event->type() == QEvent::KeyRelease ? Phase::release
                        : key->isAutoRepeat()               ? Phase::repeat
                                                            : Phase::press;
    // Qt can send a release and a press for every repeat of a held key. Dropping those releases
    // gives the handler press, repeat, repeat and one final release, so a held key isn't taken as
    // let go early.
    if (phase == Phase::release && key->isAutoRepeat())
        return false;
    // A key the handler has no use for goes on to the window as usual; one it took is stopped by
    // returning true.
    if (!handle(phase, key->key(), int(key->modifiers())))
        return false;
    key->accept();
    return true;
}

#include "moc_player_input_router.cpp"
