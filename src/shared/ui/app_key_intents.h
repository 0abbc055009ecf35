#pragma once

#include <Qt>
#include <functional>

// What an app-wide key asks for. The root view's key handler sees a key only
// when no focused control took it first, asks intentFor() and runs the
// intent's action.
enum class AppKeyIntent {
    None,
    GoBackIntent,
    PlayPauseIntent,
    OpenSearchIntent,
    ToggleWindowFullscreenIntent,
};

// The app-wide key table: Escape goes back in every layout; the media
// play/pause key is play-pause in the TV layout only (elsewhere the player
// gets it through AppShortcutManager); Ctrl+F opens search and F11 toggles
// full screen outside the TV layout. Keys match only with exactly their
// modifiers (the keypad flag aside).
AppKeyIntent intentForKey(int key, Qt::KeyboardModifiers modifiers, bool tvLayout);

// The callbacks the root view gives the intents.
struct AppIntentActions {
    std::function<void()> goBack;
    std::function<void()> playPause;
    std::function<void()> openSearch;
    std::function<void()> toggleWindowFullscreen;

    // Runs the intent's callback (an intent without one does nothing more);
    // true when the key is consumed, that is for every intent but None.
    bool invoke(AppKeyIntent intent) const;
};
