/*
 * Checks the functions that turn numbers and dates into the texts shown to a user. Each table
 * pairs an input with its exact text, and most rows sit on a boundary where the unit, the rounding
 * or the layout changes. Input units differ from one formatter to the next: microseconds, ticks,
 * minutes, bytes or bits per second. Missing or unusable input gives "-" for bitrates and file
 * sizes and an empty optional for the remaining time. The later tests reach the remaining time
 * through a runtime, a position or a whole record, and expect the same wording.
 */
#include <QTest>

#include "core/domain/episode.h"
#include "core/domain/media_item.h"
#include "core/utils/app_localizations.h"
#include "core/utils/formatters.h"
#include "support/test_main.h"

using namespace std::chrono_literals;

// Declared at global scope and ahead of the class, so that these optionals can serve as column
// types in the tables below.
Q_DECLARE_METATYPE(std::optional<double>)
Q_DECLARE_METATYPE(std::optional<qint64>)
Q_DECLARE_METATYPE(std::optional<QString>)

class TestFormatters : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void bitrate_data() {
        QTest::addColumn<std::optional<double>>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << std::optional<double>() << "-";
        QTest::newRow("zero") << std::optional<double>(0) << "-";
        QTest::newRow("negative") << std::optional<double>(-5) << "-";
        QTest::newRow("999") << std::optional<double>(999) << "999 bps";
        // The larger unit starts above the limit, not at it: 1000 stays in bps and 1,000,000 stays
        // in Kbps, while one more moves each to the next unit.
        QTest::newRow("exactly 1000") << std::optional<double>(1000) << "1000 bps";
        QTest::newRow("1001") << std::optional<double>(1001) << "1 Kbps";
        QTest::newRow("1500 rounds up") << std::optional<double>(1500) << "2 Kbps";
        // 2.5 becomes 3, which rules out rounding halves to the even neighbour; that would give 2.
        // The 1500 row can't tell the two apart, since both give 2.
        QTest::newRow("2500 rounds up") << std::optional<double>(2500) << "3 Kbps";
        QTest::newRow("exactly 1e6") << std::optional<double>(1'000'000) << "1000 Kbps";
        QTest::newRow("1e6 + 1") << std::optional<double>(1'000'001) << "1.0 Mbps";
        QTest::newRow("fractional bps") << std::optional<double>(12.6) << "13 bps";
        // Mbps keep one decimal, and the half in 8.25 goes up to 8.3.
        QTest::newRow("8.25 Mbps") << std::optional<double>(8'250'000) << "8.3 Mbps";
    }
    void bitrate() {
        QFETCH(std::optional<double>, value);
        QFETCH(QString, expected);
        QCOMPARE(formatBitrate(value), expected);
    }

    void fileSize_data() {
        QTest::addColumn<std::optional<qint64>>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << std::optional<qint64>() << "-";
        QTest::newRow("zero") << std::optional<qint64>(0) << "-";
        QTest::newRow("negative") << std::optional<qint64>(-1) << "-";
        QTest::newRow("1023") << std::optional<qint64>(1023) << "1023 B";
        // Unlike the bitrates, sizes change unit at the limit itself: 1023 is still bytes and 1024
        // is already "1.0 KB".
        QTest::newRow("1024") << std::optional<qint64>(1024) << "1.0 KB";
        QTest::newRow("1536") << std::optional<qint64>(1536) << "1.5 KB";
        QTest::newRow("1 MiB") << std::optional<qint64>(1'048'576) << "1.0 MB";
        // The unit is chosen from the exact byte count before rounding. One byte short of a GiB is
        // therefore still MB, and its 1023.999 rounds to "1024.0".
        QTest::newRow("1 GiB - 1") << std::optional<qint64>(1'073'741'823) << "1024.0 MB";
        QTest::newRow("1 GiB") << std::optional<qint64>(1'073'741'824) << "1.00 GB";
        // GB have two decimals where KB and MB have one: 5,046,586,573 / 1,073,741,824 is 4.70.
        QTest::newRow("4.7 GB") << std::optional<qint64>(5'046'586'573) << "4.70 GB";
    }
    void fileSize() {
        QFETCH(std::optional<qint64>, bytes);
        QFETCH(QString, expected);
        QCOMPARE(formatFileSize(bytes), expected);
    }

    void duration_data() {
        QTest::addColumn<qint64>("microseconds");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("5:07") << qint64(307'000'000) << "05:07";
        // Seconds are cut, not rounded: 307,999,999 microseconds count as 307 seconds, 5 * 60 + 7.
        // Rounding would show 05:08.
        QTest::newRow("fraction dropped") << qint64(307'999'999) << "05:07";
        QTest::newRow("3599 s") << qint64(3'599'000'000) << "59:59";
        // The hour part appears from 3600 seconds on and is padded to two digits.
        QTest::newRow("3600 s") << qint64(3'600'000'000) << "01:00:00";
        QTest::newRow("1:02:03") << qint64(3'723'000'000) << "01:02:03";
        // Hours don't wrap into days, and the field grows beyond two digits when it has to.
        QTest::newRow("100 h") << qint64(360'000'000'000) << "100:00:00";
    }
    void duration() {
        QFETCH(qint64, microseconds);
        QFETCH(QString, expected);
        QCOMPARE(formatDuration(std::chrono::microseconds(microseconds)), expected);
    }

    void ticks_data() {
        QTest::addColumn<qint64>("ticks");
        QTest::addColumn<QString>("expected");
        QTest::newRow("zero") << qint64(0) << "00:00";
        QTest::newRow("5:07") << qint64(3'070'000'000) << "05:07";
        QTest::newRow("one hour less a second") << qint64(35'990'000'000) << "59:59";
        // Here the hour is not padded, "1:00:00" against "01:00:00" from formatDuration, so the
        // two formatters can't stand in for each other.
        QTest::newRow("one hour") << qint64(36'000'000'000) << "1:00:00";
        // 37,230,000,000 ticks at 10,000,000 a second are 3723 seconds: 1 * 3600 + 2 * 60 + 3.
        QTest::newRow("1:02:03") << qint64(37'230'000'000) << "1:02:03";
        QTest::newRow("12:00:00") << qint64(432'000'000'000) << "12:00:00";
    }
    void ticks() {
        QFETCH(qint64, ticks);
        QFETCH(QString, expected);
        QCOMPARE(formatTicks(ticks), expected);
    }

    void runtime_data() {
        QTest::addColumn<qint64>("minutes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0") << qint64(0) << "0m";
        QTest::newRow("45") << qint64(45) << "45m";
        QTest::newRow("59") << qint64(59) << "59m";
        // Zero minutes are still written after an hour, unlike in the remaining time, where two
        // whole hours read "2 hr".
        QTest::newRow("60") << qint64(60) << "1h 0m";
        QTest::newRow("95") << qint64(95) << "1h 35m";
        QTest::newRow("120") << qint64(120) << "2h 0m";
        QTest::newRow("125 no leading zero") << qint64(125) << "2h 5m";
    }
    void runtime() {
        QFETCH(qint64, minutes);
        QFETCH(QString, expected);
        QCOMPARE(formatRuntime(minutes), expected);
    }

    void remainingTime_data() {
        QTest::addColumn<std::optional<double>>("played");
        QTest::addColumn<std::optional<qint64>>("runTimeTicks");
        QTest::addColumn<std::optional<QString>>("expected");
        const qint64 min45 = 45 * kTicksPerMinute;
        QTest::newRow("no percentage")
            << std::optional<double>() << std::optional<qint64>(min45) << std::optional<QString>();
        QTest::newRow("no run time")
            << std::optional<double>(10) << std::optional<qint64>() << std::optional<QString>();
        // 50 % of 45 minutes leaves 22.5, shown as 23.
        QTest::newRow("half of 45 rounds up")
            << std::optional<double>(50) << std::optional<qint64>(min45)
            << std::optional<QString>("23 min remaining");
        // 0.1 % of 45 minutes is 0.045 of a minute. It must not show as 0 while something is left
        // to play.
        QTest::newRow("99.9 of 45 leaves one minute")
            << std::optional<double>(99.9) << std::optional<qint64>(min45)
            << std::optional<QString>("1 min remaining");
        QTest::newRow("finished") << std::optional<double>(100) << std::optional<qint64>(min45)
                                  << std::optional<QString>();
        // More than 100 % would leave a negative time, so it gives no text, just as a finished
        // item does.
        QTest::newRow("over 100") << std::optional<double>(130) << std::optional<qint64>(min45)
                                  << std::optional<QString>();
        QTest::newRow("whole hours")
            << std::optional<double>(0) << std::optional<qint64>(120 * kTicksPerMinute)
            << std::optional<QString>("2 hr remaining");
        QTest::newRow("hours and minutes")
            << std::optional<double>(0) << std::optional<qint64>(95 * kTicksPerMinute)
            << std::optional<QString>("1 hr 35 min remaining");
        QTest::newRow("59 minutes")
            << std::optional<double>(0) << std::optional<qint64>(59 * kTicksPerMinute)
            << std::optional<QString>("59 min remaining");
        // Every ordered comparison with NaN is false, so a check such as "played >= 100" alone
        // would let it through to the arithmetic.
        QTest::newRow("nan") << std::optional<double>(std::nan("")) << std::optional<qint64>(min45)
                             << std::optional<QString>();
    }
    void remainingTime() {
        QFETCH(std::optional<double>, played);
        QFETCH(std::optional<qint64>, runTimeTicks);
        QFETCH(std::optional<QString>, expected);
        QCOMPARE(formatRemainingTime(AppLocalizations::english(), played, runTimeTicks), expected);
    }

    void remainingTimeOfItemsAndEpisodes() {
        const auto& en = AppLocalizations::english();
        // The runtime is in minutes here, not in ticks as in the table above: 45 minutes at 50 %
        // again leave 22.5, shown as 23.
        QCOMPARE(formatRemainingTimeForRuntime(en, 45, 50.0),
                 std::optional<QString>("23 min remaining"));
        QCOMPARE(formatRemainingTimeForRuntime(en, std::nullopt, 50.0), std::nullopt);
        QCOMPARE(formatRemainingTimeForRuntime(en, 45, std::nullopt), std::nullopt);
        // An episode 15 of 45 minutes in: 30 minutes left.
        QCOMPARE(formatRemainingTimeForPosition(en, 45, 15 * kTicksPerMinute),
                 std::optional<QString>("30 min remaining"));
        QCOMPARE(formatRemainingTimeForPosition(en, 45, std::nullopt), std::nullopt);
        // A runtime of 0 counts as unknown even when a position is given, so there is no text.
        QCOMPARE(formatRemainingTimeForPosition(en, 0, 15 * kTicksPerMinute), std::nullopt);
        QCOMPARE(formatRemainingTimeForPosition(en, std::nullopt, 15 * kTicksPerMinute),
                 std::nullopt);
    }

    void remainingTimeOfDomainRecords() {
        const auto& en = AppLocalizations::english();
        domain::MediaItem item;
        item.runtime = 45;
        QCOMPARE(formatRemainingTimeFromItem(en, item), std::nullopt);
        item.playedPercentage = 50.0;
        QCOMPARE(formatRemainingTimeFromItem(en, item), std::optional<QString>("23 min remaining"));
        // The percentage of 50 is still set, but a share of an unknown length gives no time.
        item.runtime.reset();
        QCOMPARE(formatRemainingTimeFromItem(en, item), std::nullopt);

        domain::Episode episode;
        episode.runtime = 95;
        QCOMPARE(formatRemainingTimeFromEpisode(en, episode), std::nullopt);
        // A position of 0 differs from none: the unset position above gives no text, while 0
        // leaves the full 95 minutes, 1 hr 35 min.
        episode.playbackPositionTicks = 0;
        QCOMPARE(formatRemainingTimeFromEpisode(en, episode),
                 std::optional<QString>("1 hr 35 min remaining"));
        // 95 - 35 is exactly 60 minutes, so the minutes part is dropped. If the way there went
        // through a percentage and ended a hair above 60, rounding up would show an extra minute.
        episode.playbackPositionTicks = 35 * kTicksPerMinute;
        QCOMPARE(formatRemainingTimeFromEpisode(en, episode),
                 std::optional<QString>("1 hr remaining"));
    }

    void dates_data() {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("dateTime");
        // English puts a comma between date and time and the other locales a space. Days and
        // months below 10 are not padded, and the clock has 24 hours in every row.
        QTest::newRow("en") << "en"
                            << "Jan 5, 2024"
                            << "Jan 5, 2024, 13:07";
        QTest::newRow("ja") << "ja"
                            << "2024年1月5日"
                            << "2024年1月5日 13:07";
        QTest::newRow("zh") << "zh"
                            << "2024年1月5日"
                            << "2024年1月5日 13:07";
        QTest::newRow("zh_TW") << "zh_TW"
                               << "2024年1月5日"
                               << "2024年1月5日 13:07";
        QTest::newRow("ko") << "ko"
                            << "2024년 1월 5일"
                            << "2024년 1월 5일 13:07";
    }
    void dates() {
        QFETCH(QString, locale);
        QFETCH(QString, date);
        QFETCH(QString, dateTime);
        // The 42 seconds must not appear in any text. Built without a zone, the value is local
        // time, so 13:07 holds on a machine in any time zone.
        const QDateTime when(QDate(2024, 1, 5), QTime(13, 7, 42));
        QCOMPARE(formatDate(when, locale), date);
        QCOMPARE(formatDateTime(when, locale), dateTime);
    }

    void dateWithoutLocaleUsesTheDefault() {
        // A default-constructed QLocale takes the current default, so this copy has to be made
        // before setDefault replaces it.
        const QLocale saved;
        QLocale::setDefault(QLocale(QStringLiteral("ja")));
        const QDateTime when(QDate(2024, 1, 5), QTime(13, 7));
        QCOMPARE(formatDate(when), QStringLiteral("2024年1月5日"));
        // "auto" is no locale name but a request for the default, the same as passing none.
        QCOMPARE(formatDate(when, QStringLiteral("auto")), QStringLiteral("2024年1月5日"));
        // The default locale belongs to the whole process; left at Japanese, it would reach
        // whatever runs after this test.
        QLocale::setDefault(saved);
    }
};

ZIRV_TEST_MAIN(TestFormatters)
#include "tst_formatters.moc"
