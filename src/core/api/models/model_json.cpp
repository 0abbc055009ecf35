#include "core/api/models/model_json.h"

#include <algorithm>

namespace api::model_json {

namespace {

QString fromView(std::string_view v) {
    return QString::fromUtf8(v.data(), qsizetype(v.size()));
}

}  // namespace

QString textForm(json::Element e) {
    switch (e.type()) {
        case simdjson::dom::element_type::STRING:
            return fromView(std::string_view(e.get_string()));
        case simdjson::dom::element_type::INT64:
            return QString::number(int64_t(e.get_int64()));
        case simdjson::dom::element_type::UINT64:
            return QString::number(uint64_t(e.get_uint64()));
        case simdjson::dom::element_type::NULL_VALUE:
            return QStringLiteral("null");
        case simdjson::dom::element_type::BOOL:
            return bool(e.get_bool()) ? QStringLiteral("true") : QStringLiteral("false");
        default:
            return QString::fromStdString(simdjson::minify(e));
    }
}

json::Object emptyObject() {
    // One parser per thread, so readers on a worker never share it.
    thread_local simdjson::dom::parser parser;
    thread_local json::Element doc = parser.parse(std::string_view("{}"));
    return json::Object(doc.get_object());
}

json::Object objectOrEmpty(json::Element e) {
    if (e.is_object())
        return json::Object(e.get_object());
    return emptyObject();
}

std::optional<json::Array> lenientList(json::Object o, std::string_view key) {
    auto e = present(o, key);
    if (!e || !e->is_array())
        return std::nullopt;
    return json::Array(e->get_array());
}

std::optional<json::Object> lenientObject(json::Object o, std::string_view key) {
    auto e = present(o, key);
    if (!e || !e->is_object())
        return std::nullopt;
    return json::Object(e->get_object());
}

std::optional<double> lenientReal(json::Object o, std::string_view key) {
    auto e = present(o, key);
    if (!e)
        return std::nullopt;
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
    auto list = lenientList(o, key);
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

QStringList textList(json::Array a) {
    QStringList out;
    out.reserve(qsizetype(a.size()));
    for (json::Element e : a)
        out.append(textForm(e));
    return out;
}

domain::TextMap textMap(json::Object o) {
    domain::TextMap out;
    for (auto [k, v] : o)
        out.emplace_back(fromView(k), textForm(v));
    return out;
}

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
    if (!e->is_string())
        wrongType(key, "string");
    return fromView(std::string_view(e->get_string()));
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

KeyIndex::KeyIndex(std::initializer_list<std::string_view> keys) : _keys(keys) {
    _camel.reserve(_keys.size());
    for (std::string_view k : _keys)
        _camel.push_back(lowerCamel(k));
    for (int f = 0; f < size(); ++f) {
        _sorted.emplace_back(_keys[size_t(f)], 2 * f);
        // A key that is already lower camel has one slot only.
        if (_camel[size_t(f)] != _keys[size_t(f)])
            _sorted.emplace_back(_camel[size_t(f)], 2 * f + 1);
    }
    std::sort(_sorted.begin(), _sorted.end());
}

int KeyIndex::slotOf(std::string_view name) const {
    auto it =
        std::lower_bound(_sorted.begin(), _sorted.end(), name,
                         [](const auto& entry, std::string_view n) { return entry.first < n; });
    return it != _sorted.end() && it->first == name ? it->second : -1;
}

IndexedObject::IndexedObject(json::Object o, const KeyIndex& index)
    : _index(index), _slots(size_t(2 * index.size())) {
    for (auto [name, value] : o) {
        const int slot = index.slotOf(name);
        if (slot >= 0 && !_slots[size_t(slot)])
            _slots[size_t(slot)] = value;
    }
}

std::optional<json::Element> IndexedObject::pascal(int field) const {
    const auto& e = _slots[size_t(2 * field)];
    if (e && !e->is_null())
        return e;
    return std::nullopt;
}

std::optional<json::Element> IndexedObject::lower(int field) const {
    const auto& e = _slots[size_t(2 * field + 1)];
    if (e && !e->is_null())
        return e;
    return std::nullopt;
}

std::optional<json::Element> IndexedObject::camel(int field) const {
    if (auto e = pascal(field))
        return e;
    return lower(field);
}

SortedObject::SortedObject(json::Object o) {
    _members.reserve(o.size());
    for (auto [name, value] : o)
        _members.emplace_back(name, value);
    std::stable_sort(_members.begin(), _members.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
}

std::optional<json::Element> SortedObject::get(std::string_view key) const {
    auto it = std::lower_bound(_members.begin(), _members.end(), key,
                               [](const auto& m, std::string_view k) { return m.first < k; });
    if (it == _members.end() || it->first != key || it->second.is_null())
        return std::nullopt;
    return it->second;
}

std::optional<ZirvDateTime> dateFromText(const QString& text) {
    if (text.isEmpty())
        return std::nullopt;
    return ZirvDateTime::parseIso(text);
}

std::optional<ZirvDateTime> lenientDate(json::Object o, std::string_view key) {
    auto e = present(o, key);
    if (!e)
        return std::nullopt;
    return dateFromText(textForm(*e));
}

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

nlohmann::ordered_json object(const domain::TextMap& pairs) {
    auto out = nlohmann::ordered_json::object();
    for (const auto& [k, v] : pairs)
        out[str(k)] = str(v);
    return out;
}

std::optional<QString> lookup(const domain::TextMap& pairs, const QString& key) {
    for (const auto& [k, v] : pairs)
        if (k == key)
            return v;
    return std::nullopt;
}

}  // namespace api::model_json
