#pragma once

#include <QtQml/qqmlregistration.h>
#include <QObject>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <optional>

// How ZirvPopup.show presents its content.
enum class PopupPresentation { anchoredMenu, centredDialog, bottomSheet };

QString toString(PopupPresentation presentation);

// Where each modal surface goes, as plain arithmetic over window-local
// logical pixels (the overlay's coordinates): the presentation choice, the
// centred dialog's clamps, the anchored menu's rectangle, the sheet's height
// and the placement of the menu above a trigger and of the panel below one.
// The QML surfaces only bind to these.
struct PopupGeometry {
    static constexpr double kDefaultDialogWidth = 600;
    static constexpr double kMenuAnchorWidth = 280;
    static constexpr double kMenuAnchorHeight = 400;
    // The anchored menu's own sizing: between these widths, and this far from
    // the window's edges when it has to be moved back inside.
    static constexpr double kMenuMinWidth = 112;
    static constexpr double kMenuMaxWidth = 280;
    static constexpr double kMenuEdge = 8;
    // The drag handle of a sheet: 8 px above a 4 px bar, 8 px below it.
    static constexpr double kDragHandleArea = 20;
    // The share of the window a modal bottom sheet of the toolkit may take.
    static constexpr double kModalSheetShare = 9.0 / 16.0;

    // Menu with a trigger on a desktop width (or with noMobileSheet): the
    // anchored menu; a width that is not mobile, a plain dialog or
    // noMobileSheet: the centred dialog; otherwise the bottom sheet.
    static PopupPresentation presentation(bool menuVariant, bool hasTrigger, double windowWidth,
                                          bool mobileSheet, bool noMobileSheet);

    // The centred surface's width: `width` (600 when absent) within 0 and
    // 88 % of a mobile window's width, 92 % of any other.
    static double dialogWidth(std::optional<double> width, double windowWidth);
    // At most 88 % of the available height.
    static double dialogMaxHeight(double availableHeight);
    // Centred in the window.
    static QRectF dialogRect(QSizeF surface, QSizeF window);

    // The anchor of the menu: its left edge at the trigger's x, its top at
    // the trigger's bottom (the trigger's y when there is no size).
    static QRectF menuAnchor(QPointF trigger, std::optional<QSizeF> triggerSize);
    // The menu opens at the anchor's top-left corner and grows right and
    // down; one that would overflow is moved back inside the window, 8 px
    // from its edges (never above or left of them).
    static QRectF anchoredMenu(QPointF trigger, std::optional<QSizeF> triggerSize, QSizeF content,
                               QSizeF window);
    static double menuWidth(double contentWidth);

    // The drag handle plus the content, at most 88 % of the available height
    // with mobileSheet (where the content scrolls) and the available height
    // otherwise. A mobile sheet whose content tells no height is 88 % high.
    static double sheetHeight(bool mobileSheet, double contentHeight, double availableHeight);
    // The sheet of showBelow on a mobile window: the drag handle plus the
    // content, at most 88 % of what the toolkit's modal bottom sheet offers
    // (all of that for a content that tells no height).
    static double belowSheetHeight(double contentHeight, double availableHeight);

    // The menu above a trigger. Its height is the content's, at most 65 % of
    // `screen`'s height; its width the content's, at most maxWidth and the
    // window's width. Left: centred on the trigger, kept 8 px inside the
    // window (8 when it is too wide); top: 8 px above the trigger, never above
    // the top safe inset + 8.
    static QRectF above(QPointF trigger, QSizeF triggerSize, QSizeF screen, QSizeF window,
                        QSizeF content, double maxWidth, double topSafeInset);
    static double aboveMaxHeight(QSizeF screen);

    // The panel below a trigger: from 4 px under the trigger down to 16 px
    // above the window's bottom (never negative), `width` wide, centred on
    // the trigger and kept 4 px inside the window.
    static QRectF below(QPointF trigger, QSizeF triggerSize, double width, QSizeF window);
};

// The QML face of PopupGeometry. Every input is an argument, so a binding
// that calls it follows them.
class PopupGeometryQml : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PopupGeometry)
    QML_SINGLETON
public:
    using QObject::QObject;

    // "anchoredMenu", "centredDialog" or "bottomSheet".
    Q_INVOKABLE QString presentation(bool menuVariant, bool hasTrigger, double windowWidth,
                                     bool mobileSheet, bool noMobileSheet) const;
    // A width of 0 or below (or not a number) counts as absent.
    Q_INVOKABLE double dialogWidth(double width, double windowWidth) const;
    Q_INVOKABLE double dialogMaxHeight(double availableHeight) const {
        return PopupGeometry::dialogMaxHeight(availableHeight);
    }
    Q_INVOKABLE QRectF dialogRect(QSizeF surface, QSizeF window) const {
        return PopupGeometry::dialogRect(surface, window);
    }
    // A trigger size of 0 × 0 counts as absent.
    Q_INVOKABLE QRectF anchoredMenu(QPointF trigger, QSizeF triggerSize, QSizeF content,
                                    QSizeF window) const;
    Q_INVOKABLE double menuWidth(double contentWidth) const {
        return PopupGeometry::menuWidth(contentWidth);
    }
    Q_INVOKABLE double sheetHeight(bool mobileSheet, double contentHeight,
                                   double availableHeight) const {
        return PopupGeometry::sheetHeight(mobileSheet, contentHeight, availableHeight);
    }
    Q_INVOKABLE double belowSheetHeight(double contentHeight, double availableHeight) const {
        return PopupGeometry::belowSheetHeight(contentHeight, availableHeight);
    }
    Q_INVOKABLE QRectF above(QPointF trigger, QSizeF triggerSize, QSizeF screen, QSizeF window,
                             QSizeF content, double maxWidth, double topSafeInset) const {
        return PopupGeometry::above(trigger, triggerSize, screen, window, content, maxWidth,
                                    topSafeInset);
    }
    Q_INVOKABLE double aboveMaxHeight(QSizeF screen) const {
        return PopupGeometry::aboveMaxHeight(screen);
    }
    Q_INVOKABLE QRectF below(QPointF trigger, QSizeF triggerSize, double width,
                             QSizeF window) const {
        return PopupGeometry::below(trigger, triggerSize, width, window);
    }
    Q_INVOKABLE double dragHandleArea() const { return PopupGeometry::kDragHandleArea; }
};
