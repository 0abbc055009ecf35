/*
 * Works out the colours, sizes, offsets and labels of the player's panels from plain arguments.
 * The functions keep no state beyond the constant speed list, but neighbourWindow also writes into
 * the set its caller passes. The playlist functions build on each other: playlistMetrics yields
 * the itemExtent that playlistOffset multiplies, so both need the same scale.
 */
#include "features/player/widgets/player_panel_rules.h"

#include <QLocale>
#include <algorithm>
#include <cmath>

namespace player_panels {

PanelColours panelColours(const QString& themeId) {
    if (themeId == u"appletv")
        return {QColor::fromRgba(0xFFEFF0EF), QColor::fromRgba(0x14000000),
                QColor::fromRgba(0xDE000000)};
    if (themeId == u"light")
        return {QColor::fromRgba(0xFFF5F5F5), QColor::fromRgba(0x14000000),
                QColor::fromRgba(0xFF212121)};
    // Every id not matched above ends here, so an unknown theme gets the dark colours. The border
    // is white at alpha 0x14, about 8%.
    return {QColor::fromRgba(0xFF1A1A1A), QColor::fromRgba(0x14FFFFFF),
            QColor::fromRgba(0xFFFFFFFF)};
}

PlaylistMetrics playlistMetrics(bool mobile, double desktopScaleFactor, double scale) {
    PlaylistMetrics m;
    // A desktop factor of 1.5 asks for 360 and is held at 340. A factor of 1 at scale 1 gives a
    // 240 card, a 135 image, a 252 slot and a 199 list.
    m.cardWidth = std::clamp(mobile ? 180.0 : 240.0 * desktopScaleFactor, 160.0, 340.0);
    m.imageHeight = m.cardWidth * 9.0 / 16.0;
    m.itemExtent = m.cardWidth + 12.0 * scale;
    m.listHeight = m.imageHeight + 64.0 * scale;
    return m;
}

double playlistOffset(int currentIndex, double itemExtent, double scale) {
    if (currentIndex <= 0)
        return 0;
    // Index 3 with a 252 slot at scale 1 starts at 756 - 16 = 740.
    return std::max(0.0, currentIndex * itemExtent - 16.0 * scale);
}

QList<int> neighbourWindow(int current, const QStringList& ids, QSet<QString>& handed) {
    QList<int> fresh;
    const int count = int(ids.size());
    const int last = std::min(count, current + 6);
    for (int i = std::max(0, current - 5); i < last; ++i) {
        if (i == current)
            continue;
        // With distinct ids in a long list, a call for 10 and then one for 11 returns just 10 and
        // 16 the second time: 10 was the current one before, and the rest are already in the set.
        // An id that occurs twice is returned once.
        if (!handed.contains(ids[i])) {
            handed.insert(ids[i]);
            fresh.append(i);
        }
    }
    return fresh;
}

double scrollToCurrentOffset(double offset, double rowTop, double listTop, double maxExtent) {
    // The inner max keeps the upper bound from falling below 0, since std::clamp is undefined when
    // its bounds cross.
    return std::clamp(offset + (rowTop - listTop) - 100.0, 0.0, std::max(0.0, maxExtent));
}

const QList<double>& playbackSpeeds() {
    static const QList<double> speeds{0.5, 0.75, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0};
    return speeds;
}

QString speedLabel(double speed) {
    QString text = QString::number(speed, 'f', QLocale::FloatingPointShortest);
    // The shortest form of 2.0 is "2", which becomes "2.0x".
    if (!text.contains(u'.'))
        text += QStringLiteral(".0");
    return text + u'x';
}

bool speedSelected(double speed, double current) {
    return std::abs(speed - current) < 0.01;
}

int speedFocusIndex(double current) {
    // indexOf compares exactly and gives -1 for a speed outside the list: 1.25 gives 3, 1.1 gives
    // 0.
    const int at = int(playbackSpeeds().indexOf(current));
    return at < 0 ? 0 : at;
}

QString audioTrackLabel(const domain::MediaStream& stream, const QString& fallback) {
    QStringList main;
    if (stream.title && !stream.title->isEmpty())
        main.append(*stream.title);
    const QString language = stream.displayLanguage && !stream.displayLanguage->isEmpty()
                                 ? *stream.displayLanguage
                                 : stream.language.value_or(QString());
    if (!language.isEmpty())
        main.append(language);
    QStringList technical;
    if (!stream.codec.isEmpty())
        technical.append(stream.codec);
    if (stream.channels)
        technical.append(QString::number(*stream.channels) + QStringLiteral("ch"));
    const QString mainText = main.join(QStringLiteral(" · "));
    const QString technicalText = technical.join(QStringLiteral(" · "));
    // Title "Commentary", language "English", codec "aac" and 2 channels give "Commentary ·
    // English (aac · 2ch)"; without title and language the technical part stands alone, with no
    // brackets.
    if (!mainText.isEmpty() && !technicalText.isEmpty())
        return mainText + QStringLiteral(" (") + technicalText + u')';
    if (!mainText.isEmpty())
        return mainText;
    if (!technicalText.isEmpty())
        return technicalText;
    return fallback;
}

}  // namespace player_panels
