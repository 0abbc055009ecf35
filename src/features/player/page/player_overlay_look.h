/*
 * Gives QML one singleton of constant colours and sizes. Colours come from static getters and
 * sizes from int members bound with MEMBER. Each property is CONSTANT, so a binding reads its
 * value without a change signal, and a value altered at run time would not reach the bindings.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

// The fixed colours and sizes of the player's overlays: the picture's
// surroundings stay black and its texts white whatever the app's theme.
class PlayerOverlayLook : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor picture READ picture CONSTANT)
    Q_PROPERTY(QColor backdropScrim READ backdropScrim CONSTANT)
    Q_PROPERTY(QColor box READ box CONSTANT)
    Q_PROPERTY(QColor content READ content CONSTANT)
    Q_PROPERTY(QColor errorIcon READ errorIcon CONSTANT)
    Q_PROPERTY(QColor boxText READ boxText CONSTANT)
    Q_PROPERTY(QColor playButtonFill READ playButtonFill CONSTANT)
    Q_PROPERTY(QColor button READ button CONSTANT)
    Q_PROPERTY(int errorIconSize MEMBER kErrorIconSize CONSTANT)
    Q_PROPERTY(int errorTextGap MEMBER kErrorTextGap CONSTANT)
    Q_PROPERTY(int errorButtonsGap MEMBER kErrorButtonsGap CONSTANT)
    Q_PROPERTY(int buttonGap MEMBER kButtonGap CONSTANT)
    Q_PROPERTY(int boxPadding MEMBER kBoxPadding CONSTANT)
    Q_PROPERTY(int boxRadius MEMBER kBoxRadius CONSTANT)
    Q_PROPERTY(int spinnerStroke MEMBER kSpinnerStroke CONSTANT)
    Q_PROPERTY(int spinnerSize MEMBER kSpinnerSize CONSTANT)
    Q_PROPERTY(int boxTextGap MEMBER kBoxTextGap CONSTANT)
    Q_PROPERTY(int episodeLabelSize MEMBER kEpisodeLabelSize CONSTANT)
    Q_PROPERTY(int controlsFadeMs MEMBER kControlsFadeMs CONSTANT)
public:
    using QObject::QObject;

    static QColor picture() { return QColor(0, 0, 0); }
    // The fourth argument is opacity out of 255: 102 / 255 is 0.4, so the picture shows through at
    // 60 percent.
    static QColor backdropScrim() { return QColor(0, 0, 0, 102); }
    static QColor box() { return QColor(0, 0, 0, 128); }
    static QColor content() { return QColor(255, 255, 255); }
    static QColor errorIcon() { return QColor(255, 255, 255, 138); }
    // White at 179 / 255, about 70 percent, which is stronger than the error icon's 138 / 255,
    // about 54 percent.
    static QColor boxText() { return QColor(255, 255, 255, 179); }
    static QColor playButtonFill() { return QColor(255, 255, 255, 38); }
    static QColor button() { return QColor(255, 255, 255, 31); }

    // These stay ordinary members, not static constants, because MEMBER reads them through the
    // object.
    int kErrorIconSize = 48;
    int kErrorTextGap = 16;
    int kErrorButtonsGap = 24;
    int kButtonGap = 12;
    int kBoxPadding = 24;
    int kBoxRadius = 8;
    int kSpinnerStroke = 3;
    int kSpinnerSize = 36;
    int kBoxTextGap = 12;
    int kEpisodeLabelSize = 13;
    int kControlsFadeMs = 300;
};
