#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QString>

// The fixed colours of the episode cards, the episode search box, the season
// chips and the stream cards, and their theme-dependent tones (taken from the
// theme's name: "appletv" first, then "light", then every other theme).
class EpisodePalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The thumbnail's box without a picture, and its play-circle icon (white at 24 %).
    Q_PROPERTY(QColor pictureBox READ pictureBox CONSTANT)
    Q_PROPERTY(QColor pictureIcon READ pictureIcon CONSTANT)
    // The hover layer (black at 60 %) and a toggle's box (black at 50 %).
    Q_PROPERTY(QColor hoverLayer READ hoverLayer CONSTANT)
    Q_PROPERTY(QColor toggleBox READ toggleBox CONSTANT)
    // The badge heart and the hover layer's filled heart.
    Q_PROPERTY(QColor badgeRed READ badgeRed CONSTANT)
    Q_PROPERTY(QColor toggleRed READ toggleRed CONSTANT)
    Q_PROPERTY(QColor green READ green CONSTANT)
    // Texts of a card that does not follow the theme.
    Q_PROPERTY(QColor fixedOverview READ fixedOverview CONSTANT)
    Q_PROPERTY(QColor fixedMeta READ fixedMeta CONSTANT)
    Q_PROPERTY(QColor fixedSeparator READ fixedSeparator CONSTANT)
    // The search box without theme colours.
    Q_PROPERTY(QColor fixedFieldFill READ fixedFieldFill CONSTANT)
    Q_PROPERTY(QColor fixedFieldOutline READ fixedFieldOutline CONSTANT)
    Q_PROPERTY(QColor fixedFieldIcon READ fixedFieldIcon CONSTANT)
    // A season chip not chosen, without theme colours (white at 10 % and 70 %).
    Q_PROPERTY(QColor fixedChipFill READ fixedChipFill CONSTANT)
    Q_PROPERTY(QColor fixedChipText READ fixedChipText CONSTANT)
    // The stream card: fill white at 8 %, border white at 20 %, icon and value
    // white at 70 %, label grey.
    Q_PROPERTY(QColor streamFill READ streamFill CONSTANT)
    Q_PROPERTY(QColor streamBorder READ streamBorder CONSTANT)
    Q_PROPERTY(QColor streamSoft READ streamSoft CONSTANT)
    Q_PROPERTY(QColor streamLabel READ streamLabel CONSTANT)
    // The seasons section's unplayed badge.
    Q_PROPERTY(QColor unplayedBlue READ unplayedBlue CONSTANT)
public:
    using QObject::QObject;

    static QColor pictureBox();
    static QColor pictureIcon();
    static QColor hoverLayer();
    static QColor toggleBox();
    static QColor badgeRed();
    static QColor toggleRed();
    static QColor green();
    static QColor fixedOverview();
    static QColor fixedMeta();
    static QColor fixedSeparator();
    static QColor fixedFieldFill();
    static QColor fixedFieldOutline();
    static QColor fixedFieldIcon();
    static QColor fixedChipFill();
    static QColor fixedChipText();
    static QColor streamFill();
    static QColor streamBorder();
    static QColor streamSoft();
    static QColor streamLabel();
    static QColor unplayedBlue();

    // Black at 38 % ("appletv"), 0xFF999999 ("light"), else 0xFF666666: the
    // meta line's separator and the search box's icon and hint.
    Q_INVOKABLE static QColor mutedTone(const QString& themeName);
    // 0xDE000000, 0xFF212121, else white: the primary text of a themed card.
    Q_INVOKABLE static QColor strongText(const QString& themeName);
    // The search box's fill with theme colours: 0x80FFFFFF, 0xFFF5F5F5, else 0xFF0F0F0F.
    Q_INVOKABLE static QColor fieldFill(const QString& themeName);
};
