#include "core/providers/display_settings_notifier.h"

#include "core/providers/provider_logger.h"

#include <QPointer>

#include <QCoro/QCoroSignal>

#include "core/api/emby_api.h"
#include "core/api/localize_error.h"
#include "core/logging/app_logger.h"
#include "core/providers/app_theme_flags.h"
#include "core/providers/core_providers.h"
#include "core/providers/latest_items_providers.h"
#include "core/providers/locale_notifier.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/settings/display_settings_store.h"
#include "core/utils/app_localizations.h"
#include "core/utils/lifetime_guard.h"
#include "core/utils/signal_wait.h"

namespace {

template <typename T>
void take(T& field, const std::optional<T>& change) {
    if (change) {
        field = *change;
    }
}

}  // namespace

DisplaySettingsState DisplaySettingsState::copyWith(const Changes& c) const {
    DisplaySettingsState next = *this;
    take(next.showLogoAsTitle, c.showLogoAsTitle);
    take(next.showPoster, c.showPoster);
    take(next.enableBackdrops, c.enableBackdrops);
    take(next.customBackdropPaths, c.customBackdropPaths);
    take(next.enableHomeHero, c.enableHomeHero);
    take(next.heroCarouselAlgorithm, c.heroCarouselAlgorithm);
    take(next.hidePlayedInLatest, c.hidePlayedInLatest);
    take(next.dateTimeLocale, c.dateTimeLocale);
    take(next.theme, c.theme);
    take(next.accentColor, c.accentColor);
    take(next.usePosterAsDetailBackground, c.usePosterAsDetailBackground);
    return next;
}

DisplaySettingsNotifier::DisplaySettingsNotifier(std::shared_ptr<DisplaySettingsStore> store,
                                                 Services services, QObject* parent)
    : Notifier(parent), _store(std::move(store)), _services(std::move(services)) {
    startLoad();
}

DisplaySettingsNotifier::~DisplaySettingsNotifier() = default;

DisplaySettingsState DisplaySettingsNotifier::load() const {
    DisplaySettingsState s;
    s.showLogoAsTitle = _store->getShowLogoAsTitle();
    s.showPoster = _store->getShowPoster();
    s.enableBackdrops = _store->getEnableBackdrops();
    s.enableHomeHero = _store->getEnableHomeHero();
    s.heroCarouselAlgorithm = _store->getHeroCarouselAlgorithm();
    s.hidePlayedInLatest = _store->getHidePlayedInLatest();
    s.customBackdropPaths = _store->getCustomBackdropPaths();
    s.usePosterAsDetailBackground = _store->getUsePosterAsDetailBackground();
    s.dateTimeLocale = _store->getDateTimeLocale();
    s.theme = _store->getTheme();
    s.accentColor = _store->getAccentColor();
    return s;
}

void DisplaySettingsNotifier::startLoad() {
    const quint64 generation = ++_generation;
    _loadDone = false;
    // The load reads the settings' in-memory map; it still completes later,
    // as every load of an asynchronous value does, so that readers meet the
    // default record first.
    QMetaObject::invokeMethod(
        this, [this, generation] { finishLoad(generation); }, Qt::QueuedConnection);
}

void DisplaySettingsNotifier::rebuild() {
    startLoad();
    setState(AsyncValue<DisplaySettingsState>{AsyncStatus::loading, state().value, nullptr});
}

void DisplaySettingsNotifier::finishLoad(quint64 generation) {
    if (generation != _generation || _loadDone) {
        return;  // a newer load took over, or a setter loaded already
    }
    _loadDone = true;
    try {
        DisplaySettingsState loaded = load();
        AppThemeFlags::instance().setForTheme(loaded.theme);
        setState(AsyncValue<DisplaySettingsState>{AsyncStatus::data, std::move(loaded), nullptr});
    } catch (...) {
        setState(AsyncValue<DisplaySettingsState>{AsyncStatus::error, state().value,
                                                  std::current_exception()});
    }
}

QCoro::Task<DisplaySettingsState> DisplaySettingsNotifier::ensureLoaded() {
    auto guard = guardOf(this);
    while (!_loadDone) {
        co_await waitForSignal(static_cast<NotifierBase*>(this), &NotifierBase::stateChanged);
        if (!guard) {
            throw std::runtime_error("display settings went away while loading");
        }
    }
    if (state().hasError()) {
        std::rethrow_exception(state().error);
    }
    co_return valueOrDefault();
}

void DisplaySettingsNotifier::publish(const DisplaySettingsState::Changes& changes) {
    DisplaySettingsState current;
    if (state().value) {
        current = *state().value;
    } else {
        current = load();
        // This is the first load, done now: the one queued for later has nothing left to do.
        _loadDone = true;
        AppThemeFlags::instance().setForTheme(current.theme);
    }
    setState(
        AsyncValue<DisplaySettingsState>{AsyncStatus::data, current.copyWith(changes), nullptr});
}

QCoro::Task<> DisplaySettingsNotifier::setShowLogoAsTitle(bool value) {
    _store->setShowLogoAsTitle(value);
    publish({.showLogoAsTitle = value});
    co_return;
}

