#pragma once

#include <QList>
#include <QString>
#include <QVariantList>

#include "core/utils/external_player.h"

// The rows of the item menu and of the library menu, in the order they are
// drawn, decided from what the caller passed and what the scope knows (the
// administrator flag, the configured players, TV mode). The views draw the
// rows as given; every choice of which row shows lives here.
namespace item_menu {

enum class RowKind {
    // The item menu.
    play,
    nextEpisode,
    // The "Play with" section: a divider, the small heading, one row per player.
    playersDivider,
    playersHeading,
    player,
    favorite,
    // A divider with 8 px above and below, before the administrator rows.
    adminDivider,
    refreshMetadata,
    editMetadata,
    editImages,
    identify,
    // The library menu.
    open,
    shuffle,
    scanLibrary,
};

// The row's colour: the row's default, the favourite red, the secondary
// content text, or the players' light grey.
enum class IconTone { standard, favoriteRed, secondary, player };

struct MenuRow {
    RowKind kind = RowKind::play;
    // The message key of the label ("" for dividers and player rows).
    QString textKey;
    // The player's name on a player row.
    QString text;
    // An AppIcon name ("" for dividers and the heading).
    QString icon;
    IconTone tone = IconTone::standard;
    bool autofocus = false;
    // The player's position in the configured list, on a player row.
    int playerIndex = -1;

    bool operator==(const MenuRow&) const = default;
};

// What the item menu is built from.
struct MediaMenuFacts {
    // The server's type name: "Person" and "Episode" change the rows.
    QString itemType;
    bool hasSeriesId = false;
    bool isFavorite = false;
    // The configured players, in the user's order.
    QList<ExternalPlayer> players;
    bool isAdmin = false;
    bool tvMode = false;
};

QList<MenuRow> mediaMenuRows(const MediaMenuFacts& facts);
// Open, Shuffle when there is a shuffle action, and for administrators the
// divider and three rows. No row takes the TV focus.
QList<MenuRow> libraryMenuRows(bool hasShuffle, bool isAdmin);

// "play", "nextEpisode", "playersDivider" ...: the name QML switches on.
QString kindName(RowKind kind);
QString toneName(IconTone tone);
// The rows for QML: maps of kind, textKey, text, icon, tone, autofocus, playerIndex.
QVariantList toVariantList(const QList<MenuRow>& rows);

}  // namespace item_menu
