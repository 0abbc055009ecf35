#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>

#include <QCoro/QCoroTask>

#include "core/providers/future_slot.h"
#include "core/providers/notifier.h"
#include "core/providers/provider.h"

class AppLocalizations;
class ZirvConfig;

// A language code with an optional region, both in their current form
// (outdated codes such as "iw" or "BU" are replaced by "he" and "MM").
struct AppLocale {
    Q_GADGET
    Q_PROPERTY(QString languageCode MEMBER languageCode)
    Q_PROPERTY(QString regionCode MEMBER regionCode)
    Q_PROPERTY(QString code READ code)
public:
    QString languageCode;
    QString regionCode;  // "" when there is none

    AppLocale() = default;
    AppLocale(const QString& language, const QString& region = QString());

    // "zh" without a region, else "zh_TW".
    QString code() const;
    // A stored or picked code split at "_": two parts are language and region,
    // any other number of parts is all language ("zh_Hant_TW" stays whole).
    static AppLocale fromCode(const QString& code);

    bool operator==(const AppLocale&) const = default;
};

// The locale the system prefers (the first of its preferred locales); tests
// put their own in place.
class SystemLocale {
public:
    virtual ~SystemLocale() = default;
    virtual AppLocale current() const;
};

std::shared_ptr<SystemLocale> createSystemLocale(ProviderScope& scope);
inline const Provider<SystemLocale> systemLocaleProvider{"systemLocaleProvider",
                                                         &createSystemLocale};

// The interface language the user chose in the display settings, or none to
// follow the system; stored as "app_locale" ("auto", "zh", "zh_TW", ...).
// Loading until the first read of the setting (one event-loop turn after
// creation); an invalidation reads it again.
class LocaleNotifier : public Notifier<AsyncValue<std::optional<AppLocale>>>, public Rebuildable {
    Q_OBJECT
    // "auto" while no locale is chosen, else the chosen locale's code.
    Q_PROPERTY(QString currentLocaleCode READ currentLocaleCode NOTIFY stateChanged)
    // The chosen locale's code, or the system's while none is chosen (or loading).
    Q_PROPERTY(QString interfaceLocaleCode READ interfaceLocaleCode NOTIFY stateChanged)
    Q_PROPERTY(bool hasLocale READ hasLocale NOTIFY stateChanged)
public:
    LocaleNotifier(std::shared_ptr<ZirvConfig> config, std::shared_ptr<SystemLocale> system,
                   QObject* parent = nullptr);

    // The chosen locale; none while loading or when the system is followed.
    std::optional<AppLocale> locale() const;
    bool hasLocale() const { return locale().has_value(); }
    QString currentLocaleCode() const;
    QString interfaceLocaleCode() const;
    // Waits for the read under way, then gives the choice.
    QCoro::Task<std::optional<AppLocale>> ensureLoaded();

    void rebuild() override;

    // Stores the code ("auto" for none) and logs "设置语言: <code>", then
    // publishes; a failed write changes nothing and is raised.
    QCoro::Task<> setLocale(std::optional<AppLocale> locale);
    // "auto" follows the system; any other code is split as a stored one is.
    QCoro::Task<> setLocaleByCode(QString code);

private:
    std::optional<AppLocale> read() const;
    void finishLoad(quint64 generation);

    std::shared_ptr<ZirvConfig> _config;
    std::shared_ptr<SystemLocale> _system;
    quint64 _generation = 0;
};

std::shared_ptr<LocaleNotifier> createLocaleNotifier(ProviderScope& scope);
inline const Provider<LocaleNotifier> localeProvider{"localeProvider", &createLocaleNotifier};

// The catalogue of the interface language, as localeProvider of `scope` names
// it at each call (English once the scope has gone): the words of the
// failures a notifier publishes or hands to a toast.
std::function<AppLocalizations()> interfaceLocalizationsOf(ProviderScope& scope);

struct ResolvedDateTimeLocale {
    Q_GADGET
    Q_PROPERTY(QString code MEMBER code)
public:
    QString code;
    bool operator==(const ResolvedDateTimeLocale&) const = default;
};

// The locale dates are formatted in: the display setting "dateTimeLocale"
// unless it is "auto" (also while the display settings load), else the
// interface locale, else the system's.
class ResolvedDateTimeLocaleNotifier : public Notifier<ResolvedDateTimeLocale>, public Rebuildable {
    Q_OBJECT
    Q_PROPERTY(QString code READ code NOTIFY stateChanged)
public:
    explicit ResolvedDateTimeLocaleNotifier(std::function<ResolvedDateTimeLocale()> resolve,
                                            QObject* parent = nullptr);

    QString code() const { return state().code; }
    void rebuild() override { setState(_resolve()); }

private:
    std::function<ResolvedDateTimeLocale()> _resolve;
};

std::shared_ptr<ResolvedDateTimeLocaleNotifier> createResolvedDateTimeLocale(ProviderScope& scope);
inline const Provider<ResolvedDateTimeLocaleNotifier> resolvedDateTimeLocaleProvider{
    "resolvedDateTimeLocaleProvider", &createResolvedDateTimeLocale};
