/*
 * Turns window, trigger and content sizes into the kind and rectangle of a popup, keeping no
 * state, so equal inputs give equal results. Choosing the presentation and computing the placement
 * are separate calls, and neither checks the other. Placement settles the size first and the
 * position second, because the far bound depends on the final width and height. The QML class at
 * the end adapts arguments that cannot be optional and forwards to the same arithmetic.
 */
#include "shared/widgets/popup_geometry.h"

#include <algorithm>
#include <cmath>

#include "shared/ui/responsive_utils.h"

namespace {

constexpr double kMobileDialogShare = 0.88;
constexpr double kDialogShare = 0.92;
constexpr double kHeightShare = 0.88;
constexpr double kAboveHeightShare = 0.65;
constexpr double kAboveEdge = 8;
constexpr double kAboveGap = 8;
constexpr double kBelowGap = 4;
constexpr double kBelowBottom = 16;
constexpr double kBelowEdge = 4;

// std::clamp with a range that may be empty: the lower bound wins.
double clampLow(double value, double low, double high) {
    // For a range of 8 to -4 this returns 8, whereas std::clamp has undefined behaviour when the
    // bounds are reversed.
    return std::max(low, std::min(value, high));
}

}  // namespace

QString toString(PopupPresentation presentation) {
    switch (presentation) {
        case PopupPresentation::anchoredMenu:
            return QStringLiteral("anchoredMenu");
        case PopupPresentation::centredDialog:
            return QStringLiteral("centredDialog");
        case PopupPresentation::bottomSheet:
            return QStringLiteral("bottomSheet");
    }
    // Reached only by a value outside the enumerators, since each case returns.
    return QString();
}

PopupPresentation PopupGeometry::presentation(bool menuVariant, bool hasTrigger, double windowWidth,
                                              bool mobileSheet, bool noMobileSheet) {
    // The trigger is required because it gives the menu its anchor. A menu without one falls
    // through, becoming a centred dialog on a wide window.
    if (menuVariant && hasTrigger && (ResponsiveUtils::isDesktop(windowWidth) || noMobileSheet))
        return PopupPresentation::anchoredMenu;
    // What passes this test is a mobile window with either a menu or a dialog that asked for
    // mobileSheet. A menu becomes a sheet there even when mobileSheet is false.
    if (!ResponsiveUtils::isMobile(windowWidth) || (!menuVariant && !mobileSheet) || noMobileSheet)
        return PopupPresentation::centredDialog;
    return PopupPresentation::bottomSheet;
}

double PopupGeometry::dialogWidth(std::optional<double> width, double windowWidth) {
    const double share = ResponsiveUtils::isMobile(windowWidth) ? kMobileDialogShare : kDialogShare;
    // On a mobile window 400 wide the default 600 is cut to 352, while a requested 300 stays 300.
    return clampLow(width.value_or(kDefaultDialogWidth), 0, share * windowWidth);
}

double PopupGeometry::dialogMaxHeight(double availableHeight) {
    return std::max(0.0, kHeightShare * availableHeight);
}

QRectF PopupGeometry::dialogRect(QSizeF surface, QSizeF window) {
    return QRectF((window.width() - surface.width()) / 2, (window.height() - surface.height()) / 2,
                  surface.width(), surface.height());
}

QRectF PopupGeometry::menuAnchor(QPointF trigger, std::optional<QSizeF> triggerSize) {
    const double bottom = trigger.y() + (triggerSize ? triggerSize->height() : 0.0);
    return QRectF(trigger.x(), bottom, kMenuAnchorWidth, kMenuAnchorHeight);
}

double PopupGeometry::menuWidth(double contentWidth) {
    // Rounding up keeps a fractional content width from losing its last part of a pixel: 150.2
    // gives 151. Content of 90 is widened to 112.
    return std::clamp(std::ceil(contentWidth), kMenuMinWidth, kMenuMaxWidth);
}

QRectF PopupGeometry::anchoredMenu(QPointF trigger, std::optional<QSizeF> triggerSize,
                                   QSizeF content, QSizeF window) {
    const QRectF anchor = menuAnchor(trigger, triggerSize);
    // A window narrower than the menu's minimum wins over that minimum, so the menu never exceeds
    // the window.
    const double width = std::min(menuWidth(content.width()), std::max(0.0, window.width()));
    const double height =
        std::min(content.height(), std::max(0.0, window.height() - 2 * kMenuEdge));
    // With a window 1000 wide and a menu 280 wide the largest x is 712, so a trigger at 900 opens
    // the menu at 712.
    const double x = clampLow(anchor.x(), kMenuEdge, window.width() - width - kMenuEdge);
    const double y = clampLow(anchor.y(), kMenuEdge, window.height() - height - kMenuEdge);
    // In a tight window the edge margin gives way before the menu overflows. A 280 menu in a 284
    // window gets x = 8 from the step above, and this reduces it to 4.
    return QRectF(std::max(0.0, std::min(x, window.width() - width)),
                  std::max(0.0, std::min(y, window.height() - height)), width, height);
}

