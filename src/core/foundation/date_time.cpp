#include "core/foundation/date_time.h"

#include <QRegularExpression>
#include <QTimeZone>
#include <array>
#include <chrono>
#include <cstdlib>
#include <limits>
#include <string>

namespace {

constexpr int64_t kUsPerSecond = 1'000'000;
constexpr int64_t kUsPerDay = 86'400 * kUsPerSecond;
constexpr int64_t kMinUs = std::numeric_limits<int64_t>::min();
constexpr int64_t kMaxUs = std::numeric_limits<int64_t>::max();

// The instant is held in 64-bit microseconds: about 292,000 years on either side
// of 1970. Arithmetic that could leave that range is checked: a parse gives none,
// and moving an instant stops at the ends of the range.
std::optional<int64_t> checkedMulAdd(int64_t a, int64_t b, int64_t c) {
    int64_t product = 0, sum = 0;
    if (__builtin_mul_overflow(a, b, &product) || __builtin_add_overflow(product, c, &sum))
        return std::nullopt;
    return sum;
}

int64_t saturatingAdd(int64_t a, int64_t b) {
    int64_t sum = 0;
    if (__builtin_add_overflow(a, b, &sum))
        return b < 0 ? kMinUs : kMaxUs;
    return sum;
}

int64_t saturatingMul(int64_t a, int64_t b) {
    int64_t product = 0;
    if (__builtin_mul_overflow(a, b, &product))
        return (a < 0) != (b < 0) ? kMinUs : kMaxUs;
    return product;
}

int64_t floorDiv(int64_t a, int64_t b) {
    int64_t q = a / b;
    if ((a % b != 0) && ((a < 0) != (b < 0)))
        --q;
    return q;
}

// Proleptic Gregorian days since 1970-01-01 (H. Hinnant's algorithm).
int64_t daysFromCivil(int64_t y, unsigned m, unsigned d) {
    y -= m <= 2;
    const int64_t era = (y >= 0 ? y : y - 399) / 400;
    const unsigned yoe = unsigned(y - era * 400);
    const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + int64_t(doe) - 719468;
}

struct Civil {
    int64_t year;
    int month, day, hour, minute, second, microsecond;
};

// The calendar fields of an instant seen `offsetSeconds` away from UTC. The
// offset is added to the time of day, not to the instant, so an instant at
// either end of the range has fields too.
Civil civilFromMicros(int64_t us, int offsetSeconds = 0) {
    int64_t days = floorDiv(us, kUsPerDay);
    // The remainder taken directly: days * kUsPerDay lies below the range for
    // the instants of its first day.
    int64_t rest = us % kUsPerDay;
    if (rest < 0)
        rest += kUsPerDay;
    rest += int64_t(offsetSeconds) * kUsPerSecond;
    const int64_t carry = floorDiv(rest, kUsPerDay);
    days += carry;
    rest -= carry * kUsPerDay;
    days += 719468;
    const int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const unsigned doe = unsigned(days - era * 146097);
    const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const int64_t y = int64_t(yoe) + era * 400;
    const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const unsigned mp = (5 * doy + 2) / 153;
    const unsigned d = doy - (153 * mp + 2) / 5 + 1;
    const unsigned m = mp < 10 ? mp + 3 : mp - 9;
    Civil c;
    c.year = y + (m <= 2);
    c.month = int(m);
    c.day = int(d);
    c.hour = int(rest / (3600 * kUsPerSecond));
    rest %= 3600 * kUsPerSecond;
    c.minute = int(rest / (60 * kUsPerSecond));
    rest %= 60 * kUsPerSecond;
    c.second = int(rest / kUsPerSecond);
    c.microsecond = int(rest % kUsPerSecond);
    return c;
}

bool isLeap(int64_t y) {
    return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}

int daysInMonth(int64_t y, int m) {
    static const int days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    return m == 2 && isLeap(y) ? 29 : days[m - 1];
}

bool validFields(int64_t year, int month, int day, int hour, int minute, int second, int micro) {
    return month >= 1 && month <= 12 && day >= 1 && day <= daysInMonth(year, month) && hour >= 0 &&
           hour <= 23 && minute >= 0 && minute <= 59 && second >= 0 && second <= 59 && micro >= 0 &&
           micro < kUsPerSecond;
}

// The instant `micros` after the midnight that starts day `days` (since 1970);
// `micros` may reach a day or two either way. None outside the range. The range
// ends in the middle of a day: a day's midnight may lie outside while the
// instant does not, so the midnight used is the one at or before the instant
// for a day from 1970 on, and the one after it for a day before.
std::optional<int64_t> instantOf(int64_t days, int64_t micros) {
    const int64_t carry = floorDiv(micros, kUsPerDay);
    days += carry;
    micros -= carry * kUsPerDay;
    if (days < 0)
        return checkedMulAdd(days + 1, kUsPerDay, micros - kUsPerDay);
    return checkedMulAdd(days, kUsPerDay, micros);
}

// The instant of calendar fields read as UTC and moved by `shiftUs` (minus a
// zone's offset); none when it lies outside the instants the type holds.
std::optional<int64_t> wallMicros(int64_t year, int month, int day, int hour, int minute,
                                  int second, int micro, int64_t shiftUs = 0) {
    return instantOf(
        daysFromCivil(year, unsigned(month), unsigned(day)),
        ((int64_t(hour) * 60 + minute) * 60 + second) * kUsPerSecond + micro + shiftUs);
}

int systemOffsetAt(int64_t us) {
    return QDateTime::fromSecsSinceEpoch(floorDiv(us, kUsPerSecond), Qt::LocalTime).offsetFromUtc();
}

// Asking the C library for a local offset re-reads the zone settings every time (glibc calls
// tzset and stats the zone file), which was half the cost of a log line and a quarter of a
// cache write. Zone rules change offsets only at whole quarter hours of UTC, so an offset
// is kept per quarter hour, per thread (the logger runs on several). The whole cache is
// dropped at the next hour boundary of the steady clock or when TZ changes, so a zone
// change of the machine shows within the hour.
class LocalOffsetCache {
public:
    int offsetAt(int64_t us) {
        revalidate();
        const int64_t window = floorDiv(us, kWindowUs);
        Slot& slot = _slots[size_t(uint64_t(window) % kSlots)];
        if (!slot.valid || slot.window != window) {
            // The window's first instant, or the range's for the window the range begins in.
            const int64_t start = saturatingMul(window, kWindowUs);
            const int atStart = systemOffsetAt(start);
            // Old local mean times have offsets of odd seconds and change at odd instants:
            // cache only a window whose two ends agree.
            if (systemOffsetAt(saturatingAdd(start, kWindowUs - kUsPerSecond)) != atStart)
                return systemOffsetAt(us);
            slot = Slot{window, atStart, true};
        }
        return slot.offset;
    }

private:
    static constexpr int64_t kWindowUs = 15 * 60 * kUsPerSecond;
    static constexpr size_t kSlots = 64;
    struct Slot {
        int64_t window = 0;
        int offset = 0;
        bool valid = false;
    };

