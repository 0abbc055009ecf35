/*
 * Turns JSON values into the texts, numbers, dates, lists and maps of the API models, and a few of
 * them back into JSON. Overloads taking an object and a key find the member first and hand it to
 * the overload that takes the element. The lenient readers answer a wrong type with no value,
 * while the "as" readers throw a JsonTypeError naming the key. Texts are made by the text pool
 * helpers, so that repeated ones can be shared.
 */
#include "core/api/models/model_json.h"
#include "core/api/models/model_json_write.h"
#include "core/utils/json_text_pool.h"

#include <charconv>

#include <QSet>
#include <algorithm>

namespace api::model_json {

namespace {

QString fromView(std::string_view v) {
    return json::uniqueText(v);
}

// As QString::number, into the reply's text blocks like the other texts:
// numeric ids (a provider's) come once in every record of a list.
template <typename Integer>
QString numberText(Integer n) {
    // The longest 64-bit value, sign included, has 20 characters, so to_chars can't run out of
    // room and its error needs no check. It writes no end mark, which is why the length is taken
    // from the end pointer.
    char digits[24];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    return json::uniqueText(std::string_view(digits, size_t(end - digits)));
}

}  // namespace

// Gives every kind of value some text and never refuses one: 603 becomes "603", and a null becomes
// the word "null". Callers that want null to mean absent have to test for it first.
QString textForm(json::Element e) {
    switch (e.type()) {
        case simdjson::dom::element_type::STRING:
            return fromView(std::string_view(e.get_string()));
        case simdjson::dom::element_type::INT64:
            return numberText(int64_t(e.get_int64()));
        case simdjson::dom::element_type::UINT64:
            return numberText(uint64_t(e.get_uint64()));
        case simdjson::dom::element_type::NULL_VALUE:
            return QStringLiteral("null");
        case simdjson::dom::element_type::BOOL:
            return bool(e.get_bool()) ? QStringLiteral("true") : QStringLiteral("false");
        default:
            // Doubles, lists and objects end up here and are written as compact JSON, so { "a": 1
            // } becomes {"a":1}.
            return QString::fromStdString(simdjson::minify(e));
    }
}

QString pooledTextForm(json::Element e) {
    // Only real strings are pooled. Other kinds go through textForm, with the same result as
    // there.
    if (e.type() == simdjson::dom::element_type::STRING)
        return json::pooledText(std::string_view(e.get_string()));
    return textForm(e);
}

json::Object emptyObject() {
    // One parser per thread, so readers on a worker never share it.
    thread_local simdjson::dom::parser parser;
    // The element points into memory the parser owns, so the parser is declared first and must not
    // parse anything else. The returned object is valid only as long as the thread that asked for
    // it.
    thread_local json::Element doc = parser.parse(std::string_view("{}"));
    return json::Object(doc.get_object());
}

// Lets a caller look up members without testing the type first: on anything but an object, each
// lookup finds nothing.
json::Object objectOrEmpty(json::Element e) {
    if (e.is_object())
        return json::Object(e.get_object());
    return emptyObject();
}

std::optional<json::Array> lenientList(json::Object o, std::string_view key) {
    return lenientList(present(o, key));
}

std::optional<json::Array> lenientList(const std::optional<json::Element>& e) {
    if (!e || !e->is_array())
        return std::nullopt;
    return json::Array(e->get_array());
}

std::optional<json::Object> lenientObject(json::Object o, std::string_view key) {
    return lenientObject(present(o, key));
}

std::optional<json::Object> lenientObject(const std::optional<json::Element>& e) {
    if (!e || !e->is_object())
        return std::nullopt;
    return json::Object(e->get_object());
}

std::optional<double> lenientReal(json::Object o, std::string_view key) {
    return lenientReal(present(o, key));
}

std::optional<double> lenientReal(const std::optional<json::Element>& e) {
    if (!e || e->is_null())
        return std::nullopt;
    // Whole numbers are accepted in both signed and unsigned form, the latter for values beyond
    // the signed range. Above 2^53 a double can't hold every integer, so 9007199254740993 becomes
    // 9007199254740992. Texts and booleans fall through to no value.
    if (e->is_double())
        return double(e->get_double());
    if (e->is_int64())
        return double(int64_t(e->get_int64()));
    if (e->is_uint64())
        return double(uint64_t(e->get_uint64()));
    return std::nullopt;
}

std::optional<double> real(json::Object o, std::string_view key) {
    auto v = JsonRead::n(o, key);
    if (!v)
        return std::nullopt;
    if (auto* d = std::get_if<double>(&*v))
        return *d;
    return double(std::get<int64_t>(*v));
}

std::optional<QString> firstText(json::Object o, std::string_view key) {
    return firstText(present(o, key), key);
}

std::optional<QString> firstText(const std::optional<json::Element>& e, std::string_view key) {
    // No list or an empty one gives nothing, but a first entry that is not a string throws. Later
    // entries are not looked at: ["a", 5] gives "a", and [5] is an error.
    auto list = lenientList(e);
    if (!list || list->size() == 0)
        return std::nullopt;
    json::Element first = list->at(0);
    if (!first.is_string())
        throw JsonTypeError("JSON key \"" + std::string(key) + "\": expected a list of strings");
    return fromView(std::string_view(first.get_string()));
}

std::optional<QString> textIn(const std::optional<json::Object>& o, std::string_view key) {
    if (!o)
        return std::nullopt;
    return JsonRead::s(*o, key);
}

QStringList textList(json::Array a, bool pooled) {
    QStringList out;
    out.reserve(qsizetype(a.size()));
    for (json::Element e : a)
        out.append(pooled ? pooledTextForm(e) : textForm(e));
    return out;
}

// Collects the views on the stack, so a short list of plain strings can be shared as a whole. The
// count is tested before the write, which keeps it inside the array: 16 strings still fit. A 17th
// entry or a non-string sends the whole list, from its start, to textList instead.
QStringList sharedTextList(json::Array a) {
    constexpr size_t kMax = 16;
    std::string_view texts[kMax];
    size_t count = 0;
    for (json::Element e : a) {
        if (count == kMax || !e.is_string())
            return textList(a, true);
        texts[count++] = std::string_view(e.get_string());
    }
    return sharedTextList(texts, count);
}

// With an active pool on hand the pool supplies the whole list. Without one a new list is built
// text by text. The caller must provide at least count readable views.
QStringList sharedTextList(const std::string_view* texts, size_t count) {
    if (json::TextPool* pool = json::detail::activePool)
        return pool->list(texts, count);
    QStringList out;
    out.reserve(qsizetype(count));
    for (size_t i = 0; i < count; ++i)
        out.append(json::pooledText(texts[i]));
    return out;
}

domain::TextMap textMap(json::Object o) {
    domain::TextMap out;
    out.reserve(o.size());
    QSet<QString> seen;
    // Provider and header names repeat in every record of a list.
    for (auto [k, v] : o) {
        QString name = json::pooledText(k);
        // A repeated name keeps its first value, as every lookup does; written
        // and read again, the map is then the same.
        if (seen.isEmpty() ? std::any_of(out.begin(), out.end(),
                                         [&](const auto& p) { return p.first == name; })
                           : seen.contains(name))
            continue;
        // Beyond a few names a set keeps the test from growing with the square.
        if (out.size() == 16) {
            // Runs once, when the 17th different name arrives. The 16 names stored so far are put
            // into the set, and the new one is added just below, so from then on the set holds the
            // same names as the map. Until then it stays empty, which is what selects the plain
            // scan above.
            for (const auto& p : out)
                seen.insert(p.first);
        }
        if (!seen.isEmpty())
            seen.insert(name);
        // The name is moved only now, after the set has taken its copy. The value goes through
        // textForm, so a number or boolean becomes text too.
        out.emplace_back(std::move(name), textForm(v));
    }
    return out;
}

// Changes just the first letter, and only an ASCII capital: "IndexNumber" becomes "indexNumber",
// and "IDs" becomes "iDs".
std::string lowerCamel(std::string_view key) {
    std::string out(key);
    if (!out.empty() && out[0] >= 'A' && out[0] <= 'Z')
        out[0] = char(out[0] - 'A' + 'a');
    return out;
}

namespace {

[[noreturn]] void wrongType(std::string_view key, const char* wanted) {
    throw JsonTypeError("JSON key \"" + std::string(key) + "\": expected " + wanted);
}

// The value that decides: the PascalCase key's unless it is missing or null,
// then the lower camel key's. The second key is spelled on the stack, as these
// reads run for every key of every stream of a long list.
std::optional<json::Element> camelValue(json::Object o, std::string_view key) {
    if (auto e = present(o, key))
        return e;
    char buffer[64];
    // A key longer than 64 bytes is looked up only as given. One of exactly 64 still fits, as the
    // view below carries its length and needs no end mark.
    if (key.empty() || key.size() > sizeof buffer)
        return std::nullopt;
    key.copy(buffer, key.size());
    if (buffer[0] >= 'A' && buffer[0] <= 'Z')
        buffer[0] = char(buffer[0] - 'A' + 'a');
    return present(o, std::string_view(buffer, key.size()));
}

}  // namespace

std::optional<QString> asText(const std::optional<json::Element>& e, std::string_view key) {
    if (!e)
        return std::nullopt;
    // A missing element gives no value, but a null element passed in directly is not a string and
    // throws. The key serves only the error message.
    if (!e->is_string())
        wrongType(key, "string");
    return fromView(std::string_view(e->get_string()));
}

std::optional<QString> asPooledText(const std::optional<json::Element>& e, std::string_view key) {
    if (!e)
        return std::nullopt;
    if (!e->is_string())
        wrongType(key, "string");
    return json::pooledText(std::string_view(e->get_string()));
}

std::optional<int64_t> asInteger(const std::optional<json::Element>& e, std::string_view key) {
    if (!e)
        return std::nullopt;
    return JsonRead::integer(*e, key);
}

std::optional<bool> asBool(const std::optional<json::Element>& e, std::string_view key) {
    if (!e)
        return std::nullopt;
    if (!e->is_bool())
        wrongType(key, "bool");
    return bool(e->get_bool());
}

// Accepts whole numbers as well, so 7 reads as 7.0. No return is needed after the last line,
// because wrongType is marked as never returning.
std::optional<double> asReal(const std::optional<json::Element>& e, std::string_view key) {
    if (!e)
        return std::nullopt;
    if (e->is_double())
        return double(e->get_double());
    if (e->is_int64())
        return double(int64_t(e->get_int64()));
    if (e->is_uint64())
        return double(uint64_t(e->get_uint64()));
    wrongType(key, "number");
}

// The error names the key as the caller spelled it, even when the value that failed was found
// under the lower camel spelling. The three readers below work the same way.
std::optional<QString> sCamel(json::Object o, std::string_view key) {
    return asText(camelValue(o, key), key);
}
std::optional<int64_t> iCamel(json::Object o, std::string_view key) {
    return asInteger(camelValue(o, key), key);
}
std::optional<bool> bCamel(json::Object o, std::string_view key) {
    return asBool(camelValue(o, key), key);
}
std::optional<double> nCamel(json::Object o, std::string_view key) {
    return asReal(camelValue(o, key), key);
}

std::optional<ZirvDateTime> dateFromText(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return ZirvDateTime::parseIso(text);
}

std::optional<ZirvDateTime> dateFromUtf8(std::string_view t) {
    if (t.empty())
        return std::nullopt;
    // "yyyy-MM-ddTHH:mm:ss", an optional fraction, "Z": the form every server
    // date has. Anything else goes to the general parser.
    auto digit = [&](size_t i) { return unsigned(t[i] - '0') <= 9; };
    // Doesn't check its characters, so it may be used only once digit has accepted both: '0' and
    // '7' give 7.
    auto two = [&](size_t i) { return (t[i] - '0') * 10 + (t[i + 1] - '0'); };
    // The length test comes first because the fixed positions read here and below go up to 19.
    if (t.size() >= 20 && t[4] == '-' && t[7] == '-' && t[10] == 'T' && t[13] == ':' &&
        t[16] == ':' && (t.back() == 'Z' || t.back() == 'z')) {
        bool digits = true;
        for (size_t i : {0, 1, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18})
            digits = digits && digit(i);
        // Position 19 follows the seconds and holds either the mark before a fraction or the
        // closing Z.
        size_t i = 19;
        int micro = 0;
        if (digits && (t[i] == '.' || t[i] == ',')) {
            ++i;
            const size_t first = i;
            int taken = 0;
            // Stops before the last character, so the closing Z is left for the final test. Digits
            // past the sixth are skipped, not rounded: ".1234567Z" gives 123456 microseconds.
            // Shorter fractions are filled up with zeros afterwards, so ".5Z" gives 500000.
            for (; i + 1 < t.size() && digit(i); ++i) {
                if (taken < 6) {
                    micro = micro * 10 + (t[i] - '0');
                    ++taken;
                }
            }
            // A fraction mark without digits is not the expected form, so the text is left to the
            // general parser.
            if (i == first)
                digits = false;
            for (; taken < 6; ++taken)
                micro *= 10;
        }
        // Exactly one character, the Z, may remain, so an offset before it also leads to the
        // general parser. "2024-03-05T07:08:09.5Z" passes on 2024, 3, 5, 7, 8, 9 and 500000.
        if (digits && i + 1 == t.size()) {
            const int year = two(0) * 100 + two(2);
            return ZirvDateTime::fromUtcFields(year, two(5), two(8), two(11), two(14), two(17),
                                               micro);
        }
    }
    return ZirvDateTime::parseIso(QString::fromUtf8(t.data(), qsizetype(t.size())));
}

std::optional<ZirvDateTime> lenientDate(json::Object o, std::string_view key) {
    return lenientDate(present(o, key));
}

// A value that is neither null nor a string is turned into text first and then left to the date
// parser, instead of causing a type error.
std::optional<ZirvDateTime> lenientDate(const std::optional<json::Element>& e) {
    if (!e || e->is_null())
        return std::nullopt;
    if (e->is_string())
        return dateFromUtf8(std::string_view(e->get_string()));
    return dateFromText(textForm(*e));
}

// Unlike lenientDate, this reads the member through JsonRead::s and doesn't turn other kinds of
// value into text.
std::optional<ZirvDateTime> textDate(json::Object o, std::string_view key) {
    auto text = JsonRead::s(o, key);
    if (!text)
        return std::nullopt;
    return dateFromText(*text);
}

nlohmann::ordered_json strings(const QStringList& list) {
    auto out = nlohmann::ordered_json::array();
    for (const QString& s : list)
        out.push_back(str(s));
    return out;
}

// Pairs keep their order. Should a name come twice, the later value would replace the earlier one,
// but maps built by textMap hold each name once.
nlohmann::ordered_json object(const domain::TextMap& pairs) {
    auto out = nlohmann::ordered_json::object();
    for (const auto& [k, v] : pairs)
        out[str(k)] = str(v);
    return out;
}

// Scans from the front, which suits short maps, and compares names with their case. The first
// match is returned as a copy, so it doesn't depend on the map afterwards.
std::optional<QString> lookup(const domain::TextMap& pairs, const QString& key) {
    for (const auto& [k, v] : pairs)
        if (k == key)
            return v;
    return std::nullopt;
}

}  // namespace api::model_json
