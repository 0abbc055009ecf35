#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <string_view>

#include "core/foundation/ordered_json.h"
#include "core/utils/json_dom.h"

// A parsed JSON text for readers under test; the document lives as long as this.
class JsonDoc {
public:
    explicit JsonDoc(std::string_view text) : _parser(std::make_unique<simdjson::dom::parser>()) {
        _padded = simdjson::padded_string(text);
        if (_parser->parse(_padded).get(_root))
            throw JsonParseError("test JSON does not parse");
    }
    explicit JsonDoc(const char* text) : JsonDoc(std::string_view(text)) {}
    explicit JsonDoc(const QByteArray& text)
        : JsonDoc(std::string_view(text.constData(), size_t(text.size()))) {}
    explicit JsonDoc(const nlohmann::ordered_json& j) : JsonDoc(std::string_view(j.dump())) {}

    json::Object object() const { return json::Object(_root.get_object()); }
    json::Array array() const { return json::Array(_root.get_array()); }
    json::Element root() const { return _root; }

private:
    std::unique_ptr<simdjson::dom::parser> _parser;
    simdjson::padded_string _padded;
    json::Element _root;
};

// Compact text of a written record, for QCOMPARE against the expected JSON text.
inline QByteArray dumped(const nlohmann::ordered_json& j) {
    return QByteArray::fromStdString(j.dump());
}
// The same expected text, normalised through nlohmann so spacing does not matter.
inline QByteArray normalised(const QByteArray& text) {
    return QByteArray::fromStdString(nlohmann::ordered_json::parse(text.toStdString()).dump());
}
