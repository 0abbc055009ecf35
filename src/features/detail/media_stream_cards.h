#pragma once

#include <QtQml/qqmlregistration.h>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "core/domain/media_item.h"
#include "core/domain/playback_info.h"

class AppLocalizations;

// The media-information stream cards: one card for the video stream of the
// item's first version, one per audio stream, one per subtitle stream, each a
// heading and its label/value rows.
namespace stream_cards {

struct Row {
    QString label;
    QString value;
    bool operator==(const Row&) const = default;
};

// "41" for a whole level, else one decimal ("5.1").
QString formatLevel(double level);
// The video range, else the extended video type unless it is "none" in any case; else none.
std::optional<QString> buildVideoRange(const domain::MediaStream& stream);
// "48,000": a "," before each group of three digits from the right.
QString formatThousands(qint64 n);
// The last part after "/" or "\"; the whole path when that part is empty.
QString fileNameOfPath(const QString& path);
// The average frame rate, else the real one (when the average is missing or
// not above 0); none when neither is above 0.
std::optional<double> frameRateOf(const domain::MediaStream& stream);

QList<Row> videoRows(const AppLocalizations& texts, const domain::MediaStream& stream);
QList<Row> audioRows(const AppLocalizations& texts, const domain::MediaStream& stream);
QList<Row> subtitleRows(const AppLocalizations& texts, const domain::MediaStream& stream);

enum class Kind { video, audio, subtitle };
struct Card {
    Kind kind = Kind::video;
    QString title;
    QList<Row> rows;
    bool operator==(const Card&) const = default;
};
// The cards of the item's first version, in that order; none without a
// version or without such streams.
QList<Card> cardsOf(const AppLocalizations& texts, const domain::MediaItem& item);
// The label column of the cards at the size factor: 72 wide unless a label
// needs more, never more than 120, which leaves the value 76 of the card's 196.
double labelColumnWidth(const QStringList& labels, const QFont& font, double sizeFactor);
// The value column beside a label column of `labelColumn`: the rest of the
// card's 196 at the size factor.
double valueColumnWidth(double labelColumn, double sizeFactor);

// A value as its column shows it, wrapped at word boundaries. A word wider
// than the column on its own (a codec profile, a file name, a language tag)
// may also break where its own words meet in camel case ("Internal|Stream",
// through a zero-width space) when each of them fits; otherwise it is cut
// with an ellipsis to the column instead of broken apart anywhere: a file's
// name loses its middle and keeps its extension, any other word its end.
struct ShownValue {
    QString text;
    bool elided = false;
    bool operator==(const ShownValue&) const = default;
};
ShownValue fitValue(const QString& value, const QFont& font, double width);

}  // namespace stream_cards

// The stream cards of an item (a domain::MediaItem in a QVariant) for the
// card row: a list of {kind: "video"|"audio"|"subtitle", title, rows:
// [{label, value, shown, elided}]}, `shown` being the value as its column
// shows it.
class MediaStreamCards : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY changed)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY changed)
    Q_PROPERTY(QVariantList cards READ cards NOTIFY changed)
    // The font of the rows (labels and values) and the size factor: the width
    // of the label column, one for every card of the row so their values line
    // up, and with it the values' column.
    Q_PROPERTY(QFont labelFont READ labelFont WRITE setLabelFont NOTIFY changed)
    Q_PROPERTY(double sizeFactor READ sizeFactor WRITE setSizeFactor NOTIFY changed)
    Q_PROPERTY(double labelColumnWidth READ labelColumnWidth NOTIFY changed)
public:
    explicit MediaStreamCards(QObject* parent = nullptr);

    QVariant item() const { return _item; }
    void setItem(const QVariant& item);
    QString localeName() const { return _localeName; }
    void setLocaleName(const QString& name);
    QVariantList cards() const;
    QFont labelFont() const { return _labelFont; }
    void setLabelFont(const QFont& font);
    double sizeFactor() const { return _sizeFactor; }
    void setSizeFactor(double factor);
    double labelColumnWidth() const;
    double valueColumnWidth() const;

Q_SIGNALS:
    void changed();

private:
    QVariant _item;
    QString _localeName = QStringLiteral("en");
    QFont _labelFont;
    double _sizeFactor = 1.0;
};
