#include <QGuiApplication>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "core/providers/app_state_providers.h"
#include "core/providers/core_providers.h"
#include "core/providers/provider_scope.h"
#include "shared/ui/app_scope.h"
#include "support/settings_fixture.h"
#include "support/test_main.h"

Q_IMPORT_QML_PLUGIN(Zirv_UiPlugin)

namespace {

// A view binding app-wide state through the singleton, as pages will.
const char* const kView =
    "import QtQuick\n"
    "import Zirv.Ui\n"
    "Item {\n"
    "    property string layout: AppScope.layoutMode.mode\n"
    "    property bool maintenance: AppScope.maintenance.state.active\n"
    "    property string theme: AppScope.displaySettings.theme\n"
    "    property int posts: 0\n"
    "    Connections { target: AppScope.networkError; function onPosted(kind) { posts++ } }\n"
    "}\n";

}  // namespace

class TestAppScope : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void viewsBindTheScopesState() {
        SettingsFixture settings;
        ProviderScope scope({zirvConfigProvider.overrideWith(settings.shared())});
        AppScope app(scope);
        QQmlEngine engine;
        engine.addImportPath(QStringLiteral("qrc:/"));
        QQmlComponent component(&engine);
        component.setData(kView, QUrl());
        std::unique_ptr<QObject> view(component.create());
        QVERIFY2(view, qPrintable(component.errorString()));

        QCOMPARE(view->property("layout").toString(), QStringLiteral("auto"));
        scope.read(layoutModeProvider).setMode(QStringLiteral("tv"));
        QCOMPARE(view->property("layout").toString(), QStringLiteral("tv"));

        QCOMPARE(view->property("maintenance").toBool(), false);
        scope.read(maintenanceModeProvider).report(QStringLiteral("later"));
        QCOMPARE(view->property("maintenance").toBool(), true);

        settings.config().setString(QStringLiteral("display_theme"), QStringLiteral("light"));
        QCOMPARE(view->property("theme").toString(), QStringLiteral("light"));

        scope.read(networkErrorProvider).emit(QStringLiteral("timeout"));
        scope.read(networkErrorProvider).emit(QStringLiteral("timeout"));
        QCOMPARE(view->property("posts").toInt(), 2);
    }
};

ZIRV_TEST_GUI_MAIN(TestAppScope)
#include "tst_app_scope.moc"