QCoro::Task<> DisplaySettingsNotifier::setShowPoster(bool value) {
    _store->setShowPoster(value);
    publish({.showPoster = value});
    co_return;
}

QCoro::Task<> DisplaySettingsNotifier::setEnableBackdrops(bool value) {
    _store->setEnableBackdrops(value);
    publish({.enableBackdrops = value});
    co_return;
}

QCoro::Task<> DisplaySettingsNotifier::setCustomBackdropPaths(QStringList paths) {
    _store->setCustomBackdropPaths(paths);
    publish({.customBackdropPaths = paths});
    co_return;
}

QCoro::Task<> DisplaySettingsNotifier::setEnableHomeHero(bool value) {
    _store->setEnableHomeHero(value);
    publish({.enableHomeHero = value});
    co_return;
}

QCoro::Task<> DisplaySettingsNotifier::setHeroCarouselAlgorithm(QString algorithm) {
    _store->setHeroCarouselAlgorithm(algorithm);
    publish({.heroCarouselAlgorithm = algorithm});
    co_return;
}

QCoro::Task<> DisplaySettingsNotifier::setDateTimeLocale(QString locale) {
    _store->setDateTimeLocale(locale);
    publish({.dateTimeLocale = locale});
    co_return;
}

QCoro::Task<> DisplaySettingsNotifier::setAccentColor(QString accent) {
    _store->setAccentColor(accent);
    publish({.accentColor = accent});
    co_return;
}

QCoro::Task<> DisplaySettingsNotifier::setUsePosterAsDetailBackground(bool value) {
    _store->setUsePosterAsDetailBackground(value);
    publish({.usePosterAsDetailBackground = value});
    co_return;
}

QCoro::Task<> DisplaySettingsNotifier::setTheme(QString theme) {
    AppThemeFlags::instance().setForTheme(theme);
    _store->setTheme(theme);
    publish({.theme = theme});
    co_return;
}

QCoro::Task<> DisplaySettingsNotifier::setHidePlayedInLatest(bool value) {
    const bool stored = _store->getHidePlayedInLatest();
    const HideSnapshot before{_store->hasHidePlayedInLatest(), stored,
                              state().value ? state().value->hidePlayedInLatest : stored};
    if (_hideIssued == _hideFinished) {
        // Nothing unconfirmed is pending: this is what a failure falls back to.
        _hideConfirmed = before;
    }
    _store->setHidePlayedInLatest(value);
    publish({.hidePlayedInLatest = value});

    const quint64 ticket = ++_hideIssued;
    auto guard = guardOf(this);
    while (_hideFinished + 1 != ticket) {
        co_await waitForSignal(this, &DisplaySettingsNotifier::hidePlayedInLatestSynced);
        if (!guard) {
            co_return;
        }
    }
    std::exception_ptr failure;
    try {
        QCoro::Task<> write = writeHidePlayedToServer(value);
        co_await std::move(write);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!guard) {
        co_return;
    }
    if (!failure) {
        _hideConfirmed = HideSnapshot{true, value, value};
        Q_EMIT latestItemsInvalidated();
    } else {
        AppLogger::general().error(QStringLiteral("Failed to sync hidePlayedInLatest to server: ") +
                                   ProviderLogger::describe(failure));
        // A later call still to come decides the value itself.
        if (ticket == _hideIssued && _hideConfirmed) {
            const HideSnapshot back = *_hideConfirmed;
            try {
                if (back.hadKey) {
                    _store->setHidePlayedInLatest(back.local);
                } else {
                    _store->clearHidePlayedInLatest();
                }
                publish({.hidePlayedInLatest = back.published});
            } catch (const std::exception& e) {
                AppLogger::general().error(
                    QStringLiteral("Failed to restore hidePlayedInLatest: ") +
                    QString::fromUtf8(e.what()));
            }
        }
        const AppLocalizations l10n =
            _services.localizations ? _services.localizations() : AppLocalizations::english();
        Q_EMIT errorToastRequested(localizeError(l10n, failure));
    }
    _hideFinished = ticket;
    Q_EMIT hidePlayedInLatestSynced();
}

std::shared_ptr<DisplaySettingsNotifier> createDisplaySettingsNotifier(ProviderScope& scope) {
    auto store = scope.readShared(displaySettingsStoreProvider);
    QPointer<ProviderScope> within(&scope);
    DisplaySettingsNotifier::Services services;
    services.client = [within]() -> std::shared_ptr<UserConfigurationClient> {
        if (!within) {
            throw std::runtime_error("the provider scope is gone");
        }
        return makeEmbyUserConfiguration(within->readShared(embyApiProvider));
    };
    services.localizations = interfaceLocalizationsOf(scope);
    auto notifier =
        std::make_shared<DisplaySettingsNotifier>(std::move(store), std::move(services));
    // The server filters played items in or out of the latest rows now: every one is fetched again.
    QObject::connect(notifier.get(), &DisplaySettingsNotifier::latestItemsInvalidated, &scope,
                     [within] {
                         if (within) {
                             within->invalidate(latestItemsProvider);
                         }
                     });
    return notifier;
}

#include "moc_display_settings_notifier.cpp"
