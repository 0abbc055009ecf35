#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>

// What a page scaffold puts behind its page, as one table over the active
// theme (from the theme flags), the scaffold's `loadBackdrops` and the
// backdrop switch of the display settings:
//
// | theme                                | loadBackdrops | backdrops | behind the page |
// |--------------------------------------|---------------|-----------|-----------------------------|
// | appletv, blueradiance, superman, wmc | either        | on        | backdrop, theme bg at 85 % |
// | appletv, blueradiance, superman, wmc | either        | off       | theme bg | | dark, light
// (any other)              | on            | on        | backdrop                    | | dark,
// light (any other)              | on            | off       | fill of darkBackground      | |
// dark, light (any other)              | off           | either    | nothing: the page alone     |
//
// and the veil over a backdrop picture, by theme.
class BackdropPlan : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool loadBackdrops READ loadBackdrops WRITE setLoadBackdrops NOTIFY changed)
    Q_PROPERTY(bool backdropsEnabled READ backdropsEnabled WRITE setBackdropsEnabled NOTIFY changed)
    // The theme the flags name: "appletv", "blueradiance", "superman", "wmc",
    // "light" or "dark".
    Q_PROPERTY(QString theme READ theme NOTIFY changed)
    Q_PROPERTY(bool pageAlone READ pageAlone NOTIFY changed)
    // The ThemeBackground kind drawn ("none" for no theme background).
    Q_PROPERTY(QString themeBackground READ themeBackground NOTIFY changed)
    Q_PROPERTY(double themeBackgroundOpacity READ themeBackgroundOpacity NOTIFY changed)
    Q_PROPERTY(bool showBackdrop READ showBackdrop NOTIFY changed)
    Q_PROPERTY(bool showPageFill READ showPageFill NOTIFY changed)
public:
    struct Layers {
        bool pageAlone = false;
        QString themeBackground = QStringLiteral("none");
        double themeBackgroundOpacity = 1.0;
        bool showBackdrop = false;
        bool showPageFill = false;

        bool operator==(const Layers&) const = default;
    };

    // The veil over a backdrop picture: from top to bottom a gradient of the
    // base colour at the stops' opacities (none for a flat veil), then one
    // flat layer of the base colour at `flatOpacity`.
    struct Veil {
        QColor base;
        QList<QPair<double, double>> stops;  // (position, opacity)
        double flatOpacity = 0;

        bool operator==(const Veil&) const = default;
    };

    explicit BackdropPlan(QObject* parent = nullptr);

    static Layers layersFor(const QString& theme, bool loadBackdrops, bool backdropsEnabled);
    static Veil veilFor(const QString& theme);
    // The active theme by the process's theme flags.
    static QString activeTheme();

    bool loadBackdrops() const { return _loadBackdrops; }
    void setLoadBackdrops(bool value);
    bool backdropsEnabled() const { return _backdropsEnabled; }
    void setBackdropsEnabled(bool value);
    QString theme() const { return _theme; }
    bool pageAlone() const { return _layers.pageAlone; }
    QString themeBackground() const { return _layers.themeBackground; }
    double themeBackgroundOpacity() const { return _layers.themeBackgroundOpacity; }
    bool showBackdrop() const { return _layers.showBackdrop; }
    bool showPageFill() const { return _layers.showPageFill; }

Q_SIGNALS:
    void changed();

private:
    void refresh();

    bool _loadBackdrops = false;
    bool _backdropsEnabled = false;
    QString _theme = QStringLiteral("dark");
    Layers _layers = layersFor(_theme, false, false);
};
