/*
 * Turns numbers, dates and durations into short display texts. Bitrates and file sizes choose a
 * unit and round through toFixed, while dates use a pattern cut down from the locale's long
 * format. The remaining-time functions meet in formatRemainingTime, which the two variants reach
 * after converting minutes or a position to its units. Missing input gives "-" for bitrates and
 * sizes and nullopt for remaining times.
 */
#include "core/utils/formatters.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

// Euclidean modulo: the remainder is never negative, as the tick and run-time
// texts expect.
qint64 mod(qint64 a, qint64 b) {
    // The built-in remainder takes the sign of a: -5 % 60 is -5, and adding b gives 55. This needs
    // a positive b, which the callers here pass.
    const qint64 r = a % b;
    return r < 0 ? r + b : r;
}

QString pad2(qint64 n) {
    // Pads but never cuts: 5 gives "05" and 123 stays "123".
    return QString::number(n).rightJustified(2, QLatin1Char('0'));
}

QLocale localeFor(const QString& name) {
    if (name.isEmpty() || name == QLatin1String("auto")) {
        // An empty name and "auto" both mean the application's default locale.
        return QLocale();
    }
    return QLocale(name);
}

// The locale's long date without the weekday and with the abbreviated month:
// the "yMMMd" form ("MMM d, y" in English, "y年M月d日" in Japanese and Chinese).
QString yearMonthDayPattern(const QLocale& locale) {
    QString pattern = locale.dateFormat(QLocale::LongFormat);
    // Drop the weekday together with the separator that joins it to the rest.
    static const QRegularExpression weekdayLeading(QStringLiteral("^dddd[,，、]?\\s*"));
    static const QRegularExpression weekdayTrailing(QStringLiteral("[,，、]?\\s*dddd$"));
    static const QRegularExpression weekdayInner(QStringLiteral("\\s*dddd[,，、]?\\s*"));
    // The edge rules run before the inner one, which takes only a separator after the weekday and
    // would leave the comma of a trailing one behind. "dddd, MMMM d, yyyy" becomes "MMMM d, yyyy"
    // here and "MMM d, yyyy" after the month step.
    pattern.remove(weekdayLeading);
    pattern.remove(weekdayTrailing);
    pattern.replace(weekdayInner, QStringLiteral(" "));
    static const QRegularExpression fullMonth(QStringLiteral("MMMM"));
    pattern.replace(fullMonth, QStringLiteral("MMM"));
    return pattern.trimmed();
}

}  // namespace

QString toFixed(double value, int decimals) {
    // NaN and infinities have no fraction to test, so they skip the scaling.
    if (!std::isfinite(value)) {
        return QString::number(value);
    }
    const double scale = std::pow(10.0, decimals);
    const double scaled = value * scale;
    const double frac = std::fabs(scaled - std::trunc(scaled));
    if (frac == 0.5) {
        // printf rounds exact ties to even; texts shown to users round them up.
        const double away = (std::trunc(scaled) + (scaled < 0 ? -1.0 : 1.0)) / scale;
        return QString::number(away, 'f', decimals);
    }
    return QString::number(value, 'f', decimals);
}

