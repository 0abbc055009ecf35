#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

class ProviderScope;
class QJSEngine;
class QQmlEngine;

// The QML face of the process's provider scope: one singleton, created by
// start-up over the scope it owns, that hands the app-wide notifiers to the
// views as CONSTANT properties. Views never reach a service by themselves;
// what a page needs beyond these comes through its view model.
class AppScope : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit AppScope(ProviderScope& scope, QObject* parent = nullptr);
    ~AppScope() override;

    ProviderScope& scope() const { return *_scope; }

    // The instance start-up made; QML's engine receives it through create().
    static AppScope* instance();
    static AppScope* create(QQmlEngine* engine, QJSEngine* script);

private:
    ProviderScope* _scope;
};
