/*
 * Answers layout questions from two inputs: a width passed in by the caller and the process-wide
 * layout mode held by ProcessLayoutMode. The static rules keep no state of their own, and the QML
 * objects delegate to them. The QML wrapper also relays the mode's change signal, so that bindings
 * are evaluated again.
 */
#include "shared/ui/responsive_utils.h"

#include <algorithm>
#include <cmath>

#include "core/providers/layout_mode.h"

namespace {

// The two limits split the widths into mobile, tablet and desktop: 599 is mobile, 600 and 1023 are
// tablet, 1024 is desktop.
constexpr double kMobileBelow = 600;
constexpr double kDesktopFrom = 1024;
constexpr double kScaleFrom = 1400;
constexpr double kMaxScale = 1.3;
constexpr double kTvSafeInset = 60;

// QQuickFlickable::BoundsBehavior
constexpr int kStopAtBounds = 0x0;
constexpr int kDragAndOvershootBounds = 0x3;

}  // namespace

QString toString(DeviceType type) {
    switch (type) {
        case DeviceType::mobile:
            return QStringLiteral("DeviceType.mobile");
        case DeviceType::tablet:
            return QStringLiteral("DeviceType.tablet");
        case DeviceType::desktop:
            return QStringLiteral("DeviceType.desktop");
        case DeviceType::tv:
            return QStringLiteral("DeviceType.tv");
    }
    return QString();
}

QString ResponsiveUtils::layoutMode() {
    return ProcessLayoutMode::instance().mode();
}

void ResponsiveUtils::setLayoutMode(const QString& mode) {
    ProcessLayoutMode::instance().setMode(mode);
}

bool ResponsiveUtils::isMobile(double width) {
    return width < kMobileBelow;  // false for NaN
}

bool ResponsiveUtils::isDesktop(double width) {
    return width >= kDesktopFrom;
}

bool ResponsiveUtils::isTVMode() {
    return ProcessLayoutMode::instance().isTVMode();
}

bool ResponsiveUtils::isTVOrDesktop(double width) {
    return isTVMode() || isDesktop(width);
}

DeviceType ResponsiveUtils::getDeviceType(double width) {
    // TV mode is tested first because it overrides the width: a 500 px window is still a tv.
    if (isTVMode()) {
        return DeviceType::tv;
    }
    // Each comparison with NaN is false, so without this test NaN would fall through to tablet.
    if (std::isnan(width)) {
        return DeviceType::desktop;
    }
    if (isMobile(width)) {
        return DeviceType::mobile;
    }
    if (isDesktop(width)) {
        return DeviceType::desktop;
    }
    return DeviceType::tablet;
}

double ResponsiveUtils::tvScale() {
    return isTVMode() ? 1.25 : 1.0;
}

QMarginsF ResponsiveUtils::getTvSafePadding() {
    if (!isTVMode()) {
        return {};
    }
    return QMarginsF(kTvSafeInset, kTvSafeInset, kTvSafeInset, kTvSafeInset);
}

double ResponsiveUtils::getDesktopScaleFactor(double width) {
    if (!(width > kScaleFrom)) {
        return 1.0;  // also for NaN
    }
    // 1680 gives 1680 / 1400 = 1.2; 2100 would give 1.5 and is held at 1.3, the value reached from
    // 1820 on.
    return std::min(width / kScaleFrom, kMaxScale);
}

ResponsiveUtilsQml::ResponsiveUtilsQml(QObject* parent) : QObject(parent) {
    // One signal notifies all four properties, since each of them is derived from the layout mode.
    connect(&ProcessLayoutMode::instance(), &ProcessLayoutMode::modeChanged, this,
            &ResponsiveUtilsQml::layoutModeChanged);
}

QString ResponsiveUtilsQml::deviceType(double width) const {
    // Cuts the prefix off the shared name, so "DeviceType.tv" becomes "tv"; the prefix here must
    // match the one toString() writes.
    return toString(ResponsiveUtils::getDeviceType(width)).mid(int(qstrlen("DeviceType.")));
}

bool AppScrollBehavior::clampsOverscroll(double width) {
    return ResponsiveUtils::isMobile(width);
}

int AppScrollBehavior::boundsBehavior(double width) const {
    return clampsOverscroll(width) ? kStopAtBounds : kDragAndOvershootBounds;
}

#include "moc_responsive_utils.cpp"
