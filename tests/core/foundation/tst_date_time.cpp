/*
 * Checks how ZirvDateTime reads and writes ISO and SQL text, finds the local offset of an instant
 * and behaves at the ends of its range. A value is an instant plus a mark for UTC or local, and
 * many cases check the two apart. The time zone is state shared by the whole process: initTestCase
 * sets Berlin, and the slots that switch zones set Berlin again before their last checks, because
 * other slots count on it.
 */
#include <QTest>
#include <climits>
#include <cstdint>

#include "core/foundation/date_time.h"
#include "support/test_main.h"

// The zone is pinned so local-time rows do not depend on the machine.
class DateTimeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other slots. Changing the variable alone need not reach the C library,
    // so tzset makes it read the zone again. Berlin has summer time, which gives the rows both
    // +01:00 and +02:00.
    void initTestCase() {
        qputenv("TZ", "Europe/Berlin");
        tzset();
    }

    void parse_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<qint64>("us");  // since the epoch
        QTest::addColumn<bool>("utc");
        QTest::newRow("Z micro") << "2024-05-06T07:08:09.123456Z" << qint64(1714979289123456)
                                 << true;
        // The digit past the microseconds is cut off, not rounded, so the result equals the row
        // above.
        QTest::newRow("7 digits") << "2024-05-06T07:08:09.1234567Z" << qint64(1714979289123456)
                                  << true;
        QTest::newRow("offset") << "2024-05-06T09:08:09+02:00" << qint64(1714979289000000) << true;
        QTest::newRow("offset no colon")
            << "2024-05-06T09:08:09+0200" << qint64(1714979289000000) << true;
        // A blank before the offset is accepted, as the SQL text has one there. The .5 is 500000
        // microseconds.
        QTest::newRow("blank offset")
            << "2024-05-06T09:08:09.5 +02:00" << qint64(1714979289500000) << true;
        // No zone means local time: 09:08:09 in the Berlin summer is 07:08:09 UTC, the same second
        // as the offset rows, but the value is marked local.
        QTest::newRow("local summer") << "2024-05-06T09:08:09" << qint64(1714979289000000) << false;
        // In winter the offset is one hour, so 08:00 is 07:00 UTC. A blank may replace the T, and
        // the seconds may be left out.
        QTest::newRow("local winter") << "2024-01-06 08:00" << qint64(1704524400000000) << false;
        // Midnight in Berlin, which is 23:00 UTC on the day before.
        QTest::newRow("date only") << "2024-01-06" << qint64(1704495600000000) << false;
    }
    void parse() {
        QFETCH(QString, text);
        QFETCH(qint64, us);
        QFETCH(bool, utc);
        const auto d = ZirvDateTime::parseIso(text);
        QVERIFY(d);
        QCOMPARE(d->microsecondsSinceEpoch(), us);
        QCOMPARE(d->isUtc(), utc);
    }

    // Fields out of range are refused and not carried over: month 13 does not turn into January of
    // the next year, nor February 30 into March.
    void invalid_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("empty") << "";
        QTest::newRow("month 13") << "2020-13-01T00:00:00Z";
        QTest::newRow("Feb 30") << "2021-02-30";
        QTest::newRow("hour 25") << "2020-01-01T25:00:00Z";
        QTest::newRow("words") << "yesterday";
        QTest::newRow("trailing") << "2020-01-01T00:00:00Zx";
    }
    void invalid() {
        QFETCH(QString, text);
        QVERIFY(!ZirvDateTime::parseIso(text));
    }

    // The fraction has three digits when it is whole milliseconds and six otherwise, so .120 stays
    // and .000001 is not lost. A local value gets neither Z nor offset, and a text with an offset
    // is written back as UTC.
    void iso_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");
        QTest::newRow("millis") << "2024-05-06T07:08:09.120Z"
                                << "2024-05-06T07:08:09.120Z";
        QTest::newRow("micros") << "2024-05-06T07:08:09.000001Z"
                                << "2024-05-06T07:08:09.000001Z";
        QTest::newRow("local") << "2024-05-06T07:08:09"
                               << "2024-05-06T07:08:09.000";
        QTest::newRow("offset to utc") << "2024-05-06T09:08:09+02:00"
                                       << "2024-05-06T07:08:09.000Z";
    }
    void iso() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        QCOMPARE(ZirvDateTime::parseIso(text)->toIso8601(), written);
    }

    void sqlText() {
        const auto summer = *ZirvDateTime::parseIso(u"2024-05-06T07:08:09.123456Z");
        QCOMPARE(summer.toLocal().toSqlText(), QStringLiteral("2024-05-06T09:08:09.123456 +02:00"));
        QCOMPARE(summer.toSqlText(), QStringLiteral("2024-05-06T07:08:09.123456Z"));
        const auto winter = *ZirvDateTime::parseIso(u"2024-01-06T07:00:00Z");
        QCOMPARE(winter.toLocal().toSqlText(), QStringLiteral("2024-01-06T08:00:00.000 +01:00"));
        // Read back: offset texts become local values, others UTC.
        const auto back = ZirvDateTime::fromSqlText(u"2024-05-06T09:08:09.123456 +02:00");
        QVERIFY(back && !back->isUtc());
        QCOMPARE(back->microsecondsSinceEpoch(), summer.microsecondsSinceEpoch());
        // A negative offset lies behind UTC: 02:08:09 at -05:00 is five hours later in UTC,
        // 07:08:09.
        const auto west = ZirvDateTime::fromSqlText(u"2024-05-06T02:08:09.123456 -05:00");
        QCOMPARE(west->microsecondsSinceEpoch(), summer.microsecondsSinceEpoch());
        // A text without a zone is UTC here, while parseIso takes the same text as local time. The
        // two readers cannot be swapped.
        const auto bare = ZirvDateTime::fromSqlText(u"2024-05-06T07:08:09.123456");
        QVERIFY(bare && bare->isUtc());
        QCOMPARE(bare->microsecondsSinceEpoch(), summer.microsecondsSinceEpoch());
        QVERIFY(!ZirvDateTime::fromSqlText(u"garbage"));
    }

    void oddOffsetCannotBeStored() {
        // Amsterdam kept +00:19:32 until 1937.
        qputenv("TZ", "Europe/Amsterdam");
        tzset();
        // The offset is 1172 seconds, and 32 of them do not fit a text of hours and minutes.
        // toSqlText refuses the value instead of rounding, which would shift the instant.
        const auto old = ZirvDateTime::fromUtcFields(1930, 1, 1)->toLocal();
        // The result is kept in a flag so that Berlin is set again before a failed check can leave
        // the slot.
        bool thrown = false;
        try {
            (void)old.toSqlText();
        } catch (const std::invalid_argument& e) {
            thrown = QString::fromUtf8(e.what()).startsWith(
                u"Cannot be mapped to SQL: Invalid UTC offset ");
        }
        qputenv("TZ", "Europe/Berlin");
        tzset();
        QVERIFY(thrown);
    }

    // Offsets are kept per quarter hour; the instants on both sides of a change, odd-second
    // historic offsets and a zone switched while running must still come out right.
    void localOffsets_data() {
        QTest::addColumn<QByteArray>("zone");
        QTest::addColumn<qint64>("utcSeconds");
        QTest::addColumn<int>("offset");
        // Berlin went to summer time at 2024-03-31 01:00 UTC and back at 2024-10-27 01:00 UTC.
        QTest::newRow("before spring") << QByteArray("Europe/Berlin") << qint64(1711846799) << 3600;
        // One second after the row above and already under the new offset. Such pairs show that no
        // cached quarter hour reaches across a change.
        QTest::newRow("at spring") << QByteArray("Europe/Berlin") << qint64(1711846800) << 7200;
        QTest::newRow("before autumn") << QByteArray("Europe/Berlin") << qint64(1729990799) << 7200;
        QTest::newRow("at autumn") << QByteArray("Europe/Berlin") << qint64(1729990800) << 3600;
        // Newfoundland changes at 02:00 local, 05:30 UTC: not on a whole UTC hour.
        QTest::newRow("St Johns before")
            << QByteArray("America/St_Johns") << qint64(1710048599) << -12600;
        // From -3:30 to -2:30 within one second. Offsets kept per whole hour would mix the two
        // sides here.
        QTest::newRow("St Johns after")
            << QByteArray("America/St_Johns") << qint64(1710048600) << -9000;
        QTest::newRow("Amsterdam 1930")
            << QByteArray("Europe/Amsterdam") << qint64(-1262304000) << 1172;
        // The instant of the Berlin spring row with another answer, so an offset cached for one
        // zone must not serve the next.
        QTest::newRow("Tokyo") << QByteArray("Asia/Tokyo") << qint64(1711846800) << 32400;
    }
    void localOffsets() {
        QFETCH(QByteArray, zone);
        QFETCH(qint64, utcSeconds);
        QFETCH(int, offset);
        // The value carries no offset of its own. It is looked up under the zone in force at the
        // call, so the same value answers 0 in UTC and then the offset of the row.
        const auto at = ZirvDateTime::fromMicrosecondsSinceEpoch(utcSeconds * 1'000'000, false);
        // Warm the cache in another zone first: the switch has to be seen at once.
        qputenv("TZ", "UTC");
        QCOMPARE(at.utcOffsetSeconds(), 0);
        // There is no tzset here: the lookup has to notice the changed variable by itself.
        qputenv("TZ", zone);
        // Asked twice, so that an answer from the cache is compared as well as the first one.
        const int seen = at.utcOffsetSeconds();
        const int again = at.utcOffsetSeconds();
        qputenv("TZ", "Europe/Berlin");
        QCOMPARE(seen, offset);
        QCOMPARE(again, offset);
    }

    // The instant is held in 64-bit microseconds since 1970: about 292,277 years
    // either way, from -290308-12-21T19:59:05.224192Z to +294247-01-10T04:00:54.775807Z.
    // A date inside reads and writes back as itself; one outside is no date.
    void yearsAtTheEndsOfTheRange_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("written");  // empty: not a date
        QTest::newRow("year 9999") << "9999-12-31T23:59:59.999999Z"
                                   << "9999-12-31T23:59:59.999999Z";
        QTest::newRow("year 10000") << "+010000-01-01T00:00:00Z"
                                    << "+010000-01-01T00:00:00.000Z";
        QTest::newRow("year 292278") << "+292278-01-01T00:00:00Z"
                                     << "+292278-01-01T00:00:00.000Z";
        QTest::newRow("year -292277") << "-292277-01-01T00:00:00Z"
                                      << "";
        QTest::newRow("year 999999") << "+999999-01-01T00:00:00Z"
                                     << "";
        QTest::newRow("year -999999") << "-999999-01-01T00:00:00Z"
                                      << "";
        QTest::newRow("last instant") << "+294247-01-10T04:00:54.775807Z"
                                      << "+294247-01-10T04:00:54.775807Z";
        QTest::newRow("one past the last") << "+294247-01-10T04:00:54.775808Z"
                                           << "";
        QTest::newRow("first instant") << "-290308-12-21T19:59:05.224192Z"
                                       << "-290308-12-21T19:59:05.224192Z";
        QTest::newRow("one before the first") << "-290308-12-21T19:59:05.224191Z"
                                              << "";
        // The range applies to the instant after the offset is taken off. At -01:00 this is
        // 05:00:54 UTC, an hour past the last instant; the next row falls an hour before the
        // first.
        QTest::newRow("last instant, offset past it") << "+294247-01-10T04:00:54.775807-01:00"
                                                      << "";
        QTest::newRow("first instant, offset past it") << "-290308-12-21T19:59:05.224192+01:00"
                                                       << "";
        QTest::newRow("year 999999 without a zone") << "+999999-01-01T00:00:00"
                                                    << "";
    }
    void yearsAtTheEndsOfTheRange() {
        QFETCH(QString, text);
        QFETCH(QString, written);
        const auto parsed = ZirvDateTime::parseIso(text);
        // A text that is no date becomes an empty string, which matches the empty cell of its row.
        QCOMPARE(parsed ? parsed->toIso8601() : QString(), written);
        if (!parsed)
            return;
        QCOMPARE(ZirvDateTime::parseIso(parsed->toIso8601()), parsed);
        QCOMPARE(ZirvDateTime::fromSqlText(parsed->toSqlText()), parsed);
        // The local form of the same instant, at the ends too (Berlin's local mean
        // time of the far past is no whole number of minutes, so it has no SQL text).
        const ZirvDateTime local = parsed->toLocal();
        if (local.utcOffsetSeconds() % 60 == 0)
            QCOMPARE(ZirvDateTime::fromSqlText(local.toSqlText()), local);
        // Local ISO text has no zone and is read back for years 1 to 9999, unlike text with a Z.
        // The year 9999 row is already past midnight in Berlin, in year 10000, so its local text
        // is refused.
        QCOMPARE(ZirvDateTime::parseIso(local.toIso8601()).has_value(),
                 local.wallFields().year >= 1 && local.wallFields().year <= 9999);
    }

    // Moving an instant stops at the ends of the range instead of wrapping round.
    void arithmeticStopsAtTheEnds() {
        const auto last = ZirvDateTime::fromMicrosecondsSinceEpoch(INT64_MAX, true);
        const auto first = ZirvDateTime::fromMicrosecondsSinceEpoch(INT64_MIN, true);
        QCOMPARE(last.addSecs(604800), last);
        QCOMPARE(last.addMicroseconds(1), last);
        QCOMPARE(first.addSecs(-1), first);
        // The step itself overflows once turned into microseconds, so the multiplication has to
        // stop at the end of the range as well as the addition. The same goes for the milliseconds
        // below.
        QCOMPARE(first.addSecs(INT64_MIN), first);
        QCOMPARE(ZirvDateTime::fromMicrosecondsSinceEpoch(0, true).addSecs(INT64_MAX), last);
        QCOMPARE(ZirvDateTime::fromMillisecondsSinceEpoch(INT64_MAX, true), last);
        QCOMPARE(ZirvDateTime::fromMillisecondsSinceEpoch(INT64_MIN, true), first);
        QCOMPARE(last.toIso8601(), QStringLiteral("+294247-01-10T04:00:54.775807Z"));
        QCOMPARE(first.toIso8601(), QStringLiteral("-290308-12-21T19:59:05.224192Z"));
        // A local value's wall-clock fields lie past the instant's end: they are
        // still found without wrapping.
        QCOMPARE(last.toLocal().wallFields().year, int64_t(294247));
        QCOMPARE(first.toLocal().wallFields().year, int64_t(-290308));
        // Building from fields does not stop at the end as the arithmetic does: a year out of
        // range gives no value at all.
        QVERIFY(!ZirvDateTime::fromUtcFields(INT_MAX, 1, 1));
        QVERIFY(!ZirvDateTime::fromLocalFields(INT_MAX, 1, 1));
        QVERIFY(!ZirvDateTime::fromUtcFields(-INT_MAX, 1, 1));
    }

    void arithmeticAndForms() {
        const auto a = ZirvDateTime::fromMicrosecondsSinceEpoch(1'000'001, true);
        QCOMPARE(a.addSecs(1).microsecondsSinceEpoch(), 2'000'001);
        // Equality looks at the kind as well as the instant, so the local form differs from the
        // UTC one although both count the same microseconds.
        QVERIFY(a.toLocal() != a);
        QCOMPARE(a.toLocal().microsecondsSinceEpoch(), a.microsecondsSinceEpoch());
        QVERIFY(a.isBefore(a.addMicroseconds(1)));
        // One microsecond before 1970 belongs to the second before it. Division that rounds toward
        // zero would put it in second 0 with a negative fraction.
        const auto negative = ZirvDateTime::fromMicrosecondsSinceEpoch(-1, true);
        QCOMPARE(negative.toIso8601(), QStringLiteral("1969-12-31T23:59:59.999999Z"));
    }
};

ZIRV_TEST_MAIN(DateTimeTest)
#include "tst_date_time.moc"
