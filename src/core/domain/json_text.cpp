/*
 * Writes compact JSON by appending to one string, with a single flag to remember whether the next
 * element needs a comma. Each value or opening bracket first calls separate(), then leaves the
 * flag set for what follows; a key clears it so that its value comes right after the colon. Texts
 * are brought to their UTF-8 form and escaped, numbers and dates go through small stack buffers.
 * The caller must pair begin and end calls and follow each key with one value, since nothing here
 * checks the nesting.
 */
#include "core/domain/json_text.h"

#include <QHash>
#include <QSet>
#include <charconv>
#include <cmath>
#include <nlohmann/json.hpp>

namespace domain::jsonio {

namespace {

// Whether UTF-8 and back gives the same text: no unpaired surrogate.
bool wellFormed(QStringView s) {
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c < 0xD800 || c > 0xDFFF)
            continue;
        // A high surrogate counts only together with the low one right after it; the pair is then
        // skipped as a whole. A low surrogate met on its own falls through to false.
        if (c <= 0xDBFF && i + 1 < s.size() && s[i + 1].unicode() >= 0xDC00 &&
            s[i + 1].unicode() <= 0xDFFF) {
            ++i;
            continue;
        }
        return false;
    }
    return true;
}

// The text the tree writer holds for a QString: its UTF-8 form, which
// replaces an unpaired surrogate.
QString asWritten(const QString& s) {
    return wellFormed(s) ? s : QString::fromUtf8(s.toUtf8());
}

// Pads with zeros on the left up to the width and moves p past the digits: 7 with width 2 gives
// "07". A longer number is written in full, not cut. The value must not be negative, as the sign
// would land after the padding.
void appendDigits(char*& p, int64_t v, int width) {
    char digits[24];
    auto [end, ec] = std::to_chars(digits, digits + sizeof digits, v);
    for (int pad = width - int(end - digits); pad > 0; --pad)
        *p++ = '0';
    for (char* d = digits; d != end; ++d)
        *p++ = *d;
}

}  // namespace

JsonTextWriter::JsonTextWriter(qsizetype expectedSize) {
    if (expectedSize > 0)
        _out.reserve(expectedSize);
}

void JsonTextWriter::separate() {
    if (_comma)
        _out.append(u',');
}

void JsonTextWriter::raw(std::string_view ascii) {
    _out.append(QLatin1StringView(ascii.data(), qsizetype(ascii.size())));
}

void JsonTextWriter::beginObject() {
    separate();
    _out.append(u'{');
    _comma = false;
}

void JsonTextWriter::endObject() {
    _out.append(u'}');
    // The closed object is itself an element of whatever surrounds it, so a following sibling
    // needs a comma.
    _comma = true;
}

void JsonTextWriter::beginArray() {
    separate();
    _out.append(u'[');
    _comma = false;
}

void JsonTextWriter::endArray() {
    _out.append(u']');
    _comma = true;
}

void JsonTextWriter::key(std::string_view name) {
    separate();
    _out.append(u'"');
    raw(name);
    _out.append(u"\":");
    _comma = false;
}

void JsonTextWriter::memberName(const QString& name) {
    separate();
    text(asWritten(name));
    _out.append(u':');
    _comma = false;
}

// Copies unescaped stretches in one go and stops only at characters that need an escape. For a"b
// the quote at index 1 first flushes a, then adds the escaped quote, and the tail b is appended
// after the loop.
void JsonTextWriter::text(QStringView s) {
    _out.append(u'"');
    qsizetype plainFrom = 0;
    for (qsizetype i = 0; i < s.size(); ++i) {
        const char16_t c = s[i].unicode();
        if (c >= 0x20 && c != u'"' && c != u'\\')
            continue;
        _out.append(s.mid(plainFrom, i - plainFrom));
        switch (c) {
            case u'"':
                _out.append(u"\\\"");
                break;
            case u'\\':
                _out.append(u"\\\\");
                break;
            case 0x08:
                _out.append(u"\\b");
                break;
            case 0x09:
                _out.append(u"\\t");
                break;
            case 0x0A:
                _out.append(u"\\n");
                break;
            case 0x0C:
                _out.append(u"\\f");
                break;
            case 0x0D:
                _out.append(u"\\r");
                break;
            default: {
                static constexpr char hex[] = "0123456789abcdef";
                const char escape[] = {'\\', 'u', '0', '0', hex[c >> 4], hex[c & 0xF]};
                raw(std::string_view(escape, sizeof escape));
            }
        }
        plainFrom = i + 1;
    }
    _out.append(s.mid(plainFrom));
    _out.append(u'"');
}

void JsonTextWriter::value(const QString& s) {
    separate();
    if (wellFormed(s))
        text(s);
    else
        text(asWritten(s));
    _comma = true;
}

