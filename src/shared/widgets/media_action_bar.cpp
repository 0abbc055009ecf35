/*
 * Decides what a row of media actions shows and which external players get a chip, leaving the
 * drawing to QML. The free functions hold the rules and work from their arguments alone;
 * MediaActionBarModel runs its current properties through them on every read, so it stores no
 * result that could go stale. ExternalPlayerChipsModel keeps a filtered copy of the settings'
 * player list instead, replaced when the notifier reports a change that affects it.
 */
#include "media_action_bar.h"

#include <QQuickItem>

#include "app_scope.h"
#include "core/providers/core_providers.h"
#include "core/providers/provider_scope.h"
#include "core/providers/settings_providers.h"
#include "core/settings/external_player_list_notifier.h"

QString sortPillText(const QString& sortLabel, const QString& sortOrder) {
    return sortLabel + (sortOrder == u"Ascending" ? QStringLiteral(" ↑") : QStringLiteral(" ↓"));
}

QStringList actionBarEntries(bool mobile, bool showCountOnMobile, const ActionBarActions& a) {
    QStringList entries;
    if (!mobile || showCountOnMobile) {
        entries << QStringLiteral("count");
    }
    if (a.playAll) {
        entries << QStringLiteral("play");
    }
    if (a.shuffle) {
        entries << QStringLiteral("shuffle");
    }
    if (a.sort) {
        entries << QStringLiteral("sort");
    }
    if (a.filter) {
        entries << QStringLiteral("filter");
    }
    if (a.more) {
        entries << QStringLiteral("more");
    }
    return entries;
}

int actionBarFocusOrder(const QString& entry) {
    static const QStringList kOrdered{QStringLiteral("play"), QStringLiteral("shuffle"),
                                      QStringLiteral("sort"), QStringLiteral("filter"),
                                      QStringLiteral("more")};
    // indexOf gives -1 for an entry outside the list, so adding 1 yields 0 for "count" and 3 for
    // "sort". The list must keep the order in which actionBarEntries appends, or focus would jump
    // about the bar.
    return int(kOrdered.indexOf(entry)) + 1;
}

QVariant buttonRectangle(const QQuickItem* button) {
    // Without a window or a size the mapped position would mean nothing, so the caller gets an
    // invalid QVariant rather than a misleading rectangle.
    if (!button || !button->window() || button->width() <= 0 || button->height() <= 0) {
        return {};
    }
    return QRectF(button->mapToScene(QPointF(0, 0)), QSizeF(button->width(), button->height()));
}

QList<ExternalPlayer> launchableExternalPlayers(const QList<ExternalPlayer>& players) {
    QList<ExternalPlayer> kept;
    for (const ExternalPlayer& player : players) {
        if (!player.executablePath.isEmpty()) {
            kept << player;
        }
    }
    return kept;
}

MediaActionBarModel::MediaActionBarModel(QObject* parent) : QObject(parent) {}

QStringList MediaActionBarModel::entries() const {
    return actionBarEntries(_mobile, _showCountOnMobile,
                            ActionBarActions{_playAll, _shuffle, _sort, _filter, _more});
}

ExternalPlayerChipsModel::ExternalPlayerChipsModel(QObject* parent) : QObject(parent) {}

ExternalPlayerChipsModel::ExternalPlayerChipsModel(ProviderScope& scope, QObject* parent)
    : QObject(parent) {
    setUp(scope);
}

void ExternalPlayerChipsModel::componentComplete() {
    // A source is already set when the scope came through the constructor; setting up again would
    // connect the signal twice. Without an AppScope the list stays empty.
    if (!_source) {
        if (AppScope* app = AppScope::instance()) {
            setUp(app->scope());
        }
    }
}

void ExternalPlayerChipsModel::setUp(ProviderScope& scope) {
    _source = &scope.read(externalPlayerSettingsProvider);
    connect(_source, &ExternalPlayerListNotifier::stateChanged, this,
            &ExternalPlayerChipsModel::update);
    // The signal reports only later changes, so the current state is fetched once here.
    update();
}

void ExternalPlayerChipsModel::update() {
    const QList<ExternalPlayer> kept =
        _source ? launchableExternalPlayers(_source->state()) : QList<ExternalPlayer>();
    // Changes that leave the launchable players alike, such as renaming one without an executable
    // path, stop here and spare QML a rebuild of the chips.
    if (kept == _players) {
        return;
    }
    _players = kept;
    Q_EMIT playersChanged();
}

QVariantList ExternalPlayerChipsModel::players() const {
    QVariantList list;
    for (const ExternalPlayer& player : _players) {
        list << QVariant::fromValue(player);
    }
    return list;
}

#include "moc_media_action_bar.cpp"
