/*
 * Loads a small QML view over the display settings store and checks that values travel both ways
 * between them. init builds the settings, a provider scope whose config is overridden with them,
 * an engine that exposes the scope's store under the name "store", and then the view. The tests
 * write through the store's setters, the raw config or the view's own function, then read the
 * result from the view, the config or the file.
 */
#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlEngine>
#include <QQuickItem>
#include <QTest>
#include <memory>

#include "core/foundation/ordered_json.h"
#include "core/providers/core_providers.h"
#include "core/providers/settings_providers.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

namespace {

// A view's bindings over the display store, as a screen will have them.
const char* const kView =
    "import QtQuick\n"
    "Item {\n"
    "    property string boundTheme: store.theme\n"
    "    property bool boundBackdrops: store.enableBackdrops\n"
    "    function chooseTheme(name) { store.theme = name }\n"
    "    Text { objectName: \"label\"; text: \"Theme: \" + store.theme }\n"
    "}\n";

}  // namespace

class TestDisplaySettingsBinding : public QObject {
    Q_OBJECT

    std::optional<SettingsFixture> _settings;
    std::unique_ptr<ProviderScope> _scope;
    std::unique_ptr<QQmlEngine> _engine;
    std::unique_ptr<QObject> _view;

    DisplaySettingsStore& store() { return _scope->read(displaySettingsStoreProvider); }
    QString boundTheme() const { return _view->property("boundTheme").toString(); }
    QString label() const {
        // Looked up by objectName. A missing item gives a readable text instead of a null access,
        // so a comparison fails with "(no label)" in its message.
        auto* text = _view->findChild<QQuickItem*>(QStringLiteral("label"));
        return text ? text->property("text").toString() : QStringLiteral("(no label)");
    }

private Q_SLOTS:
    void init() {
        _settings.emplace();
        _scope = std::make_unique<ProviderScope>(
            std::vector<ProviderOverride>{zirvConfigProvider.overrideWith(_settings->shared())});
        _engine = std::make_unique<QQmlEngine>();
        // The context property holds a plain pointer and takes no ownership, so the scope must
        // outlive the engine. It is set before the component is created because the view's
        // bindings look up "store" when they are first evaluated.
        _engine->rootContext()->setContextProperty(QStringLiteral("store"), &store());
        QQmlComponent component(_engine.get());
        component.setData(kView, QUrl());
        _view.reset(component.create());
        QVERIFY2(_view, qPrintable(component.errorString()));
    }
    void cleanup() {
        // Reverse order of init: the view's bindings use the engine and the store, the engine's
        // context points at the store, and the scope was built over the settings.
        _view.reset();
        _engine.reset();
        _scope.reset();
        _settings.reset();
    }

    void aBindingFollowsTheStore() {
        QCOMPARE(boundTheme(), QStringLiteral("dark"));
        QCOMPARE(label(), QStringLiteral("Theme: dark"));

        store().setTheme(QStringLiteral("oled"));
        QCOMPARE(boundTheme(), QStringLiteral("oled"));
        QCOMPARE(label(), QStringLiteral("Theme: oled"));

        store().setEnableBackdrops(true);
        QCOMPARE(_view->property("boundBackdrops").toBool(), true);
    }

    // Another writer of "display_theme" (a settings import, say) reaches the
    // binding as well, and a view's own choice is stored.
    void aBindingFollowsTheSettingsWhoeverWrites() {
        _settings->config().setString(QStringLiteral("display_theme"), QStringLiteral("light"));
        QCOMPARE(boundTheme(), QStringLiteral("light"));

        // An untyped QML function takes its parameters as QVariant, so the string is wrapped in
        // one; a plain QString argument would not match the method.
        QVERIFY(QMetaObject::invokeMethod(_view.get(), "chooseTheme",
                                          Q_ARG(QVariant, QStringLiteral("amoled"))));
        QCOMPARE(_settings->config().getString(QStringLiteral("display_theme")),
                 QStringLiteral("amoled"));
        QCOMPARE(label(), QStringLiteral("Theme: amoled"));
        QCOMPARE(_settings->onDisk()["display_theme"].get<std::string>(), std::string("amoled"));
    }
};

ZIRV_TEST_GUI_MAIN(TestDisplaySettingsBinding)
#include "tst_display_settings_binding.moc"
