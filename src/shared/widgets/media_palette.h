#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

// The fixed colours of the item buttons, hover layers, menus, cards and
// stock controls (they do not follow the theme).
class MediaPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    // The filled heart and the played check.
    Q_PROPERTY(QColor favoriteRed READ favoriteRed CONSTANT)
    Q_PROPERTY(QColor playedGreen READ playedGreen CONSTANT)
    Q_PROPERTY(QColor white READ white CONSTANT)
    // A round button at rest (black at 40 %) and under the pointer (white at 20 %).
    Q_PROPERTY(QColor buttonRest READ buttonRest CONSTANT)
    Q_PROPERTY(QColor buttonHover READ buttonHover CONSTANT)
    // Black at 87 %: a focused TV button's icon and label.
    Q_PROPERTY(QColor buttonFocusedContent READ buttonFocusedContent CONSTANT)
    // Black at 87 % (0xDD000000): a focused TV row's, tab's or chip's texts.
    Q_PROPERTY(QColor focusedContent READ focusedContent CONSTANT)
    // Black at 54 % (0x8A000000): a focused TV toggle's subtitle.
    Q_PROPERTY(QColor focusedSubtitle READ focusedSubtitle CONSTANT)
    // The item layer (black at 60 %) and the library layer (black at 40 %).
    Q_PROPERTY(QColor itemLayer READ itemLayer CONSTANT)
    Q_PROPERTY(QColor libraryLayer READ libraryLayer CONSTANT)
    // The badges and the resume circle (black at 54 %), the rating star.
    Q_PROPERTY(QColor badge READ badge CONSTANT)
    Q_PROPERTY(QColor ratingStar READ ratingStar CONSTANT)
    // Behind the progress line (black at 45 %).
    Q_PROPERTY(QColor progressTrack READ progressTrack CONSTANT)
    // Under a card's picture.
    Q_PROPERTY(QColor pictureFill READ pictureFill CONSTANT)
    // The placeholder's and the broken picture's icon (white at 24 %).
    Q_PROPERTY(QColor placeholderIcon READ placeholderIcon CONSTANT)
    // A menu's dividers (white at 10 %), the "Play with" heading and the players' icon.
    Q_PROPERTY(QColor menuDivider READ menuDivider CONSTANT)
    Q_PROPERTY(QColor menuHeading READ menuHeading CONSTANT)
    Q_PROPERTY(QColor playerIcon READ playerIcon CONSTANT)
    // The TV slider's focused thumb.
    Q_PROPERTY(QColor sliderFocusThumb READ sliderFocusThumb CONSTANT)
    // The capsule toggle's knob.
    Q_PROPERTY(QColor toggleKnob READ toggleKnob CONSTANT)
    // A selected tab's label.
    Q_PROPERTY(QColor selectedTabLabel READ selectedTabLabel CONSTANT)
public:
    explicit MediaPalette(QObject* parent = nullptr);

    static QColor favoriteRed();
    static QColor playedGreen();
    static QColor white();
    static QColor buttonRest();
    static QColor buttonHover();
    static QColor buttonFocusedContent();
    static QColor focusedContent();
    static QColor focusedSubtitle();
    static QColor itemLayer();
    static QColor libraryLayer();
    static QColor badge();
    static QColor ratingStar();
    static QColor progressTrack();
    static QColor pictureFill();
    static QColor placeholderIcon();
    static QColor menuDivider();
    static QColor menuHeading();
    static QColor playerIcon();
    static QColor sliderFocusThumb();
    static QColor toggleKnob();
    static QColor selectedTabLabel();
};
