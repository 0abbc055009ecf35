#pragma once

#include <QDateTime>
#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <compare>
#include <cstdint>
#include <optional>
#include <stdexcept>

// A point in time with microsecond precision, held either as UTC or as the
// machine's local time. QDateTime keeps only milliseconds, but the server's
// dates and the cache's stamps carry microseconds and must survive a round trip.
class ZirvDateTime {
public:
    // The epoch, in UTC.
    ZirvDateTime() = default;

    static ZirvDateTime fromMicrosecondsSinceEpoch(int64_t us, bool isUtc = false);
    // An instant beyond the range stops at its end.
    static ZirvDateTime fromMillisecondsSinceEpoch(int64_t ms, bool isUtc = false);
    static ZirvDateTime fromQDateTime(const QDateTime& dt);
    // Local and UTC calendar fields; fields out of range give none.
    static std::optional<ZirvDateTime> fromLocalFields(int year, int month, int day, int hour = 0,
                                                       int minute = 0, int second = 0,
                                                       int microsecond = 0);
    static std::optional<ZirvDateTime> fromUtcFields(int year, int month, int day, int hour = 0,
                                                     int minute = 0, int second = 0,
                                                     int microsecond = 0);
    static ZirvDateTime nowLocal();
    static ZirvDateTime nowUtc();

    // Lenient ISO 8601: "2024-05-06", "20240506", "2024-05-06T07:08", "2024-05-06
    // 07:08:09.1234567", with an optional zone "Z" or "+hh", "+hhmm", "+hh:mm" (a blank may precede
    // it). A zone gives a UTC value, none a local one. Fraction digits beyond microseconds are
    // dropped. Text that is no valid calendar date or time gives none, and so does a date
    // outside the instants the type holds (about the years -290,000 to 294,000).
    static std::optional<ZirvDateTime> parseIso(QStringView text);

    // The cache database's text form: local time as "2024-05-06T07:08:09.123 +02:00",
    // UTC as ISO text with "Z". Throws std::invalid_argument for an offset that is not
    // a whole number of minutes.
    QString toSqlText() const;
    // Reads the cache database's text form: a trailing offset gives that instant in
    // local time; anything else is read as UTC ("Z" appended when missing).
    static std::optional<ZirvDateTime> fromSqlText(QStringView text);

    int64_t microsecondsSinceEpoch() const { return _us; }
    int64_t millisecondsSinceEpoch() const;
    bool isUtc() const { return _utc; }
    ZirvDateTime toUtc() const { return fromMicrosecondsSinceEpoch(_us, true); }
    ZirvDateTime toLocal() const { return fromMicrosecondsSinceEpoch(_us, false); }
    // Moving past either end of the range stops at that end.
    ZirvDateTime addMicroseconds(int64_t us) const;
    ZirvDateTime addSecs(int64_t s) const;
    // Offset from UTC in seconds at this instant (0 for UTC values).
    int utcOffsetSeconds() const;
    // The calendar and clock fields of the instant: wall-clock time for a local value.
    struct Fields {
        int64_t year;
        int month, day, hour, minute, second, microsecond;
    };
    Fields wallFields() const;
    // Milliseconds are lost; for display and Qt APIs only.
    QDateTime toQDateTime() const;

    // "2024-05-06T07:08:09.123" plus three digits of microseconds when not zero, plus "Z"
    // for UTC. Local values are written as local wall-clock time without a zone.
    QString toIso8601() const;

    bool isBefore(const ZirvDateTime& o) const { return _us < o._us; }
    bool isAfter(const ZirvDateTime& o) const { return _us > o._us; }
    // Same instant and same form.
    bool operator==(const ZirvDateTime& o) const = default;

private:
    ZirvDateTime(int64_t us, bool utc) : _us(us), _utc(utc) {}

    int64_t _us = 0;
    bool _utc = true;
};

// The machine's local wall-clock time now, with the offset taken from the same per-quarter-hour
// table as ZirvDateTime (no zone lookup per call): a QDateTime whose date() and time() cost no
// system call. For the hot paths that stamp every line or row.
QDateTime currentLocalDateTime();

inline size_t qHash(const ZirvDateTime& v, size_t seed = 0) {
    return qHashMulti(seed, qint64(v.microsecondsSinceEpoch()), v.isUtc());
}
