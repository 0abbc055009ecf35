#include "shared/widgets/backdrops.h"

#include <QQmlEngine>

#include "core/providers/display_settings_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/settings/display_settings_store.h"
#include "shared/ui/app_scope.h"
#include "shared/widgets/image_address.h"

Backdrops::Backdrops(ProviderScope* scope, QObject* parent) : QObject(parent), _scope(scope) {
    _rotation.setInterval(kRotationMs);
    connect(&_rotation, &QTimer::timeout, this, &Backdrops::advance);
    if (_scope) {
        _settings = connect(&_scope->read(displaySettingsProvider), &NotifierBase::stateChanged,
                            this, &Backdrops::followSettings);
    }
    followSettings();
}

Backdrops::~Backdrops() = default;

Backdrops* Backdrops::create(QQmlEngine*, QJSEngine*) {
    AppScope* app = AppScope::instance();
    return new Backdrops(app ? &app->scope() : nullptr);
}

void Backdrops::followSettings() {
    bool enabled = true;
    if (_scope) {
        const DisplaySettingsNotifier& display = _scope->read(displaySettingsProvider);
        enabled = !display.hasValue() || display.valueOrDefault().enableBackdrops;
    }
    if (enabled == _enabled)
        return;
    _enabled = enabled;
    Q_EMIT enabledChanged();
}

QString Backdrops::currentImageUrl() const {
    if (_images.isEmpty() || _currentIndex < 0 || _currentIndex >= _images.size())
        return QString();
    const QString& current = _images.at(_currentIndex);
    return ImageAddress::isWeb(current) ? ImageAddress::withoutAccessToken(current) : current;
}

void Backdrops::loadBackdrops(const QStringList&) {
    ++_loadCount;
    Q_EMIT loadCountChanged();
    if (!_scope)
        return;
    // The settings file is read as it stands, loaded state or not.
    DisplaySettingsStore& store = _scope->read(displaySettingsStoreProvider);
    if (!store.getEnableBackdrops()) {
        setImages({});
        return;
    }
    const QStringList custom = store.getCustomBackdropPaths();
    if (!custom.isEmpty())
        setImages(custom);
    // Random backdrops of the active server come with the backdrop provider.
}

void Backdrops::setImages(const QStringList& images) {
    const bool changed = images != _images || _currentIndex != 0 || _isLoading;
    _images = images;
    _currentIndex = 0;
    _isLoading = false;
    if (_images.isEmpty())
        _rotation.stop();
    else
        _rotation.start();
    if (changed)
        Q_EMIT stateChanged();
}

void Backdrops::advance() {
    if (_images.isEmpty())
        return;
    _currentIndex = (_currentIndex + 1) % int(_images.size());
    Q_EMIT stateChanged();
}
