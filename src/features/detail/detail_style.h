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
