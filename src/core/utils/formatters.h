#pragma once

#include <QDateTime>
#include <QString>
#include <chrono>
#include <optional>

#include "core/utils/app_localizations.h"

// Fixed text forms of sizes, rates, dates, durations and ticks shown across the
// app. Pure functions; none of them fails on a numeric input.

inline constexpr qint64 kTicksPerSecond = 10'000'000;
inline constexpr qint64 kTicksPerMinute = 600'000'000;
inline constexpr qint64 kTicksPerHour = 36'000'000'000;

// "-" for none or <= 0; "x.y Mbps" above 1e6, "n Kbps" above 1e3, else "n bps".
QString formatBitrate(std::optional<double> bitsPerSecond);
// Steps of 1024: "n B", "x.y KB", "x.y MB", "x.yz GB"; "-" for none or <= 0.
QString formatFileSize(std::optional<qint64> bytes);

// Year, abbreviated month and day in the locale's order ("Jan 5, 2024",
// "2024年1月5日"). An empty or "auto" locale name means the default locale.
QString formatDate(const QDateTime& date, const QString& locale = QString());
// formatDate followed by the 24-hour time ("Jan 5, 2024, 13:07").
QString formatDateTime(const QDateTime& date, const QString& locale = QString());

// "mm:ss" below an hour, "HH:mm:ss" from an hour on.
QString formatDuration(std::chrono::microseconds duration);
// "mm:ss" below an hour, "h:mm:ss" (no leading zero) from an hour on.
QString formatTicks(qint64 ticks);
// "45m", "1h 35m", "2h 0m".
QString formatRuntime(qint64 minutes);

// The catalogue's "… remaining" text; none when an input is missing or less than
// a minute is left (a played percentage of 100 or more included).
std::optional<QString> formatRemainingTime(const AppLocalizations& l10n,
                                           std::optional<double> playedPercentage,
                                           std::optional<qint64> runTimeTicks);

// The item forms of formatRemainingTime, over the fields they read.
// An item: run time in whole minutes and its user data's played percentage.
std::optional<QString> formatRemainingTimeForRuntime(const AppLocalizations& l10n,
                                                     std::optional<qint64> runTimeMinutes,
                                                     std::optional<double> playedPercentage);
// An episode: run time in whole minutes and its playback position in ticks; none
// without a position or with a zero run time.
std::optional<QString> formatRemainingTimeForPosition(const AppLocalizations& l10n,
                                                      std::optional<qint64> runTimeMinutes,
                                                      std::optional<qint64> positionTicks);

// formatRemainingTime of a domain item: its run time (whole minutes) and its
// user data's played percentage. A template so this layer needs no domain header.
template <typename Item>
std::optional<QString> formatRemainingTimeFromItem(const AppLocalizations& l10n, const Item& item) {
    const auto userData = item.userData();
    return formatRemainingTimeForRuntime(
        l10n, item.runtime, userData ? userData->playedPercentage : std::optional<double>());
}

// formatRemainingTime of a domain episode, from its playback position.
template <typename Episode>
std::optional<QString> formatRemainingTimeFromEpisode(const AppLocalizations& l10n,
                                                      const Episode& episode) {
    return formatRemainingTimeForPosition(l10n, episode.runtime, episode.playbackPositionTicks);
}

// Fixed-point text with `decimals` digits; an exact tie rounds away from zero.
QString toFixed(double value, int decimals);
