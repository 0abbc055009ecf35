#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>
#include <QVariant>
#include <optional>

// The one card of an item, a library or a collection (MediaCard): which of
// its layers show, how big the picture is and how wide it is decoded. The
// card keeps no state; the caller chooses the picture.
namespace media_card {

enum class CardType { poster, backdrop, square, resume, banner };

// Width over height: 2:3, 16:9, 1:1, 1.6:1, 1000:185.
double aspectOf(CardType type);
// "poster", "backdrop", "square", "resume", "banner"; poster for anything else.
CardType cardTypeFromName(const QString& name);

// The card's fields that decide its layers. The presets fill some of them:
// `poster` shows the progress line exactly when a progress above 0 is given;
// `backdrop` is a library card (type "CollectionFolder", the library layer,
// no item layer, no progress, rating or played line).
enum class Preset { plain, poster, backdrop };
Preset presetFromName(const QString& name);

struct CardFacts {
    Preset preset = Preset::plain;
    CardType type = CardType::poster;
    double width = 0;
    // The height of the row the card stands in (0: any) and of the lines
    // under its picture.
    double rowHeight = 0;
    double linesHeight = 0;
    double devicePixelRatio = 1;
    bool hasTitle = false;
    bool hasSubtitle = false;
    std::optional<double> progress;
    std::optional<qint64> unplayedCount;
    bool showProgress = false;
    bool showTitle = true;
    bool showSubtitle = true;
    std::optional<double> communityRating;
    std::optional<bool> isPlayed;
    bool showRating = false;
    bool showPlayedIndicator = false;
    QString itemId;
    QString itemType;
    bool enableHoverActions = false;
    bool isLibraryCard = false;
    // The locale of the "Unknown" type name.
    QString localeName = QStringLiteral("en");

    bool operator==(const CardFacts&) const = default;
};

struct CardLayers {
    // The card's width: the one asked for, or what fits its row (widthInRow).
    double width = 0;
    double pictureHeight = 0;
    // The picture is decoded this many pixels wide, its height following.
    int decodeWidth = 0;
    bool resumeCircle = false;
    bool ratingBadge = false;
    bool unplayedBadge = false;
    bool playedLine = false;
    bool progressLine = false;
    // Of the progress line, 0 to 1.
    double progressFraction = 0;
    // The rating with one decimal ("8.0").
    QString ratingText;
    bool itemLayer = false;
    bool libraryLayer = false;
    bool titleLine = false;
    bool subtitleLine = false;
    // The type the item layer hands on: the card's, else "Unknown" in the card's locale.
    QString layerItemType;

    bool operator==(const CardLayers&) const = default;
};

// The facts after the preset's defaults.
CardFacts withPreset(CardFacts facts);
CardLayers layersOf(const CardFacts& facts);

// The width of a card asked to be `width` wide in a row `rowHeight` high (0:
// any height): narrower, when its picture of `aspect` (width over height)
// and the `linesHeight` of text under it would not fit the row, so that
// they do; never wider.
double widthInRow(double width, double aspect, double rowHeight, double linesHeight);

// The placeholder icon's size: 35 % of the width, within 24..72.
double placeholderIconSize(double width);

}  // namespace media_card

