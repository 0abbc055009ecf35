/*
 * Two independent triggers end in load(): the first frame swapped by the window this item sits in,
 * and an off-to-on change of the Backdrops switch. Entering a scene arms a one-time frame
 * connection through itemChange() and watchWindow(), while assigning the backdrops object arms the
 * switch connection. The loadBackdrops property gates only the frame path.
 */
#include "shared/widgets/backdrop_scaffold_loader.h"

#include <QQuickWindow>

BackdropScaffoldLoader::BackdropScaffoldLoader(QQuickItem* parent) : QQuickItem(parent) {}

void BackdropScaffoldLoader::setBackdrops(Backdrops* backdrops) {
    if (backdrops == _backdrops)
        return;
    QObject::disconnect(_enabled);
    _backdrops = backdrops;
    if (_backdrops) {
        // What the switch is now is not a change: only later changes count.
        _lastEnabled = _backdrops->enabled();
        _enabled = connect(_backdrops, &Backdrops::enabledChanged, this,
                           &BackdropScaffoldLoader::onEnabledChanged);
    }
    Q_EMIT backdropsChanged();
}

void BackdropScaffoldLoader::itemChange(ItemChange change, const ItemChangeData& value) {
    if (change == ItemSceneChange)
        watchWindow(value.window);
    QQuickItem::itemChange(change, value);
}

void BackdropScaffoldLoader::watchWindow(QQuickWindow* window) {
    QObject::disconnect(_frame);
    if (!window || _firstFrameHandled)
        return;
    // Queued, because frameSwapped can be emitted on the render thread, while onFirstFrame() has
    // to run on this item's own thread.
    _frame = connect(window, &QQuickWindow::frameSwapped, this,
                     &BackdropScaffoldLoader::onFirstFrame, Qt::QueuedConnection);
    // An idle window swaps no frame by itself, so one is requested.
    window->update();
}

void BackdropScaffoldLoader::onFirstFrame() {
    QObject::disconnect(_frame);
    // A second queued call may already have been posted before the disconnect; the flag makes it a
    // no-op.
    if (_firstFrameHandled)
        return;
    // Set even when loadBackdrops is off, so turning that property on later does not load by
    // itself.
    _firstFrameHandled = true;
    if (_loadBackdrops)
        load();
    Q_EMIT firstFrameHandledChanged();
}

void BackdropScaffoldLoader::onEnabledChanged() {
    const bool enabled = _backdrops && _backdrops->enabled();
    const bool turnedOn = enabled && !_lastEnabled;
    _lastEnabled = enabled;
    if (turnedOn)
        load();
}

void BackdropScaffoldLoader::load() {
    if (!_backdrops)
        return;
    if (_itemTypes.isEmpty())
        _backdrops->loadBackdrops();
    else
        _backdrops->loadBackdrops(_itemTypes);
}

#include "moc_backdrop_scaffold_loader.cpp"
