#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

#include "core/utils/json_dom.h"

// A parsed JSON text for readers under test; the document lives as long as this.
class JsonDoc {
public:
    explicit JsonDoc(std::string_view text);
    explicit JsonDoc(const char* text);
    explicit JsonDoc(const QByteArray& text);
    explicit JsonDoc(const nlohmann::ordered_json& j);
    JsonDoc(JsonDoc&&) noexcept;
    JsonDoc& operator=(JsonDoc&&) noexcept;
    ~JsonDoc();

    json::Object object() const { return json::Object(_root.get_object()); }
    json::Array array() const { return json::Array(_root.get_array()); }
    json::Element root() const { return _root; }

private:
    struct Parsed;
    std::unique_ptr<Parsed> _parsed;
    json::Element _root;
};

// Compact text of a written record, for QCOMPARE against the expected JSON text.
QByteArray dumped(const nlohmann::ordered_json& j);
// The same expected text, normalised through nlohmann so spacing does not matter.
QByteArray normalised(const QByteArray& text);
