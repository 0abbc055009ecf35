#include "core/utils/json_read.h"

#include "core/utils/json_parse.h"
#include "core/utils/json_text_pool.h"

#include <cstring>
#include <mutex>

namespace {

// Empty containers to hand out for the *OrEmpty reads; parsed once per thread so a
// reader on a worker never shares a parser.
const simdjson::dom::element& emptyDocument(bool array) {
    thread_local simdjson::dom::parser objectParser;
    thread_local simdjson::dom::parser arrayParser;
    thread_local simdjson::dom::element object = objectParser.parse(std::string_view("{}"));
    thread_local simdjson::dom::element list = arrayParser.parse(std::string_view("[]"));
    return array ? list : object;
}

[[noreturn]] void wrongType(std::string_view key, const char* wanted, json::Element e) {
    std::string type;
    switch (e.type()) {
        case simdjson::dom::element_type::ARRAY:
            type = "array";
            break;
        case simdjson::dom::element_type::OBJECT:
            type = "object";
            break;
        case simdjson::dom::element_type::INT64:
        case simdjson::dom::element_type::UINT64:
            type = "integer";
            break;
        case simdjson::dom::element_type::DOUBLE:
            type = "double";
            break;
        case simdjson::dom::element_type::STRING:
            type = "string";
            break;
        case simdjson::dom::element_type::BOOL:
            type = "bool";
            break;
        case simdjson::dom::element_type::NULL_VALUE:
            type = "null";
            break;
    }
    throw JsonTypeError("JSON key \"" + std::string(key) + "\": expected " + wanted + ", found " +
                        type);
}

bool isIntegerKind(json::Element e) {
    return e.type() == simdjson::dom::element_type::INT64 ||
           e.type() == simdjson::dom::element_type::UINT64;
}

}  // namespace

std::optional<json::Element> json::present(json::Object o, std::string_view key) {
    json::Element e;
    if (o[key].get(e) != simdjson::SUCCESS || e.is_null())
        return std::nullopt;
    return e;
}

using json::present;

std::optional<QString> JsonRead::s(json::Object o, std::string_view key) {
    return text(present(o, key), key);
}

