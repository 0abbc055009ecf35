/*
 * Turns members of parsed JSON objects into Qt values, and writes text lists and maps back as
 * JSON. parseObject() and parseArray() fill one parser per thread and return views into it, which
 * the readers then take together with a key. Texts, lists and maps are copied out and outlive the
 * next parse; the results of objectOrNone() and arrayOrNone() are still views and do not.
 */
#include "core/domain/domain_json.h"

#include <QSet>
#include <algorithm>

namespace domain::jsonio {

namespace {

// One parser per thread lets threads parse at the same time without a lock and reuses its buffers
// between calls.
simdjson::dom::parser& parser() {
    thread_local simdjson::dom::parser p;
    return p;
}

using json::present;

QString text(json::Element e) {
    std::string_view v = e.get_string();
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

// Gives any JSON value as text: a string without its quotes, a scalar as it would be written, a
// list or object as JSON.
QString textForm(json::Element e) {
    switch (e.type()) {
        case simdjson::dom::element_type::STRING:
            return text(e);
        case simdjson::dom::element_type::INT64:
            return QString::number(int64_t(e.get_int64()));
        case simdjson::dom::element_type::UINT64:
            return QString::number(uint64_t(e.get_uint64()));
        case simdjson::dom::element_type::DOUBLE: {
            // Like the server writes it: 3.0 stays "3.0".
            const double d = e.get_double();
            // Seventeen significant digits are enough to tell any two doubles apart. 'g' drops a
            // zero fraction, so 3.0 comes out as "3" and gets its ".0" below, while 1e+20 has an
            // exponent and stays as it is.
            QString s = QString::number(d, 'g', 17);
            if (!s.contains(u'.') && !s.contains(u'e') && !s.contains(u"inf") &&
                !s.contains(u"nan")) {
                s += u".0";
            }
            return s;
        }
        case simdjson::dom::element_type::BOOL:
            return bool(e.get_bool()) ? "true" : "false";
        case simdjson::dom::element_type::NULL_VALUE:
            return QStringLiteral("null");
        default: {
            // Lists and objects become their JSON text without extra spaces, such as {"a":[1,2]}.
            const std::string minified = simdjson::minify(e);
            return QString::fromStdString(minified);
        }
    }
}

}  // namespace

json::Object parseObject(std::string_view text) {
    json::Element e;
    // The `true` lets simdjson copy the text when it lacks the padding the parser reads into, so
    // callers may pass any view. Strings are kept in the parser, so `text` need not outlive this
    // call.
    if (parser().parse(text.data(), text.size(), true).get(e) != simdjson::SUCCESS) {
        throw JsonTypeError("invalid JSON text");
    }
    if (!e.is_object())
        throw JsonTypeError("JSON text is not an object");
    return e.get_object();
}

// Uses the same parser as parseObject(), so a call to either one ends the life of what the other
// returned on this thread.
json::Array parseArray(std::string_view text) {
    json::Element e;
    if (parser().parse(text.data(), text.size(), true).get(e) != simdjson::SUCCESS) {
        throw JsonTypeError("invalid JSON text");
    }
    if (!e.is_array())
        throw JsonTypeError("JSON text is not an array");
    return e.get_array();
}

std::optional<double> real(json::Object o, std::string_view key) {
    auto n = JsonRead::n(o, key);
    if (!n)
        return std::nullopt;
    // The number is held as an integer or a real; beyond 2^53 an integer may be rounded when it
    // becomes a double.
    if (auto* i = std::get_if<int64_t>(&*n))
        return double(*i);
    return std::get<double>(*n);
}

std::optional<QStringList> textList(json::Object o, std::string_view key) {
    auto l = JsonRead::l(o, key);
    if (!l)
        return std::nullopt;
    QStringList out;
    out.reserve(qsizetype(l->size()));
    for (json::Element e : *l) {
        if (e.is_string())
            out.append(text(e));
    }
    return out;
}

std::optional<QStringList> studioList(json::Object o) {
    auto l = JsonRead::l(o, "Studios");
    if (!l)
        return std::nullopt;
    QStringList out;
    out.reserve(qsizetype(l->size()));
    for (json::Element e : *l) {
        if (e.is_string()) {
            out.append(text(e));
        } else if (e.is_object()) {
            if (auto name = textOrNone(e.get_object(), "Name"))
                out.append(*name);
        }
    }
    return out;
}

std::optional<ZirvDateTime> date(json::Object o, std::string_view key) {
    auto e = present(o, key);
    if (!e || !e->is_string())
        return std::nullopt;
    return ZirvDateTime::parseIso(text(*e));
}

std::optional<TextMap> textMap(json::Object o, std::string_view key) {
    auto m = objectOrNone(o, key);
    if (!m)
        return std::nullopt;
    TextMap out;
    // Stays empty while the map is small; being empty is what selects the linear scan below.
    QSet<QString> seen;
    for (auto field : *m) {
        QString name = QString::fromUtf8(field.key.data(), qsizetype(field.key.size()));
        // A repeated name keeps its first value, as a lookup does; written and
        // read again, the map is then the same.
        if (seen.isEmpty() ? std::any_of(out.begin(), out.end(),
                                         [&](const auto& p) { return p.first == name; })
                           : seen.contains(name))
            continue;
        // Beyond a few names a set keeps the test from growing with the square.
        if (out.size() == 16) {
            // Reached once, at the 17th distinct name: the 16 names so far go into the set, and
            // from then on it answers the test alone.
            for (const auto& p : out)
                seen.insert(p.first);
        }
        // Must run before `name` is moved into the map, or an empty text would be recorded.
        if (!seen.isEmpty())
            seen.insert(name);
        out.emplace_back(std::move(name), textForm(field.value));
    }
    return out;
}

std::optional<json::Object> objectOrNone(json::Object o, std::string_view key) {
    auto e = present(o, key);
    if (!e || !e->is_object())
        return std::nullopt;
    // value() throws on a type mismatch, which the check above has ruled out.
    return e->get_object().value();
}

std::optional<json::Array> arrayOrNone(json::Object o, std::string_view key) {
    auto e = present(o, key);
    if (!e || !e->is_array())
        return std::nullopt;
    return e->get_array().value();
}

std::optional<int64_t> integerOrNone(json::Object o, std::string_view key) {
    auto e = present(o, key);
    if (!e)
        return std::nullopt;
    return JsonRead::lenientInteger(*e);
}

std::optional<bool> boolOrNone(json::Object o, std::string_view key) {
    auto e = present(o, key);
    if (!e || !e->is_bool())
        return std::nullopt;
    return bool(e->get_bool());
}

std::optional<double> numberOrNone(json::Object o, std::string_view key) {
    auto e = present(o, key);
    if (!e)
        return std::nullopt;
    if (e->is_int64())
        return double(int64_t(e->get_int64()));
    // simdjson gives this type to integers above the signed 64-bit maximum, so they still count
    // here though integerOrNone() has no room for them.
    if (e->is_uint64())
        return double(uint64_t(e->get_uint64()));
    if (e->is_double())
        return double(e->get_double());
    return std::nullopt;
}

std::optional<QString> textOrNone(json::Object o, std::string_view key) {
    auto e = present(o, key);
    if (!e || !e->is_string())
        return std::nullopt;
    return text(*e);
}

nlohmann::ordered_json textListJson(const QStringList& list) {
    auto a = nlohmann::ordered_json::array();
    for (const auto& s : list)
        a.push_back(u8(s));
    return a;
}

// Assigning by key would let a repeated name's last value win; maps from textMap() hold each name
// once.
nlohmann::ordered_json textMapJson(const TextMap& map) {
    auto j = nlohmann::ordered_json::object();
    for (const auto& [k, v] : map)
        j[u8(k)] = u8(v);
    return j;
}

}  // namespace domain::jsonio
