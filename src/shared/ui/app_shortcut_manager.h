#pragma once

#include <QObject>
#include <functional>

class QKeyEvent;

// The process-wide keyboard hook: once init() has run, every key-down that
// reaches a window of the application is broadcast as keyDown() (before any
// control sees it, and whatever control has the focus), and media keys are
// handed to the media-key handler the player sets. It only listens: no key is
// taken away from the controls.
class AppShortcutManager : public QObject {
    Q_OBJECT
public:
    using MediaKeyHandler = std::function<void(int key)>;

    // The one instance, made on first call.
    static AppShortcutManager& instance();

    // Installs the hook on the application object; later calls do nothing
    // until dispose().
    void init();
    // Removes the hook; no keyDown() follows.
    void dispose();
    bool isInitialized() const { return _installed; }

    // The player page's handler of media keys: the latest page's holds, and
    // a page removes only its own (a page closing after the next one opened
    // leaves that one's in place).
    void setMediaKeyHandler(const QObject* owner, MediaKeyHandler handler) {
        _mediaKeyOwner = owner;
        _mediaKeyHandler = std::move(handler);
    }
    void removeMediaKeyHandler(const QObject* owner) {
        if (_mediaKeyOwner != owner)
            return;
        _mediaKeyOwner = nullptr;
        _mediaKeyHandler = {};
    }
    bool hasMediaKeyHandler(const QObject* owner) const {
        return _mediaKeyOwner == owner && bool(_mediaKeyHandler);
    }

    static bool isMediaKey(int key);

Q_SIGNALS:
    void keyDown(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppShortcutManager() = default;

    bool _installed = false;
    const QObject* _mediaKeyOwner = nullptr;
    MediaKeyHandler _mediaKeyHandler;
};
