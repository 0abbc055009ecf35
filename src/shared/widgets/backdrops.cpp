/*
 * Copies the state of one shared provider member into QML properties while views hold it.
 * BackdropLease calls hold() once its component is complete and letGo() when it is destroyed; the
 * first hold takes the provider lease and connects mirror(), and the last letGo() gives both up.
 * The backdrop switch is followed separately by followSettings(), from construction on, whether or
 * not the member is held.
 */
#include "shared/widgets/backdrops.h"

#include <QQmlEngine>

#include "core/providers/provider_scope.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/image_address.h"

namespace {
// Fallback for leases whose engine lookup finds no singleton; it turns null by itself when the
// object is destroyed.
QPointer<Backdrops> g_backdrops;
}

Backdrops::Backdrops(ProviderScope* scope, QObject* parent) : QObject(parent), _scope(scope) {
    if (_scope) {
        _settings = connect(&_scope->read(enableBackdropsProvider), &NotifierBase::stateChanged,
                            this, &Backdrops::followSettings);
    }
    followSettings();
}

Backdrops::~Backdrops() {
    // QObject drops its connections only after this class's fields are gone, so a state change
    // sent while the lease is being released would otherwise run mirror() on destroyed fields.
    disconnect(_memberState);
}

Backdrops* Backdrops::create(QQmlEngine*, QJSEngine*) {
    AppScope* app = AppScope::instance();
    auto* made = new Backdrops(app ? &app->scope() : nullptr);
    g_backdrops = made;
    return made;
}

void Backdrops::followSettings() {
    // Without a scope the switch counts as on. As _enabled starts out true, construction emits
    // only when the setting is off.
    const bool enabled = !_scope || _scope->read(enableBackdropsProvider).isEnabled();
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    Q_EMIT enabledChanged();
}

BackdropNotifier* Backdrops::member() const {
    return _member.data();
}

void Backdrops::hold() {
    // Holders are counted even without a scope, so that hold() and letGo() stay paired.
    if (++_holders > 1 || !_scope)
        return;
    _lease = _scope->lease(backdropProvider, BackdropKey{});
    _member = &_lease.get();
    _memberState = connect(_member, &NotifierBase::stateChanged, this, &Backdrops::mirror);
    // The member may already have a state, and connecting reports nothing about it, so it is
    // copied at once.
    mirror();
}

void Backdrops::letGo() {
    // The zero test keeps an unmatched letGo() from making the count negative.
    if (_holders == 0 || --_holders > 0)
        return;
    disconnect(_memberState);
    _member = nullptr;
    // The member goes one turn later unless another view takes it first.
    _lease.release();
}

void Backdrops::mirror() {
    const BackdropState state = _member ? _member->state() : BackdropState{};
    const QStringList images = state.addresses();
    // Member signals that change none of the mirrored values are swallowed here, so QML bindings
    // do not re-evaluate for nothing.
    if (images == _images && state.currentIndex == _currentIndex && state.isLoading == _isLoading)
        return;
    _images = images;
    _currentIndex = state.currentIndex;
    _isLoading = state.isLoading;
    Q_EMIT stateChanged();
}

QString Backdrops::currentImageUrl() const {
    if (_images.isEmpty() || _currentIndex < 0 || _currentIndex >= _images.size())
        return QString();
    const QString& current = _images.at(_currentIndex);
    return ImageAddress::isWeb(current) ? ImageAddress::withoutAccessToken(current) : current;
}

void Backdrops::loadBackdrops(const QStringList& itemTypes) {
    // Counts requests, not loads: it rises even when no member is held and nothing follows.
    ++_loadCount;
    Q_EMIT loadCountChanged();
    if (!_member)
        return;
    // Runs on its own; the member's going away ends it.
    [](QPointer<BackdropNotifier> member, QStringList types) -> QCoro::Task<> {
        // The pointer and the types come in as parameters, not captures: parameters are copied
        // into the coroutine frame, whereas captures would die with the temporary lambda at the
        // first suspension.
        if (!member)
            co_return;
        auto load = member->loadBackdrops(std::move(types));
        co_await std::move(load);
    }(_member, itemTypes);
}

void Backdrops::reloadFromCustomImages() {
    if (!_member)
        return;
    [](QPointer<BackdropNotifier> member) -> QCoro::Task<> {
        if (!member)
            co_return;
        auto load = member->reloadFromCustomImages();
        co_await std::move(load);
    }(_member);
}

BackdropLease::BackdropLease(QObject* parent) : QObject(parent) {}

void BackdropLease::componentComplete() {
    if (QQmlEngine* engine = qmlEngine(this)) {
        _backdrops = engine->singletonInstance<Backdrops*>(qmlTypeId("Zirv.Ui", 1, 0, "Backdrops"));
    }
    if (!_backdrops)
        _backdrops = g_backdrops;
    if (_backdrops)
        _backdrops->hold();
}

BackdropLease::~BackdropLease() {
    // Null when the singleton was destroyed first; there is then no hold left to give back.
    if (_backdrops)
        _backdrops->letGo();
}

#include "moc_backdrops.cpp"
