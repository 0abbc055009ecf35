#include "shared/ui/app_scope.h"

#include <QQmlEngine>
#include <stdexcept>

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
