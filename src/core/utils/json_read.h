#pragma once

#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <variant>

#include <simdjson.h>

// Typed reads from a parsed JSON object. Nothing converts: a present value of
// another JSON type throws JsonTypeError; a missing key and null read alike.
// Holds no QObject, so replies can be read on a worker thread.
class JsonTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {
using Object = simdjson::dom::object;
using Array = simdjson::dom::array;
using Element = simdjson::dom::element;
using Number = std::variant<int64_t, double>;
}  // namespace json

struct JsonRead {
    static std::optional<QString> s(json::Object o, std::string_view key);
    static QString sOrEmpty(json::Object o, std::string_view key);
    static std::optional<int64_t> i(json::Object o, std::string_view key);
    static int64_t iOrZero(json::Object o, std::string_view key);
    static std::optional<bool> b(json::Object o, std::string_view key);
    static bool bFalse(json::Object o, std::string_view key);
    static std::optional<json::Number> n(json::Object o, std::string_view key);
    static std::optional<json::Object> m(json::Object o, std::string_view key);
    static json::Object mOrEmpty(json::Object o, std::string_view key);
    static std::optional<json::Array> l(json::Object o, std::string_view key);
    static json::Array lOrEmpty(json::Object o, std::string_view key);
};
