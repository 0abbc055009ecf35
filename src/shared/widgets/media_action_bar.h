#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <QVariant>

#include "core/utils/external_player.h"

class ExternalPlayerListNotifier;
class ProviderScope;
class QQuickItem;

// The sort pill's text: the field's name, a space and "↑" for "Ascending",
// "↓" for any other order.
QString sortPillText(const QString& sortLabel, const QString& sortOrder);

// What a media action bar shows, in order: "count", then "play", "shuffle",
// "sort", "filter" and "more" for the actions it was given. The mobile form
// shows the count only when asked to.
struct ActionBarActions {
    bool playAll = false;
    bool shuffle = false;
    bool sort = false;
    bool filter = false;
    bool more = false;
};
QStringList actionBarEntries(bool mobile, bool showCountOnMobile, const ActionBarActions& actions);
// The TV focus order of a desktop button: play 1, shuffle 2, sort 3, filter 4,
// more 5; 0 (none) for the count and anything else.
int actionBarFocusOrder(const QString& entry);

// The area a pressed button hands to its action: its rectangle in window
// coordinates once it is laid out, none (an invalid value) before.
QVariant buttonRectangle(const QQuickItem* button);

// The chips' players: those with a program to start, in their order.
QList<ExternalPlayer> launchableExternalPlayers(const QList<ExternalPlayer>& players);

// The bar's decisions for QML: the entries for the form, the sort text and
// the pressed button's rectangle (an empty one from the keyboard).
class MediaActionBarModel : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool mobile MEMBER _mobile NOTIFY changed)
    Q_PROPERTY(bool showCountOnMobile MEMBER _showCountOnMobile NOTIFY changed)
    Q_PROPERTY(bool hasPlayAll MEMBER _playAll NOTIFY changed)
    Q_PROPERTY(bool hasShuffle MEMBER _shuffle NOTIFY changed)
    Q_PROPERTY(bool hasSort MEMBER _sort NOTIFY changed)
    Q_PROPERTY(bool hasFilter MEMBER _filter NOTIFY changed)
    Q_PROPERTY(bool hasMore MEMBER _more NOTIFY changed)
    Q_PROPERTY(QString sortLabel MEMBER _sortLabel NOTIFY changed)
    Q_PROPERTY(QString sortOrder MEMBER _sortOrder NOTIFY changed)
    Q_PROPERTY(QStringList entries READ entries NOTIFY changed)
    Q_PROPERTY(QString sortText READ sortText NOTIFY changed)
public:
    explicit MediaActionBarModel(QObject* parent = nullptr);

    QStringList entries() const;
    QString sortText() const { return sortPillText(_sortLabel, _sortOrder); }
    Q_INVOKABLE QVariant rectangleOf(QQuickItem* button) const { return buttonRectangle(button); }
    Q_INVOKABLE QRectF emptyRectangle() const { return QRectF(0, 0, 0, 0); }
    Q_INVOKABLE int focusOrder(const QString& entry) const { return actionBarFocusOrder(entry); }

Q_SIGNALS:
    void changed();

private:
    bool _mobile = false;
    bool _showCountOnMobile = false;
    bool _playAll = false;
    bool _shuffle = false;
    bool _sort = false;
    bool _filter = false;
    bool _more = false;
    QString _sortLabel;
    QString _sortOrder;
};

// The chips' list, following the external-player settings.
class ExternalPlayerChipsModel : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QVariantList players READ players NOTIFY playersChanged)
    Q_PROPERTY(int count READ count NOTIFY playersChanged)
    // The chip's colours: the same over every theme.
    Q_PROPERTY(QColor chipFill READ chipFill CONSTANT)
    Q_PROPERTY(QColor chipBorder READ chipBorder CONSTANT)
    Q_PROPERTY(QColor chipText READ chipText CONSTANT)
public:
    static QColor chipFill() { return QColor(0x30, 0x30, 0x30); }
    static QColor chipBorder() { return QColor(255, 255, 255, qRound(0.12 * 255)); }
    static QColor chipText() { return QColor(0xE0, 0xE0, 0xE0); }

    explicit ExternalPlayerChipsModel(QObject* parent = nullptr);
    explicit ExternalPlayerChipsModel(ProviderScope& scope, QObject* parent = nullptr);

    QVariantList players() const;
    int count() const { return int(_players.size()); }
    const QList<ExternalPlayer>& playerList() const { return _players; }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void playersChanged();

private:
    void setUp(ProviderScope& scope);
    void update();

    QPointer<ExternalPlayerListNotifier> _source;
    QList<ExternalPlayer> _players;
};