    void revalidate() {
        const auto now = std::chrono::steady_clock::now();
        if (now < _validUntil && tzUnchanged())
            return;
        _slots.fill(Slot{});
        _tz = currentTz();
        const auto wall = std::chrono::system_clock::now().time_since_epoch();
        const auto toNextHour = std::chrono::hours(1) - (wall % std::chrono::hours(1));
        _validUntil = now + toNextHour;
    }
    static std::string currentTz() {
        const char* tz = std::getenv("TZ");
        return tz ? std::string("=") + tz : std::string();
    }
    bool tzUnchanged() const {
        const char* tz = std::getenv("TZ");
        if (!tz)
            return _tz.empty();
        return !_tz.empty() && _tz.compare(1, std::string::npos, tz) == 0;
    }

    std::array<Slot, kSlots> _slots{};
    std::chrono::steady_clock::time_point _validUntil{};
    std::string _tz;
};

int localOffsetAt(int64_t us) {
    thread_local LocalOffsetCache cache;
    return cache.offsetAt(us);
}

QString pad(int64_t v, int width) {
    return QString::number(v).rightJustified(width, u'0');
}

QString isoWithoutZone(const Civil& c) {
    QString year;
    if (c.year >= 0 && c.year <= 9999) {
        year = pad(c.year, 4);
    } else {
        year = (c.year < 0 ? u"-" : u"+") + pad(c.year < 0 ? -c.year : c.year, 6);
    }
    QString out = year + u'-' + pad(c.month, 2) + u'-' + pad(c.day, 2) + u'T' + pad(c.hour, 2) +
                  u':' + pad(c.minute, 2) + u':' + pad(c.second, 2) + u'.' +
                  pad(c.microsecond / 1000, 3);
    if (c.microsecond % 1000 != 0)
        out += pad(c.microsecond % 1000, 3);
    return out;
}

}  // namespace

