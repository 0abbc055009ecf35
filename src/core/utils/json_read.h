#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string_view>
#include <type_traits>
#include <variant>

// The typed reads of parsed JSON, as the rest of the program sees them. The
// document's types are only named here: a file that reads members includes
// core/utils/json_dom.h (the parser's types), json_key_table.h (one-pass
// member tables) or json_parse.h (parsing a body, also on a worker), so that
// the parser's large header is compiled only where replies are read.
namespace simdjson::dom {
class element;
class object;
class array;
}  // namespace simdjson::dom

class QIODevice;

namespace QCoro {
template <typename T>
class Task;
}  // namespace QCoro

// Typed reads from a parsed JSON object. Nothing converts: a present value of
// another JSON type throws JsonTypeError; a missing key and null read alike.
// Holds no QObject, so replies can be read on a worker thread.
class JsonTypeError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// A body that is not JSON at all.
class JsonParseError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

namespace json {
using Object = simdjson::dom::object;
using Array = simdjson::dom::array;
using Element = simdjson::dom::element;
using Number = std::variant<int64_t, double>;

// The element under key; nothing for a missing key or null, which every read
// here treats alike.
std::optional<Element> present(Object o, std::string_view key);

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

    // The checked integer read on a value already found, for readers that look
    // members up their own way; `key` names the value in the error. Null gives
    // nothing; another kind of value, and an integer beyond the signed 64-bit
    // range, throw JsonTypeError.
    static std::optional<int64_t> integer(json::Element e, std::string_view key);
    // Its lenient twin: the value when it is an integer within that range,
    // nothing for anything else (a too-large integer included).
    static std::optional<int64_t> lenientInteger(json::Element e);
    // The other checked reads on a value already found, raising the same
    // errors as the reads by key (null gives nothing).
    static std::optional<QString> text(std::optional<json::Element> e, std::string_view key);
    // text() through the active TextPool.
    static std::optional<QString> pooledText(std::optional<json::Element> e,
                                             std::string_view key);
    static std::optional<int64_t> integer(std::optional<json::Element> e, std::string_view key);
    static std::optional<bool> boolean(std::optional<json::Element> e, std::string_view key);
    static std::optional<json::Number> number(std::optional<json::Element> e,
                                              std::string_view key);
    static std::optional<json::Object> object(std::optional<json::Element> e,
                                              std::string_view key);
    static std::optional<json::Array> array(std::optional<json::Element> e, std::string_view key);

    // An empty object or list owned by the calling thread.
    static json::Object emptyObject();
    static json::Array emptyArray();
    // "Map", "List", "String", "int", "double", "bool" or "Null".
    static QString typeName(json::Element e);
    // The element as compact JSON text.
    static QByteArray toJson(json::Element e);

    // Parses body on a worker thread and runs reader(root) there, so a long
    // item list never stalls a frame. The parser and the padded copy of the
    // body live until the reader returns, so the reader may keep nothing of
    // the document beyond its return value. Exceptions of the reader, and
    // JsonParseError for a body that is not JSON, are raised to the awaiting
    // caller. Small bodies are read at once on the caller's thread.
    // Defined in core/utils/json_parse.h, which its callers include.
    template <typename Reader>
    static QCoro::Task<std::invoke_result_t<Reader&, json::Element>> parseInBackground(
        QByteArray body, Reader reader);

    // Parses and reads on the calling thread (json_parse.h).
    template <typename Reader>
    static std::invoke_result_t<Reader&, json::Element> parse(const QByteArray& body,
                                                              Reader&& reader);

    // Bodies up to this size are not worth a thread hop.
    static constexpr qsizetype kInlineParseLimit = 64 * 1024;

    // Spare bytes after a body that let the parser read it where it lies
    // instead of copying it into a padded buffer of its own first.
    static constexpr qsizetype kBodyPadding = 64;
    // All that `device` has to read now, with kBodyPadding spare bytes after it.
    static QByteArray readBody(QIODevice& device);

    // A body parsed by a parser borrowed from a small process-wide cache
    // (json_parse.h).
    class ParsedBody;
};