double PopupGeometry::sheetHeight(bool mobileSheet, double contentHeight, double availableHeight) {
    const double most = mobileSheet ? kHeightShare * availableHeight : availableHeight;
    // A content that tells no height of its own gets the whole sheet.
    if (mobileSheet && contentHeight <= 0)
        return most;
    // Without mobileSheet, content of no height still leaves the 20 pixels of the drag handle,
    // limited by the available height.
    return std::min(kDragHandleArea + std::max(0.0, contentHeight), most);
}

double PopupGeometry::belowSheetHeight(double contentHeight, double availableHeight) {
    // Both shares multiply: 800 available gives 0.88 * 0.5625 * 800 = 396.
    const double most = kHeightShare * kModalSheetShare * availableHeight;
    if (contentHeight <= 0)
        return most;
    return std::min(kDragHandleArea + contentHeight, most);
}

double PopupGeometry::aboveMaxHeight(QSizeF screen) {
    return kAboveHeightShare * screen.height();
}

QRectF PopupGeometry::above(QPointF trigger, QSizeF triggerSize, QSizeF screen, QSizeF window,
                            QSizeF content, double maxWidth, double topSafeInset) {
    const double anchorX = trigger.x() + triggerSize.width() / 2;
    // Measured upwards from the bottom of the screen. When screen and window are equally high the
    // heights cancel out below: a trigger at y 500 and a menu 200 high give a top of 292.
    const double bottomOffset = screen.height() - trigger.y() + kAboveGap;
    const double minTop = topSafeInset + kAboveEdge;
    const double width = std::max(0.0, std::min({content.width(), maxWidth, window.width()}));
    const double height = std::max(0.0, std::min(content.height(), aboveMaxHeight(screen)));
    // The upper bound is raised to at least the edge, because std::clamp needs ordered bounds even
    // when the menu is wider than the window.
    const double left = std::clamp(anchorX - width / 2, kAboveEdge,
                                   std::max(kAboveEdge, window.width() - width - kAboveEdge));
    const double top = std::max(minTop, window.height() - bottomOffset - height);
    return QRectF(left, top, width, height);
}

QRectF PopupGeometry::below(QPointF trigger, QSizeF triggerSize, double width, QSizeF window) {
    const double top = trigger.y() + triggerSize.height() + kBelowGap;
    // The panel fills the space that is left instead of following its content. In a window 800
    // high, a trigger ending at 700 gives top 704 and height 80.
    const double height =
        std::clamp(window.height() - top - kBelowBottom, 0.0, std::max(0.0, window.height()));
    // Never below the edge, which keeps the clamp of left valid. A window 400 wide and a panel of
    // 300 give 96, so a trigger centred at 350 yields 96 instead of 200.
    const double upper = std::clamp(window.width() - width - kBelowEdge, kBelowEdge,
                                    std::max(kBelowEdge, window.width()));
    const double left =
        std::clamp(trigger.x() + triggerSize.width() / 2 - width / 2, kBelowEdge, upper);
    return QRectF(left, top, width, height);
}

QString PopupGeometryQml::presentation(bool menuVariant, bool hasTrigger, double windowWidth,
                                       bool mobileSheet, bool noMobileSheet) const {
    return toString(PopupGeometry::presentation(menuVariant, hasTrigger, windowWidth, mobileSheet,
                                                noMobileSheet));
}

double PopupGeometryQml::dialogWidth(double width, double windowWidth) const {
    // An infinite width counts as absent too and falls back to the default.
    const bool given = std::isfinite(width) && width > 0;
    return PopupGeometry::dialogWidth(given ? std::optional<double>(width) : std::nullopt,
                                      windowWidth);
}

QRectF PopupGeometryQml::anchoredMenu(QPointF trigger, QSizeF triggerSize, QSizeF content,
                                      QSizeF window) const {
    const bool sized = triggerSize.width() > 0 || triggerSize.height() > 0;
    return PopupGeometry::anchoredMenu(
        trigger, sized ? std::optional<QSizeF>(triggerSize) : std::nullopt, content, window);
}

#include "moc_popup_geometry.cpp"
