#pragma once

#include <QColor>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <optional>

#include "core/domain/playback_info.h"

// The decisions of the player's panels and lists: colours per theme, the
// playlist strip's metrics and scrolling, the speed list's labels and its
// selected row, and the audio list's labels. The views only bind to them.
namespace player_panels {

// The side panel's and section headers' colours for a theme id ("appletv",
// "light", "dark", the wallpaper themes).
struct PanelColours {
    QColor surface;
    QColor border;
    QColor sectionTitle;
};
PanelColours panelColours(const QString& themeId);

// The colour of the selected row of the speed, audio and subtitle lists,
// whatever the accent colour.
inline constexpr QRgb kSelectedRowColour = 0xFF52B54B;

// The playlist strip's sizes, computed once per drawer.
struct PlaylistMetrics {
    double cardWidth = 0;
    double imageHeight = 0;
    // One slot of the horizontal list: the card and its gap.
    double itemExtent = 0;
    double listHeight = 0;
};
// `scale` is 1.25 in TV mode, else 1.
PlaylistMetrics playlistMetrics(bool mobile, double desktopScaleFactor, double scale);
// Where the strip starts: the current card 16 × scale from the left edge.
double playlistOffset(int currentIndex, double itemExtent, double scale);
// The indexes around `current` (five before, five after, not the current)
// whose ids are not in `handed` yet; their ids are added to it.
QList<int> neighbourWindow(int current, const QStringList& ids, QSet<QString>& handed);
// The scroll that puts the current row 100 px below the list's top.
double scrollToCurrentOffset(double offset, double rowTop, double listTop, double maxExtent);

inline constexpr int kPlaylistScrollMs = 350;

// The list's speeds, in order.
const QList<double>& playbackSpeeds();
// The shortest decimal that reads back, with at least one digit after the
// point, followed by "x": 0.5x, 1.0x, 1.25x.
QString speedLabel(double speed);
// A row is selected when it is within 0.01 of the current speed.
bool speedSelected(double speed, double current);
// The TV button that takes the focus: the speed equal to the current one,
// else the first one.
int speedFocusIndex(double current);

// The audio list's row label; `fallback` is playerAudioTrackN of the index.
QString audioTrackLabel(const domain::MediaStream& stream, const QString& fallback);

}  // namespace player_panels
