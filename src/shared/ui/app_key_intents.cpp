/*
 * Turns a key press into an intent and an intent into a callback, in two steps that share no
 * state: the first is a pure lookup, the second runs whatever the root view stored in the struct.
 */
#include "shared/ui/app_key_intents.h"

namespace {

bool isPlayPauseKey(int key) {
    // Keyboards and remotes send the toggle; X11 reports it as "play".
    return key == Qt::Key_MediaTogglePlayPause || key == Qt::Key_MediaPlay ||
           key == Qt::Key_MediaPause;
}

}  // namespace

AppKeyIntent intentForKey(int key, Qt::KeyboardModifiers modifiers, bool tvLayout) {
    // Shift, Alt and the other modifiers stay in, so Shift+Escape matches nothing, while Escape
    // with just the keypad flag still goes back.
    const Qt::KeyboardModifiers mods = modifiers & ~Qt::KeypadModifier;
    if (mods == Qt::NoModifier) {
        if (key == Qt::Key_Escape)
            return AppKeyIntent::GoBackIntent;
        if (tvLayout && isPlayPauseKey(key))
            return AppKeyIntent::PlayPauseIntent;
        if (!tvLayout && key == Qt::Key_F11)
            return AppKeyIntent::ToggleWindowFullscreenIntent;
    }
    if (mods == Qt::ControlModifier && !tvLayout && key == Qt::Key_F)
        return AppKeyIntent::OpenSearchIntent;
    return AppKeyIntent::None;
}

bool AppIntentActions::invoke(AppKeyIntent intent) const {
    const std::function<void()>* action = nullptr;
    switch (intent) {
        case AppKeyIntent::None:
            return false;
        case AppKeyIntent::GoBackIntent:
            action = &goBack;
            break;
        case AppKeyIntent::PlayPauseIntent:
            action = &playPause;
            break;
        case AppKeyIntent::OpenSearchIntent:
            action = &openSearch;
            break;
        case AppKeyIntent::ToggleWindowFullscreenIntent:
            action = &toggleWindowFullscreen;
            break;
    }
    // The pointer stays null for a value outside the enum, and the function it points to may be
    // unset; both are tested because calling an empty function throws.
    if (action && *action)
        (*action)();
    return true;
}
