/*
 * Parses JSON text with simdjson and keeps the result alive for readers; the other constructors
 * convert their input to a string_view and pass it to the first, which copies and parses it.
 */
#include "support/json_doc.h"

#include "core/foundation/ordered_json.h"

// Kept on the heap so that moving a JsonDoc leaves the parser, whose document _root points into,
// where it was.
struct JsonDoc::Parsed {
    simdjson::dom::parser parser;
    simdjson::padded_string padded;
};

JsonDoc::JsonDoc(std::string_view text) : _parsed(std::make_unique<Parsed>()) {
    _parsed->padded = simdjson::padded_string(text);
    if (_parsed->parser.parse(_parsed->padded).get(_root))
        throw JsonParseError("test JSON does not parse");
}

JsonDoc::JsonDoc(const char* text) : JsonDoc(std::string_view(text)) {}

JsonDoc::JsonDoc(const QByteArray& text)
    : JsonDoc(std::string_view(text.constData(), size_t(text.size()))) {}

// The dumped string is a temporary that lives until the delegated constructor has copied it.
JsonDoc::JsonDoc(const nlohmann::ordered_json& j) : JsonDoc(std::string_view(j.dump())) {}

JsonDoc::JsonDoc(JsonDoc&&) noexcept = default;
JsonDoc& JsonDoc::operator=(JsonDoc&&) noexcept = default;
JsonDoc::~JsonDoc() = default;

QByteArray dumped(const nlohmann::ordered_json& j) {
    return QByteArray::fromStdString(j.dump());
}

QByteArray normalised(const QByteArray& text) {
    return QByteArray::fromStdString(nlohmann::ordered_json::parse(text.toStdString()).dump());
}