// The QML face of the rules, one per card: set the fields, bind the results.
// Optional numbers are QVariants (undefined or null: none).
class MediaCardLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString preset MEMBER _preset NOTIFY inputsChanged)
    Q_PROPERTY(QString type MEMBER _type NOTIFY inputsChanged)
    Q_PROPERTY(double width MEMBER _width NOTIFY inputsChanged)
    Q_PROPERTY(double rowHeight MEMBER _rowHeight NOTIFY inputsChanged)
    Q_PROPERTY(double linesHeight MEMBER _linesHeight NOTIFY inputsChanged)
    Q_PROPERTY(double devicePixelRatio MEMBER _dpr NOTIFY inputsChanged)
    Q_PROPERTY(QString title MEMBER _title NOTIFY inputsChanged)
    Q_PROPERTY(QString subtitle MEMBER _subtitle NOTIFY inputsChanged)
    Q_PROPERTY(QVariant progress MEMBER _progress NOTIFY inputsChanged)
    Q_PROPERTY(QVariant unplayedCount MEMBER _unplayedCount NOTIFY inputsChanged)
    Q_PROPERTY(bool showProgress MEMBER _showProgress NOTIFY inputsChanged)
    Q_PROPERTY(bool showTitle MEMBER _showTitle NOTIFY inputsChanged)
    Q_PROPERTY(bool showSubtitle MEMBER _showSubtitle NOTIFY inputsChanged)
    Q_PROPERTY(QVariant communityRating MEMBER _communityRating NOTIFY inputsChanged)
    Q_PROPERTY(QVariant isPlayed MEMBER _isPlayed NOTIFY inputsChanged)
    Q_PROPERTY(bool showRating MEMBER _showRating NOTIFY inputsChanged)
    Q_PROPERTY(bool showPlayedIndicator MEMBER _showPlayedIndicator NOTIFY inputsChanged)
    Q_PROPERTY(QString itemId MEMBER _itemId NOTIFY inputsChanged)
    Q_PROPERTY(QString itemType MEMBER _itemType NOTIFY inputsChanged)
    Q_PROPERTY(bool enableHoverActions MEMBER _enableHoverActions NOTIFY inputsChanged)
    Q_PROPERTY(bool isLibraryCard MEMBER _isLibraryCard NOTIFY inputsChanged)
    Q_PROPERTY(QString localeName MEMBER _localeName NOTIFY inputsChanged)

    Q_PROPERTY(double aspect READ aspect NOTIFY inputsChanged)
    Q_PROPERTY(double shownWidth READ shownWidth NOTIFY inputsChanged)
    Q_PROPERTY(double pictureHeight READ pictureHeight NOTIFY inputsChanged)
    Q_PROPERTY(int decodeWidth READ decodeWidth NOTIFY inputsChanged)
    Q_PROPERTY(bool resumeCircle READ resumeCircle NOTIFY inputsChanged)
    Q_PROPERTY(bool ratingBadge READ ratingBadge NOTIFY inputsChanged)
    Q_PROPERTY(QString ratingText READ ratingText NOTIFY inputsChanged)
    Q_PROPERTY(bool unplayedBadge READ unplayedBadge NOTIFY inputsChanged)
    Q_PROPERTY(bool playedLine READ playedLine NOTIFY inputsChanged)
    Q_PROPERTY(bool progressLine READ progressLine NOTIFY inputsChanged)
    Q_PROPERTY(double progressFraction READ progressFraction NOTIFY inputsChanged)
    Q_PROPERTY(bool itemLayer READ itemLayer NOTIFY inputsChanged)
    Q_PROPERTY(bool libraryLayer READ libraryLayer NOTIFY inputsChanged)
    Q_PROPERTY(bool titleLine READ titleLine NOTIFY inputsChanged)
    Q_PROPERTY(bool subtitleLine READ subtitleLine NOTIFY inputsChanged)
    Q_PROPERTY(QString layerItemType READ layerItemType NOTIFY inputsChanged)
    Q_PROPERTY(double placeholderIconSize READ placeholderIconSize NOTIFY inputsChanged)
public:
    explicit MediaCardLayout(QObject* parent = nullptr);

    media_card::CardFacts facts() const;
    double aspect() const;
    double shownWidth() const { return layers().width; }
    double pictureHeight() const { return layers().pictureHeight; }
    int decodeWidth() const { return layers().decodeWidth; }
    bool resumeCircle() const { return layers().resumeCircle; }
    bool ratingBadge() const { return layers().ratingBadge; }
    QString ratingText() const { return layers().ratingText; }
    bool unplayedBadge() const { return layers().unplayedBadge; }
    bool playedLine() const { return layers().playedLine; }
    bool progressLine() const { return layers().progressLine; }
    double progressFraction() const { return layers().progressFraction; }
    bool itemLayer() const { return layers().itemLayer; }
    bool libraryLayer() const { return layers().libraryLayer; }
    bool titleLine() const { return layers().titleLine; }
    bool subtitleLine() const { return layers().subtitleLine; }
    QString layerItemType() const { return layers().layerItemType; }
    double placeholderIconSize() const { return media_card::placeholderIconSize(layers().width); }

Q_SIGNALS:
    void inputsChanged();

private:
    const media_card::CardLayers& layers() const;

    QString _preset = QStringLiteral("plain");
    QString _type = QStringLiteral("poster");
    double _width = 0;
    double _rowHeight = 0;
    double _linesHeight = 0;
    double _dpr = 1;
    QString _title;
    QString _subtitle;
    QVariant _progress;
    QVariant _unplayedCount;
    bool _showProgress = false;
    bool _showTitle = true;
    bool _showSubtitle = true;
    QVariant _communityRating;
    QVariant _isPlayed;
    bool _showRating = false;
    bool _showPlayedIndicator = false;
    QString _itemId;
    QString _itemType;
    bool _enableHoverActions = false;
    bool _isLibraryCard = false;
    QString _localeName = QStringLiteral("en");
    // The layers of the facts last asked about: QML re-reads the results
    // before any slot of the change signal runs, so they are worked out on
    // read, once per change.
    mutable std::optional<media_card::CardFacts> _cachedFacts;
    mutable media_card::CardLayers _layers;
};
