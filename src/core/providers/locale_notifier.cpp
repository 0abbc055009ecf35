/*
 * Keeps the chosen interface language and derives from it the locale for dates. The choice is read
 * from the config in a queued call and published as an async value, in which a present but empty
 * choice means following the system. A generation counter is raised by each rebuild and each new
 * choice, so that a queued read that has been overtaken does nothing. The date locale is worked
 * out by a stored function that runs once at construction and again on each rebuild.
 */
#include "core/providers/locale_notifier.h"

#include <QLocale>
#include <QPointer>

#include <QCoro/QCoroSignal>

#include "core/logging/app_logger.h"
#include "core/providers/core_providers.h"
#include "core/providers/display_settings_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/utils/app_localizations.h"
#include "core/utils/lifetime_guard.h"
#include "core/utils/signal_wait.h"
#include "core/utils/zirv_config.h"

namespace {

const QString kAppLocale = QStringLiteral("app_locale");
const QString kAuto = QStringLiteral("auto");

// Codes that were replaced by others; Qt's tables do not know all of them.
QString currentLanguageCode(const QString& code) {
    static const std::pair<const char*, const char*> kRenamed[] = {
        {"iw", "he"}, {"in", "id"}, {"ji", "yi"}, {"jw", "jv"}, {"mo", "ro"},
    };
    for (const auto& [old, now] : kRenamed) {
        if (code == QLatin1String(old)) {
            return QString::fromLatin1(now);
        }
    }
    return code;
}

QString currentRegionCode(const QString& code) {
    static const std::pair<const char*, const char*> kRenamed[] = {
        {"BU", "MM"}, {"DD", "DE"}, {"FX", "FR"}, {"TP", "TL"}, {"YD", "YE"}, {"ZR", "CD"},
    };
    for (const auto& [old, now] : kRenamed) {
        if (code == QLatin1String(old)) {
            return QString::fromLatin1(now);
        }
    }
    return code;
}

// A finished read: the choice, none included, is the value.
AsyncValue<std::optional<AppLocale>> loaded(std::optional<AppLocale> choice) {
    AsyncValue<std::optional<AppLocale>> value;
    value.status = AsyncStatus::data;
    // The outer optional is filled even when the choice is none; locale() and a reader of the
    // state can thus tell a finished read that found no choice from one that never finished.
    value.value.emplace(std::move(choice));
    return value;
}

}  // namespace

// Both codes are renewed here, so a stored "iw_IL" is held, compared and written back as "he_IL".
AppLocale::AppLocale(const QString& language, const QString& region)
    : languageCode(currentLanguageCode(language)), regionCode(currentRegionCode(region)) {}

QString AppLocale::code() const {
    if (regionCode.isEmpty()) {
        return languageCode;
    }
    return languageCode + QLatin1Char('_') + regionCode;
}

AppLocale AppLocale::fromCode(const QString& code) {
    const QStringList parts = code.split(QLatin1Char('_'));
    // A trailing separator also gives two parts: "zh_" becomes "zh" with an empty region, and
    // code() then returns plain "zh".
    if (parts.size() == 2) {
        return AppLocale(parts[0], parts[1]);
    }
    return AppLocale(code);
}

AppLocale SystemLocale::current() const {
    const QLocale system = QLocale::system();
    const QStringList preferred = system.uiLanguages();
    const QLocale first = preferred.isEmpty() ? system : QLocale(preferred.first());
    // QLocale falls back to the C locale for a name it does not know; that is no language to show
    // an interface in, so US English stands in.
    if (first.language() == QLocale::C) {
        return AppLocale(QStringLiteral("en"), QStringLiteral("US"));
    }
    // Without a territory the region stays empty, and code() gives the language alone.
    const QString region = first.territory() == QLocale::AnyTerritory
                               ? QString()
                               : QLocale::territoryToCode(first.territory());
    return AppLocale(QLocale::languageToCode(first.language()), region);
}

std::shared_ptr<SystemLocale> createSystemLocale(ProviderScope&) {
    return std::make_shared<SystemLocale>();
}

LocaleNotifier::LocaleNotifier(std::shared_ptr<ZirvConfig> config,
                               std::shared_ptr<SystemLocale> system, QObject* parent)
    : Notifier(parent), _config(std::move(config)), _system(std::move(system)) {
    // The read is queued, so whoever creates the notifier can connect to it before the first
    // result is published. The notifier is the context object, so the call is dropped if it is
    // destroyed first.
    const quint64 generation = ++_generation;
    QMetaObject::invokeMethod(
        this, [this, generation] { finishLoad(generation); }, Qt::QueuedConnection);
}

std::optional<AppLocale> LocaleNotifier::read() const {
    const QString stored = _config->getString(kAppLocale).value_or(QString());
    // A missing entry, an empty one and "auto" all mean that no locale is chosen.
    if (stored.isEmpty() || stored == kAuto) {
        return std::nullopt;
    }
    return AppLocale::fromCode(stored);
}

