#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "core/providers/display_settings_notifier.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/subtitle_settings_notifier.h"
#include "core/providers/theme_providers.h"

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
    // The display preferences (displaySettingsProvider).
    Q_PROPERTY(DisplaySettingsNotifier* display READ display CONSTANT)
    Q_PROPERTY(ThemeModeNotifier* themeMode READ themeMode CONSTANT)
    // The interface language: `interfaceLocaleCode` is the locale to install.
    Q_PROPERTY(LocaleNotifier* locale READ locale CONSTANT)
    Q_PROPERTY(ResolvedDateTimeLocaleNotifier* dateTimeLocale READ dateTimeLocale CONSTANT)
    Q_PROPERTY(SubtitleSettingsNotifier* subtitleSettings READ subtitleSettings CONSTANT)
    Q_PROPERTY(ImageCacheLimitNotifier* imageCacheLimit READ imageCacheLimit CONSTANT)
    Q_PROPERTY(SettingsSelectedCategoryNotifier* settingsCategory READ settingsCategory CONSTANT)
public:
    explicit AppScope(ProviderScope& scope, QObject* parent = nullptr);
    ~AppScope() override;

    ProviderScope& scope() const { return *_scope; }

    DisplaySettingsNotifier* display() const;
    ThemeModeNotifier* themeMode() const;
    LocaleNotifier* locale() const;
    ResolvedDateTimeLocaleNotifier* dateTimeLocale() const;
    SubtitleSettingsNotifier* subtitleSettings() const;
    ImageCacheLimitNotifier* imageCacheLimit() const;
    SettingsSelectedCategoryNotifier* settingsCategory() const;

    // The instance start-up made; QML's engine receives it through create().
    static AppScope* instance();
    static AppScope* create(QQmlEngine* engine, QJSEngine* script);

private:
    ProviderScope* _scope;
};
