/*
 * Decides which rows the item menu and the library menu hold, then turns them into maps that QML
 * can read. The two builders are pure functions of their arguments: they keep no state, so a
 * caller builds the list again whenever a fact changes. Rows are appended in drawing order, and
 * the small helpers fill in the fields that a kind of row needs while the rest keep the defaults
 * of MenuRow. The name functions give the enum values the strings under which the maps carry them.
 */
#include "shared/widgets/item_menu_rows.h"

#include <QVariantMap>

namespace item_menu {

namespace {

// Builds a row labelled by a message key. The text stays empty and playerIndex stays -1, since
// those two belong to player rows. Both strings are read as Latin-1, so they must be plain keys
// and not display text.
MenuRow row(RowKind kind, const char* textKey, const char* icon,
            IconTone tone = IconTone::standard) {
    MenuRow r;
    r.kind = kind;
    r.textKey = QString::fromLatin1(textKey);
    r.icon = QString::fromLatin1(icon);
    r.tone = tone;
    return r;
}

// A row with only its kind set: label and icon stay empty, so the view has to tell it apart by
// kind.
MenuRow divider(RowKind kind) {
    MenuRow r;
    r.kind = kind;
    return r;
}

}  // namespace

// A Person gets neither play nor player rows, so for a user who is no administrator the favourite
// row is the whole menu.
QList<MenuRow> mediaMenuRows(const MediaMenuFacts& facts) {
    const bool person = facts.itemType == QLatin1String("Person");
    QList<MenuRow> rows;
    if (!person) {
        MenuRow play = row(RowKind::play, "shortcutSpecialPlay", "play");
        // Only the play row can take the focus, so in TV mode a Person's menu has no autofocus
        // row.
        play.autofocus = facts.tvMode;
        rows << play;
    }
    // Both conditions are needed: an episode without a series id gets no such row.
    if (facts.itemType == QLatin1String("Episode") && facts.hasSeriesId) {
        rows << row(RowKind::nextEpisode, "playerNextEpisode", "skipNext");
    }
    if (!person) {
        // Gathered apart from the rows so that the divider and heading are added only once a
        // player is known to qualify.
        QList<MenuRow> players;
        for (int i = 0; i < facts.players.size(); ++i) {
            const ExternalPlayer& p = facts.players[i];
            // A player without an executable path gets no row, but it still counts in the
            // numbering below.
            if (p.executablePath.isEmpty())
                continue;
            MenuRow r;
            r.kind = RowKind::player;
            r.text = p.name;
            r.icon = QStringLiteral("playCircleOutline");
            r.tone = IconTone::player;
            // The position in facts.players, not among the rows shown. With three players of which
            // the second has no path, the two rows carry 0 and 2, so the index still finds the
            // right entry in the full list.
            r.playerIndex = i;
            players << r;
        }
        if (!players.isEmpty()) {
            rows << divider(RowKind::playersDivider);
            MenuRow heading;
            heading.kind = RowKind::playersHeading;
            heading.textKey = QStringLiteral("commonPlayWith");
            rows << heading << players;
        }
    }
    if (facts.isFavorite) {
        rows << row(RowKind::favorite, "actionRemoveFavorite", "favorite", IconTone::favoriteRed);
    } else {
        rows << row(RowKind::favorite, "actionAddFavorite", "favoriteBorder", IconTone::secondary);
    }
    // Applies to every item type, Person included.
    if (facts.isAdmin) {
        rows << divider(RowKind::adminDivider)
             << row(RowKind::refreshMetadata, "metadataRefreshTitle", "refresh")
             << row(RowKind::editMetadata, "metadataEditTitle", "edit")
             << row(RowKind::editImages, "metadataImageEditTitle", "photoLibrary")
             << row(RowKind::identify, "metadataIdentifyTitle", "search");
    }
    return rows;
}

// Gives from one row (open alone) to six (open, shuffle, the divider and three administrator
// rows).
QList<MenuRow> libraryMenuRows(bool hasShuffle, bool isAdmin) {
    QList<MenuRow> rows;
    rows << row(RowKind::open, "actionOpen", "openInNew");
    if (hasShuffle)
        rows << row(RowKind::shuffle, "libraryShuffle", "shuffle");
    if (isAdmin) {
        rows << divider(RowKind::adminDivider)
             << row(RowKind::refreshMetadata, "metadataRefreshTitle", "refresh")
             << row(RowKind::editImages, "metadataImageEditTitle", "photoLibrary")
             << row(RowKind::scanLibrary, "actionScanLibraryFiles", "folder");
    }
    return rows;
}

QString kindName(RowKind kind) {
    switch (kind) {
        case RowKind::play:
            return QStringLiteral("play");
        case RowKind::nextEpisode:
            return QStringLiteral("nextEpisode");
        case RowKind::playersDivider:
            return QStringLiteral("playersDivider");
        case RowKind::playersHeading:
            return QStringLiteral("playersHeading");
        case RowKind::player:
            return QStringLiteral("player");
        case RowKind::favorite:
            return QStringLiteral("favorite");
        case RowKind::adminDivider:
            return QStringLiteral("adminDivider");
        case RowKind::refreshMetadata:
            return QStringLiteral("refreshMetadata");
        case RowKind::editMetadata:
            return QStringLiteral("editMetadata");
        case RowKind::editImages:
            return QStringLiteral("editImages");
        case RowKind::identify:
            return QStringLiteral("identify");
        case RowKind::open:
            return QStringLiteral("open");
        case RowKind::shuffle:
            return QStringLiteral("shuffle");
        case RowKind::scanLibrary:
            return QStringLiteral("scanLibrary");
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers that check
    // enum switches can warn when a new kind lacks a name.
    return QString();
}

QString toneName(IconTone tone) {
    switch (tone) {
        case IconTone::standard:
            return QStringLiteral("standard");
        case IconTone::favoriteRed:
            return QStringLiteral("favoriteRed");
        case IconTone::secondary:
            return QStringLiteral("secondary");
        case IconTone::player:
            return QStringLiteral("player");
    }
    return QString();
}

// Keeps order and count, so a position in the QML list is the same position in `rows`. Each map
// has all seven keys, with empty strings or -1 where a row does not use one.
QVariantList toVariantList(const QList<MenuRow>& rows) {
    QVariantList out;
    out.reserve(rows.size());
    for (const MenuRow& r : rows) {
        out << QVariantMap{{QStringLiteral("kind"), kindName(r.kind)},
                           {QStringLiteral("textKey"), r.textKey},
                           {QStringLiteral("text"), r.text},
                           {QStringLiteral("icon"), r.icon},
                           {QStringLiteral("tone"), toneName(r.tone)},
                           {QStringLiteral("autofocus"), r.autofocus},
                           {QStringLiteral("playerIndex"), r.playerIndex}};
    }
    return out;
}

}  // namespace item_menu