ZirvDateTime ZirvDateTime::fromMicrosecondsSinceEpoch(int64_t us, bool isUtc) {
    return ZirvDateTime(us, isUtc);
}

ZirvDateTime ZirvDateTime::fromMillisecondsSinceEpoch(int64_t ms, bool isUtc) {
    return ZirvDateTime(saturatingMul(ms, 1000), isUtc);
}

ZirvDateTime ZirvDateTime::fromQDateTime(const QDateTime& dt) {
    return ZirvDateTime(saturatingMul(dt.toMSecsSinceEpoch(), 1000), dt.timeSpec() == Qt::UTC);
}

ZirvDateTime ZirvDateTime::addMicroseconds(int64_t us) const {
    return fromMicrosecondsSinceEpoch(saturatingAdd(_us, us), _utc);
}

ZirvDateTime ZirvDateTime::addSecs(int64_t s) const {
    return addMicroseconds(saturatingMul(s, kUsPerSecond));
}

std::optional<ZirvDateTime> ZirvDateTime::fromUtcFields(int year, int month, int day, int hour,
                                                        int minute, int second, int microsecond) {
    if (!validFields(year, month, day, hour, minute, second, microsecond))
        return std::nullopt;
    const auto wall = wallMicros(year, month, day, hour, minute, second, microsecond);
    if (!wall)
        return std::nullopt;
    return ZirvDateTime(*wall, true);
}

std::optional<ZirvDateTime> ZirvDateTime::fromLocalFields(int year, int month, int day, int hour,
                                                          int minute, int second, int microsecond) {
    if (!validFields(year, month, day, hour, minute, second, microsecond))
        return std::nullopt;
    const auto wall = wallMicros(year, month, day, hour, minute, second, microsecond);
    if (!wall)
        return std::nullopt;
    // Qt resolves the zone rules (summer time, historic offsets) for the wall-clock time.
    const QDateTime local(QDate(year, month, day), QTime(hour, minute, second), Qt::LocalTime);
    const auto instant = local.isValid()
                             ? checkedMulAdd(local.toMSecsSinceEpoch(), 1000, microsecond)
                             : checkedMulAdd(-int64_t(localOffsetAt(*wall)), kUsPerSecond, *wall);
    if (!instant)
        return std::nullopt;
    return ZirvDateTime(*instant, false);
}

ZirvDateTime ZirvDateTime::nowLocal() {
    return fromMillisecondsSinceEpoch(QDateTime::currentMSecsSinceEpoch(), false);
}

QDateTime currentLocalDateTime() {
    const qint64 ms = QDateTime::currentMSecsSinceEpoch();
    const int offset = localOffsetAt(ms * 1000);
    return QDateTime::fromMSecsSinceEpoch(ms, Qt::OffsetFromUTC, offset);
}

ZirvDateTime ZirvDateTime::nowUtc() {
    return fromMillisecondsSinceEpoch(QDateTime::currentMSecsSinceEpoch(), true);
}

