#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// The fixed colours and sizes of the detail page's title, facts, overview and
// selector pieces (they draw light on the dark backdrop whatever the theme),
// and the one text rule of the tagline line.
class DetailStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor titleText READ titleText CONSTANT)
    Q_PROPERTY(QColor softText READ softText CONSTANT)
    Q_PROPERTY(QColor chipFill READ chipFill CONSTANT)
    Q_PROPERTY(QColor chipBorder READ chipBorder CONSTANT)
    Q_PROPERTY(QColor dot READ dot CONSTANT)
    Q_PROPERTY(QColor rating READ rating CONSTANT)
    Q_PROPERTY(QColor overviewText READ overviewText CONSTANT)
    Q_PROPERTY(QColor desktopOverviewText READ desktopOverviewText CONSTANT)
    Q_PROPERTY(QColor selectorBackground READ selectorBackground CONSTANT)
    Q_PROPERTY(QColor selectorCaption READ selectorCaption CONSTANT)
    Q_PROPERTY(QColor selectorDetail READ selectorDetail CONSTANT)
    // The page: its background, the poster box and its fallback icon, the
    // chapter chips, the server row.
    Q_PROPERTY(QColor pageBackground READ pageBackground CONSTANT)
    Q_PROPERTY(QColor posterFill READ posterFill CONSTANT)
    Q_PROPERTY(QColor fallbackIcon READ fallbackIcon CONSTANT)
    Q_PROPERTY(QColor chapterFill READ chapterFill CONSTANT)
    Q_PROPERTY(QColor chapterBorder READ chapterBorder CONSTANT)
    Q_PROPERTY(QColor chapterIcon READ chapterIcon CONSTANT)
    Q_PROPERTY(QColor chapterTime READ chapterTime CONSTANT)
    Q_PROPERTY(QColor serverIcon READ serverIcon CONSTANT)
    Q_PROPERTY(QColor serverText READ serverText CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QColor pictureFill READ pictureFill CONSTANT)
    Q_PROPERTY(QColor progressTrack READ progressTrack CONSTANT)
    Q_PROPERTY(QColor cardFill READ cardFill CONSTANT)
    Q_PROPERTY(QColor greyText READ greyText CONSTANT)
    Q_PROPERTY(QColor linkBox READ linkBox CONSTANT)
public:
    explicit DetailStyle(QObject* parent = nullptr);

    QColor titleText() const;            // white
    QColor softText() const;             // white at 70 %
    QColor chipFill() const;             // white at 15 %
    QColor chipBorder() const;           // white at 38 %
    QColor dot() const;                  // white at 40 %
    QColor rating() const;               // amber
    QColor overviewText() const;         // 0xFFBDBDBD
    QColor desktopOverviewText() const;  // 0xFFE0E0E0
    QColor selectorBackground() const;   // 0xFF151515
    QColor selectorCaption() const;      // 0xFFBDBDBD
    QColor selectorDetail() const;       // 0xFF9E9E9E
    QColor pageBackground() const;       // 0xFF151515
    QColor posterFill() const;           // 0xFF303030
    QColor fallbackIcon() const;         // white at 24 %
    QColor chapterFill() const;          // white at 10 %
    QColor chapterBorder() const;        // white at 20 %
    QColor chapterIcon() const;          // 0xFFBDBDBD
    QColor chapterTime() const;          // 0xFF9E9E9E
    QColor serverIcon() const;           // 0xFF9E9E9E
    QColor serverText() const;           // 0xFFBDBDBD
    QColor shadow() const;               // black at 30 %
    QColor pictureFill() const;          // black (a backdrop area without its picture)
    QColor progressTrack() const;        // white at 24 %
    QColor cardFill() const;             // 0xFF2A2A2A (a chapter picture's box)
    QColor greyText() const;             // 0xFF9E9E9E
    QColor linkBox() const;              // black at 30 %

    // The gradients of the backdrops, as [{position, color}] from top to bottom:
    // "desktop" (the full-page background: 0xFF151515 at 0.3, 0.6, 0.85 and 1.0),
    // "backdrop" (the phone backdrop: black at 30 %, transparent, black at
    // 50 %, 0xFF151515) and "poster" (into `color`: transparent, then 20 %,
    // 50 %, 80 % and the full colour).
    Q_INVOKABLE QVariantList gradientStops(const QString& kind,
                                           const QColor& color = QColor()) const;

    // The selectors' sizes: capsuleHeight, captionSize, choiceSize, arrowSize,
    // entrySize, entryDetailSize (and the shared menuOffset, entryHeight,
    // checkSlot, checkSize).
    Q_INVOKABLE QVariantMap selectorMetrics(bool compact) const;
    // All taglines on one line, joined by " · ".
    static QString joinTaglines(const QStringList& taglines);
    Q_INVOKABLE QString taglineText(const QStringList& taglines) const {
        return joinTaglines(taglines);
    }
};