std::optional<QString> JsonRead::text(std::optional<json::Element> e, std::string_view key) {
    if (!e || e->is_null())
        return std::nullopt;
    if (!e->is_string())
        wrongType(key, "string", *e);
    std::string_view v = e->get_string();
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

std::optional<QString> JsonRead::pooledText(std::optional<json::Element> e,
                                            std::string_view key) {
    if (!e || e->is_null())
        return std::nullopt;
    if (!e->is_string())
        wrongType(key, "string", *e);
    return json::pooledText(std::string_view(e->get_string()));
}

std::optional<int64_t> JsonRead::integer(std::optional<json::Element> e, std::string_view key) {
    if (!e)
        return std::nullopt;
    return integer(*e, key);
}

QString JsonRead::sOrEmpty(json::Object o, std::string_view key) {
    return s(o, key).value_or(QString());
}

std::optional<int64_t> JsonRead::i(json::Object o, std::string_view key) {
    auto e = present(o, key);
    if (!e)
        return std::nullopt;
    return integer(*e, key);
}

std::optional<int64_t> JsonRead::integer(json::Element e, std::string_view key) {
    if (e.is_null())
        return std::nullopt;
    if (auto v = lenientInteger(e))
        return v;
    // Above the signed 64-bit range nothing on the server side holds it as an
    // integer; wrapping it would hand out a wrong value (2^64 - 1 as -1).
    if (e.type() == simdjson::dom::element_type::UINT64) {
        throw JsonTypeError("JSON key \"" + std::string(key) + "\": integer " +
                            std::to_string(uint64_t(e.get_uint64())) +
                            " out of the 64-bit signed range");
    }
    wrongType(key, "integer", e);
}

std::optional<int64_t> JsonRead::lenientInteger(json::Element e) {
    // A UINT64 element holds only values above INT64_MAX, but ask for the
    // value rather than trust the kind.
    int64_t v = 0;
    if (isIntegerKind(e) && e.get_int64().get(v) == simdjson::SUCCESS)
        return v;
    return std::nullopt;
}

int64_t JsonRead::iOrZero(json::Object o, std::string_view key) {
    return i(o, key).value_or(0);
}

std::optional<bool> JsonRead::b(json::Object o, std::string_view key) {
    return boolean(present(o, key), key);
}

std::optional<bool> JsonRead::boolean(std::optional<json::Element> e, std::string_view key) {
    if (!e || e->is_null())
        return std::nullopt;
    if (!e->is_bool())
        wrongType(key, "bool", *e);
    return bool(e->get_bool());
}

bool JsonRead::bFalse(json::Object o, std::string_view key) {
    return b(o, key).value_or(false);
}

std::optional<json::Number> JsonRead::n(json::Object o, std::string_view key) {
    return number(present(o, key), key);
}

std::optional<json::Number> JsonRead::number(std::optional<json::Element> e,
                                             std::string_view key) {
    if (!e || e->is_null())
        return std::nullopt;
    // is_double() holds for every number, so the stored kind decides.
    if (e->type() == simdjson::dom::element_type::DOUBLE)
        return json::Number(double(e->get_double()));
    if (e->is_int64())
        return json::Number(int64_t(e->get_int64()));
    // Too large for an integer: the value stands as the nearest double.
    if (e->is_uint64())
        return json::Number(double(uint64_t(e->get_uint64())));
    wrongType(key, "number", *e);
}

std::optional<json::Object> JsonRead::m(json::Object o, std::string_view key) {
    return object(present(o, key), key);
}

std::optional<json::Object> JsonRead::object(std::optional<json::Element> e,
                                             std::string_view key) {
    if (!e || e->is_null())
        return std::nullopt;
    if (!e->is_object())
        wrongType(key, "object", *e);
    return json::Object(e->get_object());
}

json::Object JsonRead::mOrEmpty(json::Object o, std::string_view key) {
    if (auto v = m(o, key))
        return *v;
    return emptyObject();
}

std::optional<json::Array> JsonRead::l(json::Object o, std::string_view key) {
    return array(present(o, key), key);
}

std::optional<json::Array> JsonRead::array(std::optional<json::Element> e, std::string_view key) {
    if (!e || e->is_null())
        return std::nullopt;
    if (!e->is_array())
        wrongType(key, "array", *e);
    return json::Array(e->get_array());
}

json::Array JsonRead::lOrEmpty(json::Object o, std::string_view key) {
    if (auto v = l(o, key))
        return *v;
    return emptyArray();
}

json::Object JsonRead::emptyObject() {
    return json::Object(emptyDocument(false).get_object());
}

json::Array JsonRead::emptyArray() {
    return json::Array(emptyDocument(true).get_array());
}

QString JsonRead::typeName(json::Element e) {
    switch (e.type()) {
        case simdjson::dom::element_type::OBJECT:
            return QStringLiteral("Map");
        case simdjson::dom::element_type::ARRAY:
            return QStringLiteral("List");
        case simdjson::dom::element_type::STRING:
            return QStringLiteral("String");
        case simdjson::dom::element_type::INT64:
        case simdjson::dom::element_type::UINT64:
            return QStringLiteral("int");
        case simdjson::dom::element_type::DOUBLE:
            return QStringLiteral("double");
        case simdjson::dom::element_type::BOOL:
            return QStringLiteral("bool");
        case simdjson::dom::element_type::NULL_VALUE:
            return QStringLiteral("Null");
    }
    return QStringLiteral("Null");
}

namespace {

// Bodies up to this size leave their parser in the cache as it is; a parser
// grown beyond it by a larger body is kept for the next large body only.
constexpr size_t kSmallBody = 8 * 1024 * 1024;
constexpr size_t kKeptParsers = 2;

std::mutex& parsersMutex() {
    static std::mutex m;
    return m;
}

std::vector<std::unique_ptr<simdjson::dom::parser>>& keptParsers() {
    static std::vector<std::unique_ptr<simdjson::dom::parser>> parsers;
    return parsers;
}

}  // namespace

JsonRead::ParsedBody::ParsedBody(const QByteArray& body) : _size(size_t(body.size())) {
    {
        const std::lock_guard lock(parsersMutex());
        auto& kept = keptParsers();
        if (!kept.empty()) {
            _parser = std::move(kept.back());
            kept.pop_back();
        }
    }
    if (!_parser)
        _parser = std::make_unique<simdjson::dom::parser>();
    // The parser copies the body into its own padded buffer, which it keeps.
    if (auto error = _parser->parse(body.constData(), _size, true).get(_root)) {
        throw JsonParseError(std::string("invalid JSON: ") + simdjson::error_message(error));
    }
}

JsonRead::ParsedBody::~ParsedBody() {
    // A large parser that served a small body shrinks before it is kept.
    if (_size <= kSmallBody && _parser->capacity() > kSmallBody) {
        _parser = std::make_unique<simdjson::dom::parser>();
    }
    const std::lock_guard lock(parsersMutex());
    auto& kept = keptParsers();
    if (kept.size() < kKeptParsers)
        kept.push_back(std::move(_parser));
}

QByteArray JsonRead::toJson(json::Element e) {
    const std::string text = simdjson::minify(e);
    return QByteArray(text.data(), qsizetype(text.size()));
}

namespace json {

namespace detail {
thread_local TextPool* activePool = nullptr;
}

namespace {

QString fromUtf8(std::string_view v) {
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

}  // namespace

QString TextPool::added(std::string_view utf8) {
    if (utf8.size() > kMaxBytes || _used >= kMaxEntries)
        return fromUtf8(utf8);
    if (_entries.empty())
        _entries.resize(64);
    const uint64_t h = hash(utf8.data(), utf8.size());
    const size_t mask = _entries.size() - 1;
    size_t i = h & mask;
    while (_entries[i].used)
        i = (i + 1) & mask;
    Entry& e = _entries[i];
    e.used = true;
    e.hash = h;
    e.size = uint8_t(utf8.size());
    std::memcpy(e.bytes, utf8.data(), utf8.size());
    e.text = fromUtf8(utf8);
    QString out = e.text;
    if (++_used * 2 > _entries.size())
        grow();
    return out;
}

void TextPool::grow() {
    std::vector<Entry> old(_entries.size() * 2);
    old.swap(_entries);
    const size_t mask = _entries.size() - 1;
    for (Entry& e : old) {
        if (!e.used)
            continue;
        size_t i = e.hash & mask;
        while (_entries[i].used)
            i = (i + 1) & mask;
        _entries[i] = std::move(e);
    }
}

TextPoolScope::TextPoolScope() : _outermost(detail::activePool == nullptr) {
    if (_outermost)
        detail::activePool = &_pool;
}

TextPoolScope::~TextPoolScope() {
    if (_outermost)
        detail::activePool = nullptr;
}

}  // namespace json