void LocaleNotifier::finishLoad(quint64 generation) {
    // Only the newest read may publish. If rebuild() runs before the constructor's read, the
    // counter goes from 1 to 2, the first call arrives with 1 and returns, and the second one
    // publishes.
    if (generation != _generation) {
        return;
    }
    try {
        setState(loaded(read()));
    } catch (...) {
        // The last value is kept beside the error, so locale() goes on answering with the earlier
        // choice after a failed read.
        setState({AsyncStatus::error, state().value, std::current_exception()});
    }
}

void LocaleNotifier::rebuild() {
    const quint64 generation = ++_generation;
    // The earlier choice stays in the state while it is read again, so the interface language does
    // not fall back to the system's for that turn.
    setState({AsyncStatus::loading, state().value, nullptr});
    QMetaObject::invokeMethod(
        this, [this, generation] { finishLoad(generation); }, Qt::QueuedConnection);
}

std::optional<AppLocale> LocaleNotifier::locale() const {
    // The outer optional is empty until a first value is published; the inner one is empty when
    // the system is followed. Callers get none for both.
    if (!state().value) {
        return std::nullopt;
    }
    return *state().value;
}

QString LocaleNotifier::currentLocaleCode() const {
    const std::optional<AppLocale> chosen = locale();
    return chosen ? chosen->code() : kAuto;
}

QString LocaleNotifier::interfaceLocaleCode() const {
    const std::optional<AppLocale> chosen = locale();
    return chosen ? chosen->code() : _system->current().code();
}

// The coroutine can outlive the notifier while it waits, so the guard is checked after each
// wake-up before the state is touched. The loop is needed because a state change may itself be
// another loading state. A failed read is raised to the caller.
QCoro::Task<std::optional<AppLocale>> LocaleNotifier::ensureLoaded() {
    auto guard = guardOf(this);
    while (state().isLoading()) {
        co_await waitForSignal(static_cast<NotifierBase*>(this), &NotifierBase::stateChanged);
        if (!guard) {
            throw std::runtime_error("the locale choice went away while loading");
        }
    }
    if (state().hasError()) {
        std::rethrow_exception(state().error);
    }
    co_return locale();
}

QCoro::Task<> LocaleNotifier::setLocale(std::optional<AppLocale> locale) {
    const QString code = locale ? locale->code() : kAuto;
    // The write comes first: if it throws, neither the generation nor the published state has
    // changed, and the exception travels in the returned task.
    _config->setString(kAppLocale, code);
    AppLogger::storage().info(QStringLiteral("设置语言: ") + code);
    // A read still under way would only read this value back.
    ++_generation;
    setState(loaded(std::move(locale)));
    co_return;
}

// This is no coroutine itself but hands back the task of setLocale. The code is renewed on the
// way, so picking "in" stores "id".
QCoro::Task<> LocaleNotifier::setLocaleByCode(QString code) {
    if (code == kAuto) {
        return setLocale(std::nullopt);
    }
    return setLocale(AppLocale::fromCode(code));
}

std::shared_ptr<LocaleNotifier> createLocaleNotifier(ProviderScope& scope) {
    return std::make_shared<LocaleNotifier>(scope.readShared(zirvConfigProvider),
                                            scope.readShared(systemLocaleProvider));
}

std::function<AppLocalizations()> interfaceLocalizationsOf(ProviderScope& scope) {
    // The scope is held weakly, so the returned function may be kept longer than the scope lives.
    return [within = QPointer<ProviderScope>(&scope)] {
        if (!within) {
            return AppLocalizations::english();
        }
        return AppLocalizations(within->read(localeProvider).interfaceLocaleCode());
    };
}

// The base is initialised before the members, so resolve is called for the first value while it is
// still intact and only then moved into _resolve.
ResolvedDateTimeLocaleNotifier::ResolvedDateTimeLocaleNotifier(
    std::function<ResolvedDateTimeLocale()> resolve, QObject* parent)
    : Notifier(resolve(), parent), _resolve(std::move(resolve)) {}

std::shared_ptr<ResolvedDateTimeLocaleNotifier> createResolvedDateTimeLocale(ProviderScope& scope) {
    auto display = scope.readShared(displaySettingsProvider);
    auto locale = scope.readShared(localeProvider);
    scope.watch(resolvedDateTimeLocaleProvider, {&displaySettingsProvider, &localeProvider});
    // The notifiers are kept by the scope for its life; the weak hold only
    // keeps this value from extending theirs.
    std::weak_ptr<DisplaySettingsNotifier> weakDisplay = display;
    std::weak_ptr<LocaleNotifier> weakLocale = locale;
    return std::make_shared<ResolvedDateTimeLocaleNotifier>([weakDisplay, weakLocale] {
        // Display settings without a value leave this at "auto", which leads on to the interface
        // locale. A setting of "en_GB" is returned as it is, whatever the interface language.
        QString chosen = kAuto;
        if (auto d = weakDisplay.lock(); d && d->hasValue()) {
            chosen = d->valueOrDefault().dateTimeLocale;
        }
        if (chosen != kAuto) {
            return ResolvedDateTimeLocale{chosen};
        }
        auto l = weakLocale.lock();
        // The code is empty once the locale notifier has gone.
        return ResolvedDateTimeLocale{l ? l->interfaceLocaleCode() : QString()};
    });
}

#include "moc_locale_notifier.cpp"
