#include "shared/ui/app_scope.h"

#include <QQmlEngine>
#include <stdexcept>

#include "core/providers/provider_scope.h"

namespace {
QPointer<AppScope> g_instance;
}

AppScope::AppScope(ProviderScope& scope, QObject* parent) : QObject(parent), _scope(&scope) {
    if (g_instance) {
        throw std::logic_error("AppScope: a second instance in one process");
    }
    g_instance = this;
}

AppScope::~AppScope() = default;

AppScope* AppScope::instance() {
    return g_instance.data();
}

AppScope* AppScope::create(QQmlEngine*, QJSEngine*) {
    if (!g_instance) {
        throw std::logic_error("AppScope: QML asked for the scope before start-up made it");
    }
    // C++ owns it: the engine must not delete it with itself.
    QQmlEngine::setObjectOwnership(g_instance.data(), QQmlEngine::CppOwnership);
    return g_instance.data();
}

// Each is created on its first read and kept by the scope for its life (an
// invalidation rebuilds it in place), so the pointer stays valid.
DisplaySettingsNotifier* AppScope::display() const {
    return &_scope->read(displaySettingsProvider);
}

ThemeModeNotifier* AppScope::themeMode() const {
    return &_scope->read(themeModeProvider);
}

LocaleNotifier* AppScope::locale() const {
    return &_scope->read(localeProvider);
}

ResolvedDateTimeLocaleNotifier* AppScope::dateTimeLocale() const {
    return &_scope->read(resolvedDateTimeLocaleProvider);
}

SubtitleSettingsNotifier* AppScope::subtitleSettings() const {
    return &_scope->read(subtitleSettingsProvider);
}

ImageCacheLimitNotifier* AppScope::imageCacheLimit() const {
    return &_scope->read(imageCacheLimitMbProvider);
}

SettingsSelectedCategoryNotifier* AppScope::settingsCategory() const {
    return &_scope->read(settingsSelectedCategoryProvider);
}
