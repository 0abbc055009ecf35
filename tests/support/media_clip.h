#pragma once

#include <QSize>
#include <QString>

// Video clips made by ffmpeg (lavfi sources) for the tests, the benchmarks
// and the tour, so no media file is kept in the repository.
namespace media_clip {

enum class Picture {
    // ffmpeg's test pattern with its moving counter.
    testPattern,
    // Four solid quarters: red top left, green top right, blue bottom left,
    // white bottom right.
    quarters,
};

struct Spec {
    int seconds = 40;
    QSize size{320, 240};
    int fps = 25;
    Picture picture = Picture::testPattern;
    // Two audio tracks (tones) and two SubRip tracks, in "eng" and "jpn".
    bool audio = true;
    bool subtitles = true;
};

// The four colours of Picture::quarters, in reading order.
inline constexpr unsigned kQuarterColours[4] = {0xFF0000, 0x00FF00, 0x0000FF, 0xFFFFFF};

// The ffmpeg executable; empty when it is not installed.
QString ffmpeg();

// Writes the clip to `path` (its extension picks the container: .mkv, .ts,
// ...); false with ffmpeg's complaint in `error`.
bool make(const QString& path, const Spec& spec, QString* error);

}  // namespace media_clip
