#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

#include "core/domain/media_item.h"
#include "core/domain/media_library.h"

class EmbyApi;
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

// The cards' picture addresses and widths, for QML. The address comes from
// the app-wide client; `width` is the card's width in logical pixels and
// `pixelRatio` the screen's, for the pictures sized to the card.
class HomeCards : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    explicit HomeCards(QObject* parent = nullptr);
    static HomeCards* create(QQmlEngine* engine, QJSEngine* script);

    // "resume", "poster", "episode" or "person" for items; libraries take libraryImage.
    Q_INVOKABLE QString itemImage(const QVariant& item, const QString& card, double width,
                                  double pixelRatio) const;
    Q_INVOKABLE QString libraryImage(const QVariant& library) const;
    // The card widths: compact (phone) or scaled by the desktop factor.
    Q_INVOKABLE double resumeWidth(bool compact, double scale) const {
        return compact ? 180 : 235 * scale;
    }
    Q_INVOKABLE double posterWidth(bool compact, double scale) const {
        return compact ? 110 : 150 * scale;
    }
    Q_INVOKABLE QString name(const QVariant& item) const;
    Q_INVOKABLE QString typeName(const QVariant& item) const;
    Q_INVOKABLE QString itemId(const QVariant& item) const;
    // The entry at `row` of a row's list model (items or libraries), as the taps take it.
    Q_INVOKABLE QVariant entryAt(QObject* model, int row) const;

    static QString addressOf(const EmbyApi& api, const std::optional<CardPicture>& picture,
                             double width, double pixelRatio);
};