int64_t ZirvDateTime::millisecondsSinceEpoch() const {
    return floorDiv(_us, 1000);
}

int ZirvDateTime::utcOffsetSeconds() const {
    return _utc ? 0 : localOffsetAt(_us);
}

QDateTime ZirvDateTime::toQDateTime() const {
    return QDateTime::fromMSecsSinceEpoch(millisecondsSinceEpoch(), _utc ? Qt::UTC : Qt::LocalTime);
}

ZirvDateTime::Fields ZirvDateTime::wallFields() const {
    const Civil c = civilFromMicros(_us, utcOffsetSeconds());
    return Fields{c.year, c.month, c.day, c.hour, c.minute, c.second, c.microsecond};
}

QString ZirvDateTime::toIso8601() const {
    QString text = isoWithoutZone(civilFromMicros(_us, utcOffsetSeconds()));
    if (_utc)
        text += u'Z';
    return text;
}

std::optional<ZirvDateTime> ZirvDateTime::parseIso(QStringView text) {
    static const QRegularExpression re(
        QStringLiteral("^([+-]?\\d{4,6})-?(\\d\\d)-?(\\d\\d)"
                       "(?:[T ](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
                       "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    const auto m = re.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    auto num = [&](int group) {
        const auto v = m.capturedView(group);
        return v.isEmpty() ? 0 : v.toInt();
    };
    const int64_t year = m.capturedView(1).toLongLong();
    const int month = num(2), day = num(3), hour = num(4), minute = num(5), second = num(6);
    int micro = 0;
    const auto fraction = m.capturedView(7);
    for (int i = 0; i < 6; ++i) {
        micro = micro * 10 + (i < fraction.size() ? fraction[i].digitValue() : 0);
    }
    if (!validFields(year, month, day, hour, minute, second, micro))
        return std::nullopt;
    if (m.capturedView(8).isEmpty()) {
        if (year < 1 || year > 9999)
            return std::nullopt;
        return fromLocalFields(int(year), month, day, hour, minute, second, micro);
    }
    int64_t offset = 0;
    if (!m.capturedView(9).isEmpty()) {
        const int oh = num(10), om = num(11);
        if (oh > 23 || om > 59)
            return std::nullopt;
        offset = (int64_t(oh) * 60 + om) * 60 * kUsPerSecond;
        if (m.capturedView(9) == u"-")
            offset = -offset;
    }
    // A date beyond the instants the type holds is no date, not another one.
    const auto instant = wallMicros(year, month, day, hour, minute, second, micro, -offset);
    if (!instant)
        return std::nullopt;
    return ZirvDateTime(*instant, true);
}

QString ZirvDateTime::toSqlText() const {
    if (_utc)
        return toIso8601();
    const int offset = utcOffsetSeconds();
    if (offset % 60 != 0) {
        throw std::invalid_argument("Cannot be mapped to SQL: Invalid UTC offset " +
                                    std::to_string(offset) + "s");
    }
    const int absMinutes = std::abs(offset) / 60;
    const int hours = absMinutes / 60;
    const int minutes = absMinutes - hours * 60;
    return isoWithoutZone(civilFromMicros(_us, offset)) + (offset < 0 ? u" -" : u" +") +
           pad(hours, 2) + u':' + pad(minutes, 2);
}

std::optional<ZirvDateTime> ZirvDateTime::fromSqlText(QStringView text) {
    static const QRegularExpression offsetAtEnd(QStringLiteral(" ?[+-]\\d\\d(?::?\\d\\d)?$"));
    // A date alone ("2024-05-06") also ends in "-dd"; only a time part carries a zone.
    const bool hasTime = text.contains(u'T') || text.contains(u':');
    if (hasTime && offsetAtEnd.match(text).hasMatch()) {
        const auto parsed = parseIso(text);
        if (!parsed)
            return std::nullopt;
        return parsed->toLocal();
    }
    if (text.endsWith(u'Z') || text.endsWith(u'z'))
        return parseIso(text);
    return parseIso(QString(text.toString() + u'Z'));
}
