#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>

// The fixed colours of the login page and the server picker: the brand green
// (which does not follow the accent setting), the reds of errors and
// deletions, the greys of secondary labels and avatars, and the dark ink of
// a control whose TV highlight (white) holds the focus.
class AuthStyle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor brandGreen READ brandGreen CONSTANT)
    Q_PROPERTY(QColor brandGlow READ brandGlow CONSTANT)
    Q_PROPERTY(QColor brandBorder READ brandBorder CONSTANT)
    Q_PROPERTY(QColor currentBorder READ currentBorder CONSTANT)
    Q_PROPERTY(QColor statusGlow READ statusGlow CONSTANT)
    Q_PROPERTY(QColor statusIdle READ statusIdle CONSTANT)
    Q_PROPERTY(QColor focusedCardBorder READ focusedCardBorder CONSTANT)
    Q_PROPERTY(QColor error READ error CONSTANT)
    Q_PROPERTY(QColor errorFill READ errorFill CONSTANT)
    Q_PROPERTY(QColor dangerAccent READ dangerAccent CONSTANT)
    Q_PROPERTY(QColor errorBorder READ errorBorder CONSTANT)
    Q_PROPERTY(QColor grey READ grey CONSTANT)
    Q_PROPERTY(QColor cardBorder READ cardBorder CONSTANT)
    Q_PROPERTY(QColor tileFill READ tileFill CONSTANT)
    Q_PROPERTY(QColor avatarFill READ avatarFill CONSTANT)
    Q_PROPERTY(QColor onAvatar READ onAvatar CONSTANT)
    Q_PROPERTY(QColor onAccent READ onAccent CONSTANT)
    Q_PROPERTY(QColor focusedInk READ focusedInk CONSTANT)
    Q_PROPERTY(QColor focusedInkMuted READ focusedInkMuted CONSTANT)
    Q_PROPERTY(QColor focusedButton READ focusedButton CONSTANT)
    Q_PROPERTY(QColor gradientEnd READ gradientEnd CONSTANT)
    Q_PROPERTY(QColor lightPage READ lightPage CONSTANT)
public:
    explicit AuthStyle(QObject* parent = nullptr);

    static QColor brandGreen();         // 0xFF52B54B
    static QColor brandGlow();          // brand green at 30 %
    static QColor brandBorder();        // brand green at 30 %
    static QColor currentBorder();      // brand green at 65 %
    static QColor statusGlow();         // brand green at 70 %
    static QColor statusIdle();         // white at 18 %
    static QColor focusedCardBorder();  // white at 25 %
    static QColor error();              // red
    static QColor errorFill();          // red at 10 %
    static QColor dangerAccent();       // the red accent of a destructive confirmation
    static QColor errorBorder();        // red at 30 %
    static QColor grey();
    static QColor cardBorder();       // grey at 30 %
    static QColor tileFill();         // grey at 20 %
    static QColor avatarFill();       // dark grey
    static QColor onAvatar();         // white
    static QColor onAccent();         // white
    static QColor focusedInk();       // black at 87 %
    static QColor focusedInkMuted();  // black at 54 %
    static QColor focusedButton();    // white
    static QColor gradientEnd();      // black
    static QColor lightPage();        // white
};
