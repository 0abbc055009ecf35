#pragma once

#include <QtQml/qqmlregistration.h>
#include <QFont>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

#include "core/domain/media_item.h"

class AppLocalizations;
class ResolvedDateTimeLocaleNotifier;

// The media information block at the bottom of the detail page: which rows
// it shows and the stream row's scroll step.
namespace media_info {

// The width of a label column that keeps every one of `labels` on one line
// in `font`: the widest label's advance and `gap`, at least `minimum`, at
// most `maximum` (a label wider than that wraps).
double labelColumnWidth(const QStringList& labels, const QFont& font, double minimum, double gap,
                        double maximum);
// The label column of the section's rows at the size factor (1.25 on TV):
// 70 wide unless a label needs more, never more than 140.
double infoLabelColumnWidth(const QStringList& labels, const QFont& font, double sizeFactor);

enum class RowKind { studios, genres, file, address, spec, added, played, links };

// A tappable chip: the text shown, and for a link chip its address.
struct Chip {
    QString label;
    QString url;
    bool operator==(const Chip&) const = default;
};

// One labelled row: a plain value, or (studios, genres, links) chips.
struct Row {
    RowKind kind = RowKind::file;
    QString label;
    QString value;
    QList<Chip> chips;
    bool operator==(const Row&) const = default;
};

// Whether the block shows at all: any studio, genre, external link or
// version, a path, a date added or a last-played date.
bool isShown(const domain::MediaItem& item);
// The container in capitals and the file size, two spaces apart; either
// alone when the other is missing; empty when both are.
QString specText(const QString& container, std::optional<qint64> size);
// The rows in their order, each only when it has something to show. Dates
// are formatted in `dateLocale`. Empty when the block is not shown.
QList<Row> rowsOf(const AppLocalizations& texts, const domain::MediaItem& item,
                  const QString& dateLocale);

// The stream row's arrows and hover exist only on desktop widths.
bool hasArrows(double windowWidth);
// An arrow press: 0.8 of the viewport, at least 260 × scale and at most 0.95
// of the viewport. When the viewport is too narrow for both bounds the upper
// one wins, so a press never skips a card unseen. 260 × scale while the row
// has no laid-out view (no viewport).
double scrollStep(std::optional<double> viewport, double scale);
// The offset an arrow press animates to: the current one moved by the step
// (left: back), kept within 0 .. the largest offset.
double scrollTarget(double offset, double maxOffset, double step, bool right);

}  // namespace media_info

// The rows of an item's media information for the section (a
// domain::MediaItem in a QVariant): `rows` is a list of {kind, label, value,
// chips: [{label, url}]} with kind one of "studios", "genres", "file",
// "address", "spec", "added", "played", "links". Dates follow the app's
// resolved date-time locale unless `dateLocale` is set.
class MediaInfoRows : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QVariant item READ item WRITE setItem NOTIFY changed)
    Q_PROPERTY(QString localeName READ localeName WRITE setLocaleName NOTIFY changed)
    Q_PROPERTY(QString dateLocale READ dateLocale WRITE setDateLocale NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QVariantList rows READ rows NOTIFY changed)
    // The font of the row labels and the size factor: the label column's width.
    Q_PROPERTY(QFont labelFont READ labelFont WRITE setLabelFont NOTIFY changed)
    Q_PROPERTY(double sizeFactor READ sizeFactor WRITE setSizeFactor NOTIFY changed)
    Q_PROPERTY(double labelColumnWidth READ labelColumnWidth NOTIFY changed)
public:
    explicit MediaInfoRows(QObject* parent = nullptr);

    QVariant item() const { return _item; }
    void setItem(const QVariant& item);
    QString localeName() const { return _localeName; }
    void setLocaleName(const QString& name);
    // The set locale, else the app's resolved one, else the interface's.
    QString dateLocale() const;
    void setDateLocale(const QString& locale);
    bool shown() const;
    QVariantList rows() const;
    QFont labelFont() const { return _labelFont; }
    void setLabelFont(const QFont& font);
    double sizeFactor() const { return _sizeFactor; }
    void setSizeFactor(double factor);
    double labelColumnWidth() const;

    Q_INVOKABLE bool hasArrows(double windowWidth) const;
    // A negative viewport means the row is not laid out yet.
    Q_INVOKABLE double scrollStep(double viewport, double scale) const;
    Q_INVOKABLE double scrollTarget(double offset, double maxOffset, double step, bool right) const;

Q_SIGNALS:
    void changed();

private:
    QVariant _item;
    QString _localeName = QStringLiteral("en");
    QString _dateLocale;
    ResolvedDateTimeLocaleNotifier* _resolved = nullptr;
    QFont _labelFont;
    double _sizeFactor = 1.0;
};
