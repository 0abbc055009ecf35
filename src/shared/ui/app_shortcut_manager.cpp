#include "shared/ui/app_shortcut_manager.h"

#include <QCoreApplication>
#include <QKeyEvent>

AppShortcutManager& AppShortcutManager::instance() {
    static AppShortcutManager* manager = new AppShortcutManager();  // lives as long as the process
    return *manager;
}

void AppShortcutManager::init() {
    if (_installed || !QCoreApplication::instance())
        return;
    QCoreApplication::instance()->installEventFilter(this);
    _installed = true;
}

void AppShortcutManager::dispose() {
    if (!_installed)
        return;
    if (QCoreApplication::instance())
        QCoreApplication::instance()->removeEventFilter(this);
    _installed = false;
}

bool AppShortcutManager::isMediaKey(int key) {
    switch (key) {
        case Qt::Key_MediaPlay:
        case Qt::Key_MediaPause:
        case Qt::Key_MediaTogglePlayPause:
        case Qt::Key_MediaStop:
        case Qt::Key_MediaNext:
        case Qt::Key_MediaPrevious:
            return true;
        default:
            return false;
    }
}

bool AppShortcutManager::eventFilter(QObject* watched, QEvent* event) {
    // A key event reaches the window first and is then passed on to its
    // items, each through the application's filters: counting it at the
    // window counts it once.
    if (event->type() == QEvent::KeyPress && watched && watched->isWindowType()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        Q_EMIT keyDown(key->key(), key->modifiers(), key->isAutoRepeat());
        if (isMediaKey(key->key()) && _mediaKeyHandler) {
            const MediaKeyHandler handler = _mediaKeyHandler;
            handler(key->key());
        }
    }
    return false;
}

#include "moc_app_shortcut_manager.cpp"