void JsonTextWriter::value(QLatin1StringView plain) {
    separate();
    _out.append(u'"');
    _out.append(plain);
    _out.append(u'"');
    _comma = true;
}

void JsonTextWriter::value(int64_t number) {
    separate();
    char buffer[24];
    auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, number);
    raw(std::string_view(buffer, size_t(end - buffer)));
    _comma = true;
}

void JsonTextWriter::value(double number) {
    separate();
    // JSON has no form for infinity or NaN, and the digit routine below accepts finite numbers
    // only.
    if (!std::isfinite(number)) {
        raw("null");
    } else {
        // nlohmann's own shortest form, so the digits are the tree writer's.
        char buffer[64];
        char* end = nlohmann::detail::to_chars(buffer, buffer + sizeof buffer, number);
        raw(std::string_view(buffer, size_t(end - buffer)));
    }
    _comma = true;
}

void JsonTextWriter::value(bool flag) {
    separate();
    raw(flag ? "true" : "false");
    _comma = true;
}

void JsonTextWriter::null() {
    separate();
    raw("null");
    _comma = true;
}

void JsonTextWriter::value(const ZirvDateTime& date) {
    // ZirvDateTime::toIso8601 without its intermediate texts: the wall-clock
    // fields of the instant (in local time for a local value), milliseconds,
    // microseconds when not zero, "Z" for UTC.
    const ZirvDateTime::Fields f = date.wallFields();
    const int64_t year = f.year;
    const int64_t micro = f.microsecond;

    char buffer[64];
    char* p = buffer;
    *p++ = '"';
    if (year >= 0 && year <= 9999) {
        appendDigits(p, year, 4);
    } else {
        *p++ = year < 0 ? '-' : '+';
        // Years outside 0 to 9999 carry a sign and at least six digits: 12024 gives +012024 and -5
        // gives -000005. The sign is already written, so the digits come from the positive value.
        appendDigits(p, year < 0 ? -year : year, 6);
    }
    *p++ = '-';
    appendDigits(p, f.month, 2);
    *p++ = '-';
    appendDigits(p, f.day, 2);
    *p++ = 'T';
    appendDigits(p, f.hour, 2);
    *p++ = ':';
    appendDigits(p, f.minute, 2);
    *p++ = ':';
    appendDigits(p, f.second, 2);
    *p++ = '.';
    appendDigits(p, micro / 1000, 3);
    // The microsecond field covers the whole fraction of the second: 123456 is written as 123 and
    // then 456, while 123000 stops after 123.
    if (micro % 1000 != 0)
        appendDigits(p, micro % 1000, 3);
    if (date.isUtc())
        *p++ = 'Z';
    *p++ = '"';
    separate();
    // The buffer already holds both quotes and nothing that needs an escape, so it bypasses
    // text().
    raw(std::string_view(buffer, size_t(p - buffer)));
    _comma = true;
}

void JsonTextWriter::value(const QStringList& texts) {
    beginArray();
    for (const QString& t : texts)
        value(t);
    endArray();
}

void JsonTextWriter::value(const TextMap& map) {
    beginObject();
    // The tree writer assigns member by member: a repeated name keeps its
    // first place and takes the later value. Names compare as written (UTF-8).
    bool repeats = false;
    // Up to eight entries need at most 28 pair comparisons and no hash set.
    if (map.size() <= 8) {
        for (size_t i = 0; i < map.size() && !repeats; ++i) {
            for (size_t j = i + 1; j < map.size() && !repeats; ++j)
                repeats = asWritten(map[i].first) == asWritten(map[j].first);
        }
    } else {
        QSet<QString> names;
        for (const auto& [k, v] : map) {
            const QString name = asWritten(k);
            if (names.contains(name)) {
                repeats = true;
                break;
            }
            names.insert(name);
        }
    }
    if (!repeats) {
        for (const auto& [k, v] : map) {
            memberName(k);
            value(v);
        }
    } else {
        // The values are pointers into map, which stays unchanged while they are used. For a=1,
        // b=2, a=3 the place table sends the second a back to slot 0, so the output is a=3, b=2.
        std::vector<std::pair<QString, const QString*>> members;
        QHash<QString, size_t> place;
        for (const auto& [k, v] : map) {
            const QString name = asWritten(k);
            auto it = place.constFind(name);
            if (it == place.constEnd()) {
                place.insert(name, members.size());
                members.emplace_back(name, &v);
            } else {
                members[*it].second = &v;
            }
        }
        for (const auto& [name, v] : members) {
            memberName(name);
            value(*v);
        }
    }
    endObject();
}

}  // namespace domain::jsonio
