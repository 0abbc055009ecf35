/*
 * Exposes the player panels' look to QML as the singleton PanelStyle. Fixed colours are constant
 * properties, so bindings read them without any change signal and the getters must keep returning
 * the same value. What depends on a theme, a scale or a scroll position goes through invokable
 * methods that forward to player_panels and hold no rules themselves. Structs are unpacked into
 * maps, whose keys are the names the views read.
 */
#pragma once

#include <QtQml/qqmlregistration.h>
#include <QColor>
#include <QObject>
#include <QVariantMap>

#include "features/player/widgets/player_panel_rules.h"

// The player panels' fixed colours and metrics for the views.
class PlayerPanelStyle : public QObject {
    Q_OBJECT
    QML_NAMED_ELEMENT(PanelStyle)
    QML_SINGLETON
    // Selected rows of the speed, audio and subtitle lists, whatever the accent.
    Q_PROPERTY(QColor selectedRow READ selectedRow CONSTANT)
    // Text on a focused (light) TV highlight.
    Q_PROPERTY(QColor focusedText READ focusedText CONSTANT)
    Q_PROPERTY(QColor shadow READ shadow CONSTANT)
    Q_PROPERTY(QColor errorBox READ errorBox CONSTANT)
    Q_PROPERTY(QColor errorText READ errorText CONSTANT)
    Q_PROPERTY(QColor popupBackground READ popupBackground CONSTANT)
    Q_PROPERTY(QColor popupBorder READ popupBorder CONSTANT)
    Q_PROPERTY(QColor badgeForced READ badgeForced CONSTANT)
    Q_PROPERTY(QColor badgeHearing READ badgeHearing CONSTANT)
    Q_PROPERTY(QColor badgeLanguage READ badgeLanguage CONSTANT)
    Q_PROPERTY(QColor badgeFormat READ badgeFormat CONSTANT)
    Q_PROPERTY(QColor badgeBackground READ badgeBackground CONSTANT)
    Q_PROPERTY(QColor scrim READ scrim CONSTANT)
public:
    using QObject::QObject;

    // Colours are written as 0xAARRGGBB; fromRgba keeps the alpha byte, which the QColor
    // constructor taking a QRgb would ignore.
    QColor selectedRow() const { return QColor::fromRgba(player_panels::kSelectedRowColour); }
    // Black at alpha 0xDE, about 87%, the same value as the "appletv" section title.
    QColor focusedText() const { return QColor::fromRgba(0xDE000000); }
    QColor shadow() const { return QColor::fromRgba(0x40000000); }
    QColor errorBox() const { return QColor::fromRgba(0xFFFFEBEE); }
    QColor errorText() const { return QColor::fromRgba(0xFFD32F2F); }
    QColor popupBackground() const { return QColor::fromRgba(0xE6000000); }
    // The RGB part repeats kSelectedRowColour at 60% alpha (0x99). It is a separate literal, so a
    // change of the selected row's colour has to be made here as well.
    QColor popupBorder() const { return QColor::fromRgba(0x9952B54B); }
    QColor badgeForced() const { return QColor::fromRgba(0xFFFF9800); }
    QColor badgeHearing() const { return QColor::fromRgba(0xFF009688); }
    QColor badgeLanguage() const { return QColor::fromRgba(0xFF2196F3); }
    QColor badgeFormat() const { return QColor::fromRgba(0xFF9E9E9E); }
    QColor badgeBackground() const { return QColor::fromRgba(0x14000000); }
    // Alpha 0xB3 is about 70%, so what lies beneath still shows through.
    QColor scrim() const { return QColor::fromRgba(0xB3000000); }

    // {surface, border, sectionTitle, shadow} of a theme id.
    Q_INVOKABLE QVariantMap panelColours(const QString& themeId) const {
        // The qualified name is needed: inside this class, panelColours alone finds the method
        // itself.
        const player_panels::PanelColours c = player_panels::panelColours(themeId);
        // A QColor converts to a QVariant, so QML receives real colours. The shadow is added here
        // because PanelColours has none; it is the same for every theme.
        return {{QStringLiteral("surface"), c.surface},
                {QStringLiteral("border"), c.border},
                {QStringLiteral("sectionTitle"), c.sectionTitle},
                {QStringLiteral("shadow"), shadow()}};
    }
    // {cardWidth, imageHeight, itemExtent, listHeight}
    Q_INVOKABLE QVariantMap playlistMetrics(bool mobile, double desktopScale, double scale) const {
        const player_panels::PlaylistMetrics m =
            player_panels::playlistMetrics(mobile, desktopScale, scale);
        // A renamed key raises no compile error: QML would just read undefined, so keys and views
        // have to change together.
        return {{QStringLiteral("cardWidth"), m.cardWidth},
                {QStringLiteral("imageHeight"), m.imageHeight},
                {QStringLiteral("itemExtent"), m.itemExtent},
                {QStringLiteral("listHeight"), m.listHeight}};
    }
    // Expects the itemExtent from playlistMetrics, computed with the same scale.
    Q_INVOKABLE double playlistOffset(int index, double itemExtent, double scale) const {
        return player_panels::playlistOffset(index, itemExtent, scale);
    }
    // rowTop and listTop must be measured in the same coordinate system, as only their difference
    // counts.
    Q_INVOKABLE double scrollToCurrentOffset(double offset, double rowTop, double listTop,
                                             double maxExtent) const {
        return player_panels::scrollToCurrentOffset(offset, rowTop, listTop, maxExtent);
    }
    // A C++ constant is not visible to QML, hence the method.
    Q_INVOKABLE int playlistScrollMs() const { return player_panels::kPlaylistScrollMs; }
};
