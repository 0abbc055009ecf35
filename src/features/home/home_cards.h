#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/domain/media_item.h"
#include "core/domain/media_library.h"

class AppLocalizations;
class EmbyApi;
class ProviderScope;
class QJSEngine;
class QQmlEngine;

// Which picture of an item a home card shows: the image type, the id of the
// item it belongs to, its tag, and whether it is sized to the card.
struct CardPicture {
    QString imageType;
    QString itemId;
    QString tag;
    bool sizedToCard = false;

    bool operator==(const CardPicture&) const = default;
};

// A continue-watching card: a movie's backdrop, else its primary picture; any
// other item its primary picture, else its backdrop, else its series' backdrop
// (with a series id). None without any of them.
std::optional<CardPicture> resumeCardPicture(const domain::MediaItem& item);
// A poster card: the primary picture, sized to the card.
std::optional<CardPicture> posterCardPicture(const domain::MediaItem& item);
// A favourite episode: its primary picture, else its backdrop, else its series' backdrop.
std::optional<CardPicture> episodeCardPicture(const domain::MediaItem& item);
// A library tile: its primary image tag, else its image tag.
std::optional<CardPicture> libraryCardPicture(const domain::MediaLibrary& library);

// The two lines under a card's picture.
struct CardTexts {
    QString title;
    QString subtitle;

    bool operator==(const CardTexts&) const = default;
};
// A continue-watching card (and a favourite episode): an episode's series
// name (else its own) over "S1:E3 - Name" (episode_labels); any other item's
// name over its production year.
CardTexts resumeCardTexts(const domain::MediaItem& item, const AppLocalizations& texts);
// A poster card: the name over the production year.
CardTexts posterCardTexts(const domain::MediaItem& item);

// A continue-watching card's played percentage: the position over the run
// time (whole minutes of 600,000,000 ticks) × 100; 0 without a position or
// a run time above 0.
double resumeCardProgress(const domain::MediaItem& item);
// A poster card's: the server's played percentage from the play state, none without one.
std::optional<double> posterCardProgress(const domain::MediaItem& item);

// What a change made through a card's hover layer reloads.
enum class CardChange { favorite, played, metadata };
// A continue-watching card: a mark reloads continue watching, next up and
// the hero; the metadata only continue watching.
void resumeCardChanged(ProviderScope& scope, CardChange change);
// A latest-row poster: the latest rows, 600 ms after the last change.
void posterCardChanged(ProviderScope& scope, CardChange change);

// What the home views ask of an entry (an item or a library passed as an
// opaque value); addressOf() gives a card's picture address from the client,
// `width` being the card's width in logical pixels and `pixelRatio` the
// screen's, for the pictures sized to the card.
class HomeCards : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit HomeCards(QObject* parent = nullptr);
    static HomeCards* create(QQmlEngine* engine, QJSEngine* script);

    Q_INVOKABLE QString name(const QVariant& item) const;
    Q_INVOKABLE QString typeName(const QVariant& item) const;
    Q_INVOKABLE QString itemId(const QVariant& item) const;
    // The entry at `row` of a row's list model (items or libraries), as the taps take it.
    Q_INVOKABLE QVariant entryAt(QObject* model, int row) const;

    static QString addressOf(const EmbyApi& api, const std::optional<CardPicture>& picture,
                             double width, double pixelRatio);
};
