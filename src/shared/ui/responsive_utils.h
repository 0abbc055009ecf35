#pragma once

#include <QtQml/qqmlregistration.h>
#include <QMarginsF>
#include <QObject>
#include <QString>

class QJSEngine;
class QQmlEngine;

enum class DeviceType { mobile, tablet, desktop, tv };

// "DeviceType." followed by the value's name ("DeviceType.tv").
QString toString(DeviceType type);

// The layout rules of the whole app, by the logical width of the view that
// asks (its window's or item's width), and the TV mode of the process. The
// thresholds have no hysteresis: a window resized across 600 or 1024 changes
// layout at once. A width that is not a number counts as neither mobile nor
// desktop, and as a desktop device.
class ResponsiveUtils {
public:
    ResponsiveUtils() = delete;

    static QString layoutMode();
    // Start-up (from "layout_mode") and the display settings page.
    static void setLayoutMode(const QString& mode);

    static bool isMobile(double width);
    static bool isDesktop(double width);
    // Exactly when the layout mode is "tv"; "desktop" and "auto" alike give false.
    static bool isTVMode();
    static bool isTVOrDesktop(double width);
    static DeviceType getDeviceType(double width);
    static double tvScale();
    static QMarginsF getTvSafePadding();
    // 1.0 up to 1400, then width / 1400, at most 1.3.
    static double getDesktopScaleFactor(double width);
};

// The QML face of the rules: bind to `tvMode` and `layoutMode` (they notify
// their changes) and call the width rules with the width of the asking item,
// so that the binding follows the width.
class ResponsiveUtilsQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(ResponsiveUtils)
    QML_SINGLETON
    Q_PROPERTY(QString layoutMode READ layoutMode WRITE setLayoutMode NOTIFY layoutModeChanged)
    Q_PROPERTY(bool tvMode READ tvMode NOTIFY layoutModeChanged)
    Q_PROPERTY(double tvScale READ tvScale NOTIFY layoutModeChanged)
    // The TV safe inset on every side: 60 in TV mode, else 0.
    Q_PROPERTY(double tvSafePadding READ tvSafePadding NOTIFY layoutModeChanged)
public:
    explicit ResponsiveUtilsQml(QObject* parent = nullptr);

    QString layoutMode() const { return ResponsiveUtils::layoutMode(); }
    void setLayoutMode(const QString& mode) { ResponsiveUtils::setLayoutMode(mode); }
    bool tvMode() const { return ResponsiveUtils::isTVMode(); }
    double tvScale() const { return ResponsiveUtils::tvScale(); }
    double tvSafePadding() const { return ResponsiveUtils::getTvSafePadding().left(); }

    Q_INVOKABLE bool isMobile(double width) const { return ResponsiveUtils::isMobile(width); }
    Q_INVOKABLE bool isDesktop(double width) const { return ResponsiveUtils::isDesktop(width); }
    Q_INVOKABLE bool isTVOrDesktop(double width) const {
        return ResponsiveUtils::isTVOrDesktop(width);
    }
    // "mobile", "tablet", "desktop" or "tv".
    Q_INVOKABLE QString deviceType(double width) const;
    Q_INVOKABLE double desktopScaleFactor(double width) const {
        return ResponsiveUtils::getDesktopScaleFactor(width);
    }

Q_SIGNALS:
    void layoutModeChanged();
};

// The app's scroll behaviour: no overscroll on phone-sized widths.
class AppScrollBehavior : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
public:
    using QObject::QObject;

    // Below 600 the content stops at its edges; otherwise the toolkit's own
    // behaviour of the platform.
    static bool clampsOverscroll(double width);
    // A Flickable's boundsBehavior for the width: StopAtBounds below 600,
    // else DragAndOvershootBounds (Flickable's default).
    Q_INVOKABLE int boundsBehavior(double width) const;
};