QString formatBitrate(std::optional<double> bitsPerSecond) {
    // Written as a negated "greater than" so that NaN, for which each ordered comparison is false,
    // also gives "-".
    if (!bitsPerSecond || !(*bitsPerSecond > 0)) {
        return QStringLiteral("-");
    }
    const double v = *bitsPerSecond;
    // The bound is strict: exactly 1'000'000 falls through and reads "1000 Kbps", while 1'500'000
    // reads "1.5 Mbps".
    if (v > 1'000'000) {
        return toFixed(v / 1'000'000, 1) + QStringLiteral(" Mbps");
    }
    if (v > 1'000) {
        return toFixed(v / 1'000, 0) + QStringLiteral(" Kbps");
    }
    return toFixed(v, 0) + QStringLiteral(" bps");
}

QString formatFileSize(std::optional<qint64> bytes) {
    if (!bytes || *bytes <= 0) {
        return QStringLiteral("-");
    }
    const qint64 b = *bytes;
    if (b < 1024) {
        return QString::number(b) + QStringLiteral(" B");
    }
    // Units are steps of 1024 and the next one starts at the bound itself: 1023 reads "1023 B" and
    // 1024 "1.0 KB". The unit is chosen before rounding, so one byte below a megabyte reads
    // "1024.0 KB".
    if (b < 1024 * 1024) {
        return toFixed(static_cast<double>(b) / 1024, 1) + QStringLiteral(" KB");
    }
    if (b >= 1024LL * 1024 * 1024) {
        return toFixed(static_cast<double>(b) / (1024.0 * 1024 * 1024), 2) + QStringLiteral(" GB");
    }
    return toFixed(static_cast<double>(b) / (1024.0 * 1024), 1) + QStringLiteral(" MB");
}

QString formatDate(const QDateTime& date, const QString& locale) {
    const QLocale l = localeFor(locale);
    // The day is read in the time zone the value already carries; nothing is converted here.
    return l.toString(date.date(), yearMonthDayPattern(l));
}

QString formatDateTime(const QDateTime& date, const QString& locale) {
    const QLocale l = localeFor(locale);
    const QString day = l.toString(date.date(), yearMonthDayPattern(l));
    const QString time = l.toString(date.time(), QStringLiteral("HH:mm"));
    // English joins a medium date and its time with a comma; the East Asian
    // locales with a space.
    const QString joiner =
        l.language() == QLocale::English ? QStringLiteral(", ") : QStringLiteral(" ");
    return day + joiner + time;
}

QString formatDuration(std::chrono::microseconds duration) {
    using namespace std::chrono;
    const qint64 hours = duration_cast<std::chrono::hours>(duration).count();
    const qint64 totalMinutes = duration_cast<std::chrono::minutes>(duration).count();
    const qint64 totalSeconds = duration_cast<std::chrono::seconds>(duration).count();
    // Each total is cut to whole units, then the share of the larger unit is taken off. For 3725
    // seconds that is 1 hour, 62 - 60 = 2 minutes and 3725 - 3720 = 5 seconds: "01:02:05".
    const qint64 minutes = totalMinutes - 60 * hours;
    const qint64 seconds = totalSeconds - 60 * totalMinutes;
    if (hours > 0) {
        return pad2(hours) + QLatin1Char(':') + pad2(minutes) + QLatin1Char(':') + pad2(seconds);
    }
    return pad2(minutes) + QLatin1Char(':') + pad2(seconds);
}

QString formatTicks(qint64 ticks) {
    const qint64 hours = ticks / kTicksPerHour;
    const qint64 totalSeconds = ticks / kTicksPerSecond;
    // Ticks worth 3725 seconds leave 125 after whole hours, so 2 minutes, and 5 seconds. The hour
    // is not padded, unlike in formatDuration: "1:02:05".
    const qint64 minutes = mod(totalSeconds, 3600) / 60;
    const qint64 seconds = mod(totalSeconds, 60);
    if (hours > 0) {
        return QString::number(hours) + QLatin1Char(':') + pad2(minutes) + QLatin1Char(':') +
               pad2(seconds);
    }
    return pad2(minutes) + QLatin1Char(':') + pad2(seconds);
}

// 125 gives "2h 5m", 120 gives "2h 0m" and 45 gives "45m".
QString formatRuntime(qint64 minutes) {
    const qint64 hours = minutes / 60;
    const qint64 rest = mod(minutes, 60);
    if (hours > 0) {
        return QString::number(hours) + QStringLiteral("h ") + QString::number(rest) +
               QLatin1Char('m');
    }
    return QString::number(rest) + QLatin1Char('m');
}

std::optional<QString> formatRemainingTime(const AppLocalizations& l10n,
                                           std::optional<double> playedPercentage,
                                           std::optional<qint64> runTimeTicks) {
    if (!playedPercentage || !runTimeTicks) {
        return std::nullopt;
    }
    // Ticks to seconds, to minutes, times the unplayed share: 72'000'000'000 ticks are 120
    // minutes, and 25 percent played leaves 90.
    const double exact = static_cast<double>(*runTimeTicks) / 10'000'000.0 / 60.0 *
                         (100.0 - *playedPercentage) / 100.0;
    // Rounding up shows a last fraction of a minute as 1. At 100 percent the result is 0, and
    // beyond it not above 0, so the test below gives no text.
    const double rounded = std::ceil(exact);
    // NaN, infinities and absurd run times give no text rather than a wrong one.
    if (!std::isfinite(rounded) || rounded < 1 || rounded > 1e15) {
        return std::nullopt;
    }
    const auto minutes = static_cast<qint64>(rounded);
    if (minutes < 60) {
        return l10n.detailRemainingMinutes(minutes);
    }
    const qint64 hours = minutes / 60;
    const qint64 rest = minutes % 60;
    // Whole hours drop the minutes: 120 uses the hours text with 2, 90 the combined one with 1 and
    // 30.
    if (rest == 0) {
        return l10n.detailRemainingHours(hours);
    }
    return l10n.detailRemainingHoursMinutes(hours, rest);
}

std::optional<QString> formatRemainingTimeForRuntime(const AppLocalizations& l10n,
                                                     std::optional<qint64> runTimeMinutes,
                                                     std::optional<double> playedPercentage) {
    // Stays empty without a run time, which formatRemainingTime answers with nullopt.
    std::optional<qint64> ticks;
    if (runTimeMinutes) {
        ticks = *runTimeMinutes * kTicksPerMinute;
    }
    return formatRemainingTime(l10n, playedPercentage, ticks);
}

std::optional<QString> formatRemainingTimeForPosition(const AppLocalizations& l10n,
                                                      std::optional<qint64> runTimeMinutes,
                                                      std::optional<qint64> positionTicks) {
    // A missing run time becomes 0, so the one test below covers both cases and keeps zero out of
    // the division.
    const qint64 ticks = runTimeMinutes.value_or(0) * kTicksPerMinute;
    if (!positionTicks || ticks == 0) {
        return std::nullopt;
    }
    // A position at a quarter of the run time gives 25. One past the end gives more than 100 and
    // therefore no text.
    const double played = static_cast<double>(*positionTicks) / static_cast<double>(ticks) * 100.0;
    return formatRemainingTime(l10n, played, ticks);
}
