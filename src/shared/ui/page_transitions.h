#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QString>

// The four ways a page arrives on the root stack, with their times:
//
// | route        | motion                                        | forward | back | opaque |
// |--------------|-----------------------------------------------|---------|------|--------|
// | sharedAxis   | horizontal shared axis                        | 300     | 300  | yes    |
// | fadeThrough  | fade through                                  | 300     | 300  | yes    |
// | player       | fade in, zoom from 0.95 (ease-out cubic)      | 350     | 300  | no     |
// | enterPlayer  | below 600 px a slide from the right, else as  | 280     | 280  | no     |
// |              | player; ease-out cubic                         |         |      |        |
//
// Drill-down pages take the shared axis, the settings and search pages the
// fade through, the in-app player page the player entry, and the player
// replacing itself with another episode the player route. The phone-width
// test of the player entry looks at the window's width only, whatever the
// layout mode.
class PageTransitions : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    enum Route { SharedAxis, FadeThrough, Player, EnterPlayer };
    Q_ENUM(Route)

    struct Spec {
        int forwardMs = 300;
        int backMs = 300;
        bool opaque = true;
        // "sharedAxis", "fadeThrough", "fadeZoom" or "slide".
        QString motion;
        bool operator==(const Spec&) const = default;
    };

    explicit PageTransitions(QObject* parent = nullptr);

    static Spec spec(Route route, double windowWidth);

    Q_INVOKABLE int forwardMs(int route) const { return spec(Route(route), 1280).forwardMs; }
    Q_INVOKABLE int backMs(int route) const { return spec(Route(route), 1280).backMs; }
    Q_INVOKABLE bool opaque(int route) const { return spec(Route(route), 1280).opaque; }
    Q_INVOKABLE QString motion(int route, double windowWidth) const {
        return spec(Route(route), windowWidth).motion;
    }
};
