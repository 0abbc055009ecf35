#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "core/domain/playback_info.h"

class AppLocalizations;

// The texts of the version and subtitle selectors.
namespace detail_selectors {

// The detail line under a version's name: the video stream's width "x"
// height (when it has both) and the source's bit rate (formatBitrate, when
// above 0), joined by " · "; none without either part.
std::optional<QString> sourceDetailLine(const domain::MediaSource& source);

// The name of a subtitle file without its folders and its last extension:
// none for an absent or empty path, and when nothing is left; a name whose
// only "." is its first character keeps it ("C:\subs\Movie.zh.srt" gives
// "Movie.zh", "/subs/.hidden" gives ".hidden").
std::optional<QString> fileNameFromPath(const std::optional<QString>& path);

// The short form of a version's name, for a capsule without the room for the
// whole name: the first of its parts (split at " · ", " - ", " | " and "/")
// whose words are not all found in another version's name, so the versions
// can still be told apart ("1080p · Director's Cut" beside "1080p ·
// Theatrical" gives "Director's Cut"); the whole name when no part does,
// when it has one part only, or when it stands alone.
QString compactSourceName(const domain::MediaSource& source,
                          const QList<domain::MediaSource>& sources);

// How a subtitle stream is named in the selector: its title (else the file
// name of its path) with its language (display language, else language) in
// brackets; the title alone; the language with the display title in brackets;
// or, with neither, the display title, else "Subtitle " and the index. A
// title that already names the language (the same word, or a word of it,
// ignoring case: "English" or "English SDH" with English) is not followed by
// the language again.
QString subtitleDisplayName(const domain::MediaStream& stream, const AppLocalizations& texts);

// The capsule's current choice: the display name of the stream whose index is
// `selectedIndex` (0 or more), else the close-subtitle text.
QString selectedSubtitleLabel(const QList<domain::MediaStream>& streams, int selectedIndex,
                              const AppLocalizations& texts);

// Whether the menu entry of a version carries the check mark: its id equals
// the chosen id (an id nobody has, such as a deleted version's, marks none).
bool isChosenSource(const domain::MediaSource& source, const std::optional<QString>& selectedId);
// Whether the menu entry of a subtitle value (-1 for none) carries the check
// mark: the close-subtitle entry while `selectedIndex` is below 0, a stream's
// entry when its index equals it.
bool isChosenSubtitle(int value, int selectedIndex);

}  // namespace detail_selectors
